/*
 * Runs the dialogs for hyphenation settings, for the user's own hyphenated words and for placing
 * one hyphen by hand. Both the settings and the manual dialog can open the word editor through
 * CustomizeHyphenation, which replaces a language's two word lists only on OK; those callers then
 * mark the language data changed. Words travel as 8-bit text and become Unicode only for display,
 * so hyphen places are counted in bytes of the word: place n lies after the nth letter. Each
 * dialog reports through its modal result, and its Show function turns that into a return value.
 */
#include "language/ui/HyphenationForms.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "document/model/Document.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "foundation/text/Languages.h"
#include "foundation/ui/ValidationEdit.h"
#include "language/HyphenationData.h"
#include "language/HyphenationRules.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

constexpr int32_t kMinZone = 144;    // twips: 0.1 inch
constexpr int32_t kMaxZone = 31680;  // 22 inches
constexpr int32_t kMaxLimit = 0x7FFF;
// The words are the document's 8-bit text; the hyphenation data is Windows-1252.
constexpr int32_t kWordCodePage = 1252;
constexpr uint8_t kManualWithAutomaticMessage = 28;

// Shown and Bytes are opposite directions between stored words and Qt text. The word editor keeps
// its hyphenated forms only as list rows, so what Shown puts there must come back through Bytes.
QString Shown(const std::string& bytes) { return QString::fromStdString(CodePageToUtf8(bytes, kWordCodePage)); }
std::string Bytes(const QString& text) { return Utf8ToCodePage(text.toStdString(), kWordCodePage); }

std::string LanguageName(int32_t language) { return GetLanguageManager().GetLanguageName(language); }

// Gives the unhyphenated word: "com-bi-na-tion" becomes "combination".
std::string WithoutHyphens(std::string text) {
  std::erase(text, '-');
  return text;
}

// A static inside a function is built on first use, so the setter below works however early it is
// called. ManualPlacement does the same.
TAskPatternFile& AskPatternFile() {
  static TAskPatternFile ask;
  return ask;
}

std::function<void(QWidget&)>& ManualPlacement() {
  static std::function<void(QWidget&)> place;
  return place;
}

