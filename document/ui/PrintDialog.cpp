/*
 * Shows the print choices and turns them into a result once OK has passed validation. The
 * constructor fills the controls from the set-up, and small handlers keep dependent controls in
 * step: booklets narrow the pages-per-sheet list and force two-sided printing, and several pages
 * per sheet force collation. Forced values are saved first and put back when the cause goes away.
 * Two-sided settings are edited in the dialog's own copy of the printer list, which reaches the
 * caller as part of the result.
 */
#include "document/ui/PrintDialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QVBoxLayout>
#include <iterator>

#include "document/printing/PrintLayout.h"
#include "document/ui/TwoSidePrnOptForm.h"
#include "foundation/services/MessageBox.h"
#include "foundation/PaperSizes.h"
#include "foundation/text/UiTexts.h"

namespace tavelmir {

namespace {

// The pages-per-sheet counts that remain on offer while booklets are switched on.
constexpr int32_t kBookletPerSheet[] = {2, 4, 8, 16};

std::string Replaced(const std::string& pattern, int32_t n) {
  std::string s = pattern;
  const size_t at = s.find("%d");
  if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
  return s;
}

}  // namespace

TPrintDlg::TPrintDlg(const TPrintDialogSetup& setup, QWidget* parent)
    : TStandardDialogForm(parent), setup_(setup), printers_(TTwoSidedPrinterList::FromOption(setup.PrnDuplexInfoEx)) {
  setWindowTitle(tr("Print"));
  SetHelpTopic(4100);
  // Set here as a default and called through the member, so it can be replaced after construction
  // and before the wizard is needed.
  RunWizard = [](const std::string& printer, TTwoSidedSettings& settings) {
    return ExecuteTwoSidedWizard(printer, settings);
  };
  auto* layout = new QGridLayout(this);

  PrinterCombo = new QComboBox(this);
  for (const QString& name : QPrinterInfo::availablePrinterNames()) PrinterCombo->addItem(name);
  PrinterCombo->addItem(QString::fromUtf8(kPdfPrinterEntry));
  const QString wanted =
      QString::fromStdString(setup.Printer.empty() ? QPrinterInfo::defaultPrinterName().toStdString() : setup.Printer);
  // A remembered printer that is no longer in the list leaves the combo box on its first entry.
  if (const int at = PrinterCombo->findText(wanted); at >= 0) PrinterCombo->setCurrentIndex(at);
  OutputEdit = new QLineEdit(this);
  auto* printerRow = new QFormLayout;
  printerRow->addRow(tr("&Name:"), PrinterCombo);
  printerRow->addRow(tr("&Output file:"), OutputEdit);
  layout->addLayout(printerRow, 0, 0, 1, 2);
  auto outputFollows = [this] { OutputEdit->setEnabled(PrinterCombo->currentText() == kPdfPrinterEntry); };
  connect(PrinterCombo, &QComboBox::currentIndexChanged, this, outputFollows);
  // Called once by hand, because the signal connected above reports later changes and not the
  // selection already made.
  outputFollows();

  auto* range = new QVBoxLayout;
  AllRadio = new QRadioButton(QString::fromStdString(Replaced("&All pages (%d)", setup.PageCount)), this);
  // Pages count from 0 inside the program and from 1 on screen, so caret page 4 is shown as 5.
  CurrentRadio = new QRadioButton(QString::fromStdString(Replaced("Curr&ent page (%d)", setup.CaretPage + 1)), this);
  CurrentRadio->setEnabled(!setup.CaretOnEnvelope);
  PagesRadio = new QRadioButton(tr("Pa&ges:"), this);
  RangeEdit = new QLineEdit(this);
  RangeEdit->setMaxLength(1024);
  SelectionRadio = new QRadioButton(tr("&Selection"), this);
  SelectionRadio->setEnabled(setup.HasSelection);
  AllRadio->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{AllRadio, CurrentRadio, PagesRadio, RangeEdit, SelectionRadio})
    range->addWidget(w);
  connect(PagesRadio, &QRadioButton::clicked, RangeEdit, [this] { RangeEdit->setFocus(); });
  // textEdited fires for the user's typing, so entering a range also picks the Pages button.
  connect(RangeEdit, &QLineEdit::textEdited, PagesRadio, [this] { PagesRadio->setChecked(true); });
  layout->addLayout(range, 1, 0);

