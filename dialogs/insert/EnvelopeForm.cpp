/*
 * Makes envelopes from addresses and prints them, previews them or adds them to a document. Print
 * and preview build a scratch document that CreateEnvelopes fills with one edit per address;
 * adding runs the same edits on the real document, and envelopes already selected there are
 * printed from its own pages. In TEnvelopeForm options_ is the state behind the option controls:
 * Changed copies a control into it and UpdateControls shows it all again, while updating_ keeps
 * the signals this raises from coming back in. The form passes addresses on with CR LF line ends
 * and stores the return address as one line.
 */
#include "dialogs/insert/EnvelopeForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPrinterInfo>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "commandbars/ImagePreviewForm.h"
#include "commandbars/ToolbarManager.h"
#include "dialogs/core/EnvelopePrinting.h"
#include "dialogs/core/EnvelopeRules.h"
#include "dialogs/core/MemoryDocuments.h"
#include "dialogs/insert/AddressBookWindows.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "document/painting/PageSamples.h"
#include "document/printing/EnvelopePages.h"
#include "document/printing/PrinterSetupRecord.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/ScratchDocuments.h"
#include "editing/SpecialInsertions.h"
#include "editing/formatting/FormatDialogs.h"
#include "editing/formatting/HeaderFooterEditing.h"
#include "formats/files/DocPreviewer.h"
#include "formats/files/FormatTable.h"
#include "foundation/EntryGuard.h"
#include "foundation/Errors.h"
#include "foundation/PaperSizes.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/ui/ValidationEdit.h"
#include "pictures/Graphic.h"
#include "platform/CodePages.h"
#include "platform/Printer.h"
#include "platform/drawing/ImageCanvas.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {
// The shortest and longest side in twips, 1440 to the inch: 1 inch and 31680 / 1440 = 22 inches.
constexpr int32_t kMinSide = 1440, kMaxSide = 31680;
constexpr int32_t kPdfResolution = 288;
// The envelope sizes fill rows 0 to last - first of the size list, so the "custom" row comes right
// behind them.
constexpr int kCustomItem = kLastEnvelopeIndex - kFirstEnvelopeIndex + 1;

// Values are hundredths of a percent: 8000 shows as 80.00 %, and an Increment of 100 is a step of
// 1 %.
TUpDownEdit* PercentEdit(QWidget* parent, int32_t min, int32_t max) {
  auto* edit = new TUpDownEdit(parent);
  edit->SetNrOfDigitsAfterSeparator(2);
  edit->SetMin(min);
  edit->SetMax(max);
  edit->Increment = 100;
  edit->SetTailString(" %");
  return edit;
}

// A feed's picture: the tray, and the envelope lying or standing in it.
QIcon FeedIcon(int feed, bool faceUp) {
  QPixmap pixmap(26, 32);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setPen(Qt::darkGray);
  p.drawRect(1, 1, 23, 29);
  // Feeds 0 to 2 show the envelope lying, those from 3 up standing, and the remainder by 3 gives
  // its place across the tray. Standing, 8 wide, it starts at x = 3, 9 or 15; lying, 18 wide, at
  // 3, 4 or 5.
  const bool standing = feed >= 3;
  const int w = standing ? 8 : 18, h = standing ? 18 : 8;
  const int slot = feed % 3;
  const int x = 3 + slot * (20 - w) / 2;
  p.fillRect(x, 3, w, h, faceUp ? QColor(Qt::white) : QColor(Qt::lightGray));
  p.setPen(Qt::black);
  p.drawRect(x, 3, w, h);
  if (faceUp) p.drawLine(x + 1, 4, x + w / 2, 3 + h / 2);
  return QIcon(pixmap);
}

std::string NormalisedLines(const QString& text) {
  QString t = text;
  // CR LF is reduced to LF first, or the next replacement would turn it into CR CR LF.
  t.replace("\r\n", "\n");
  t.replace('\n', "\r\n");
  return t.toStdString();
}
}  // namespace

// Puts the address on one line for the options. CR LF, a lone CR and a lone LF each become one
// "||", so the lines A and B are stored as A||B. The CR branch steps over a following LF, since
// the pair would otherwise count as two breaks.
std::string EncodeReturnAddress(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "||";
    } else if (text[i] == '\n') {
      out += "||";
    } else {
      out += text[i];
    }
  }
  return out;
}

// Gives CR LF for each pair of bars, whichever line end was encoded, and steps over the second
// bar. A single bar is ordinary text: in A|B the two characters compared there are "|B", which is
// no match.
std::string DecodeReturnAddress(const std::string& stored) {
  std::string out;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (stored.compare(i, 2, "||") == 0) {
      out += "\r\n";
      ++i;
    } else {
      out += stored[i];
    }
  }
  return out;
}