// Returns an empty path when the user cancels, and both callers stop on that. An installed
// AskPatternFile function replaces the dialog entirely, so an empty answer from it also means
// cancel.
std::string AskFile(QWidget* parent, bool save, const std::string& proposed) {
  if (AskPatternFile()) return AskPatternFile()(save, proposed);
  const QString title = save ? QObject::tr("Save Hyphenation Patterns") : QObject::tr("Load Hyphenation Patterns");
  const QString filter = QObject::tr("Text Files (*.txt);;All Files (*)");
  QFileDialog dialog(parent, title, QString::fromStdString(proposed), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix("txt");
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

// Ends a non-empty folder with '/' so that a file name can be appended directly. An empty folder
// stays empty rather than becoming the root "/".
std::string DocumentsFolder() {
  std::string folder = SystemOptionsEnvironment().DocumentsFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// Setting an empty function brings back the built-in file dialog.
void SetAskPatternFile(TAskPatternFile ask) { AskPatternFile() = std::move(ask); }
void SetManualHyphenationPlacement(std::function<void(QWidget& form)> place) { ManualPlacement() = std::move(place); }

// --- Options ---

THyphOptForm::THyphOptForm(const THyphenationSettings& options, int32_t language) : language_(language) {
  setWindowTitle(QString::fromStdString("Hyphenation: " + LanguageName(language)));
  SetHelpTopic(37510);
  const TMeasurementsManager& units = MeasurementsManager();
  auto* layout = new QVBoxLayout(this);
  auto* autoRow = new QHBoxLayout;
  AutoChkBx = new QCheckBox(tr("&Automatically hyphenate document"), this);
  CustomizeBtn = new QPushButton(tr("C&ustomize..."), this);
  autoRow->addWidget(AutoChkBx);
  autoRow->addStretch();
  autoRow->addWidget(CustomizeBtn);
  layout->addLayout(autoRow);
  CapsChkBx = new QCheckBox(tr("Hyphenate words in &CAPS"), this);
  layout->addWidget(CapsChkBx);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("Hyphenation &zone:"), this), 0, 0);
  HyphZoneUpDnEdt = new TUpDownEdit(this);
  grid->addWidget(HyphZoneUpDnEdt, 0, 1);
  grid->addWidget(new QLabel(tr("&Limit consecutive hyphens to:"), this), 1, 0);
  ConsecHyphLimitUpDnEdt = new TUpDownEdit(this);
  grid->addWidget(ConsecHyphLimitUpDnEdt, 1, 1);
  layout->addLayout(grid);
  ManualBtn = new QPushButton(tr("&Manual..."), this);
  layout->addWidget(ManualBtn, 0, Qt::AlignLeft);
  layout->addSpacing(40);  // the button row
  BindLabelMnemonics(*this);

  AutoChkBx->setChecked(options.Automatic != 0);
  CapsChkBx->setChecked(options.Capitals != 0);
  HyphZoneUpDnEdt->SetNrOfDigitsAfterSeparator(2);
  HyphZoneUpDnEdt->SetTailString(units.GetUnitSuffix());
  HyphZoneUpDnEdt->SetMin(units.TwipsToUnits(kMinZone));
  HyphZoneUpDnEdt->SetMax(units.TwipsToUnits(kMaxZone));
  HyphZoneUpDnEdt->SetCheckRange(true);
  // A stored zone outside the limits is pulled in before it is shown, so 100 twips becomes 144 and
  // is written back as 144 even if the user edits nothing. zoneTwips_ and zoneShown_ describe the
  // same zone, and WriteBack compares against the latter.
  zoneTwips_ = std::clamp(options.Zone, kMinZone, kMaxZone);
  zoneShown_ = units.TwipsToUnits(zoneTwips_);
  HyphZoneUpDnEdt->SetValue(zoneShown_);
  ConsecHyphLimitUpDnEdt->SetNrOfDigitsAfterSeparator(0);
  ConsecHyphLimitUpDnEdt->SetMin(0);
  ConsecHyphLimitUpDnEdt->SetMax(kMaxLimit);
  ConsecHyphLimitUpDnEdt->SetCheckRange(true);
  ConsecHyphLimitUpDnEdt->Increment = 1;
  // "No limit" in any case is 0, and 0 shows as "No limit".
  ConsecHyphLimitUpDnEdt->OnParseText = [](TValidationEdit*, const std::string& text, int32_t& value) {
    if (QString::fromStdString(text).trimmed().compare("No limit", Qt::CaseInsensitive) != 0) return false;
    value = 0;
    return true;
  };
  ConsecHyphLimitUpDnEdt->SetValue(std::clamp(options.MaxConsecutive, 0, kMaxLimit));
  ShowNoLimit();
  // Stepping or typing can leave a plain "0" in the edit, so both ways of changing it end in
  // ShowNoLimit.
  ConsecHyphLimitUpDnEdt->OnStep = [this](TUpDownEdit*) { ShowNoLimit(); };
  connect(ConsecHyphLimitUpDnEdt, &QLineEdit::editingFinished, this, [this] { GuardEntry([&] { ShowNoLimit(); }); });
  connect(CustomizeBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { CustomizeBtnClick(); }); });
  connect(ManualBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      // The result is set first because DlgButtonClick may withdraw it with kModalNone when a
      // check fails. The close must therefore come last.
      SetModalResult(kModalManual);
      DlgButtonClick(ManualBtn);
      CloseWithModalResult();
    });
  });
}

// Swaps only the exact text "0" for the label. NotifyChange is off during the swap, so that it
// does not count as an edit by the user, and then gets its earlier value back.
void THyphOptForm::ShowNoLimit() {
  TUpDownEdit& edit = *ConsecHyphLimitUpDnEdt;
  if (edit.text().trimmed() != "0") return;
  const bool notify = edit.NotifyChange;
  edit.NotifyChange = false;
  edit.setText(tr("No limit"));
  edit.NotifyChange = notify;
}

