#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ui/TavelmirForm.h"

class QListWidget;

namespace tavelmir {

// The first layout other than `chosen` among `count`; -1 when there is none.
int32_t FirstOtherLayout(int32_t chosen, int32_t count);

// "Convert Between Keyboard Layouts": the layout text was typed on by
// mistake and the one it should have been typed on, never the same.
class TChooseKeyLayoutForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TChooseKeyLayoutForm(const std::vector<std::string>& layouts, int32_t source, int32_t target);
  int32_t Source() const { return source_; }
  int32_t Target() const { return target_; }

  QListWidget* SourceList = nullptr;
  QListWidget* TargetList = nullptr;

 private:
  void Chosen(bool sourceList);
  void ShowSelections();

  int32_t source_;
  int32_t target_;
  bool showing_ = false;
};

}  // namespace tavelmir