TPrintEnvelopesForm::TPrintEnvelopesForm(const std::vector<std::string>& printers, const TEnvelopePrintChoice& choice) {
  setWindowTitle(tr("Print Envelopes"));
  SetHelpTopic(36000);
  auto* layout = new QVBoxLayout(this);
  auto* printer = new QGroupBox(tr("Printer"), this);
  auto* grid = new QGridLayout(printer);
  grid->addWidget(new QLabel(tr("&Name:"), printer), 0, 0);
  PrinterList = new QComboBox(printer);
  for (const std::string& name : printers) PrinterList->addItem(QString::fromStdString(name));
  // findText gives -1 for a printer that is not listed, and the first row is taken instead.
  PrinterList->setCurrentIndex(std::max(0, PrinterList->findText(QString::fromStdString(choice.Printer))));
  grid->addWidget(PrinterList, 0, 1);
  ToFileBox = new QCheckBox(tr("Print to fi&le"), printer);
  ToFileBox->setChecked(!choice.File.empty());
  grid->addWidget(ToFileBox, 1, 0);
  FileEdit = new QLineEdit(QString::fromStdString(choice.File), printer);
  FileEdit->setMinimumWidth(260);
  grid->addWidget(FileEdit, 1, 1);
  layout->addWidget(printer);
  auto* copies = new QGroupBox(tr("Copies"), this);
  auto* copiesGrid = new QGridLayout(copies);
  copiesGrid->addWidget(new QLabel(tr("Number of &copies:"), copies), 0, 0);
  CopiesEdit = new QSpinBox(copies);
  CopiesEdit->setRange(1, 999);
  CopiesEdit->setValue(std::max(1, choice.Copies));
  copiesGrid->addWidget(CopiesEdit, 0, 1);
  CollateBox = new QCheckBox(tr("C&ollate"), copies);
  CollateBox->setChecked(choice.Collate);
  copiesGrid->addWidget(CollateBox, 1, 0);
  layout->addWidget(copies);
  layout->addSpacing(40);  // the button row
  BindLabelMnemonics(*this);
  // Ties the file controls to the printer. The PDF printer needs a file, so it ticks the box and
  // locks it. Ticking raises toggled and runs this once more, but the inner run finds the box
  // ticked and goes no further. Going back to another printer unlocks the box and leaves it
  // ticked.
  const auto showFile = [this] {
    const bool pdf = PrinterList->currentText() == kEnvelopePdfPrinter;
    if (pdf) ToFileBox->setChecked(true);
    ToFileBox->setEnabled(!pdf);
    FileEdit->setEnabled(ToFileBox->isChecked());
  };
  connect(ToFileBox, &QCheckBox::toggled, this, showFile);
  connect(PrinterList, &QComboBox::currentIndexChanged, this, showFile);
  showFile();
  FileEdit->setFocus();
}

TEnvelopePrintChoice TPrintEnvelopesForm::Choice() const {
  TEnvelopePrintChoice c;
  c.Printer = PrinterList->currentText().toStdString();
  // File stays empty unless the box is ticked, even when a path is still in the edit.
  if (ToFileBox->isChecked()) c.File = FileEdit->text().trimmed().toStdString();
  c.Copies = CopiesEdit->value();
  c.Collate = CollateBox->isChecked();
  return c;
}

void TPrintEnvelopesForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  // Buttons other than OK skip the test, so the dialog can be cancelled with the box ticked and no
  // path. OK without a path has its result withdrawn.
  if (button && button->Kind() != dbkOK) return;
  if (ToFileBox->isChecked() && FileEdit->text().trimmed().isEmpty()) {
    FileEdit->setFocus();
    ShowInformation("Please specify the file to print to.");
    SetModalResult(kModalNone);
  }
}

// Runs one edit operation per delivery address, with both addresses converted from UTF-8 to code
// page 1252. Byte1 tells the operation that it works on a scratch document. Without an operation
// manager the envelopes are made just the same, only not linked.
void CreateEnvelopes(TDocument& document, const std::vector<std::string>& deliveries, const std::string& returnAddress,
                     bool toScratch) {
  TOperationManager* operations = OperationManagerOf(document);
  // Holds the operation number of the first envelope. If three envelopes give operations 7, 8 and
  // 9, this becomes 7, and 8 and 9 are linked. The test for a number above it keeps the first
  // operation from being linked itself when a later edit records nothing.
  int32_t first = -1;
  for (const std::string& delivery : deliveries) {
    TEditArgs args;
    args.Text1 = Utf8ToCodePage(delivery, 1252);
    args.Text2 = Utf8ToCodePage(returnAddress, 1252);
    args.Byte1 = toScratch ? 1 : 0;
    ExecuteEdit(document, eoCreateEnvelope, args);
    if (!operations) continue;
    // Every envelope after the first goes with it: one undo takes them all.
    if (first < 0)
      first = operations->Current();
    else if (operations->Current() > first)
      operations->Operation(operations->Current()).Linked = true;
  }
}

// The palette, line breaker and page metrics are set up before the edits run. The pages are laid
// out after them, because PrintEnvelopes goes by the page count. The caller owns the result.
std::unique_ptr<TDocument> CreateEnvelopeDocument(const std::vector<std::string>& deliveries,
                                                  const std::string& returnAddress) {
  static const char kEmpty[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\par}";
  // sizeof counts the zero that ends the literal, which is not part of the RTF, hence the - 1.
  std::unique_ptr<TDocument> scratch = LoadRtfFromMemory(reinterpret_cast<const uint8_t*>(kEmpty), sizeof kEmpty - 1);
  if (!scratch) throw EError("Cannot create the envelopes");
  SelectDocumentPalette(*scratch);
  InstallLineBreaker(*scratch);
  scratch->UpdatePageMetrics();
  CreateEnvelopes(*scratch, deliveries, returnAddress, true);
  scratch->PaginateAll();
  return scratch;
}

// An empty printer name counts as the PDF printer. That one can only write to a file, so without a
// path the result is null, and callers must test for it. A system printer gets the path as well,
// empty when no file was chosen.
std::unique_ptr<TPrinter> OpenEnvelopePrinter(const TEnvelopePrintChoice& choice) {
  if (choice.Printer == kEnvelopePdfPrinter || choice.Printer.empty())
    return choice.File.empty() ? nullptr : CreatePdfFilePrinter(choice.File, kPdfResolution);
  return CreateSystemPrinter(choice.Printer, 300, choice.File);
}