// Checks the edits before the dialog closes. Dialog buttons other than OK return at once, so
// Cancel works with invalid text in an edit. ManualBtn is a plain QPushButton, so the cast gives
// null and it goes through the same checks as OK, then on to the question below.
void THyphOptForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  for (TUpDownEdit* edit : {HyphZoneUpDnEdt, ConsecHyphLimitUpDnEdt}) {
    if (!edit->IsTextValid()) {
      edit->ShowValueError();
      SetModalResult(kModalNone);
      return;
    }
  }
  if (sender != ManualBtn) return;
  if (AutoChkBx->isChecked()) {
    const int16_t answer = ShowOptionalMessageBox(
        "Manual and Automatic hyphenation cannot be run concurrently. Automatic hyphenation will be switched off for "
        "this document if you choose to proceed with manual hyphenation.||||Click \"Yes\" if you still want to launch "
        "manual hyphenation.||||Click \"No\" to return to the hyphenation dialog.",
        mkConfirmation, kManualWithAutomaticMessage);
    // Anything but Yes, closing the message included, returns to the dialog.
    if (answer != mrYes) {
      SetModalResult(kModalNone);
      return;
    }
    // Unchecking the box is what switches automatic hyphenation off: WriteBack reads it and stores
    // Automatic as 0.
    AutoChkBx->setChecked(false);
  }
  SetModalResult(kModalManual);
}

// Edits the language's shared word lists directly, so a later Cancel of this dialog cannot undo
// them. That is why the button then reads "Close", and why closeKeeps_ makes
// ShowHyphenationOptions write the options back however the dialog ends.
void THyphOptForm::CustomizeBtnClick() {
  TLanguageHyphData& data = GetHyphManager().GetLanguageData(language_);
  if (!CustomizeHyphenation(data.UserWords, data.UserHyphenated, language_, {})) return;
  data.Changed = true;
  closeKeeps_ = true;
  DlgButtons()->Button(dbkCancel)->setText(tr("Close"));
}

void THyphOptForm::WriteBack(THyphenationSettings& options) const {
  options.Automatic = AutoChkBx->isChecked() ? 1 : 0;
  options.Capitals = CapsChkBx->isChecked() ? 1 : 0;
  // A zone left as shown keeps its twips: the unit's rounding would move it.
  const int32_t shown = HyphZoneUpDnEdt->Value();
  // With inches to two decimals, for example, 425 twips shows as 0.30, which would convert back to
  // 432. The clamp is needed because rounding can also carry an edited value past a limit.
  options.Zone =
      shown == zoneShown_ ? zoneTwips_ : std::clamp(MeasurementsManager().UnitsToTwips(shown), kMinZone, kMaxZone);
  options.MaxConsecutive = ConsecHyphLimitUpDnEdt->Value();
}

// On hoCancel the caller's options are untouched; with the other two results they have been
// written. hoManual leaves starting the manual run to the caller.
THyphOptionsResult ShowHyphenationOptions(THyphenationSettings& options, int32_t language) {
  THyphOptForm form(options, language);
  form.exec();
  const int result = form.ModalResult();
  if (result == kModalOK || result == THyphOptForm::kModalManual || form.CloseKeeps()) {
    // Closing after the user's words were edited keeps the options too.
    form.WriteBack(options);
    return result == THyphOptForm::kModalManual ? hoManual : hoOk;
  }
  return hoCancel;
}

// --- The user's words ---

