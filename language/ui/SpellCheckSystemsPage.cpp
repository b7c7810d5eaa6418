/*
 * Builds the settings page that shows the spelling systems of the shared manager and edits them
 * live. The page itself remembers only the index of the shown system; RefreshAll rereads the
 * manager, loads and opens what it needs and refills the lists, ending with RefreshWords for the
 * chosen user dictionary. Handlers change the manager or the system first and refresh afterwards,
 * so a row in the system and dictionary lists is also the index of its entry. The flag ready_
 * holds back selection and typing handlers while a refill runs. File names come through AskFile,
 * which an installed function can answer instead of a dialog.
 */
#include "language/ui/SpellCheckSystemsPage.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

#include "foundation/services/MessageBox.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "language/SpellCheckManager.h"
#include "language/SpellCheckSystem.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/SpellEngine.h"

namespace tavelmir {

namespace {

// Made on first use and empty until SetSystemsPageFileQuestion assigns a function; the returned
// reference lets that setter write the same object AskFile reads.
TSystemsPageFileQuestion& FileQuestion() {
  static TSystemsPageFileQuestion question;
  return question;
}

// An installed question answers first, and then no dialog is made. Otherwise existing picks the
// mode: ExistingFile takes only a file that is there, AnyFile also a name not yet on disk, which
// making a user dictionary depends on. Cancelling gives an empty string, on which the callers
// return without changing anything.
std::string AskFile(QWidget* parent, const std::string& title, const std::string& folder, const std::string& filter,
                    bool existing) {
  if (FileQuestion()) return FileQuestion()(title, folder, filter, existing);
  QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(folder),
                     QString::fromStdString(filter));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(existing ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so a bare name comes back
// whole; "Lex/user.tlx" gives "user.tlx".
std::string WithoutFolder(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Lowered through QString, so letters outside ASCII are folded too.
std::string LowerName(const std::string& path) { return QString::fromStdString(WithoutFolder(path)).toLower().toStdString(); }

// The "||" marks become line breaks in RefreshAll. The buffer starts zeroed, so it reads as an
// empty string if nothing is written to it.
std::string EngineDescription() {
  char version[1024] = {};
  SpellEngine().Version(version, sizeof version);
  return std::string("Hunspell spelling engine||Version ") + version + "||by the Hunspell developers";
}

// The widgets are children of the page and are deleted with it, so the raw pointers own nothing.
// The shown system and dictionary are looked up anew by Shown and ShownLexicon at each use instead
// of being stored.
class TSpellCheckSystemsPage final : public QWidget {
 public:
  explicit TSpellCheckSystemsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("SpellCheckSystemsPage");
    auto* grid = new QGridLayout(this);
    auto* attention = new QLabel("Be careful! Changes made in this window will apply immediately.\nDirect cancellation "
                                 "will not be possible.", this);
    attention->setAlignment(Qt::AlignCenter);
    QFont bold = attention->font();
    bold.setBold(true);
    attention->setFont(bold);
    grid->addWidget(attention, 0, 0, 1, 2);
    systems_ = AddList(grid, "Spellcheck &systems:", 1, 0);
    systems_->setObjectName("SystemsListBox");
    description_ = new QPlainTextEdit(this);
    description_->setObjectName("DescriptionMemo");
    description_->setReadOnly(true);
    auto* descriptionLabel = new QLabel("Des&cription:", this);
    descriptionLabel->setBuddy(description_);
    grid->addWidget(descriptionLabel, 1, 1);
    grid->addWidget(description_, 2, 1);
    addSystem_ = new QPushButton("&Add...", this);
    removeSystem_ = new QPushButton("&Remove", this);
    addSystem_->setObjectName("AddSystemBtn");
    removeSystem_->setObjectName("RemoveSystemBtn");
    grid->addLayout(Row({addSystem_, removeSystem_}), 3, 0);
    mainLexicons_ = AddList(grid, "&Main dictionaries:", 4, 0);
    mainLexicons_->setObjectName("MainLexListBox");
    userLexicons_ = AddList(grid, "&User dictionaries:", 4, 1);
    userLexicons_->setObjectName("UserLexListBox");
    addMainLexicon_ = new QPushButton("Add...", this);
    addMainLexicon_->setObjectName("AddMainLexBtn");
    removeMainLexicon_ = new QPushButton("Remove", this);
    removeMainLexicon_->setObjectName("RemoveMainLexBtn");
    grid->addLayout(Row({addMainLexicon_, removeMainLexicon_}), 6, 0);
    addLexicon_ = new QPushButton("Add...", this);
    addLexicon_->setObjectName("AddUserLexBtn");
    removeLexicon_ = new QPushButton("Remove", this);
    removeLexicon_->setObjectName("RemoveUserLexBtn");
    newLexicon_ = new QPushButton("New...", this);
    newLexicon_->setObjectName("NewUserLexBtn");
    grid->addLayout(Row({addLexicon_, removeLexicon_, newLexicon_}), 6, 1);
    words_ = AddList(grid, "&Words:", 7, 0);
    words_->setObjectName("WordsListBox");
    // Lets DeleteWords take several words at once.
    words_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    addWord_ = new QPushButton("Add", this);
    addWord_->setObjectName("AddWordBtn");
    wordToAdd_ = new QLineEdit(this);
    wordToAdd_->setObjectName("WordToAddEdit");
    wordToAdd_->setMaxLength(128);
    deleteWord_ = new QPushButton("Delete", this);
    deleteWord_->setObjectName("DelWordBtn");
    grid->addLayout(Row({addWord_, wordToAdd_, deleteWord_}), 9, 0, 1, 2);
    // shown_ must be set before RefreshAll, which reads it; the comma keeps both under the one
    // condition. Row -1, an empty list, is ignored.
    connect(systems_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (ready_ && row >= 0) shown_ = row, RefreshAll();
    });
    connect(userLexicons_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (ready_ && row >= 0) RefreshWords();
    });
    connect(addSystem_, &QPushButton::clicked, this, [this] { AddSystem(); });
    connect(removeSystem_, &QPushButton::clicked, this, [this] { RemoveSystem(); });
    connect(addMainLexicon_, &QPushButton::clicked, this, [this] { AddLexicon(false); });
    connect(removeMainLexicon_, &QPushButton::clicked, this, [this] { RemoveLexicon(false); });
    connect(addLexicon_, &QPushButton::clicked, this, [this] { AddLexicon(true); });
    connect(removeLexicon_, &QPushButton::clicked, this, [this] { RemoveLexicon(true); });
    connect(newLexicon_, &QPushButton::clicked, this, [this] { NewLexicon(); });
    connect(addWord_, &QPushButton::clicked, this, [this] { AddWord(); });
    connect(deleteWord_, &QPushButton::clicked, this, [this] { DeleteWords(); });
    // This also fires when RefreshWords clears the edit; ScrollToWord returns at once on the empty
    // text.
    connect(wordToAdd_, &QLineEdit::textChanged, this, [this](const QString& text) { ScrollToWord(text); });
    // Comes last because it uses the widgets made above and ends by setting ready_, which lets the
    // handlers start to answer.
    RefreshAll();
  }

