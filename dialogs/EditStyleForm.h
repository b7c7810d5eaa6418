#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/TavelmirForm.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavelmir {

class THotKeyEdit;
class TStyle;
class TStyleList;

// "Edit Style": one style's names, base, next-paragraph style, hot key and
// formats, edited in place (the style list dialog passes a copy).
class TEditStyleForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  static constexpr uint8_t kNameAlwaysEditable = 1;

  TEditStyleForm(TStyle& style, int32_t number, uint8_t flags);

  // The command's hint text for the key question; none: the command number.
  std::function<std::string(int32_t command)> CommandHint;

  QLineEdit* NameEdit = nullptr;
  QComboBox* BasedOnList = nullptr;
  QComboBox* NextStyleList = nullptr;
  THotKeyEdit* HotKeyEdit = nullptr;
  QPushButton* FontBtn = nullptr;
  QPushButton* ParagraphBtn = nullptr;
  QPushButton* TabsBtn = nullptr;
  QLabel* Description = nullptr;

  void DlgButtonClick(QObject* sender) override;

 private:
  void FillLists();
  void ShowDescription();
  void BasedOnChange();
  bool CheckHotKey();

  TStyle& style_;
  const TStyleList& list_;
  int32_t number_;
  uint32_t openingKey_;
  std::vector<int32_t> derivatives_;
  bool filling_ = false;
};

}  // namespace tavelmir