bool PrintEnvelopes(const std::vector<std::string>& deliveries, const std::string& returnAddress,
                    const TEnvelopeOptions& options, TPrinter& printer, int32_t copies, bool collate) {
  // With 3 deliveries and 4 pages the job starts at page 1 and holds pages 1, 2 and 3; with 3
  // pages it starts at 0.
  std::unique_ptr<TDocument> scratch = CreateEnvelopeDocument(deliveries, returnAddress);
  TEnvelopeJob job;
  // The envelopes are the pages after the scratch document's empty first one, when it has one.
  for (int32_t page = scratch->PageCount() > static_cast<int32_t>(deliveries.size()) ? 1 : 0;
       page < scratch->PageCount(); ++page)
    job.Pages.push_back(page);
  job.Copies = copies;
  job.Collate = collate;
  return PrintEnvelopePages(*scratch, printer, options, job) > 0;
}

// Opens the chosen printer and takes the envelope options from the program's settings, or default
// ones when there are none. A printer that cannot be opened is reported here, and no document is
// built.
bool PrintEnvelopes(const std::vector<std::string>& deliveries, const std::string& returnAddress,
                    const TEnvelopePrintChoice& choice) {
  std::unique_ptr<TPrinter> printer = OpenEnvelopePrinter(choice);
  if (!printer) {
    ShowMessageBox("Cannot initialize printer", mkError, kMsgOK);
    return false;
  }
  const TOptions* program = ProgramOptions();
  const TEnvelopeOptions options = program ? program->Internal.Envelopes : TEnvelopeOptions{};
  return PrintEnvelopes(deliveries, returnAddress, options, *printer, choice.Copies, choice.Collate);
}

namespace {

// The small sample of the envelope; a double click previews it whole.
class TEnvelopeSamplePanel final : public QWidget {
 public:
  // The panel keeps a reference to the options, so a repaint is enough to show a change, and the
  // options must outlive the panel.
  TEnvelopeSamplePanel(const TEnvelopeOptions& options, std::function<void()> open, QWidget* parent)
      : QWidget(parent), options_(options), open_(std::move(open)) {
    setFixedSize(150, 90);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage image(size().expandedTo(QSize(8, 8)), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    {
      // The canvas lives in this inner block, so it is gone before its image is drawn on the
      // widget.
      TPageParams page;
      // Stored sides may lie outside the limits of the edits, so they are clamped for the drawing:
      // a width of 500 is drawn as 1440.
      page.PageWidth = std::clamp(options_.Width, kMinSide, kMaxSide);
      page.PageHeight = std::clamp(options_.Height, kMinSide, kMaxSide);
      page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
      TEnvelopeSample sample;
      sample.OmitReturnAddress = options_.OmitRetAddr;
      sample.DeliveryLeft = options_.DA_Left;
      sample.DeliveryTop = options_.DA_Top;
      sample.ReturnLeft = options_.RA_Left;
      sample.ReturnTop = options_.RA_Top;
      const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(image);
      DrawPageSample(*canvas, {4, 4, image.width() - 4, image.height() - 4}, page, nullptr, nullptr, 0,
                     kSampleFrame | kSampleEnvelope, sample);
    }
    QPainter(this).drawImage(0, 0, image);
  }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    if (open_) open_();
  }

