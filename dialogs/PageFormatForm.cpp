/*
 * Edits a private copy of the page settings and checks it before the dialog may close. User input
 * flows from the controls into page_, and page_ flows back into the controls, with the form
 * manager's Active flag separating the two directions. Paper and orientation choices change page_
 * through their own handlers, which then refresh every control. OK validates the edits, then asks
 * about neighbouring continuous sections, then about the printable area; the caller reads the
 * result through Page() and Scope(). The document's page settings are not written here, though the
 * section question may change its selection.
 */
#include "dialogs/PageFormatForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/core/DefaultTemplate.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/PageFormatScope.h"
#include "document/painting/PageSamples.h"
#include "foundation/EntryGuard.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/PaperSizes.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/Units.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {

// The tab shown when the dialog last closed, for the run of the program.
int& LastPageTab() {
  static int tab = 0;
  return tab;
}

// The two questions of OK, optional messages.
constexpr int kContinuousSectionsMessage = 7;
constexpr int kPrintableAreaMessage = 23;

// One header or footer in any section is enough, whatever scope is chosen. The answer goes into
// the printable area check and the raising of margins.
bool DocumentHasHeadersOrFooters(const TDocument& document) {
  for (int32_t s = 0; s < document.SectionCount(); ++s)
    for (int slot = 0; slot < kHeaderFooterSlots; ++slot)
      if (document.GetHeaderFooter(s, slot)) return true;
  return false;
}

}  // namespace

TPrinterMargins DefaultPrinterMargins(const TPageParams& page) {
  TPrinterMargins least;
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return least;
  QPrinter printer(info);
  const QPageSize size(QSizeF(TwipsInPoints(page.PageWidth), TwipsInPoints(page.PageHeight)), QPageSize::Point);
  printer.setPageSize(size);
  printer.setPageOrientation(page.Orientation ? QPageLayout::Landscape : QPageLayout::Portrait);
  // The minimum depends on the paper and orientation set above, so it is read last. A twip is a
  // twentieth of a point: a minimum of 18 points becomes 360 twips.
  const QMarginsF minimum = printer.pageLayout().minimumMargins();
  least.Left = PointsToTwips(minimum.left());
  least.Right = PointsToTwips(minimum.right());
  least.Top = PointsToTwips(minimum.top());
  least.Bottom = PointsToTwips(minimum.bottom());
  return least;
}

