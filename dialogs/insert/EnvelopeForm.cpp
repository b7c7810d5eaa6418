#include "dialogs/insert/EnvelopeForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/core/EnvelopeRules.h"
#include "dialogs/core/MemoryDocuments.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "document/printing/PrintRun.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "foundation/EntryGuard.h"
#include "foundation/PaperSizes.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/CodePages.h"
#include "platform/Printer.h"

namespace tavelmir {

namespace {
constexpr int32_t kMinSide = 1440, kMaxSide = 31680;
constexpr int32_t kPdfResolution = 288;
constexpr int kCustomItem = kLastEnvelopeIndex - kFirstEnvelopeIndex + 1;

class TQuietPrintQuestions final : public TPrintQuestions {
 public:
  TMarginAnswer AskMarginScaling(int32_t) override { return TMarginAnswer::AsIs; }
  bool ConfirmPass(const std::string&, int32_t, int32_t, const TTwoSidedSettings&) override { return true; }
  void ShowError(const std::string& text) override { ShowMessageBox(text, mkError, kMsgOK); }
};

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
  t.replace("\r\n", "\n");
  t.replace('\n', "\r\n");
  return t.toStdString();
}
}  // namespace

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
  if (ToFileBox->isChecked()) c.File = FileEdit->text().trimmed().toStdString();
  c.Copies = CopiesEdit->value();
  c.Collate = CollateBox->isChecked();
  return c;
}

void TPrintEnvelopesForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  if (ToFileBox->isChecked() && FileEdit->text().trimmed().isEmpty()) {
    FileEdit->setFocus();
    ShowInformation("Please specify the file to print to.");
    SetModalResult(kModalNone);
  }
}

void CreateEnvelopes(TDocument& document, const std::vector<std::string>& deliveries, const std::string& returnAddress,
                     bool toScratch) {
  TOperationManager* operations = OperationManagerOf(document);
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

bool PrintEnvelopes(const std::vector<std::string>& deliveries, const std::string& returnAddress,
                    const TEnvelopePrintChoice& choice) {
  static const char kEmpty[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\par}";
  std::unique_ptr<TDocument> scratch = LoadRtfFromMemory(reinterpret_cast<const uint8_t*>(kEmpty), sizeof kEmpty - 1);
  if (!scratch) return false;
  SelectDocumentPalette(*scratch);
  InstallLineBreaker(*scratch);
  scratch->UpdatePageMetrics();
  CreateEnvelopes(*scratch, deliveries, returnAddress, true);
  scratch->PaginateAll();
  std::unique_ptr<TPrinter> printer;
  if (choice.Printer == kEnvelopePdfPrinter || choice.Printer.empty())
    printer = CreatePdfFilePrinter(choice.File, kPdfResolution);
  else
    printer = CreateSystemPrinter(choice.Printer, 300, choice.File);
  if (!printer) {
    ShowMessageBox("Cannot initialize printer", mkError, kMsgOK);
    return false;
  }
  TPrintChoices choices;
  // The envelopes are the pages after the scratch document's empty first one.
  for (int32_t page = scratch->PageCount() > static_cast<int32_t>(deliveries.size()) ? 1 : 0;
       page < scratch->PageCount(); ++page)
    choices.Pages.push_back(page);
  choices.Copies = choice.Copies;
  choices.Collate = choice.Collate;
  TQuietPrintQuestions questions;
  TPrintRun run(*scratch, *printer, questions, std::move(choices));
  run.Title = "Tavelmir - Envelopes";
  return run.Run();
}

TEnvelopeForm::TEnvelopeForm(TEnvelopeOptions& options, TDocument* document) : options_(options), document_(document) {
  setWindowTitle(tr("Envelopes"));
  SetHelpTopic(37000);
  auto* layout = new QVBoxLayout(this);
  SingleBtn = new QRadioButton(tr("Create envelope for a &single addressee"), this);
  MultipleBtn = new QRadioButton(tr("Create envelopes for &multiple addressees"), this);
  SelectedBtn = new QRadioButton(tr("Print envelope(s) selected in the document"), this);
  SingleBtn->setChecked(true);
  // FIXME: several addressees need the address books; envelopes already in
  // the document are printed through the Print command's offer.
  MultipleBtn->setEnabled(false);
  SelectedBtn->setEnabled(false);
  auto* modes = new QButtonGroup(this);
  for (QRadioButton* b : {SingleBtn, MultipleBtn, SelectedBtn}) {
    modes->addButton(b);
    layout->addWidget(b);
  }
  auto* addresses = new QGridLayout;
  auto* deliveryLabel = new QLabel(tr("&Delivery address:"), this);
  QFont bold = deliveryLabel->font();
  bold.setBold(true);
  deliveryLabel->setFont(bold);
  DeliveryMemo = new QPlainTextEdit(this);
  DeliveryMemo->setFont(QFont("Arial"));
  DeliveryMemo->setFixedHeight(80);
  auto* returnLabel = new QLabel(tr("&Return address:"), this);
  returnLabel->setFont(bold);
  OmitBox = new QCheckBox(tr("&Omit"), this);
  ReturnMemo = new QPlainTextEdit(this);
  ReturnMemo->setFont(QFont("Arial"));
  ReturnMemo->setFixedHeight(80);
  addresses->addWidget(deliveryLabel, 0, 0);
  addresses->addWidget(DeliveryMemo, 1, 0);
  addresses->addWidget(returnLabel, 0, 1);
  addresses->addWidget(OmitBox, 0, 2);
  addresses->addWidget(ReturnMemo, 1, 1, 1, 2);
  layout->addLayout(addresses);

  auto* group = new QGroupBox(tr("Options"), this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(tr("Envelope si&ze:"), group), 0, 0);
  SizeList = new QComboBox(group);
  for (int row = kFirstEnvelopeIndex; row <= kLastEnvelopeIndex; ++row)
    SizeList->addItem(QString::fromStdString(GetPaperSizeName(row, TPaperOrientation::Landscape)), row);
  grid->addWidget(SizeList, 0, 1, 1, 3);
  const TMeasurementsManager& units = MeasurementsManager();
  WidthEdit = new TUpDownEdit(group);
  HeightEdit = new TUpDownEdit(group);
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
  DeliveryTopEdit = PercentEdit(group, 4000, 8000);
  ReturnLeftEdit = PercentEdit(group, 0, 8000);
  ReturnTopEdit = PercentEdit(group, 0, 2000);
  DeliveryLeftLabel = new QLabel(group);
  DeliveryTopLabel = new QLabel(group);
  ReturnLeftLabel = new QLabel(group);
  ReturnTopLabel = new QLabel(group);
  grid->addWidget(new QLabel(tr("Delivery address:"), group), 2, 0);
  grid->addWidget(new QLabel(tr("From &left:"), group), 3, 0);
  grid->addWidget(DeliveryLeftEdit, 3, 1);
  grid->addWidget(DeliveryLeftLabel, 3, 2, 1, 2);
  grid->addWidget(new QLabel(tr("From &top:"), group), 4, 0);
  grid->addWidget(DeliveryTopEdit, 4, 1);
  grid->addWidget(DeliveryTopLabel, 4, 2, 1, 2);
  grid->addWidget(new QLabel(tr("Return address:"), group), 5, 0);
  grid->addWidget(new QLabel(tr("From l&eft:"), group), 6, 0);
  grid->addWidget(ReturnLeftEdit, 6, 1);
  grid->addWidget(ReturnLeftLabel, 6, 2, 1, 2);
  grid->addWidget(new QLabel(tr("From to&p:"), group), 7, 0);
  grid->addWidget(ReturnTopEdit, 7, 1);
  grid->addWidget(ReturnTopLabel, 7, 2, 1, 2);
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
  connect(OmitBox, &QCheckBox::toggled, this, [this] { GuardEntry([&] { Changed(OmitBox); }); });
  connect(SizeList, &QComboBox::activated, this, [this] { GuardEntry([&] { Changed(SizeList); }); });
  for (TUpDownEdit* edit : {WidthEdit, HeightEdit, DeliveryLeftEdit, DeliveryTopEdit, ReturnLeftEdit, ReturnTopEdit})
    edit->OnValueChanged = [this](TValidationEdit* sender) { GuardEntry([&] { Changed(sender); }); };
  connect(FaceUpBtn, &QRadioButton::clicked, this, [this] { GuardEntry([&] { Changed(FaceUpBtn); }); });
  connect(FaceDownBtn, &QRadioButton::clicked, this, [this] { GuardEntry([&] { Changed(FaceDownBtn); }); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { PrintClick(); }); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { AddClick(); }); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      StoreReturnAddress();
      SetModalResult(kModalCancel);
      CloseWithModalResult();
    });
  });
  UpdateControls();
  DeliveryMemo->setFocus();
}