 private:
  const TEnvelopeOptions& options_;
  std::function<void()> open_;
};

QToolButton* SelectButton(QWidget* parent, const QString& hint, int32_t command) {
  auto* button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setIcon(ToolbarGlyph(command, QIcon()));
  if (button->icon().isNull()) button->setText("...");
  return button;
}

QString MemoText(const std::string& address) {
  QString text = QString::fromStdString(address);
  // The pair goes first. The other way round, one CR LF would become two line feeds and show an
  // empty line inside the address.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

constexpr int32_t kFontDialogHelp = 9000;
constexpr int kMaxReturnAddress = 512;

}  // namespace

// Fills the controls from the options and connects the signals before it picks the starting mode.
// When no address books are passed, a TNullAddressBookWindows owned by the form takes their place,
// so the methods use books_ without a null test.
TEnvelopeForm::TEnvelopeForm(TEnvelopeOptions& options, TDocument* document, TAddressBookWindows* books)
    : options_(options),
      document_(document),
      noBooks_(books ? nullptr : std::make_unique<TNullAddressBookWindows>()),
      books_(books ? *books : *noBooks_) {
  setWindowTitle(tr("Envelopes"));
  SetHelpTopic(37000);
  auto* layout = new QVBoxLayout(this);
  // The dialog keeps to the size its layout asks for, so it shrinks and grows as UpdateControls
  // hides and shows parts.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  SingleBtn = new QRadioButton(tr("Create envelope for a &single addressee"), this);
  MultipleBtn = new QRadioButton(tr("Create envelopes for &multiple addressees"), this);
  SelectedBtn = new QRadioButton(tr("Print envelope(s) selected in the document"), this);
  SingleBtn->setChecked(true);
  // Radio buttons with the same parent exclude one another by default. The modes and the faces
  // share this parent, so each set has its own group; otherwise picking a face would clear the
  // mode.
  auto* modes = new QButtonGroup(this);
  for (QRadioButton* b : {SingleBtn, MultipleBtn, SelectedBtn}) {
    modes->addButton(b);
    layout->addWidget(b);
  }
  auto* addresses = new QGridLayout;
  DeliveryLabel = new QLabel(tr("&Delivery address:"), this);
  QFont bold = DeliveryLabel->font();
  bold.setBold(true);
  DeliveryLabel->setFont(bold);
  DeliverySelectBtn = SelectButton(this, tr("Select delivery address"), cmd::ADDRESSES);
  DeliveryMemo = new QPlainTextEdit(this);
  DeliveryMemo->setFont(QFont("Arial"));
  DeliveryMemo->setFixedHeight(80);
  DeliveryLabel->setBuddy(DeliveryMemo);
  // This label has the same letter as DeliveryLabel. UpdateControls does not show the two
  // together, so the key stays clear.
  MailListLabel = new QLabel(tr("&Delivery addresses:"), this);
  MailListLabel->setFont(bold);
  MailListSelectBtn = SelectButton(this, tr("Select delivery addresses"), cmd::ADDRESSES);
  MailListEdit = new QLineEdit(this);
  MailListEdit->setReadOnly(true);
  MailListLabel->setBuddy(MailListEdit);
  MailListNote = new QLabel(tr("Envelopes will be printed for all selected addresses."), this);
  MailListNote->setWordWrap(true);
  ReturnLabel = new QLabel(tr("&Return address:"), this);
  ReturnLabel->setFont(bold);
  ReturnSelectBtn = SelectButton(this, tr("Select return address"), cmd::ADDRESSES);
  OmitBox = new QCheckBox(tr("&Omit"), this);
  ReturnMemo = new QPlainTextEdit(this);
  ReturnMemo->setFont(QFont("Arial"));
  ReturnMemo->setFixedHeight(80);
  ReturnLabel->setBuddy(ReturnMemo);
  auto* deliveryHead = new QHBoxLayout;
  deliveryHead->addWidget(DeliveryLabel);
  deliveryHead->addWidget(MailListLabel);
  deliveryHead->addStretch();
  deliveryHead->addWidget(DeliverySelectBtn);
  deliveryHead->addWidget(MailListSelectBtn);
  auto* deliveryBody = new QVBoxLayout;
  deliveryBody->addWidget(DeliveryMemo);
  deliveryBody->addWidget(MailListEdit);
  deliveryBody->addWidget(MailListNote);
  deliveryBody->addStretch();
  auto* returnHead = new QHBoxLayout;
  returnHead->addWidget(ReturnLabel);
  returnHead->addStretch();
  returnHead->addWidget(OmitBox);
  returnHead->addWidget(ReturnSelectBtn);
  addresses->addLayout(deliveryHead, 0, 0);
  addresses->addLayout(deliveryBody, 1, 0);
  addresses->addLayout(returnHead, 0, 1);
  addresses->addWidget(ReturnMemo, 1, 1);
  layout->addLayout(addresses);

  OptionsGroup = new QGroupBox(tr("Options"), this);
  QGroupBox* group = OptionsGroup;
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(tr("Envelope si&ze:"), group), 0, 0);
  SizeList = new QComboBox(group);
  for (int row = kFirstEnvelopeIndex; row <= kLastEnvelopeIndex; ++row)
    SizeList->addItem(QString::fromStdString(GetPaperSizeName(row, TPaperOrientation::Landscape)), row);
  grid->addWidget(SizeList, 0, 1, 1, 3);
  const TMeasurementsManager& units = MeasurementsManager();
  WidthEdit = new TUpDownEdit(group);
  HeightEdit = new TUpDownEdit(group);
  // The edits work in the user's unit, while options_ holds twips, so limits and values are
  // converted on the way in and out.
  for (TUpDownEdit* edit : {WidthEdit, HeightEdit}) {
    edit->SetNrOfDigitsAfterSeparator(2);
    edit->SetMin(units.TwipsToUnits(kMinSide));
    edit->SetMax(units.TwipsToUnits(kMaxSide));
    edit->SetTailString(units.GetUnitSuffix());
  }
  grid->addWidget(new QLabel(tr("&Width:"), group), 1, 0);
  grid->addWidget(WidthEdit, 1, 1);
  grid->addWidget(new QLabel(tr("&Height:"), group), 1, 2);
  grid->addWidget(HeightEdit, 1, 3);
  DeliveryLeftEdit = PercentEdit(group, 0, 8000);
  // The delivery address starts at 40 to 80 % of the height and the return address at 0 to 20 %,
  // so the two starting heights set here are at least 20 % apart.
  DeliveryTopEdit = PercentEdit(group, 4000, 8000);
  ReturnLeftEdit = PercentEdit(group, 0, 8000);
  ReturnTopEdit = PercentEdit(group, 0, 2000);
  DeliveryLeftLabel = new QLabel(group);
  DeliveryTopLabel = new QLabel(group);
  ReturnLeftLabel = new QLabel(group);
  ReturnTopLabel = new QLabel(group);
  DeliveryFontBtn = new QPushButton(tr("&Font..."), group);
  ReturnFontBtn = new QPushButton(tr("Fo&nt..."), group);
  // An address's heading with its font button, then its two distances.
  const auto addAddressRows = [&](int row, const QString& heading, QPushButton* font, const QString& left,
                                  QWidget* leftEdit, QLabel* leftLabel, const QString& top, QWidget* topEdit,
                                  QLabel* topLabel) {
    grid->addWidget(new QLabel(heading, group), row, 0);
    grid->addWidget(font, row, 3);
    grid->addWidget(new QLabel(left, group), row + 1, 0);
    grid->addWidget(leftEdit, row + 1, 1);
    grid->addWidget(leftLabel, row + 1, 2, 1, 2);
    grid->addWidget(new QLabel(top, group), row + 2, 0);
    grid->addWidget(topEdit, row + 2, 1);
    grid->addWidget(topLabel, row + 2, 2, 1, 2);
  };
  addAddressRows(2, tr("Delivery address:"), DeliveryFontBtn, tr("From &left:"), DeliveryLeftEdit, DeliveryLeftLabel,
                 tr("From &top:"), DeliveryTopEdit, DeliveryTopLabel);
  addAddressRows(5, tr("Return address:"), ReturnFontBtn, tr("From l&eft:"), ReturnLeftEdit, ReturnLeftLabel,
                 tr("From to&p:"), ReturnTopEdit, ReturnTopLabel);
  auto* previewLabel = new QLabel(tr("Preview:"), group);
  previewLabel->setFont(bold);
  PreviewBtn = SelectButton(group, tr("Preview"), cmd::PREVIEW);
  SamplePanel = new TEnvelopeSamplePanel(options_, [this] { GuardEntry([&] { PreviewClick(); }); }, group);
  grid->addWidget(previewLabel, 0, 4);
  grid->addWidget(PreviewBtn, 0, 5);
  grid->addWidget(SamplePanel, 1, 4, 7, 2);
  layout->addWidget(group);