// Builds the controls first, then the limits and scopes, then the connections, and fills in the
// values last, when the manager's callbacks are in place.
TPageFormatForm::TPageFormatForm(TDocument& document, const TPageParams& page, uint8_t scope)
    : document_(document), page_(page) {
  setWindowTitle(tr("Page Settings"));
  SetHelpTopic(4000);
  const std::string suffix = MeasurementsManager().GetUnitSuffix();
  auto* layout = new QVBoxLayout(this);
  Tabs = new QTabWidget(this);
  layout->addWidget(Tabs);

  auto* margins = new QWidget(Tabs);
  auto* grid = new QGridLayout(margins);
  // Puts a caption in the given column and its edit in the next one. The label is handed back only
  // where the caption changes later, as for the left and right margins.
  const auto addEdit = [&](QWidget* parent, QGridLayout* g, const char* caption, int row, int column,
                           QLabel** label = nullptr) {
    auto* l = new QLabel(tr(caption), parent);
    g->addWidget(l, row, column);
    auto* edit = new TUpDownEdit(parent);
    edit->SetNrOfDigitsAfterSeparator(2);
    edit->SetTailString(suffix);
    edit->Increment = 10;
    g->addWidget(edit, row, column + 1);
    if (label) *label = l;
    return edit;
  };
  TopEdit = addEdit(margins, grid, "&Top:", 0, 0);
  BottomEdit = addEdit(margins, grid, "&Bottom:", 1, 0);
  LeftEdit = addEdit(margins, grid, "&Left:", 2, 0, &LeftLabel);
  RightEdit = addEdit(margins, grid, "&Right:", 3, 0, &RightLabel);
  MirrorBox = new QCheckBox(tr("&Mirror margins"), margins);
  grid->addWidget(MirrorBox, 4, 0, 1, 2);
  HeaderEdit = addEdit(margins, grid, "&Header:", 0, 2);
  FooterEdit = addEdit(margins, grid, "&Footer:", 1, 2);
  Tabs->addTab(margins, tr("Margins"));

  auto* paper = new QWidget(Tabs);
  auto* pgrid = new QGridLayout(paper);
  pgrid->addWidget(new QLabel(tr("Paper &format:"), paper), 0, 0);
  PaperList = new QComboBox(paper);
  // Row number and item data are the same here. The custom row is left out: SetDataToControls
  // appends it at index kCustomPageIndex while the page matches no listed paper.
  for (int row = 0; row < kCustomPageIndex; ++row)
    PaperList->addItem(QString::fromStdString(GetPaperSizeName(row)), row);
  pgrid->addWidget(PaperList, 0, 1, 1, 2);
  WidthEdit = addEdit(paper, pgrid, "&Width:", 1, 0);
  HeightEdit = addEdit(paper, pgrid, "H&eight:", 2, 0);
  PortraitBtn = new QRadioButton(tr("&Portrait"), paper);
  LandscapeBtn = new QRadioButton(tr("L&andscape"), paper);
  pgrid->addWidget(PortraitBtn, 3, 0);
  pgrid->addWidget(LandscapeBtn, 3, 1);
  Tabs->addTab(paper, tr("Page Format"));

  auto* pageLayout = new QWidget(Tabs);
  auto* column = new QVBoxLayout(pageLayout);
  OddEvenBox = new QCheckBox(tr("Different &odd and even"), pageLayout);
  FirstPageBox = new QCheckBox(tr("Different first &page"), pageLayout);
  column->addWidget(OddEvenBox);
  column->addWidget(FirstPageBox);
  column->addStretch(1);
  Tabs->addTab(pageLayout, tr("Layout"));

  auto* row = new QHBoxLayout;
  Preview = new QLabel(this);
  Preview->setFixedSize(120, 120);
  row->addWidget(Preview);
  row->addWidget(new QLabel(tr("&Apply to:"), this));
  ScopeList = new QComboBox(this);
  row->addWidget(ScopeList);
  row->addStretch(1);
  DefaultBtn = new TDefaultTemplateButton(this);
  row->addWidget(DefaultBtn);
  layout->addLayout(row);
  layout->addSpacing(40);  // the button row

  const TMeasurementsManager& units = MeasurementsManager();
  // These limits are fixed, so they are set once. The limits of the margins and distances depend
  // on the page and are renewed in SetDataToControls.
  for (TUpDownEdit* edit : {WidthEdit, HeightEdit}) {
    edit->SetMin(units.TwipsToUnits(kMinPageSize));
    edit->SetMax(units.TwipsToUnits(kMaxPageSize));
  }
  int32_t choice = scope;
  std::vector<TScopeItem> scopes;
  FillPageFormatScopeList(document_, scopes, choice);
  // This dialog has no use for a selected-text scope and starts from the whole document instead.
  if (choice == psSelectedText) choice = psWholeDocument;
  for (const TScopeItem& item : scopes) ScopeList->addItem(QString::fromStdString(item.Text), item.Kind);
  // findData gives -1 when the wanted scope is not in the list; the first entry is taken then.
  ScopeList->setCurrentIndex(std::max(0, ScopeList->findData(choice)));

  for (TUpDownEdit* edit : {WidthEdit, HeightEdit, TopEdit, BottomEdit, LeftEdit, RightEdit, HeaderEdit, FooterEdit}) {
    manager_.RegisterEdit(edit);
    manager_.ConnectControl(edit);
  }
  for (QCheckBox* box : {MirrorBox, OddEvenBox, FirstPageBox}) manager_.ConnectControl(box);
  connect(DefaultBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DefaultBtnClick(); }); });
  // activated and clicked come from the user only, not from setCurrentIndex or setChecked, so
  // refreshing the controls does not run these handlers.
  connect(PaperList, &QComboBox::activated, this, [this] { GuardEntry([&] { PaperListChange(); }); });
  connect(PortraitBtn, &QRadioButton::clicked, this, [this] { GuardEntry([&] { OrientationClick(0); }); });
  connect(LandscapeBtn, &QRadioButton::clicked, this, [this] { GuardEntry([&] { OrientationClick(1); }); });
  manager_.OnSetDataToControls = [this](TDlgFormManager*) { SetDataToControls(); };
  manager_.OnGetDataFromControls = [this](QObject* sender) { GetDataFromControls(sender); };
  Tabs->setCurrentIndex(LastPageTab());
  SetDataToControls();
  adjustSize();
}

