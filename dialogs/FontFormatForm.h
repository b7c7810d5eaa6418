#pragma once

#include <QImage>
#include <string>

#include "dialogs/UndefinedStateMenu.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/ui/DlgFormManager.h"
#include "dialogs/DefaultTemplateButton.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTabWidget;

namespace tavelmir {

class TUpDownEdit;
class TValidationEdit;


// "Font Format": one character format on a copy, handed back on OK. With
// undefined values allowed every control may be set to "leave unchanged".
class TFontFormatForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  static constexpr uint8_t kAllowUndefined = 1;

  // `sample`: the selected text the preview shows; empty for the font name.
  TFontFormatForm(const TCharFormat& format, uint8_t flags, int32_t helpContext, std::string sample = {});

  const TCharFormat& Format() const { return format_; }
  const QImage& PreviewImage() const { return preview_; }

  QTabWidget* Tabs = nullptr;
  QLineEdit* NameEdit = nullptr;
  QListWidget* NameList = nullptr;
  TValidationEdit* SizeEdit = nullptr;
  QListWidget* SizeList = nullptr;
  QComboBox* ColorList = nullptr;
  QComboBox* UnderlineList = nullptr;
  QComboBox* UnderlineColorList = nullptr;
  QCheckBox* BoldBox = nullptr;
  QCheckBox* ItalicBox = nullptr;
  QCheckBox* StrikeBox = nullptr;
  QCheckBox* DoubleStrikeBox = nullptr;
  QCheckBox* SuperscriptBox = nullptr;
  QCheckBox* SubscriptBox = nullptr;
  QCheckBox* SmallCapsBox = nullptr;
  QCheckBox* AllCapsBox = nullptr;
  QCheckBox* ShadowBox = nullptr;
  QCheckBox* OutlineBox = nullptr;
  QCheckBox* EmbossBox = nullptr;
  QCheckBox* EngraveBox = nullptr;
  TUpDownEdit* ScaleEdit = nullptr;
  QComboBox* SpacingList = nullptr;
  TUpDownEdit* SpacingEdit = nullptr;
  QComboBox* LocationList = nullptr;
  TUpDownEdit* LocationEdit = nullptr;
  QCheckBox* KerningBox = nullptr;
  TUpDownEdit* KerningEdit = nullptr;
  QLabel* Preview = nullptr;
  TDefaultTemplateButton* DefaultBtn = nullptr;
  QPushButton* CopyBtn = nullptr;
  QPushButton* PasteBtn = nullptr;

  // The template "&Default..." changes; none disables the button.
  void SetDefaultTemplate(TDefaultTemplate* target) { DefaultBtn->SetTarget(target); }
  void DlgButtonClick(QObject* sender) override;
  bool ValidateData();
  void DefaultBtnClick();
  void CopyBtnClick();
  void PasteBtnClick();
  // "Set Undefined State" on the control whose slot is `slot`.
  void SetUndefined(int slot);

 private:
  void SetDataToControls();
  void GetDataFromControls(QObject* sender);
  void PaintPreview();
  QCheckBox* AddBox(QWidget* parent, const QString& caption, int slot) {
    return AddSlotCheckBox(parent, caption, slot, (flags_ & kAllowUndefined) || format_[slot] == kMixed, manager_);
  }

  TDlgFormManager manager_;
  TCharFormat format_;
  std::string fontName_;
  uint8_t flags_;
  std::string sample_;
  QImage preview_;
  bool typingName_ = false;
};

}  // namespace tavelmir