TCustomizeAutoHyphForm::TCustomizeAutoHyphForm(const std::vector<std::string>& userHyphenated, int32_t language,
                                               const std::string& pattern)
    : language_(language) {
  setWindowTitle(QString::fromStdString("Customize Hyphenation: " + LanguageName(language)));
  SetHelpTopic(37500);
  auto* layout = new QVBoxLayout(this);
  auto* explanation = new QLabel(
      tr("Use this dialog to create custom lists of hyphenation patterns for specific words. The custom patterns found "
         "in the current list will substitute for the default patterns normally used or suggested by Automatic "
         "Hyphenation."),
      this);
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  auto* caption = new QLabel(tr("Hyphenation &pattern:"), this);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  layout->addWidget(caption);
  layout->addWidget(new QLabel(tr("Examples: com-bi-na-tion, draught."), this));
  QFont arial("Arial");
  auto* grid = new QGridLayout;
  PatternEdt = new QLineEdit(this);
  PatternEdt->setFont(arial);
  caption->setBuddy(PatternEdt);
  AddBtn = new QPushButton(tr("&Add"), this);
  PatternLstBx = new QListWidget(this);
  PatternLstBx->setFont(arial);
  DelBtn = new QPushButton(tr("&Delete"), this);
  LoadBtn = new QPushButton(tr("&Load from File..."), this);
  SaveBtn = new QPushButton(tr("&Save to File..."), this);
  OKBtn = new QPushButton(tr("OK"), this);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  OKBtn->setDefault(true);
  grid->addWidget(PatternEdt, 0, 0);
  grid->addWidget(AddBtn, 0, 1);
  grid->addWidget(PatternLstBx, 1, 0, 5, 1);
  grid->addWidget(DelBtn, 1, 1);
  grid->addWidget(LoadBtn, 2, 1);
  grid->addWidget(SaveBtn, 3, 1);
  grid->addWidget(OKBtn, 4, 1, Qt::AlignBottom);
  grid->addWidget(CancelBtn, 5, 1, Qt::AlignTop);
  layout->addLayout(grid);

  // words_ and the list rows run in parallel: words_[i] is the lower-case, unhyphenated word of
  // row i, and every change must touch both. The given order is kept, and Store's binary search
  // needs it to be ascending by word.
  for (const std::string& form : userHyphenated) {
    words_.push_back(HyphenationLowerCase(WithoutHyphens(form), language_));
    PatternLstBx->addItem(Shown(form));
  }
  // Set before textChanged is connected, so the UpdateControls call at the end of the constructor
  // is what first selects a matching row.
  PatternEdt->setText(Shown(pattern));
  connect(PatternEdt, &QLineEdit::textChanged, this, [this] { GuardEntry([&] { UpdateControls(); }); });
  connect(PatternLstBx, &QListWidget::itemClicked, this, [this] { GuardEntry([&] { PatternLstBxClick(); }); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { AddBtnClick(); }); });
  connect(DelBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DelBtnClick(); }); });
  connect(LoadBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { LoadBtnClick(); }); });
  connect(SaveBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { SaveBtnClick(); }); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { OKBtnClick(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { Cancel(); }); });
  UpdateControls();
}

// Cleans up what was typed. Spaces go first, so that "com- -bi" becomes "com--bi" and then
// "com-bi"; hyphens at either end are dropped last. Text made only of spaces and hyphens gives an
// empty string, which callers treat as no pattern.
std::string TCustomizeAutoHyphForm::NormalizePattern() const {
  std::string text = Bytes(PatternEdt->text());
  std::erase(text, ' ');
  // Each pass removes one hyphen of a pair, so "---" shrinks to "--" and then to "-".
  for (size_t at; (at = text.find("--")) != std::string::npos;) text.erase(at, 1);
  while (!text.empty() && text.front() == '-') text.erase(0, 1);
  while (!text.empty() && text.back() == '-') text.pop_back();
  return text;
}

std::string TCustomizeAutoHyphForm::CurrentWord() const {
  return HyphenationLowerCase(WithoutHyphens(NormalizePattern()), language_);
}

// Reads the rows in order, so the result lines up index by index with words_.
std::vector<std::string> TCustomizeAutoHyphForm::Hyphenated() const {
  std::vector<std::string> forms;
  for (int i = 0; i < PatternLstBx->count(); ++i) forms.push_back(Bytes(PatternLstBx->item(i)->text()));
  return forms;
}

// Selects the first word that begins with the typed one and sets the buttons to match. With
// "combination" and "draught" listed, "dr" selects the second row. An empty pattern is a prefix of
// everything and selects the first row, while text without a match leaves the selection where it
// was.
void TCustomizeAutoHyphForm::UpdateControls() {
  ready_ = false;
  const std::string word = CurrentWord();
  const auto found = std::find_if(words_.begin(), words_.end(),
                                  [&](const std::string& w) { return w.compare(0, word.size(), word) == 0; });
  if (found != words_.end()) {
    const int row = static_cast<int>(found - words_.begin());
    PatternLstBx->setCurrentRow(row);
    // After a click the list must not scroll, or the row would jump away from under the mouse.
    if (!fromListClick_) PatternLstBx->scrollToItem(PatternLstBx->item(row), QAbstractItemView::PositionAtTop);
  }
  const int row = PatternLstBx->currentRow();
  // A match on the prefix alone does not count: with "comb" typed and "combination" selected, the
  // button still says Add. Delete works on the selected row in either case.
  const bool same = row >= 0 && words_[static_cast<size_t>(row)] == word;
  AddBtn->setEnabled(!NormalizePattern().empty());
  AddBtn->setText(same ? tr("&Replace") : tr("&Add"));
  DelBtn->setEnabled(row >= 0);
  ready_ = true;
}