// The item data holds the scope kind, so the result does not depend on the order of the list,
// which varies with the document.
uint8_t TPageFormatForm::Scope() const {
  return static_cast<uint8_t>(ScopeList->currentIndex() < 0 ? psWholeDocument : ScopeList->currentData().toInt());
}

// Shows page_ in all controls. Active is off meanwhile, so that filling a control is not taken for
// user input; it must be on again at the end, since the paper and orientation handlers ignore
// clicks without it.
void TPageFormatForm::SetDataToControls() {
  manager_.Active = false;
  const TMeasurementsManager& units = MeasurementsManager();
  // The limits follow from the current page, so each refresh renews them before the values are
  // written.
  const TMarginLimits limits = MarginLimitsOf(page_);
  for (TUpDownEdit* edit : {TopEdit, BottomEdit}) {
    edit->SetMin(0);
    edit->SetMax(units.TwipsToUnits(limits.TopBottom));
  }
  for (TUpDownEdit* edit : {LeftEdit, RightEdit}) {
    edit->SetMin(0);
    edit->SetMax(units.TwipsToUnits(limits.LeftRight));
  }
  for (TUpDownEdit* edit : {HeaderEdit, FooterEdit}) {
    edit->SetMin(0);
    edit->SetMax(units.TwipsToUnits(limits.HeaderFooter));
  }
  MirrorBox->setChecked(page_.MirrorMargins != 0);
  // With mirrored margins left and right swap between facing pages, so the same two fields are
  // captioned as inside and outside.
  LeftLabel->setText(page_.MirrorMargins ? tr("I&nside:") : tr("&Left:"));
  RightLabel->setText(page_.MirrorMargins ? tr("&Outside:") : tr("&Right:"));
  const std::pair<TUpDownEdit*, int32_t> values[] = {
      {WidthEdit, page_.PageWidth},   {HeightEdit, page_.PageHeight},     {TopEdit, page_.TopMargin},
      {BottomEdit, page_.BottomMargin}, {LeftEdit, page_.LeftMargin},    {RightEdit, page_.RightMargin},
      {HeaderEdit, page_.HeaderDistance}, {FooterEdit, page_.FooterDistance}};
  // An edit the manager holds back keeps its present text. Handlers that must overwrite it
  // unfreeze it first.
  for (const auto& [edit, twips] : values)
    if (manager_.CanRefreshControl(edit)) edit->SetValue(units.TwipsToUnits(twips));
  PortraitBtn->setChecked(page_.Orientation == 0);
  LandscapeBtn->setChecked(page_.Orientation == 1);
  const int row = PaperRowOf(page_);
  // The list has kCustomPageIndex entries without the custom row and one more with it, so the
  // count alone tells whether it is there.
  const bool hasCustom = PaperList->count() > kCustomPageIndex;
  if (row == kCustomPageIndex && !hasCustom)
    PaperList->addItem(QString::fromStdString(GetPaperSizeName(kCustomPageIndex)), kCustomPageIndex);
  else if (row != kCustomPageIndex && hasCustom)
    PaperList->removeItem(kCustomPageIndex);
  // Must follow the adding or removing above: the custom index is valid only while its row exists.
  PaperList->setCurrentIndex(row);
  OddEvenBox->setChecked(page_.DifferentOddEven != 0);
  FirstPageBox->setChecked(page_.DifferentFirstPage != 0);
  PaintPreview();
  manager_.Active = true;
}