  auto* feedLabel = new QLabel(tr("Feed method:"), this);
  feedLabel->setFont(bold);
  layout->addWidget(feedLabel);
  auto* feeds = new QHBoxLayout;
  for (int feed = 0; feed < kFeedMethodCount; ++feed) {
    FeedButtons[feed] = new QToolButton(this);
    FeedButtons[feed]->setCheckable(true);
    FeedButtons[feed]->setIconSize(QSize(26, 32));
    FeedButtons[feed]->setFocusPolicy(Qt::NoFocus);
    feeds->addWidget(FeedButtons[feed]);
    // The feed buttons are checkable but belong to no group, so UpdateControls ticks the chosen
    // one and clears the others.
    connect(FeedButtons[feed], &QToolButton::clicked, this, [this, feed] {
      GuardEntry([&] {
        options_.FeedMethod = static_cast<uint8_t>(feed);
        UpdateControls();
      });
    });
  }
  FaceUpBtn = new QRadioButton(tr("Face &up"), this);
  FaceDownBtn = new QRadioButton(tr("Fa&ce down"), this);
  auto* faces = new QButtonGroup(this);
  faces->addButton(FaceUpBtn);
  faces->addButton(FaceDownBtn);
  feeds->addWidget(FaceUpBtn);
  feeds->addWidget(FaceDownBtn);
  layout->addLayout(feeds);
  auto* buttons = new QHBoxLayout;
  PrintBtn = new QPushButton(tr("Print"), this);
  PrintBtn->setDefault(true);
  PrintBtn->setAutoDefault(true);
  AddBtn = new QPushButton(tr("&Add to Document"), this);
  CloseBtn = new QPushButton(tr("Close"), this);
  buttons->addStretch();
  for (QPushButton* b : {PrintBtn, AddBtn, CloseBtn}) buttons->addWidget(b);
  layout->addLayout(buttons);
  BindLabelMnemonics(*this);

  ReturnMemo->setPlainText(QString::fromStdString(DecodeReturnAddress(options_.RetAddr)));
  // Empty edits take the stored values.
  for (TUpDownEdit* edit : {WidthEdit, HeightEdit, DeliveryLeftEdit, DeliveryTopEdit, ReturnLeftEdit, ReturnTopEdit})
    edit->SetEmpty(true);
  for (QRadioButton* b : {SingleBtn, MultipleBtn, SelectedBtn})
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      // A change of mode toggles one button off and another on. Reacting to the second alone gives
      // one update per change.
      if (on) GuardEntry([&] { UpdateControls(); });
    });
  connect(DeliverySelectBtn, &QToolButton::clicked, this, [this] { GuardEntry([&] { SelectDeliveryClick(); }); });
  connect(ReturnSelectBtn, &QToolButton::clicked, this, [this] { GuardEntry([&] { SelectReturnClick(); }); });
  connect(MailListSelectBtn, &QToolButton::clicked, this, [this] { GuardEntry([&] { SelectAddressesClick(); }); });
  connect(DeliveryFontBtn, &QPushButton::clicked, this,
          [this] { GuardEntry([&] { FontClick(kEnvelopeAddressStyle); }); });
  connect(ReturnFontBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { FontClick(kEnvelopeReturnStyle); }); });
  connect(PreviewBtn, &QToolButton::clicked, this, [this] { GuardEntry([&] { PreviewClick(); }); });
  // The limit counts UTF-16 units. setPlainText raises textChanged again, and that inner run
  // returns at the length test. It also puts the cursor at the start, so it is moved to the end,
  // where typing goes on.
  connect(ReturnMemo, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = ReturnMemo->toPlainText();
    if (text.size() <= kMaxReturnAddress) return;
    ReturnMemo->setPlainText(text.left(kMaxReturnAddress));
    ReturnMemo->moveCursor(QTextCursor::End);
  });
  connect(OmitBox, &QCheckBox::toggled, this, [this] { GuardEntry([&] { Changed(OmitBox); }); });
  // activated comes from the user and not from setCurrentIndex, so UpdateControls can select a row
  // without being taken for a choice.
  connect(SizeList, &QComboBox::activated, this, [this] { GuardEntry([&] { Changed(SizeList); }); });
  for (TUpDownEdit* edit : {WidthEdit, HeightEdit, DeliveryLeftEdit, DeliveryTopEdit, ReturnLeftEdit, ReturnTopEdit})
    edit->OnValueChanged = [this](TValidationEdit* sender) { GuardEntry([&] { Changed(sender); }); };
  connect(FaceUpBtn, &QRadioButton::clicked, this, [this] { GuardEntry([&] { Changed(FaceUpBtn); }); });
  connect(FaceDownBtn, &QRadioButton::clicked, this, [this] { GuardEntry([&] { Changed(FaceDownBtn); }); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { PrintClick(); }); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { AddClick(); }); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      // The return address is kept as typed, without checks, although the result is Cancel.
      StoreReturnAddress();
      SetModalResult(kModalCancel);
      CloseWithModalResult();
    });
  });

  // Envelopes selected in the document (or on the caret's page) are offered for printing.
  const bool selected = document_ && DetectSelectedEnvelope(*document_);
  SelectedBtn->setEnabled(selected);
  // Ticking the button raises toggled, and updating_ makes that update return at once. shownMode_
  // can then be set to the starting mode first, so the first real update does not take it for a
  // change of mode and move the window.
  updating_ = true;
  if (selected) SelectedBtn->setChecked(true);
  updating_ = false;
  shownMode_ = Mode();
  UpdateControls();
  if (!selected) DeliveryMemo->setFocus();
}