// Copies the clicked row into the edit. If the edit already holds that text, setText emits no
// textChanged, so UpdateControls is called here as well; fromListClick_ stays set across both
// calls.
void TCustomizeAutoHyphForm::PatternLstBxClick() {
  if (!ready_ || PatternLstBx->currentRow() < 0) return;
  fromListClick_ = true;
  PatternEdt->setText(PatternLstBx->currentItem()->text());
  UpdateControls();
  fromListClick_ = false;
}

// Puts a form under its word, replacing the row if the word is already listed. A different
// hyphenation of one word therefore never makes a second row.
void TCustomizeAutoHyphForm::Store(const std::string& form) {
  const std::string word = HyphenationLowerCase(WithoutHyphens(form), language_);
  const int selected = PatternLstBx->currentRow();
  if (selected >= 0 && words_[static_cast<size_t>(selected)] == word) {
    PatternLstBx->item(selected)->setText(Shown(form));
    return;
  }
  const auto at = std::lower_bound(words_.begin(), words_.end(), word);
  const int row = static_cast<int>(at - words_.begin());
  if (at != words_.end() && *at == word) {
    PatternLstBx->item(row)->setText(Shown(form));
    return;
  }
  // The same index goes into words_ and the list, which keeps them parallel and sorted. With
  // "combination" and "draught" present, "cus-tom" goes in as row 1.
  words_.insert(at, word);
  PatternLstBx->insertItem(row, Shown(form));
  PatternLstBx->setCurrentRow(row);
}

void TCustomizeAutoHyphForm::AddBtnClick() {
  const std::string form = NormalizePattern();
  if (form.empty()) return;
  Store(form);
  UpdateControls();
}

// Removes the selected row from both lists; takeItem hands over ownership, hence the delete. The
// row that moves up is selected next, or the new last one: removing row 2 of three gives min(2, 1)
// = 1. When the list becomes empty the result is -1 and the edit is cleared.
void TCustomizeAutoHyphForm::DelBtnClick() {
  const int row = PatternLstBx->currentRow();
  if (row < 0) return;
  words_.erase(words_.begin() + row);
  delete PatternLstBx->takeItem(row);
  const int next = std::min(row, PatternLstBx->count() - 1);
  if (next >= 0) {
    PatternLstBx->setCurrentRow(next);
    PatternEdt->setText(PatternLstBx->item(next)->text());
  } else {
    PatternEdt->clear();
  }
  UpdateControls();
}

// Replaces the whole list with the file's words instead of merging them. The lines are taken as
// raw bytes in the words' own code page, and the binary mode is why a trailing '\r' is stripped by
// hand.
void TCustomizeAutoHyphForm::LoadBtnClick() {
  const std::string path = AskFile(this, false, DocumentsFolder());
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ShowError("Cannot open file \"" + path + "\"");
    return;
  }
  // The file's lines as they are; a word given twice keeps its first line.
  std::vector<std::pair<std::string, std::string>> entries;  // word, line
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string word = HyphenationLowerCase(WithoutHyphens(line), language_);
    const auto at = std::lower_bound(entries.begin(), entries.end(), word,
                                     [](const auto& entry, const std::string& key) { return entry.first < key; });
    // Inserting at the lower bound sorts the entries by word whatever the file's order, as Store's
    // search requires.
    if (at == entries.end() || at->first != word) entries.insert(at, {word, line});
  }
  // The old list is dropped only now, so a cancelled dialog or a file that does not open leaves it
  // as it was.
  words_.clear();
  PatternLstBx->clear();
  for (const auto& [word, line] : entries) {
    words_.push_back(word);
    PatternLstBx->addItem(Shown(line));
  }
  PatternEdt->clear();
  UpdateControls();
}