  auto* options = new QFormLayout;
  SubsetCombo = new QComboBox(this);
  for (const char* name : PrintSubsetNames) SubsetCombo->addItem(QString::fromUtf8(name));
  options->addRow(tr("Pr&int:"), SubsetCombo);
  ReverseCheck = new QCheckBox(tr("&Reverse order"), this);
  options->addRow(ReverseCheck);
  CopiesEdit = new QLineEdit(QStringLiteral("1"), this);
  options->addRow(tr("Number of &copies:"), CopiesEdit);
  CollateCheck = new QCheckBox(tr("C&ollate"), this);
  CollateCheck->setChecked(setup.Collate);
  CollateCheck->setEnabled(setup.PageCount > 1);
  options->addRow(CollateCheck);
  PerSheetLabel = new QLabel(this);
  PerSheetCombo = new QComboBox(this);
  FillPerSheet(false);
  options->addRow(PerSheetLabel, PerSheetCombo);
  PaperCombo = new QComboBox(this);
  PaperCombo->addItem(tr("Same as document page size"));
  // The last predefined size is left out. Entry 0 means the document's own size, so paper size i
  // sits at index i + 1 and PaperChoice carries that shifted number.
  for (size_t i = 0; i + 1 < PredefinedPages.size(); ++i)
    PaperCombo->addItem(QString::fromStdString(GetPaperSizeName(static_cast<int>(i))));
  options->addRow(tr("Scale to &paper size:"), PaperCombo);
  TwoSidedCheck = new QCheckBox(tr("T&wo-sided printing"), this);
  TwoSidedCheck->setChecked(setup.TwoSided);
  OptionsBtn = new QPushButton(tr("Op&tions..."), this);
  options->addRow(TwoSidedCheck, OptionsBtn);
  BookletCheck = new QCheckBox(tr("Print &booklets:"), this);
  BookletSizeCombo = new QComboBox(this);
  for (int32_t n = 4; n <= 64; n += 4) BookletSizeCombo->addItem(QString::number(n));
  BookletSizeCombo->addItem(tr("Max"));
  // Sizes run in steps of 4 from index 0, with Max at index 16. A size of 16 gives 16 / 4 - 1 = 3,
  // the entry "16"; INT32_MAX, or another value outside 4 to 64, selects Max.
  const int32_t sizeIndex = setup.BookletSize >= 4 && setup.BookletSize <= 64 ? setup.BookletSize / 4 - 1 : 16;
  BookletSizeCombo->setCurrentIndex(sizeIndex);
  BookletSizeCombo->setEnabled(false);
  options->addRow(BookletCheck, BookletSizeCombo);
  CutLinesCheck = new QCheckBox(tr("Print c&ut lines"), this);
  CutLinesCheck->setChecked(setup.CutGrid);
  CutLinesCheck->setEnabled(false);
  options->addRow(CutLinesCheck);
  layout->addLayout(options, 1, 1);
  layout->setRowMinimumHeight(2, 40);  // the button row

  // activated is sent for a choice by the user, not for changes made in code. Refilling the list
  // therefore does not run this handler, and BookletToggled has to call it itself.
  connect(PerSheetCombo, &QComboBox::activated, this, &TPrintDlg::PerSheetChanged);
  connect(BookletCheck, &QCheckBox::toggled, this, &TPrintDlg::BookletToggled);
  connect(TwoSidedCheck, &QCheckBox::toggled, this, &TPrintDlg::TwoSidedToggled);
  connect(OptionsBtn, &QPushButton::clicked, this, &TPrintDlg::RunOptions);
  // The check box got its state before its signal was connected, so the label is set here for the
  // first time.
  TwoSidedToggled();
}

// Rebuilds the list and keeps the current choice where it can. Each item carries its index in
// kPagesPerSheet as data, because its position in the combo box shifts when entries are filtered
// out.
void TPrintDlg::FillPerSheet(bool bookletsOnly) {
  const int32_t current = PerSheetCombo->count() > 0 ? PerSheetChoice() : 0;
  PerSheetCombo->clear();
  for (size_t i = 0; i < std::size(kPagesPerSheet); ++i) {
    const int32_t n = kPagesPerSheet[i];
    if (bookletsOnly && std::find(std::begin(kBookletPerSheet), std::end(kBookletPerSheet), n) == std::end(kBookletPerSheet))
      continue;
    PerSheetCombo->addItem(QString::fromUtf8(PagesPerSheetNames[i]), static_cast<int>(i));
  }
  int at = PerSheetCombo->findData(static_cast<int>(current));
  // The filter may have removed the former choice; entry 1 then takes its place.
  if (at < 0) at = PerSheetCombo->findData(1);  // 2 pages
  PerSheetCombo->setCurrentIndex(std::max(at, 0));
}

int32_t TPrintDlg::PerSheetChoice() const { return PerSheetCombo->currentData().toInt(); }

void TPrintDlg::PerSheetChanged() {
  if (PerSheetChoice() > 0) {
    // Saves the user's collation just on entering the forced state. Going from 2 to 4 pages per
    // sheet would otherwise save the forced tick and lose the user's own setting.
    if (!collateForced_) {
      savedCollate_ = CollateCheck->isChecked();
      collateForced_ = true;
    }
    CollateCheck->setChecked(true);
    CollateCheck->setEnabled(false);
  } else if (collateForced_) {
    collateForced_ = false;
    CollateCheck->setChecked(savedCollate_);
    CollateCheck->setEnabled(setup_.PageCount > 1);
  }
}

