/*
 * Edits the settings of a table of contents and shows a live preview of it. record_ is the master
 * copy: a control's change goes through ControlChange into record_, and RecordToControls then
 * writes record_ back to the controls, sets which are enabled and calls BuildPreview. The preview
 * is a real table, generated in a scratch document of sample headings and painted into an image. A
 * chosen template can override the alignment and leader. DlgButtonClick makes the last check of
 * the level before OK is accepted.
 */
#include "dialogs/insert/TocForm.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <algorithm>

#include "dialogs/core/MemoryDocuments.h"
#include "dialogs/core/TocDialogRules.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "document/painting/WindowPaint.h"
#include "editing/EditEntry.h"
#include "editing/fields/TableOfContents.h"
#include "foundation/EntryGuard.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/drawing/ImageCanvas.h"
#include "shell/core/commands/InsertCommands.h"

namespace tavelmir {

namespace {
// The position of each of the first four items is its TabLeader value, 0 to 3. The blank fifth has
// no value of its own.
const char* const kLeaders[] = {"(none)", ".......", "-------", "____", ""};
constexpr int kEmptyLeaderItem = 4;
constexpr int kPreviewWidth = 300, kPreviewHeight = 180;
constexpr int kPreviewOffset = 7;
constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

// The sample headings: the names of the nine heading styles, each in its style.
std::string SampleHeadingsRtf(int pageWidthTwips) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}";
  for (int level = 1; level <= 9; ++level)
    rtf += "{\\s" + std::to_string(level) + "\\sbasedon0\\snext0\\b\\fs" + std::to_string(32 - 2 * level) +
           " heading " + std::to_string(level) + ";}";
  rtf += "}\\paperw" + std::to_string(pageWidthTwips) + "\\paperh31680\\margl0\\margr0\\margt0\\margb0 ";
  // \plain resets the character formatting, so bold and size are repeated in each paragraph along
  // with the style.
  for (int level = 1; level <= 9; ++level)
    rtf += "\\pard\\plain\\s" + std::to_string(level) + "\\b\\fs" + std::to_string(32 - 2 * level) + " heading " +
           std::to_string(level) + "\\par ";
  return rtf + "}";
}
}  // namespace

