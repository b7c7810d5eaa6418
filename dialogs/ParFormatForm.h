/*
 * Declares the dialog that holds a paragraph format, the page it is measured against and the
 * flags, all as its own copies. A caller constructs it, may set a default template, runs it and
 * reads Format() after OK. The private methods carry values between format_ and the public
 * controls, with manager_ deciding which controls may be refreshed.
 */
#pragma once

#include "dialogs/core/ParFormatRules.h"
#include "document/model/PageParams.h"
#include "dialogs/UndefinedStateMenu.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/ui/DlgFormManager.h"
#include "dialogs/DefaultTemplateButton.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QTabWidget;

namespace tavelmir {

class TUpDownEdit;

// "Paragraph Format": one paragraph format on a copy, handed back on OK.
// Lengths show in the user's measurement unit, spacing in points.
class TParFormatForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  // Bit in flags that lets the user leave a property undefined, which format_ holds as kMixed.
  static constexpr uint8_t kAllowUndefined = 1;

  TParFormatForm(const TParFormat& format, const TPageParams& page, uint8_t flags, int32_t helpContext);

  const TParFormat& Format() const { return format_; }

  QTabWidget* Tabs = nullptr;
  QComboBox* AlignmentList = nullptr;
  TUpDownEdit* LeftEdit = nullptr;
  TUpDownEdit* RightEdit = nullptr;
  QComboBox* FirstLineList = nullptr;
  TUpDownEdit* FirstLineEdit = nullptr;
  TUpDownEdit* BeforeEdit = nullptr;
  TUpDownEdit* AfterEdit = nullptr;
  QComboBox* LineSpacingList = nullptr;
  TUpDownEdit* LineSpacingEdit = nullptr;
  QCheckBox* KeepNextBox = nullptr;
  QCheckBox* KeepIntactBox = nullptr;
  QCheckBox* PageBreakBox = nullptr;
  QCheckBox* WidowBox = nullptr;
  QCheckBox* NoHyphenBox = nullptr;
  TDefaultTemplateButton* DefaultBtn = nullptr;
  QPushButton* CopyBtn = nullptr;
  QPushButton* PasteBtn = nullptr;

  // The template "&Default..." changes; none disables the button.
  void SetDefaultTemplate(TDefaultTemplate* target) { DefaultBtn->SetTarget(target); }
  void DlgButtonClick(QObject* sender) override;
  void DefaultBtnClick();
  void CopyBtnClick();
  void PasteBtnClick();
  void SetUndefined(int slot);

 private:
  void SetDataToControls();
  void GetDataFromControls(QObject* sender);
  void FirstLineListChange();
  void LineSpacingListChange();
  void SetLineSpacingUnit(bool points);
  // The box can also be undefined if its slot is kMixed on opening, even without the flag; two
  // states could not show that value.
  QCheckBox* AddBox(QWidget* parent, const QString& caption, int slot) {
    return AddSlotCheckBox(parent, caption, slot, (flags_ & kAllowUndefined) || format_[slot] == kMixed, manager_);
  }

  TDlgFormManager manager_;
  TParFormat format_;
  TPageParams page_;
  uint8_t flags_;
  // Whether the line spacing edit now counts in points; false means lines.
  bool pointsMode_ = false;
};

}  // namespace tavelmir