TEnvelopeForm::~TEnvelopeForm() = default;

TEnvelopeForm::TMode TEnvelopeForm::Mode() const {
  if (MultipleBtn->isChecked()) return TMode::Multiple;
  if (SelectedBtn->isChecked()) return TMode::Selected;
  return TMode::Single;
}

// Brings the controls into line with options_, the mode and the chosen addresses. Setting them
// raises their signals, and updating_ turns these away here and in Changed; without it a
// half-updated form would be written back to the options.
void TEnvelopeForm::UpdateControls() {
  if (updating_) return;
  updating_ = true;
  const TMode mode = Mode();
  const bool single = mode == TMode::Single, multiple = mode == TMode::Multiple, selected = mode == TMode::Selected;
  for (QWidget* w : {static_cast<QWidget*>(DeliveryLabel), static_cast<QWidget*>(DeliverySelectBtn),
                     static_cast<QWidget*>(DeliveryMemo)})
    w->setVisible(single);
  for (QWidget* w : {static_cast<QWidget*>(MailListLabel), static_cast<QWidget*>(MailListSelectBtn),
                     static_cast<QWidget*>(MailListEdit), static_cast<QWidget*>(MailListNote)})
    w->setVisible(multiple);
  for (QWidget* w : {static_cast<QWidget*>(ReturnLabel), static_cast<QWidget*>(ReturnSelectBtn),
                     static_cast<QWidget*>(OmitBox), static_cast<QWidget*>(ReturnMemo)})
    w->setVisible(!selected);
  // The selected envelopes bring their own size, addresses and fonts.
  OptionsGroup->setVisible(!selected);
  AddBtn->setVisible(!selected);
  MailListEdit->setText(tr("%1 address(es) selected").arg(chosen_.size()));
  OmitBox->setChecked(options_.OmitRetAddr);
  ReturnMemo->setReadOnly(options_.OmitRetAddr);
  ReturnMemo->setBackgroundRole(options_.OmitRetAddr ? QPalette::Button : QPalette::Base);
  // A negative row means that no listed size has these sides. The "custom" row is present only
  // while it is needed: it is added behind the sizes and removed once a size fits, so the count of
  // rows tells whether it is there.
  const int row = FindEnvelopeSize(options_.Width, options_.Height);
  const bool hasCustom = SizeList->count() > kCustomItem;
  if (row < 0) {
    if (!hasCustom) SizeList->addItem(tr("custom"), kCustomPageIndex);
    SizeList->setCurrentIndex(kCustomItem);
  } else {
    if (hasCustom) SizeList->removeItem(kCustomItem);
    SizeList->setCurrentIndex(row - kFirstEnvelopeIndex);
  }
  const TMeasurementsManager& units = MeasurementsManager();
  // Invalid text is left alone, so a half-typed number is not overwritten by the stored one. An
  // edit marked as empty takes the value in any case, and one that already holds it is not
  // touched.
  const auto fill = [](TUpDownEdit* edit, int32_t value) {
    if (edit->Empty() || edit->IsTextValid()) {
      if (edit->Empty() || edit->Value() != value) edit->SetValue(value);
    }
  };
  fill(WidthEdit, units.TwipsToUnits(options_.Width));
  fill(HeightEdit, units.TwipsToUnits(options_.Height));
  fill(DeliveryLeftEdit, options_.DA_Left);
  fill(DeliveryTopEdit, options_.DA_Top);
  fill(ReturnLeftEdit, options_.RA_Left);
  fill(ReturnTopEdit, options_.RA_Top);
  // Shows the percentage as a distance in the user's units as well. Left positions are measured on
  // the width, top positions on the height.
  const auto label = [&](QLabel* l, const char* of, int32_t side, int32_t position) {
    l->setText(tr(of).arg(QString::fromStdString(units.FormatTwips(EnvelopeDistance(side, position)))));
  };
  label(DeliveryLeftLabel, "of width (%1)", options_.Width, options_.DA_Left);
  label(DeliveryTopLabel, "of height (%1)", options_.Height, options_.DA_Top);
  label(ReturnLeftLabel, "of width (%1)", options_.Width, options_.RA_Left);
  label(ReturnTopLabel, "of height (%1)", options_.Height, options_.RA_Top);
  for (int feed = 0; feed < kFeedMethodCount; ++feed) {
    FeedButtons[feed]->setIcon(FeedIcon(feed, options_.FeedFace));
    FeedButtons[feed]->setChecked(feed == options_.FeedMethod);
  }
  FaceUpBtn->setChecked(options_.FeedFace);
  FaceDownBtn->setChecked(!options_.FeedFace);
  SamplePanel->update();
  // The window moves only with a change of mode, not while numbers are edited. adjustSize comes
  // first because centring uses the new size: with the screen's centre at x = 960 and a width of
  // 400, the left edge goes to 960 - 199 = 761.
  if (mode != shownMode_) {
    shownMode_ = mode;
    adjustSize();
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  updating_ = false;
}

// Copies the one control named by sender into options_, then refreshes the whole form.
void TEnvelopeForm::Changed(QObject* sender) {
  if (updating_) return;
  const TMeasurementsManager& units = MeasurementsManager();
  if (sender == OmitBox) options_.OmitRetAddr = OmitBox->isChecked();
  if (sender == SizeList) {
    const int row = SizeList->currentData().toInt();
    if (row >= kFirstEnvelopeIndex && row <= kLastEnvelopeIndex) {
      const TPredefinedPageInfo& page = PredefinedPages[static_cast<size_t>(row)];
      // The longer side becomes the width, whichever way round the table holds them: sides of 5000
      // and 9000 give a Width of 9000 and a Height of 5000.
      options_.Width = std::max(page.Width, page.Height);
      options_.Height = std::min(page.Width, page.Height);
      // Marked as empty, the edits take the new sides in UpdateControls even if they hold invalid
      // text.
      WidthEdit->SetEmpty(true);
      HeightEdit->SetEmpty(true);
    }
  }
  // Stores a valid value from the edit that sent the signal. The others are not read, so an
  // untouched side is not rounded by the unit conversion. Positions stay in hundredths of a
  // percent.
  const auto take = [&](TUpDownEdit* edit, int32_t& field, bool twips) {
    if (sender == edit && edit->IsTextValid()) field = twips ? units.UnitsToTwips(edit->Value()) : edit->Value();
  };
  take(WidthEdit, options_.Width, true);
  take(HeightEdit, options_.Height, true);
  take(DeliveryLeftEdit, options_.DA_Left, false);
  take(DeliveryTopEdit, options_.DA_Top, false);
  take(ReturnLeftEdit, options_.RA_Left, false);
  take(ReturnTopEdit, options_.RA_Top, false);
  if (sender == FaceUpBtn || sender == FaceDownBtn) options_.FeedFace = FaceUpBtn->isChecked();
  UpdateControls();
}

// Omit gives an empty address, while the text stays in the memo and is still stored by
// StoreReturnAddress.
std::string TEnvelopeForm::ReturnAddress() const {
  return options_.OmitRetAddr ? std::string() : NormalisedLines(ReturnMemo->toPlainText());
}

void TEnvelopeForm::StoreReturnAddress() { options_.RetAddr = EncodeReturnAddress(NormalisedLines(ReturnMemo->toPlainText())); }

// Outside Multiple mode this gives the memo's text as one entry, even when it is blank, so
// PrintClick, AddClick and PreviewClick run ValidateInput first.
std::vector<std::string> TEnvelopeForm::Deliveries() const {
  if (Mode() != TMode::Multiple) return {NormalisedLines(DeliveryMemo->toPlainText())};
  std::vector<std::string> out;
  for (const TEnvAddress& address : chosen_) out.push_back(NormalisedLines(QString::fromStdString(address.Address)));
  return out;
}

void TEnvelopeForm::ChooseInto(QPlainTextEdit* memo) {
  if (!books_.CheckAddressBooksAvailable(this)) return;
  std::vector<TEnvAddress> chosen;
  // A cancel or an empty choice leaves the memo as it is.
  if (!books_.ChooseAddresses(std::string(), chosen, false, this) || chosen.empty()) return;
  memo->setPlainText(MemoText(chosen.front().Address));
  memo->setFocus();
}

void TEnvelopeForm::SelectDeliveryClick() { ChooseInto(DeliveryMemo); }

void TEnvelopeForm::SelectReturnClick() { ChooseInto(ReturnMemo); }

void TEnvelopeForm::SelectAddressesClick() {
  // The choice goes into a list of its own, so a cancel keeps the addresses chosen before, while
  // OK replaces them all.
  std::vector<TEnvAddress> chosen;
  if (books_.ChooseAddresses(std::string(), chosen, true, this)) chosen_ = std::move(chosen);
  UpdateControls();
}

// The fonts of both addresses are kept as one RTF text with a style for each. The text is loaded,
// one style is changed and the whole is saved back, which carries the other font along.
// options_.AddrFont is replaced only after the font dialog is accepted.
void TEnvelopeForm::FontClick(int32_t builtInStyle) {
  std::string stored = options_.AddrFont;
  std::unique_ptr<TDocument> fonts = LoadAddressFonts(stored);
  const int32_t index = fonts->StyleList().IndexOfBuiltIn(builtInStyle);
  if (index < 0) return;
  TCharFormat format = fonts->StyleList()[index].CharFormat;
  if (!FormatDialogs().ShowFontFormatDialog(format, 1, kFontDialogHelp)) return;
  fonts->StyleList()[index].CharFormat = format;
  // Memory saves are written in standard RTF, never the compact kind.
  TDocRange whole;
  fonts->GetMainTextRange(whole);
  std::string rtf = SaveRangeToMemory(*fonts, whole, dfRtf);
  // Bare line breaks carry no meaning in RTF, so the text can be kept as a single line.
  std::erase_if(rtf, [](char c) { return c == '\r' || c == '\n'; });
  options_.AddrFont = std::move(rtf);
}

// Stops at the first problem, with the focus on its control. Envelopes selected in the document
// need no input from the form, so that mode passes at once.
bool TEnvelopeForm::ValidateInput() {
  if (Mode() == TMode::Selected) return true;
  if (Mode() == TMode::Single && DeliveryMemo->toPlainText().trimmed().isEmpty()) {
    DeliveryMemo->setFocus();
    ShowInformation("Please specify delivery address.");
    return false;
  }
  if (Mode() == TMode::Multiple && chosen_.empty()) {
    MailListEdit->setFocus();
    ShowInformation("No addresses are currently selected. Please select addresses and try again.");
    return false;
  }
  if (!options_.OmitRetAddr && ReturnMemo->toPlainText().trimmed().isEmpty()) {
    ReturnMemo->setFocus();
    ShowInformation("Please specify return address, or check the \"Omit\" box.");
    return false;
  }
  for (TUpDownEdit* edit : {WidthEdit, HeightEdit, DeliveryLeftEdit, DeliveryTopEdit, ReturnLeftEdit, ReturnTopEdit})
    if (!edit->IsTextValid()) {
      edit->setFocus();
      edit->ShowValueError();
      return false;
    }
  return true;
}

void TEnvelopeForm::PreviewClick() {
  if (Mode() == TMode::Selected || !ValidateInput()) return;
  std::vector<std::string> deliveries = Deliveries();
  // ValidateInput has made sure of at least one address, so this cuts the list to its first entry
  // and does not add a blank one.
  deliveries.resize(1);
  TDocPreviewer previewer;
  // The previewer takes the scratch document over, so from here on it is reached through
  // Document().
  previewer.Adopt(CreateEnvelopeDocument(deliveries, ReturnAddress()));
  previewer.Document()->PrintPreview = true;
  TBitmapGraphic picture;
  picture.Bitmap() = previewer.PaintPreview(std::nullopt, {0, 0});
  if (ShowPreview)
    ShowPreview(picture);
  else
    ShowPicturePreview(picture, std::string(), false, this);
}

void TEnvelopeForm::OfferToSaveDelivery() {
  // Addresses in Multiple mode were picked from the books, so only a single address is offered for
  // saving.
  if (Mode() == TMode::Single) books_.OfferToSaveDeliveryAddress(NormalisedLines(DeliveryMemo->toPlainText()), this);
}

// The return address is stored before the checks, so it is kept even if printing does not go
// ahead. The early returns leave the dialog open; it closes once the print call has come back
// without an exception.
void TEnvelopeForm::PrintClick() {
  StoreReturnAddress();
  if (!ValidateInput()) return;
  std::vector<std::string> printers;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) printers.push_back(name.toStdString());
  printers.push_back(kEnvelopePdfPrinter);
  // The printer chosen last, while it is still there.
  TEnvelopePrintChoice choice;
  choice.Printer = DecodePrinterNames(options_.DevNames);
  // The stored set-up belongs to the stored printer, so when that is no longer listed both are
  // cleared and the PDF printer, added to the list just above, is proposed.
  if (std::find(printers.begin(), printers.end(), choice.Printer) == printers.end()) {
    options_.DevNames.clear();
    options_.DevMode.clear();
    choice.Printer = kEnvelopePdfPrinter;
  }
  bool ok = false;
  if (AskPrint) {
    ok = AskPrint(choice);
  } else {
    TPrintEnvelopesForm form(printers, choice);
    form.exec();
    ok = form.ModalResult() == kModalOK;
    if (ok) choice = form.Choice();
  }
  if (!ok) return;
  // Kept before the printer is opened, so the same choice is proposed again after a failure.
  options_.DevNames = EncodePrinterNames(choice.Printer);
  std::unique_ptr<TPrinter> printer = OpenPrinter ? OpenPrinter(choice) : OpenEnvelopePrinter(choice);
  if (!printer) {
    ShowError("Cannot initialize printer");
    return;
  }
  // The set-up kept is the sheet the envelope of the options takes on that printer.
  const TPrinterSheet sheet =
      EnvelopeSheet(printer->PaperSizes(), options_.Width, options_.Height, options_.FeedMethod);
  options_.DevMode = EncodePrinterSetup({choice.Printer, sheet});
  try {
    // Selected envelopes are printed from their own pages in the document, the others from a
    // scratch document.
    if (Mode() == TMode::Selected && document_) {
      TEnvelopeJob job;
      job.Pages = SelectedEnvelopePages(*document_);
      job.Copies = choice.Copies;
      job.Collate = choice.Collate;
      PrintEnvelopePages(*document_, *printer, options_, job);
    } else {
      PrintEnvelopes(Deliveries(), ReturnAddress(), options_, *printer, choice.Copies, choice.Collate);
    }
  } catch (const EAbort&) {
    // An abort is not reported as an error; the dialog just stays open.
    return;
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  OfferToSaveDelivery();
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

void TEnvelopeForm::AddClick() {
  StoreReturnAddress();
  if (Mode() == TMode::Selected || !ValidateInput()) return;
  TDocument* document = document_;
  // Without a document NewDocument is asked for one. If that gives none either, nothing is added
  // and the dialog stays open.
  if (!document && NewDocument) document = NewDocument();
  if (!document) return;
  // The envelopes go to the end of the main text, so header or footer editing is left before the
  // caret is moved there.
  if (document->HeaderFooterField()) ToggleHeaderFooterMode(*document);
  TDocRange main;
  document->GetMainTextRange(main);
  document->SetCaret(main.End, kCaretCancelSelection);
  CreateEnvelopes(*document, Deliveries(), ReturnAddress(), false);
  OfferToSaveDelivery();
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

}  // namespace tavelmir