void TEnvelopeForm::UpdateControls() {
  updating_ = true;
  OmitBox->setChecked(options_.OmitRetAddr);
  ReturnMemo->setReadOnly(options_.OmitRetAddr);
  ReturnMemo->setBackgroundRole(options_.OmitRetAddr ? QPalette::Button : QPalette::Base);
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
  updating_ = false;
}

void TEnvelopeForm::Changed(QObject* sender) {
  if (updating_) return;
  const TMeasurementsManager& units = MeasurementsManager();
  if (sender == OmitBox) options_.OmitRetAddr = OmitBox->isChecked();
  if (sender == SizeList) {
    const int row = SizeList->currentData().toInt();
    if (row >= kFirstEnvelopeIndex && row <= kLastEnvelopeIndex) {
      const TPredefinedPageInfo& page = PredefinedPages[static_cast<size_t>(row)];
      options_.Width = std::max(page.Width, page.Height);
      options_.Height = std::min(page.Width, page.Height);
      WidthEdit->SetEmpty(true);
      HeightEdit->SetEmpty(true);
    }
  }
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

std::string TEnvelopeForm::ReturnAddress() const {
  return options_.OmitRetAddr ? std::string() : NormalisedLines(ReturnMemo->toPlainText());
}

void TEnvelopeForm::StoreReturnAddress() { options_.RetAddr = EncodeReturnAddress(NormalisedLines(ReturnMemo->toPlainText())); }

bool TEnvelopeForm::ValidateInput() {
  if (DeliveryMemo->toPlainText().trimmed().isEmpty()) {
    DeliveryMemo->setFocus();
    ShowInformation("Please specify delivery address.");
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

void TEnvelopeForm::PrintClick() {
  StoreReturnAddress();
  if (!ValidateInput()) return;
  std::vector<std::string> printers{kEnvelopePdfPrinter};
  if (const std::string system = DefaultPrinterName(); !system.empty()) printers.push_back(system);
  TEnvelopePrintChoice choice;
  choice.Printer = kEnvelopePdfPrinter;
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
  PrintEnvelopes({NormalisedLines(DeliveryMemo->toPlainText())}, ReturnAddress(), choice);
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

void TEnvelopeForm::AddClick() {
  StoreReturnAddress();
  if (!ValidateInput() || !document_) return;
  TDocRange main;
  document_->GetMainTextRange(main);
  document_->SetCaret(main.End, kCaretCancelSelection);
  CreateEnvelopes(*document_, {NormalisedLines(DeliveryMemo->toPlainText())}, ReturnAddress(), false);
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

}  // namespace tavelmir