// Proposes the first numbered name not yet taken and writes the rows as they stand. A pattern
// still in the edit but not added is left out.
void TCustomizeAutoHyphForm::SaveBtnClick() {
  const std::string folder = DocumentsFolder();
  std::string proposed;
  for (int n = 1;; ++n) {
    proposed = folder + "Hyphenation Patterns " + std::to_string(n) + ".txt";
    std::error_code error;
    // With an error code, exists returns false on failure instead of throwing, so an unreadable
    // folder also ends the search.
    if (!std::filesystem::exists(proposed, error)) break;
  }
  const std::string path = AskFile(this, true, proposed);
  if (path.empty()) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // LoadBtnClick strips the '\r' of these line ends again.
  for (const std::string& form : Hyphenated()) out << form << "\r\n";
  if (!out) ShowError("Cannot write file \"" + path + "\"");
}

// A pattern still in the edit is stored too, so the user need not press Add first.
void TCustomizeAutoHyphForm::OKBtnClick() {
  if (const std::string form = NormalizePattern(); !form.empty()) Store(form);
  SetModalResult(kModalOK);
  CloseWithModalResult();
}

// Both vectors are replaced together on OK, so they stay parallel; otherwise neither is touched.
// True means OK was pressed, even if the lists came out the same.
bool CustomizeHyphenation(std::vector<std::string>& userWords, std::vector<std::string>& userHyphenated,
                          int32_t language, const std::string& pattern) {
  TCustomizeAutoHyphForm form(userHyphenated, language, pattern);
  form.exec();
  if (form.ModalResult() != kModalOK) return false;
  userWords = form.Words();
  userHyphenated = form.Hyphenated();
  return true;
}

// --- Manual hyphenation ---

THyphenationBox::THyphenationBox(const std::string& word, int32_t, const std::vector<int32_t>& points,
                                 int32_t lockedStart, int32_t lockedEnd, QWidget* parent)
    : QWidget(parent), word_(word), shown_(Shown(word)), points_(points), lockedStart_(lockedStart),
      lockedEnd_(lockedEnd) {
  QFont font("Arial");
  font.setPointSize(12);
  font.setBold(true);
  setFont(font);
  const QFontMetrics metrics(font);
  positions_.push_back(0);
  // positions_[i] is the left edge of letter i, and the last entry is the end of the word. The
  // extra pixel per letter leaves room for a hyphen line: advances of 8 and 6 give 0, 9, 16.
  for (const QChar letter : shown_) positions_.push_back(positions_.back() + metrics.horizontalAdvance(letter) + 1);
  // One position a letter of the word even where the shown text differs in length.
  positions_.resize(word_.size() + 1, positions_.back());
  // The 8 pixels are a border of 4 on each side, matching the offset of 4 in PlaceAt and
  // paintEvent.
  setFixedSize(positions_.back() + 8, metrics.height() + 8);
}

void THyphenationBox::SetPoints(const std::vector<int32_t>& points) {
  points_ = points;
  update();
}

// Moves any place except -1, which means none, into the range the locked ends leave free. With 11
// letters, 2 locked at the start and 3 at the end, that is 3 to 8, so 1 becomes 3. OnSelection
// runs only when the selection really changes.
void THyphenationBox::SetSelection(int32_t index) {
  // The inner max keeps the upper bound from falling below the lower one when the locked parts
  // leave no room, as std::clamp requires.
  if (index != -1) index = std::clamp(index, lockedStart_ + 1, std::max(lockedStart_ + 1, Length() - lockedEnd_));
  if (index == selection_) return;
  selection_ = index;
  update();
  if (OnSelection) OnSelection();
}

// Finds the letter under x and returns the place after it. Only in the last letter can the second
// distance win, so there the nearer edge is taken. With edges 0, 10, 20, 30, x = 16 gives place 2
// and x = 32 gives place 3. Left of the first letter, or in a word of one letter, there is no
// place.
std::optional<int32_t> THyphenationBox::PlaceAt(int x) const {
  const int at = x - 4;
  for (int32_t i = Length() - 2; i >= 0; --i) {
    if (positions_[static_cast<size_t>(i)] > at) continue;
    int32_t place = i + 1;
    if (i + 2 <= Length() &&
        std::abs(positions_[static_cast<size_t>(i) + 2] - at) < std::abs(positions_[static_cast<size_t>(i) + 1] - at))
      place = i + 2;
    return place;
  }
  return std::nullopt;
}

