#pragma once

#include <cstdint>

#include "foundation/ui/TavelmirForm.h"

class QListWidget;

namespace tavelmir {

class TEditClipboard;

// The formats Paste Special offers, in the order it lists them.
struct TPastableFormat {
  const char* Name;
  int32_t Format;
};
extern const TPastableFormat kPastableFormats[5];

// "Paste Special": the clipboard's pastable formats, kept current while the
// dialog is open.
class TPasteSpecialForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  // `format`: the format chosen last, selected when the clipboard has it.
  TPasteSpecialForm(TEditClipboard& clipboard, int32_t format);
  int32_t Format() const;
  void FillList();

  QListWidget* FormatList = nullptr;

 private:
  TEditClipboard& clipboard_;
  int32_t preferred_;
};

}  // namespace tavelmir