// The reverse of SetDataToControls. Orientation and paper are not read here, as their handlers
// write them to page_ directly.
void TPageFormatForm::GetDataFromControls(QObject*) {
  // Done before any value is read, so that edits with invalid text are marked first.
  manager_.FreezeInvalidEdits();
  const TMeasurementsManager& units = MeasurementsManager();
  const std::pair<TUpDownEdit*, int32_t*> fields[] = {
      {WidthEdit, &page_.PageWidth},   {HeightEdit, &page_.PageHeight},     {TopEdit, &page_.TopMargin},
      {BottomEdit, &page_.BottomMargin}, {LeftEdit, &page_.LeftMargin},    {RightEdit, &page_.RightMargin},
      {HeaderEdit, &page_.HeaderDistance}, {FooterEdit, &page_.FooterDistance}};
  // An edit without a defined value leaves its field as it was, so page_ keeps the last usable
  // number.
  for (const auto& [edit, field] : fields)
    if (manager_.HasDefinedValue(edit)) *field = units.UnitsToTwips(edit->Value());
  page_.MirrorMargins = MirrorBox->isChecked() ? 1 : 0;
  page_.DifferentOddEven = OddEvenBox->isChecked() ? 1 : 0;
  page_.DifferentFirstPage = FirstPageBox->isChecked() ? 1 : 0;
}

// Changes page_ first and then shows it. Width and height are unfrozen in between, or an edit
// still holding rejected text would not show the new paper's size.
void TPageFormatForm::PaperListChange() {
  if (!manager_.Active) return;
  ApplyPaperRow(page_, PaperList->currentData().toInt());
  manager_.UnfreezeControl(WidthEdit);
  manager_.UnfreezeControl(HeightEdit);
  SetDataToControls();
}

void TPageFormatForm::OrientationClick(uint8_t orientation) {
  // A click on the orientation already in force does nothing; applying it again could alter the
  // page for no reason.
  if (!manager_.Active || orientation == page_.Orientation) return;
  ApplyOrientation(page_, orientation);
  manager_.UnfreezeControl(WidthEdit);
  manager_.UnfreezeControl(HeightEdit);
  SetDataToControls();
}

// Asks whether the settings should also cover the continuous sections adjoining the chosen ones.
// True lets OK go on, false keeps the dialog open. Scopes that do not name particular sections
// need no question.
bool TPageFormatForm::CheckContinuousSections() {
  const uint8_t scope = Scope();
  if (scope != psThisSection && scope != psSelectedSections) return true;
  TDocRange range = document_.Selection;
  // For this section the caret counts, not the selection, so the range shrinks to one position.
  if (scope == psThisSection) range.Start = range.End = document_.Caret;
  TDocRange run;
  GetSectionRunRange(document_, range, run);
  // Finds a section's index by comparing addresses, because the document returns the paragraph's
  // section as a reference without its number.
  const auto sectionOf = [this](int32_t paragraph) {
    const TSection* section = &document_.GetSectionOfParagraph(paragraph);
    for (int32_t i = 0; i < document_.SectionCount(); ++i)
      if (&document_.Section(i) == section) return i;
    return int32_t{0};
  };
  const int32_t first = sectionOf(run.Start.Paragraph), last = sectionOf(run.End.Paragraph);
  // The run adds no section at either end, so there is nothing to ask.
  if (first == sectionOf(range.Start.Paragraph) && last == sectionOf(range.End.Paragraph)) return true;
  std::string text = OptionalMessage(kContinuousSectionsMessage).Text;
  // The message text must contain "%d", as replace throws when find returns npos. Both ends count:
  // sections 2 to 4 give 3.
  text.replace(text.find("%d"), 2, std::to_string(last - first + 1));
  switch (ShowOptionalMessageBox(text, mkConfirmation, kContinuousSectionsMessage)) {
    case mrYes:
      // Whole paragraphs: a position at a paragraph's start would fall back to the previous one's end.
      document_.SetSelection(run.Start.Paragraph, 0, run.End.Paragraph,
                             std::max(0, document_.Paragraph(run.End.Paragraph).TextLength() - 1));
      // Scope() reads the current item's data, so adding and selecting this item makes the result
      // match the widened selection.
      ScopeList->addItem(QString(), int{psSelectedSections});
      ScopeList->setCurrentIndex(ScopeList->count() - 1);
      return true;
    // Goes on with the scope as the user chose it; any other answer cancels OK.
    case mrNo: return true;
    default: return false;
  }
}