void THyphenationBox::mousePressEvent(QMouseEvent* e) {
  GuardEntry([&] {
    if (e->button() != Qt::LeftButton) return;
    // A click in a grey, locked part is not refused: SetSelection moves it to the nearest free
    // place.
    if (const std::optional<int32_t> place = PlaceAt(static_cast<int>(e->position().x()))) SetSelection(*place);
  });
}

void THyphenationBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  painter.fillRect(rect(), palette().button());
  painter.fillRect(3, 3, w - 6, h - 6, Qt::white);
  const QColor locked(0xC0, 0xC0, 0xC0);
  if (lockedStart_ > 0) painter.fillRect(3, 3, positions_[static_cast<size_t>(lockedStart_)] + 1, h - 6, locked);
  if (lockedEnd_ > 0) {
    const int from = positions_[static_cast<size_t>(Length() - lockedEnd_)] + 4;
    painter.fillRect(from, 3, w - 3 - from, h - 6, locked);
  }
  // The sunken double frame.
  auto frame = [&](int inset, QColor topLeft, QColor bottomRight) {
    const int l = inset, t = inset, r = w - 1 - inset, b = h - 1 - inset;
    painter.setPen(topLeft);
    painter.drawLine(l, t, r, t);
    painter.drawLine(l, t, l, b);
    painter.setPen(bottomRight);
    painter.drawLine(l, b, r, b);
    painter.drawLine(r, t, r, b);
  };
  frame(1, QColor(0x80, 0x80, 0x80), Qt::white);
  frame(2, QColor(0x40, 0x40, 0x40), locked);
  painter.setPen(Qt::red);
  // Lines sit at offset 3 and letters at 4, so each line falls in the spare pixel before its
  // letter. Points at either end of the word are not drawn.
  for (int32_t p : points_)
    if (p > 0 && p < Length()) painter.drawLine(positions_[static_cast<size_t>(p)] + 3, 3, positions_[static_cast<size_t>(p)] + 3, h - 4);
  painter.setPen(Qt::black);
  const QFontMetrics metrics(font());
  const int baseline = (h - metrics.height()) / 2 + metrics.ascent();
  // Letters are drawn one at a time so that each stands exactly at its entry in positions_, which
  // the lines and PlaceAt rely on.
  for (int i = 0; i < shown_.size() && i < Length(); ++i) painter.drawText(positions_[static_cast<size_t>(i)] + 4, baseline, shown_.mid(i, 1));
  if (selection_ >= 0) {
    const int x = positions_[static_cast<size_t>(selection_)] + 3;
    painter.setPen(Qt::blue);
    // Two arrowheads, at top and bottom, narrow from 9 pixels to 1 towards the middle; the line
    // below joins their tips.
    for (int row = 0; row < 5; ++row) {
      painter.drawLine(x - (4 - row), 3 + row, x + (4 - row), 3 + row);
      painter.drawLine(x - (4 - row), h - 4 - row, x + (4 - row), h - 4 - row);
    }
    const bool suggested = std::find(points_.begin(), points_.end(), selection_) != points_.end();
    painter.setPen(suggested ? Qt::red : Qt::blue);
    painter.drawLine(x, 8, x, h - 9);
  }
}