void TPrintDlg::BookletToggled(bool on) {
  BookletSizeCombo->setEnabled(on);
  CutLinesCheck->setEnabled(on);
  if (on) {
    // Both values must be saved before the refill and the forced tick below overwrite them.
    savedPerSheet_ = PerSheetChoice();
    savedTwoSided_ = TwoSidedCheck->isChecked();
    FillPerSheet(true);
    TwoSidedCheck->setChecked(true);
    TwoSidedCheck->setEnabled(false);
  } else {
    // The full list has to be back before the saved choice is looked up, since the booklet list
    // may not contain it.
    FillPerSheet(false);
    PerSheetCombo->setCurrentIndex(std::max(PerSheetCombo->findData(static_cast<int>(savedPerSheet_)), 0));
    TwoSidedCheck->setChecked(savedTwoSided_);
    TwoSidedCheck->setEnabled(true);
  }
  // The choice was changed in code, so the collation rule is applied here by hand.
  PerSheetChanged();
}

void TPrintDlg::TwoSidedToggled() {
  PerSheetLabel->setText(QString::fromUtf8(PagesPerSheetLabels[TwoSidedCheck->isChecked() ? 1 : 0]));
}

void TPrintDlg::RunOptions() {
  const std::string printer = PrinterCombo->currentText().toStdString();
  TTwoSidedSettings settings = printers_.Get(printer);
  // A cancelled wizard leaves the printer's stored entry as it was, even if it had altered the
  // local settings.
  if (RunWizard(printer, settings)) printers_.Set(printer, settings);
}

// Builds the result in a local and hands it over at the end, so a refused OK leaves result_
// untouched. Settings gained from the wizard stay in printers_ even if the page range then fails,
// so the next OK does not ask again.
bool TPrintDlg::Validate() {
  const std::string printer = PrinterCombo->currentText().toStdString();
  if (TwoSidedCheck->isChecked() && !printers_.Has(printer)) {
    ShowInformation("The Two-Sided Printing options are printer-dependent. These have not been defined for \"" +
                    printer + "\" yet.||Please click on OK to specify adequate settings for your printer.||"
                    "Tavelmir will memorize them once and for all.");
    TTwoSidedSettings settings;
    if (!RunWizard(printer, settings)) return false;
    printers_.Set(printer, settings);
  }
  TPrintDialogResult r;
  r.Printer = printer;
  r.OutputFile = OutputEdit->text().toStdString();
  if (PagesRadio->isChecked()) {
    const auto spans = ParsePageRanges(RangeEdit->text().toStdString(), setup_.PageCount);
    if (!spans) {
      ShowError("Page range is invalid");
      RangeEdit->setFocus();
      return false;
    }
    r.Range = TPrintDialogResult::Pages;
    r.Spans = *spans;
  } else if (CurrentRadio->isChecked()) {
    r.Range = TPrintDialogResult::CurrentPage;
    r.Spans = {{setup_.CaretPage, setup_.CaretPage}};
  } else if (SelectionRadio->isChecked()) {
    r.Range = TPrintDialogResult::Selection;
  } else if (setup_.PageCount > 0) {
    r.Spans = {{0, setup_.PageCount - 1}};
  }
  // The cast relies on PrintSubsetNames listing its texts in the order of the TPrintSubset values.
  r.Subset = static_cast<TPrintSubset>(SubsetCombo->currentIndex());
  r.Reverse = ReverseCheck->isChecked();
  bool number = false;
  r.Copies = CopiesEdit->text().toInt(&number);
  // Text that is not a number, zero and negative numbers all mean one copy.
  if (!number || r.Copies < 1) r.Copies = 1;
  r.Collate = CollateCheck->isChecked();
  r.PerSheetChoice = PerSheetChoice();
  r.PaperChoice = PaperCombo->currentIndex();
  r.TwoSided = TwoSidedCheck->isChecked();
  r.PrnDuplexInfoEx = printers_.ToOption();
  r.Booklet = BookletCheck->isChecked();
  // Reverses the constructor's mapping: index 3 gives 4 * (3 + 1) = 16, and index 16 stands for no
  // limit.
  r.BookletSize = BookletSizeCombo->currentIndex() == 16 ? INT32_MAX : 4 * (BookletSizeCombo->currentIndex() + 1);
  r.CutGrid = CutLinesCheck->isChecked();
  result_ = std::move(r);
  return true;
}

void TPrintDlg::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  // A failed check clears the modal result and skips the base class's handling, so the user can
  // correct the entry.
  if (button && button->Kind() == dbkOK && !Validate()) {
    SetModalResult(kModalNone);
    return;
  }
  TStandardDialogForm::DlgButtonClick(sender);
}

}  // namespace tavelmir
