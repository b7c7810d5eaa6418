/*
 * Two dialogs about page numbers: one chooses where the number stands, the other its style and
 * starting value. The first keeps its state in the controls and builds a record from them on
 * request, repainting a sample page when position or alignment changes. The second writes each
 * change to its own record at once and keeps the original beside it, so the caller can tell
 * whether anything changed. Its radio buttons and number edit all reflect one field, the start
 * value, which a single method shows.
 */
#include "dialogs/PageNumberForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/model/fields/FieldCodes.h"
#include "document/painting/PageSamples.h"
#include "foundation/EntryGuard.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {
// The index of an entry is the value stored in the record, so the order of both lists is part of
// the data.
const char* const kPositions[] = {"Top of page (Header)", "Bottom of page (Footer)"};
const char* const kAlignments[] = {"Left", "Center", "Right", "Inside", "Outside"};
constexpr int kNumberStyles = 5;
}  // namespace

TPageNumForm::TPageNumForm(const TPageNumbersRecord& record) {
  setWindowTitle(tr("Insert Page Numbers"));
  SetHelpTopic(21000);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(tr("&Position:"), this), 0, 0);
  PositionList = new QComboBox(this);
  for (const char* item : kPositions) PositionList->addItem(tr(item));
  layout->addWidget(PositionList, 1, 0);
  layout->addWidget(new QLabel(tr("&Alignment:"), this), 2, 0);
  AlignmentList = new QComboBox(this);
  for (const char* item : kAlignments) AlignmentList->addItem(tr(item));
  layout->addWidget(AlignmentList, 3, 0);
  FirstPageBox = new QCheckBox(tr("&Show number on first page"), this);
  layout->addWidget(FirstPageBox, 4, 0);
  FormatBtn = new QPushButton(tr("&Format..."), this);
  layout->addWidget(FormatBtn, 5, 0, Qt::AlignLeft);
  auto* box = new QGroupBox(tr("Preview"), this);
  auto* boxLayout = new QVBoxLayout(box);
  Preview = new QLabel(box);
  Preview->setFixedSize(140, 110);
  boxLayout->addWidget(Preview);
  layout->addWidget(box, 0, 1, 6, 1);
  layout->addItem(new QSpacerItem(0, 40), 6, 0);  // the button row

  // Values past the end fall back to the last entry: an alignment of 7 shows as 4, "Outside".
  PositionList->setCurrentIndex(std::min<int>(record.Position, 1));
  AlignmentList->setCurrentIndex(std::min<int>(record.Alignment, 4));
  FirstPageBox->setChecked(record.ShowOnFirstPage);
  // Connected after the initial values are set, so the preview is painted once, by the call below.
  // The first-page box is not connected because the sample does not show it.
  for (QComboBox* list : {PositionList, AlignmentList})
    connect(list, &QComboBox::currentIndexChanged, this, [this] { GuardEntry([&] { PaintPreview(); }); });
  connect(FormatBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { FormatBtnClick(); }); });
  PaintPreview();
}

TPageNumbersRecord TPageNumForm::Record() const {
  TPageNumbersRecord record;
  record.Position = static_cast<uint8_t>(PositionList->currentIndex());
  record.Alignment = static_cast<uint8_t>(AlignmentList->currentIndex());
  record.ShowOnFirstPage = FirstPageBox->isChecked();
  return record;
}

void TPageNumForm::FormatBtnClick() {
  if (FormatPageNumbers && FormatPageNumbers()) {
    // The format command has already changed the document, and closing this dialog does not take
    // that back, so the button no longer says Cancel.
    if (TDlgButton* cancel = DlgButtons()->Button(dbkCancel)) cancel->setText(tr("Close"));
  }
}

void TPageNumForm::PaintPreview() {
  QImage image(Preview->size().expandedTo(QSize(8, 8)), QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Window));
  // The sample uses default page settings, not those of the document.
  TPageParams page;
  SetDefaultPageParams(page);
  TPageNumberSample number;
  number.Position = static_cast<uint8_t>(PositionList->currentIndex());
  number.Alignment = static_cast<uint8_t>(AlignmentList->currentIndex());
  {
    const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(image);
    // The top edge lies 10 pixels above the image: a label of 140 by 110 gives {4, -10, 136, 106}.
    DrawPageSample(*canvas, {4, -10, image.width() - 4, image.height() - 4}, page, nullptr, &number, 0, kSampleFrame);
  }
  Preview->setPixmap(QPixmap::fromImage(image));
}

