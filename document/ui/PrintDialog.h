#pragma once

// The print dialog: printer (the system's printers and "PDF file" with an
// output name), pages, subset and order, copies and collation, pages per
// sheet, paper, two-sided printing and booklets.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>

#include "document/printing/PrintPageList.h"
#include "document/printing/TwoSidedSettings.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

struct TPrintDialogSetup {
  int32_t PageCount = 1;    // without envelope pages
  int32_t CaretPage = 0;
  bool CaretOnEnvelope = false;
  bool HasSelection = false;
  bool Collate = true;
  bool TwoSided = false;
  int32_t BookletSize = INT32_MAX;
  bool CutGrid = true;
  std::string PrnDuplexInfoEx;
  std::string Printer;      // the last one chosen; empty: the default printer
};

struct TPrintDialogResult {
  std::string Printer;      // "PDF file" for the PDF entry
  std::string OutputFile;
  enum TRange { AllPages, CurrentPage, Pages, Selection } Range = AllPages;
  std::vector<TPageSpan> Spans;
  TPrintSubset Subset = TPrintSubset::AllPages;
  bool Reverse = false;
  int32_t Copies = 1;
  bool Collate = true;
  int32_t PerSheetChoice = 0;
  int32_t PaperChoice = 0;
  bool TwoSided = false;
  std::string PrnDuplexInfoEx;
  bool Booklet = false;
  int32_t BookletSize = INT32_MAX;
  bool CutGrid = true;
};

inline constexpr char kPdfPrinterEntry[] = "PDF file";

class TPrintDlg : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TPrintDlg(const TPrintDialogSetup& setup, QWidget* parent = nullptr);

  const TPrintDialogResult& Result() const { return result_; }
  // The two-sided wizard; tests replace it.
  std::function<bool(const std::string& printer, TTwoSidedSettings& settings)> RunWizard;

  void DlgButtonClick(QObject* sender) override;

  QComboBox* PrinterCombo;
  QLineEdit* OutputEdit;
  QRadioButton *AllRadio, *CurrentRadio, *PagesRadio, *SelectionRadio;
  QLineEdit* RangeEdit;
  QComboBox* SubsetCombo;
  QCheckBox* ReverseCheck;
  QLineEdit* CopiesEdit;
  QCheckBox* CollateCheck;
  QLabel* PerSheetLabel;
  QComboBox* PerSheetCombo;
  QComboBox* PaperCombo;
  QCheckBox* TwoSidedCheck;
  QPushButton* OptionsBtn;
  QCheckBox* BookletCheck;
  QComboBox* BookletSizeCombo;
  QCheckBox* CutLinesCheck;

 private:
  void FillPerSheet(bool bookletsOnly);
  int32_t PerSheetChoice() const;
  void PerSheetChanged();
  void BookletToggled(bool on);
  void TwoSidedToggled();
  void RunOptions();
  bool Validate();

  TPrintDialogSetup setup_;
  TTwoSidedPrinterList printers_;
  TPrintDialogResult result_;
  bool savedCollate_ = true;
  bool collateForced_ = false;
  int32_t savedPerSheet_ = 0;
  bool savedTwoSided_ = false;
};

}  // namespace tavelmir