 private:
  // Takes two grid rows, the label at row and the list below it. That is why the buttons for the
  // lists at rows 1, 4 and 7 are placed at rows 3, 6 and 9.
  QListWidget* AddList(QGridLayout* grid, const char* caption, int row, int column) {
    auto* label = new QLabel(caption, this);
    auto* list = new QListWidget(this);
    label->setBuddy(list);
    grid->addWidget(label, row, column);
    grid->addWidget(list, row + 1, column);
    return list;
  }
  // Made without a parent; the addLayout call that receives it hands it to the grid.
  static QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
  }
  // Null when there is no system to show, as with shown_ at -1. The pointer is borrowed from the
  // manager's list.
  TSpellCheckSystem* Shown() {
    const auto& systems = GetSpellCheckManager().Systems();
    return shown_ >= 0 && shown_ < static_cast<int>(systems.size()) ? systems[static_cast<size_t>(shown_)].get() : nullptr;
  }
  // Relies on RefreshAll listing EditableLexicons in their own order. The pointer leads into that
  // container, so it must not be kept across adding or removing a dictionary.
  TLexiconRef* ShownLexicon() {
    TSpellCheckSystem* s = Shown();
    const int row = userLexicons_->currentRow();
    return s && row >= 0 && row < static_cast<int>(s->EditableLexicons.size()) ? &s->EditableLexicons[static_cast<size_t>(row)]
                                                                              : nullptr;
  }
  // A list refilled, its old choice kept when it is still there.
  void Fill(QListWidget* list, const std::vector<std::string>& lines, int select) {
    // Without this, clear and setCurrentRow would emit currentRowChanged and start a handler in
    // the middle of the refill.
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& line : lines) list->addItem(QString::fromStdString(line));
    // An index past the end falls back to the last row: 5 with three lines selects row 2. The
    // empty list is handled first, since clamp needs a lower bound no greater than the upper.
    list->setCurrentRow(lines.empty() ? -1 : std::clamp(select, 0, static_cast<int>(lines.size()) - 1));
  }
  // The order matters: shown_ is fitted to the new list before Shown reads it, and the user
  // dictionaries are filled before RefreshWords asks for their current row. The two indexes are
  // the rows to select in the dictionary lists.
  void RefreshAll(int mainIndex = 0, int userIndex = 0) {
    ready_ = false;
    TSpellCheckManager& m = GetSpellCheckManager();
    std::vector<std::string> lines;
    for (const auto& s : m.Systems()) {
      // Loading is needed to learn the language shown in the list, and message boxes are held back
      // for this block. A system that stays unloaded is listed by its file name without the
      // extension and is tried again at the next refresh.
      if (!s->Loaded) {
        TSuppressMessageBoxes quiet;
        s->Load(false);
      }
      const std::string name = WithoutFolder(s->FileName());
      lines.push_back(s->Loaded ? GetLanguageName(s->Language) : name.substr(0, name.find_last_of('.')));
    }
    // An old -1 becomes 0 as soon as there is a system again.
    shown_ = lines.empty() ? -1 : std::clamp(shown_, 0, static_cast<int>(lines.size()) - 1);
    Fill(systems_, lines, shown_);
    TSpellCheckSystem* s = Shown();
    // Only the shown system gets a session here. If it does not open, the description says so and
    // the dictionary buttons stay disabled.
    if (s && !s->SessionOpen) s->OpenSession();
    const bool open = s && s->SessionOpen;
    std::string text;
    if (s)
      text = open ? s->Description + "||||Spelling-checker Main File:||" + ResolveSystemPath(s->FileName()) +
                        "||||Engine:||" + EngineDescription()
                  : "Unable to initialize Spellcheck System \"" + ResolveSystemPath(s->FileName()) + "\".";
    // The stored "||" line breaks, as the text box breaks lines.
    description_->setPlainText(QString::fromStdString(ReplaceAll(text, "||", "\n")));
    description_->setEnabled(s != nullptr);
    removeSystem_->setEnabled(s != nullptr);
    std::vector<std::string> main, user;
    if (s) {
      for (const TLexiconRef& l : s->FixedLexicons) main.push_back(WithoutFolder(l.Name));
      for (const TLexiconRef& l : s->EditableLexicons) user.push_back(WithoutFolder(l.Name));
    }
    Fill(mainLexicons_, main, mainIndex);
    Fill(userLexicons_, user, userIndex);
    // The lists need only a system, so its dictionaries can still be read when no session opened;
    // the buttons that change them need the session.
    for (QWidget* w : std::initializer_list<QWidget*>{mainLexicons_, userLexicons_}) w->setEnabled(s != nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{addMainLexicon_, addLexicon_, newLexicon_}) w->setEnabled(open);
    removeMainLexicon_->setEnabled(open && !main.empty());
    removeLexicon_->setEnabled(open && !user.empty());
    RefreshWords();
    ready_ = true;
  }
  // Requires an open session and a dictionary whose Id is not negative; otherwise the word
  // controls are disabled and the list stays empty.
  void RefreshWords() {
    words_->clear();
    wordToAdd_->clear();
    TSpellCheckSystem* s = Shown();
    TLexiconRef* l = ShownLexicon();
    const bool there = s && s->SessionOpen && l && l->Id >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{words_, addWord_, wordToAdd_}) w->setEnabled(there);
    deleteWord_->setEnabled(false);
    if (!there) return;
    std::vector<std::string> lines;
    if (ReportEngineError(s->GetLexiconWords(l->Id, lines))) return;
    // Sorted before the conversion to UTF-8, so the order is that of the code page bytes: in ASCII
    // "Zeta" comes before "apple".
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) words_->addItem(QString::fromStdString(CodePageToUtf8(line, s->CodePage())));
    if (words_->count() > 0) words_->setCurrentRow(0);
    deleteWord_->setEnabled(words_->count() > 0);
  }
  // Names are compared without folder and case, so "/a/US.qsc" matches an installed "/b/us.qsc".
  // The search runs from the end, so of several matches the last is shown.
  void AddSystem() {
    const std::string file = AskFile(this, "Add Spellcheck System", SpellCheckFolders().Shipped,
                                     "Spellcheck Systems (*.qsc);;All Files (*)", true);
    if (file.empty()) return;
    TSpellCheckManager& m = GetSpellCheckManager();
    const auto& systems = m.Systems();
    // One of that name installed already (from wherever): shown instead of a second.
    for (size_t i = systems.size(); i-- > 0;)
      if (LowerName(systems[i]->FileName()) == LowerName(file)) {
        shown_ = static_cast<int>(i);
        RefreshAll();
        return;
      }
    m.AddSystem(file);
    // Takes the last entry as the new one, so it relies on the manager appending.
    shown_ = static_cast<int>(m.Systems().size()) - 1;
    RefreshAll();
  }
  // The test of Shown also proves that shown_ is a valid index before the cast. RefreshAll turns
  // the 0 into -1 if no system is left.
  void RemoveSystem() {
    if (!Shown()) return;
    GetSpellCheckManager().RemoveSystem(static_cast<size_t>(shown_));
    shown_ = 0;
    RefreshAll();
  }
  // A dictionary changed: the system's file is saved and its verdicts are made again.
  void Changed(TSpellCheckSystem& s, int mainIndex, int userIndex) {
    s.SaveSystemFile();
    // A new dictionary can make a bad word good and a removed one the reverse, so both caches go.
    // Single words need less: AddWord forgets one misspelling, DeleteWords clears only GoodWords.
    s.GoodWords.clear();
    s.BadWords.clear();
    RefreshAll(mainIndex, userIndex);
  }
  void AddLexicon(bool user) {
    TSpellCheckSystem* s = Shown();
    if (!s) return;
    const std::string kinds = user ? "*.tlx *.dic *.txt" : "*.zlx *.clx *.tlx *.dic *.txt";
    const std::string file = AskFile(this, "Add Dictionary", SpellCheckFolders().Shipped + "Lex/",
                                     "Dictionaries (" + kinds + ");;All Files (*)", !user);
    if (file.empty()) return;
    // A user dictionary named afresh is made.
    const TLexiconKind kind = !user ? TLexiconKind::Fixed
                              : FileSystem().Stat(file) ? TLexiconKind::Editable
                                                        : TLexiconKind::NewUserDictionary;
    s->AddLexicon(file, kind);
    // The new entry is selected as the last of its list, while the other list keeps its row.
    Changed(*s, user ? mainLexicons_->currentRow() : static_cast<int>(s->FixedLexicons.size()) - 1,
            user ? static_cast<int>(s->EditableLexicons.size()) - 1 : userLexicons_->currentRow());
  }
  void RemoveLexicon(bool user) {
    TSpellCheckSystem* s = Shown();
    QListWidget* list = user ? userLexicons_ : mainLexicons_;
    if (!s || list->currentRow() < 0) return;
    s->RemoveLexicon(static_cast<size_t>(list->currentRow()), user);
    Changed(*s, user ? mainLexicons_->currentRow() : 0, user ? 0 : userLexicons_->currentRow());
  }
  // Unlike AddLexicon(true), this passes NewUserDictionary without looking at the disk first, and
  // it starts from a name the system proposes.
  void NewLexicon() {
    TSpellCheckSystem* s = Shown();
    if (!s) return;
    const std::string file = AskFile(this, "Create New User Dictionary", s->MakeNewUserDictionaryName(),
                                     "Dictionaries (*.tlx *.dic *.txt);;All Files (*)", false);
    if (file.empty()) return;
    s->AddLexicon(file, TLexiconKind::NewUserDictionary);
    Changed(*s, mainLexicons_->currentRow(), static_cast<int>(s->EditableLexicons.size()) - 1);
  }
  void AddWord() {
    TSpellCheckSystem* s = Shown();
    TLexiconRef* l = ShownLexicon();
    if (!s || !l) return;
    if (wordToAdd_->text().isEmpty()) {
      wordToAdd_->setFocus();
      ShowInformation("Please specify the word you want added to the dictionary.");
      return;
    }
    // Kept as a copy because RefreshWords clears the edit, and the text is needed afterwards to
    // find the word.
    const QString shown = wordToAdd_->text();
    const std::string word = Utf8ToCodePage(shown.toStdString(), s->CodePage());
    // A word already listed is not added again, only selected below.
    if (words_->findItems(shown, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
      ReportEngineError(s->AddToLexicon(l->Id, spell::kAccept, "", word));
      s->ForgetMisspelling(word);
    }
    RefreshWords();
    // Searched again after the refill, which deleted the former items.
    const auto found = words_->findItems(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
      words_->clearSelection();
      words_->setCurrentItem(found.front());
      words_->scrollToItem(found.front(), QAbstractItemView::PositionAtTop);
    }
  }
  // The list is sorted, so the first match opens the run of words with that prefix: "ca" brings
  // "cabin" to the top before "cat". The selection is left alone.
  void ScrollToWord(const QString& text) {
    if (!ready_ || text.isEmpty()) return;
    for (int i = 0; i < words_->count(); ++i)
      if (words_->item(i)->text().startsWith(text, Qt::CaseSensitive)) {
        words_->scrollToItem(words_->item(i), QAbstractItemView::PositionAtTop);
        return;
      }
  }
  void DeleteWords() {
    TSpellCheckSystem* s = Shown();
    TLexiconRef* l = ShownLexicon();
    if (!s || !l) return;
    if (words_->selectedItems().isEmpty()) {
      words_->setFocus();
      ShowInformation("Please select the words you want deleted from the dictionary.");
      return;
    }
    for (QListWidgetItem* item : words_->selectedItems()) {
      std::string word = item->text().toStdString();
      // A line may show a replacement after the arrow, and only the part before it names the
      // entry: "teh   --->   the" gives "teh". Without an arrow find gives npos and the whole line
      // is kept.
      word = word.substr(0, word.find("   --->   "));
      ReportEngineError(s->DeleteFromLexicon(l->Id, Utf8ToCodePage(word, s->CodePage())));
    }
    // A deleted word may have been accepted only because of this dictionary.
    s->GoodWords.clear();
    RefreshWords();
  }

  // False until the first RefreshAll ends and again during each later one.
  bool ready_ = false;
  // Index into the manager's systems, or -1 when there are none.
  int shown_ = 0;
  QListWidget* systems_;
  QPlainTextEdit* description_;
  QPushButton* addSystem_;
  QPushButton* removeSystem_;
  QListWidget* mainLexicons_;
  QPushButton* addMainLexicon_;
  QPushButton* removeMainLexicon_;
  QListWidget* userLexicons_;
  QPushButton* addLexicon_;
  QPushButton* removeLexicon_;
  QPushButton* newLexicon_;
  QListWidget* words_;
  QPushButton* addWord_;
  QPushButton* deleteWord_;
  QLineEdit* wordToAdd_;
};

}  // namespace

// The parent owns the page; without a parent the caller has to delete it.
QWidget* CreateSpellCheckSystemsPage(QWidget* parent) { return new TSpellCheckSystemsPage(parent); }

// The page is not read, since its edits were made as they happened; the open documents only need
// checking against them.
void ApplySpellCheckSystemsPage(QWidget*) { GetSpellCheckManager().RecheckAllDocuments(); }

void SetSystemsPageFileQuestion(TSystemsPageFileQuestion question) { FileQuestion() = std::move(question); }

}  // namespace tavelmir
