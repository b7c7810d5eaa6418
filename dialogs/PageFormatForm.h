#pragma once

#include <functional>
#include <vector>

#include "dialogs/core/PageFormatRules.h"
#include "document/model/PageParams.h"
#include "foundation/ui/DlgFormManager.h"
#include "dialogs/DefaultTemplateButton.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;

namespace tavelmir {

class TDocument;
class TUpDownEdit;

// The default printer's least margins for a page; zero without a printer.
TPrinterMargins DefaultPrinterMargins(const TPageParams& page);

// Includes no FormatDialogs.h: its scope names clash with PageFormatScope.h.
// "Page Settings": margins, paper and orientation, header and footer
// layout, and the scope they apply to.
class TPageFormatForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TPageFormatForm(TDocument& document, const TPageParams& page, uint8_t scope);

  const TPageParams& Page() const { return page_; }
  uint8_t Scope() const;
  // The printer's least margins (tests give a fake printer's).
  std::function<TPrinterMargins(const TPageParams&)> PrinterMargins = DefaultPrinterMargins;

  QTabWidget* Tabs = nullptr;
  TUpDownEdit* TopEdit = nullptr;
  TUpDownEdit* BottomEdit = nullptr;
  TUpDownEdit* LeftEdit = nullptr;
  TUpDownEdit* RightEdit = nullptr;
  QLabel* LeftLabel = nullptr;
  QLabel* RightLabel = nullptr;
  QCheckBox* MirrorBox = nullptr;
  TUpDownEdit* HeaderEdit = nullptr;
  TUpDownEdit* FooterEdit = nullptr;
  QComboBox* PaperList = nullptr;
  TUpDownEdit* WidthEdit = nullptr;
  TUpDownEdit* HeightEdit = nullptr;
  QRadioButton* PortraitBtn = nullptr;
  QRadioButton* LandscapeBtn = nullptr;
  QCheckBox* OddEvenBox = nullptr;
  QCheckBox* FirstPageBox = nullptr;
  QComboBox* ScopeList = nullptr;
  TDefaultTemplateButton* DefaultBtn = nullptr;
  QLabel* Preview = nullptr;

  // The template "&Default..." changes; none disables the button.
  void SetDefaultTemplate(TDefaultTemplate* target) { DefaultBtn->SetTarget(target); }
  void DlgButtonClick(QObject* sender) override;
  void DefaultBtnClick();

 private:
  void SetDataToControls();
  void GetDataFromControls(QObject* sender);
  void PaperListChange();
  void OrientationClick(uint8_t orientation);
  bool CheckContinuousSections();
  bool CheckPrintableArea();
  void PaintPreview();

  TDocument& document_;
  TDlgFormManager manager_;
  TPageParams page_;
};

}  // namespace tavelmir