TPgnFmtForm::TPgnFmtForm(const TPageNumbering& record) : record_(record), original_(record) {
  setWindowTitle(tr("Page Numbering Format"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Number &format:"), this));
  StyleList = new QComboBox(this);
  // Each row shows the numbers 1 to 7 in its style, and the row index is the style number.
  for (int style = 0; style < kNumberStyles; ++style) {
    std::string sample;
    for (int n = 1; n <= 7; ++n) sample += FormatNumberByStyle(n, static_cast<uint8_t>(style)) + ", ";
    StyleList->addItem(QString::fromStdString(sample + "..."));
  }
  layout->addWidget(StyleList);
  auto* numbering = new QGroupBox(tr("Numbering"), this);
  auto* grid = new QGridLayout(numbering);
  ContinueBtn = new QRadioButton(tr("&Continue from previous section"), numbering);
  StartAtBtn = new QRadioButton(tr("Start &at:"), numbering);
  StartEdit = new TUpDownEdit(numbering);
  grid->addWidget(ContinueBtn, 0, 0, 1, 2);
  grid->addWidget(StartAtBtn, 1, 0);
  grid->addWidget(StartEdit, 1, 1);
  layout->addWidget(numbering);
  layout->addSpacing(40);  // the button row
  StartEdit->SetNrOfDigitsAfterSeparator(0);
  StartEdit->SetMin(0);
  StartEdit->SetMax(32766);
  StartEdit->Increment = 1;
  StartEdit->SetValue(1);

  // Only the low byte of Style is the number style; the handler below keeps the other bits. A
  // Style of 0x102 shows row 2, and choosing row 3 makes it 0x103. An unlisted style shows the
  // last row but stays in the record until the user picks another.
  StyleList->setCurrentIndex(std::clamp<int>(record_.Style & 0xFF, 0, kNumberStyles - 1));
  connect(StyleList, &QComboBox::currentIndexChanged, this,
          [this](int index) { GuardEntry([&] { record_.Style = (record_.Style & ~0xFF) | index; }); });
  connect(ContinueBtn, &QRadioButton::clicked, this, [this] {
    GuardEntry([&] {
      if (showing_) return;
      // A negative start means that numbering continues from the previous section.
      record_.Start = -1;
      ShowStart();
    });
  });
  connect(StartAtBtn, &QRadioButton::clicked, this, [this] {
    GuardEntry([&] {
      if (showing_) return;
      // The edit is empty while numbering continues, so a click supplies 1, and ShowStart puts it
      // there before the edit gets the focus.
      record_.Start = 1;
      ShowStart();
      StartEdit->setFocus();
    });
  });
  StartEdit->OnValueChanged = [this](TValidationEdit* edit) {
    GuardEntry([&] {
      // Invalid text leaves the record at its last valid start. A valid number also selects "Start
      // at", through ShowStart.
      if (showing_ || !edit->IsTextValid()) return;
      record_.Start = edit->Value();
      ShowStart();
    });
  };
  ShowStart();
}

// Shows record_.Start in all three controls. showing_ makes their handlers return meanwhile, or
// emptying or filling the edit could write back to the record.
void TPgnFmtForm::ShowStart() {
  showing_ = true;
  const bool continues = record_.Start < 0;
  ContinueBtn->setChecked(continues);
  StartAtBtn->setChecked(!continues);
  if (continues)
    StartEdit->SetEmpty(true);
  else if (StartEdit->Empty() || StartEdit->Value() != record_.Start)
    StartEdit->SetValue(record_.Start);
  showing_ = false;
}

void TPgnFmtForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  // The number matters only with "Start at"; when numbering continues, the empty edit must not
  // block OK.
  if (StartAtBtn->isChecked() && !StartEdit->IsTextValid()) {
    StartEdit->ShowValueError();
    SetModalResult(kModalNone);
  }
}

}  // namespace tavelmir