TTocForm::TTocForm(const TGenerateTOC_Options& options, TTocTemplates templates)
    : record_(options), templates_(std::move(templates)) {
  setWindowTitle(tr("Table Of Contents"));
  SetHelpTopic(8200);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Preview:"), this), 0, 0);
  auto* scroll = new QScrollArea(this);
  Preview = new QLabel(scroll);
  scroll->setWidget(Preview);
  scroll->setFixedSize(kPreviewWidth + 4, kPreviewHeight + 4);
  grid->addWidget(scroll, 1, 0, 8, 1);
  grid->addWidget(new QLabel(tr("Options"), this), 0, 1, 1, 2);
  ShowTitleBox = new QCheckBox(tr("Show titl&e:"), this);
  TitleEdit = new QLineEdit(this);
  grid->addWidget(ShowTitleBox, 1, 1);
  grid->addWidget(TitleEdit, 1, 2);
  PageNumBox = new QCheckBox(tr("Show page &numbers"), this);
  grid->addWidget(PageNumBox, 2, 1, 1, 2);
  RightAlignBox = new QCheckBox(tr("&Right align page numbers"), this);
  grid->addWidget(RightAlignBox, 3, 1, 1, 2);
  grid->addWidget(new QLabel(tr("&Tab leader:"), this), 4, 1);
  LeaderList = new QComboBox(this);
  for (const char* item : kLeaders) LeaderList->addItem(item);
  grid->addWidget(LeaderList, 4, 2);
  grid->addWidget(new QLabel(tr("Show &levels:"), this), 5, 1);
  LevelsEdit = new TUpDownEdit(this);
  LevelsEdit->SetNrOfDigitsAfterSeparator(0);
  LevelsEdit->Increment = 1;
  LevelsEdit->SetMin(1);
  LevelsEdit->SetMax(9);
  grid->addWidget(LevelsEdit, 5, 2);
  grid->addWidget(new QLabel(tr("Use &formats from:"), this), 6, 1);
  FormatList = new QComboBox(this);
  grid->addWidget(FormatList, 6, 2);
  grid->addItem(new QSpacerItem(0, 40), 9, 0);  // the button row
  BindLabelMnemonics(*this);

  // The templates that define the first table-of-contents level.
  QStringList names;
  // Without both functions no template is offered, and the list holds only "This document".
  if (templates_.Names && templates_.Load)
    for (const std::string& name : templates_.Names()) {
      // `owned` can hold the loaded document for this one pass, so `loaded` must not be kept
      // beyond it.
      std::unique_ptr<TDocument> owned;
      TDocument* loaded = templates_.Load(name, owned);
      if (loaded && loaded->StyleList().IndexOfBuiltIn(kBuiltInToc1) >= 0)
        names << QFileInfo(QString::fromStdString(name)).fileName();
    }
  QCollator order;
  order.setCaseSensitivity(Qt::CaseSensitive);
  std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return order.compare(a, b) < 0; });
  // A saved template that is no longer offered is dropped here, so record_ agrees with the list,
  // which will show "This document".
  if (!names.contains(QString::fromStdString(record_.Template))) record_.Template.clear();
  FormatList->addItem(tr("This document"));
  FormatList->addItems(names);

  // The handlers are attached after the lists are filled, so filling them does not overwrite
  // record_. The closing RecordToControls then sets every control and builds the first preview.
  for (QCheckBox* box : {ShowTitleBox, PageNumBox, RightAlignBox})
    connect(box, &QCheckBox::toggled, this, [this, box] { GuardEntry([&] { ControlChange(box); }); });
  connect(TitleEdit, &QLineEdit::textChanged, this, [this] { GuardEntry([&] { ControlChange(TitleEdit); }); });
  connect(LeaderList, &QComboBox::currentIndexChanged, this, [this] { GuardEntry([&] { ControlChange(LeaderList); }); });
  connect(FormatList, &QComboBox::currentIndexChanged, this, [this] { GuardEntry([&] { ControlChange(FormatList); }); });
  LevelsEdit->OnValueChanged = [this](TValidationEdit*) { GuardEntry([&] { ControlChange(LevelsEdit); }); };
  RecordToControls();
}

void TTocForm::RecordToControls() {
  // Setting a control emits the same signal as a user's change. Without this flag ControlChange
  // would read controls that are only half filled back into record_.
  suspended_ = true;
  ShowTitleBox->setChecked(record_.ShowTitle);
  TitleEdit->setText(QString::fromStdString(record_.Title));
  TitleEdit->setEnabled(record_.ShowTitle);
  PageNumBox->setChecked(record_.PageNum);
  RightAlignBox->setChecked(record_.RightAlign);
  RightAlignBox->setEnabled(record_.PageNum);
  // Any value outside 0 to 3, such as the -1 for mixed leaders, clears the selection.
  LeaderList->setCurrentIndex(record_.TabLeader >= 0 && record_.TabLeader <= 3 ? record_.TabLeader : -1);
  // A leader fills the gap before a right-aligned number, so it needs both page numbers and right
  // alignment.
  LeaderList->setEnabled(record_.PageNum && record_.RightAlign);
  // The text is left alone when it already gives this level, so it is not rewritten while the user
  // types in it.
  if (LevelsEdit->Empty() || !LevelsEdit->IsTextValid() || LevelsEdit->Value() != record_.Levels)
    LevelsEdit->SetValue(record_.Levels);
  const int format = record_.Template.empty() ? 0 : FormatList->findText(QString::fromStdString(record_.Template));
  // findText gives -1 for a name it does not find, which becomes row 0, "This document".
  FormatList->setCurrentIndex(std::max(0, format));
  BuildPreview();
  suspended_ = false;
}