TManualHyphForm::TManualHyphForm(const std::string& word, int32_t language, const std::vector<int32_t>& points,
                                 int32_t lockedEnd, int32_t lockedStart)
    : word_(word), language_(language) {
  setWindowTitle(QString::fromStdString("Manual Hyphenation: " + LanguageName(language)));
  SetHelpTopic(37520);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Click where you want to insert a hyphen:"), this));
  Box = new THyphenationBox(word, language, points, lockedStart, lockedEnd, this);
  layout->addSpacing(10);
  layout->addWidget(Box, 0, Qt::AlignHCenter);
  auto* suggested = new QLabel(tr("The red lines show hyphenation suggested by Tavelmir."), this);
  layout->addSpacing(10);
  layout->addWidget(suggested);
  suggested->setVisible(!points.empty());
  auto* row = new QHBoxLayout;
  YesBtn = new QPushButton(tr("&Hyphenate"), this);
  NoBtn = new QPushButton(tr("Do&n't Hyphenate"), this);
  CustomizeBtn = new QPushButton(tr("C&ustomize..."), this);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  row->addStretch();
  for (QPushButton* button : {YesBtn, NoBtn, CustomizeBtn, CancelBtn}) row->addWidget(button);
  layout->addSpacing(20);
  layout->addLayout(row);
  Box->OnSelection = [this] { SelectionChanged(); };
  bool any = false;
  // Each allowed point is selected in turn, so the last one stays. With points 3, 5 and 9 and a
  // free range of 3 to 8, that is 5. Without the test, SetSelection would turn 9 into 8, which was
  // not suggested.
  for (int32_t p : points) {
    if (p >= lockedStart + 1 && p <= Box->Length() - lockedEnd) {
      Box->SetSelection(p);
      any = true;
    }
  }
  if (!any) Box->SetSelection(-1);
  connect(YesBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      SetModalResult(kModalYes);
      CloseWithModalResult();
    });
  });
  connect(NoBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      SetModalResult(kModalNo);
      CloseWithModalResult();
    });
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { Cancel(); }); });
  connect(CustomizeBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { CustomizeBtnClick(); }); });
}

// Without a chosen place Hyphenate is disabled and Enter means Don't Hyphenate, so a Yes result
// comes with a place.
void TManualHyphForm::SelectionChanged() {
  const bool chosen = Box->Selection() >= 0;
  YesBtn->setEnabled(chosen);
  QPushButton* preferred = chosen ? YesBtn : NoBtn;
  YesBtn->setDefault(chosen);
  NoBtn->setDefault(!chosen);
  preferred->setFocus();
}

// Opens the word editor on this word with its current points as hyphens: "combination" with 3, 5
// and 7 becomes "com-bi-na-tion". After OK the points are computed again from the edited lists.
void TManualHyphForm::CustomizeBtnClick() {
  std::string pattern;
  const std::string lower = HyphenationLowerCase(word_, language_);
  const std::vector<int32_t> old = Box->Points();
  for (size_t i = 0; i < lower.size(); ++i) {
    pattern += lower[i];
    if (std::find(old.begin(), old.end(), static_cast<int32_t>(i) + 1) != old.end()) pattern += '-';
  }
  TLanguageHyphData& data = GetHyphManager().GetLanguageData(language_);
  if (!CustomizeHyphenation(data.UserWords, data.UserHyphenated, language_, pattern)) return;
  data.Changed = true;
  std::vector<int32_t> points;
  data.GetHyphenPoints(word_, points);
  Box->SetPoints(points);
  // Searches from the end for the last new point in the free range. If there is none, the earlier
  // selection stays.
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    if (*it >= Box->LockedStart() + 1 && *it <= Box->Length() - Box->LockedEnd()) {
      Box->SetSelection(*it);
      break;
    }
  }
}

// Returns true with a place, or with -1 for no hyphen in this word. On false, when the user
// cancelled, chosen is left unchanged.
bool TQtManualHyphenationDialog::ShowManualHyphenation(const std::string& word, int32_t language,
                                                       const std::vector<int32_t>& points, int32_t& chosen,
                                                       int32_t lockedEnd, int32_t lockedStart) {
  // Where the user left the window, for the rest of the run: its left and bottom edges.
  static std::optional<QPoint> leftBottom;
  TManualHyphForm form(word, language, points, lockedEnd, lockedStart);
  // The size must be settled first, because the move below works back from the bottom edge using
  // the window's height.
  form.adjustSize();
  if (leftBottom)
    form.move(leftBottom->x(), leftBottom->y() - form.frameGeometry().height());
  else if (ManualPlacement())
    ManualPlacement()(form);
  form.exec();
  // QRect's bottom is top + height - 1, hence the + 1: a top of 100 and a height of 200 store 300,
  // and the next window of that height returns to 100. Without it the window would creep upwards
  // from word to word.
  leftBottom = QPoint(form.frameGeometry().left(), form.frameGeometry().bottom() + 1);
  switch (form.ModalResult()) {
    case TManualHyphForm::kModalYes: chosen = form.Box->Selection(); return true;
    case TManualHyphForm::kModalNo: chosen = -1; return true;
    default: return false;
  }
}

}  // namespace tavelmir