// Compares the page with the printer's least margins and asks when it reaches outside them. An
// empty PrinterMargins function stands for default margins.
bool TPageFormatForm::CheckPrintableArea() {
  const TPrinterMargins least = PrinterMargins ? PrinterMargins(page_) : TPrinterMargins{};
  const bool headers = DocumentHasHeadersOrFooters(document_);
  if (!IsOutsidePrintableArea(page_, least, headers)) return true;
  // Brings the margins into view before the question about them appears.
  Tabs->setCurrentIndex(0);
  switch (ShowOptionalMessageBox(OptionalMessage(kPrintableAreaMessage).Text, mkConfirmation, kPrintableAreaMessage)) {
    case mrYes:
      RaiseToPrintableArea(page_, least, headers);
      // Edits still frozen would go on showing their old text, so all are released before the
      // raised values are shown.
      manager_.Frozen.clear();
      SetDataToControls();
      // Even after Yes the dialog stays open, so that the user sees the raised margins and
      // confirms them with another OK.
      return false;
    case mrNo: return true;
    default: return false;
  }
}

void TPageFormatForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  // Saved before the button is looked at, so Cancel remembers the tab too.
  LastPageTab() = Tabs->currentIndex();
  if (button && button->Kind() != dbkOK) return;
  // The order matters: the later checks read page_, so the edits are validated first, and a failed
  // step spares the user the remaining questions.
  if (!manager_.ValidateEdits() || !CheckContinuousSections() || !CheckPrintableArea()) {
    SetModalResult(kModalNone);
    return;
  }
  // Saved again because the printable area check may have switched to the Margins tab.
  LastPageTab() = Tabs->currentIndex();
}

// Needs valid edits, as OK does, but skips the questions about sections and printer. The scope
// plays no part, and the dialog stays open.
void TPageFormatForm::DefaultBtnClick() {
  if (!DefaultBtn->Target() || !manager_.ValidateEdits()) return;
  const TPageParams page = page_;
  ApplyToDefaultTemplate(*DefaultBtn->Target(), kDefaultPageQuestion,
                         [&page](TDocument& target) { ApplyPageParamsToTemplate(target, page); });
}

void TPageFormatForm::PaintPreview() {
  // At least 8 by 8 pixels, so the 4-pixel inset cannot turn the rectangle inside out. The
  // 120-pixel label gives {4, 4, 116, 116}.
  QImage image(Preview->size().expandedTo(QSize(8, 8)), QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Window));
  {
    // The block ends the canvas before the image it paints on is turned into a pixmap.
    const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(image);
    DrawPageSample(*canvas, {4, 4, image.width() - 4, image.height() - 4}, page_, nullptr, nullptr, 0, kSampleFrame);
  }
  Preview->setPixmap(QPixmap::fromImage(image));
}

}  // namespace tavelmir