void TTocForm::ControlChange(QObject* sender) {
  if (suspended_) return;
  record_.ShowTitle = ShowTitleBox->isChecked();
  record_.Title = TitleEdit->text().toStdString();
  record_.PageNum = PageNumBox->isChecked();
  record_.RightAlign = RightAlignBox->isChecked();
  const int leader = LeaderList->currentIndex();
  // No selection and the blank item both keep the earlier leader. After picking the blank item
  // with leader 2 in force, RecordToControls selects item 2 again.
  if (leader >= 0 && leader != kEmptyLeaderItem) record_.TabLeader = leader;
  record_.Template = FormatList->currentIndex() <= 0 ? std::string() : FormatList->currentText().toStdString();
  // The template's look is taken only at the moment it is chosen. It replaces the alignment and
  // leader just read from the controls, while later changes by the user stand.
  if (sender == FormatList && !record_.Template.empty() && templates_.Load) {
    std::unique_ptr<TDocument> owned;
    if (TDocument* loaded = templates_.Load(record_.Template, owned)) {
      const TTocTemplateLook look = TocLookOfTemplate(*loaded);
      record_.RightAlign = look.RightAlign;
      // A template with mixed leaders gives -1, which shows as no selection; one where no leader
      // was found keeps the present leader.
      if (look.LeaderFound) record_.TabLeader = look.Leader == kMixedTocLeader ? -1 : look.Leader;
    }
  }
  // An invalid level keeps the preview as it was.
  if (!LevelsEdit->IsTextValid()) return;
  record_.Levels = LevelsEdit->Value();
  RecordToControls();
}

void TTocForm::BuildPreview() {
  ++previewBuilds_;
  // Twice as high as the visible area, 360 pixels against 180, so the rest of the page can be
  // scrolled to.
  preview_ = QImage(kPreviewWidth, 2 * kPreviewHeight, QImage::Format_RGB32);
  preview_.fill(Qt::white);
  // The page is as wide as the image less an offset on both sides: (300 - 14) * 15 = 4290 twips.
  const std::string rtf = SampleHeadingsRtf((kPreviewWidth - 2 * kPreviewOffset) * kTwipsPerPixel);
  std::unique_ptr<TDocument> scratch = LoadRtfFromMemory(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  if (scratch) {
    try {
      SelectDocumentPalette(*scratch);
      InstallLineBreaker(*scratch);
      scratch->UpdatePageMetrics();
      scratch->SetZoom(100);
      // The table goes in at the very start, ahead of the sample headings it is built from, so it
      // is what the top of the preview shows.
      scratch->SetCaret(TCaretPos{0, 0}, kCaretCancelSelection);
      const TTocOptions toc = TocOptionsFromSettings(record_, false);
      TEditArgs args;
      // args holds only a pointer, so `toc` must live until ExecuteEdit returns.
      args.Record = &toc;
      ExecuteEdit(*scratch, eoInsertTableOfContents, args);
      // Laid out after the insertion, since the table changes the page that is painted next.
      scratch->PaginateAll();
      const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(preview_);
      TWindowPainter painter(*scratch, *canvas, {0, 0, preview_.width(), preview_.height()});
      painter.PaintSinglePage(0, {kPreviewOffset, kPreviewOffset});
    } catch (const std::exception&) {
      // A preview that cannot be built stays white.
    }
  }
  // The canvas and painter are gone by now, so the image is complete when it is copied to the
  // pixmap.
  Preview->setPixmap(QPixmap::fromImage(preview_));
  // The scroll area does not size its widget by default, so the label has to take the image's size
  // itself.
  Preview->resize(preview_.size());
}

void TTocForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  // Other buttons pass without a check, so a wrong level does not hinder Cancel. A sender that is
  // not a button is treated as OK.
  if (button && button->Kind() != dbkOK) return;
  if (!LevelsEdit->IsTextValid()) {
    LevelsEdit->ShowValueError();
    // Takes back the modal result, so that OK does not go through with an invalid level.
    SetModalResult(kModalNone);
    return;
  }
  record_.Levels = LevelsEdit->Value();
}

}  // namespace tavelmir
