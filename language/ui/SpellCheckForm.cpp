/*
 * Shows one spelling problem at a time in a modal dialog and turns the button pressed into an
 * answer for the caller. Show fills the controls from the problem, runs the dialog and gives back
 * saCancel unless it was accepted, in which case the answer is in chosen_. Clicked acts on the
 * problem's spell-check system, its lexicons and ignored words, and leaves requests for the wider
 * pass as flags on the manager. Dictionary text is 8-bit while the widgets hold Unicode, so words
 * are converted between the two. Clicked and RefreshHints return at once when problem_ is null, as
 * it is outside Show.
 */
#include "language/ui/SpellCheckForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/services/MessageBox.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/ui/StringListEditForm.h"
#include "language/AutoCorrectLists.h"
#include "language/SpellCheckSystem.h"
#include "platform/CodePages.h"
#include "platform/SpellEngine.h"

namespace tavelmir {

namespace {

QString ToQt(const std::string& bytes, int32_t codePage) { return QString::fromStdString(CodePageToUtf8(bytes, codePage)); }
std::string FromQt(const QString& text, int32_t codePage) { return Utf8ToCodePage(text.toStdString(), codePage); }

// Both kinds of slash end a folder, and only the last dot starts the extension: "dir/user.dic"
// gives "user", "a.b.dic" gives "a.b".
std::string NameWithoutFolderAndExtension(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Message texts mark a line break with two bars. Four bars in a row give two breaks, which leaves
// an empty line.
std::string Bars(std::string text) {
  for (size_t at = text.find("||"); at != std::string::npos; at = text.find("||")) text.replace(at, 2, "\n");
  return text;
}

std::string Fill(std::string pattern, const std::string& a, const std::string& b = {}) {
  size_t at = pattern.find("%s");
  if (at != std::string::npos) pattern.replace(at, 2, a);
  // The second search starts behind the inserted text, so a word that itself contains "%s" is not
  // filled again. With "cat" put in at 8, it goes on from 11.
  at = pattern.find("%s", at == std::string::npos ? 0 : at + a.size());
  if (at != std::string::npos) pattern.replace(at, 2, b);
  return pattern;
}

// Up and Down in the replacement walk the suggestions.
class TLinkedEdit final : public QLineEdit {
 public:
  TLinkedEdit(QListWidget* list, QWidget* parent) : QLineEdit(parent), list_(list) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int count = list_->count();
    int step = 0;
    if (event->key() == Qt::Key_Up) step = -1;
    else if (event->key() == Qt::Key_Down) step = 1;
    if (step == 0 || count == 0) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    // With no row selected currentRow is -1, so Down gives 0 and Up gives -2, which is raised to
    // 0. At either end the row stays where it is.
    const int row = std::clamp(list_->currentRow() + step, 0, count - 1);
    list_->setCurrentRow(row);
    // The list's own signal sets the text only when the row changes. At the last row, Down changes
    // nothing there, and this line still brings the suggestion back over typed text.
    setText(list_->item(row)->text());
    selectAll();
  }

 private:
  QListWidget* list_;
};

}  // namespace

TSpellCheckForm::TSpellCheckForm(TSpellCheckManager& manager, QWidget* parent) : QDialog(parent), manager_(manager) {
  setObjectName("SpellCheckForm");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* grid = new QGridLayout(this);
  misspelledLabel_ = new QLabel("&Missing from the dictionary:", this);
  misspelled_ = new QLineEdit(this);
  misspelled_->setObjectName("MisspelledWordEdit");
  misspelled_->setReadOnly(true);
  misspelled_->setMaxLength(128);
  misspelledLabel_->setBuddy(misspelled_);
  suggestions_ = new QListWidget(this);
  suggestions_->setObjectName("SuggestionListBox");
  replaceWith_ = new TLinkedEdit(suggestions_, this);
  replaceWith_->setObjectName("ReplaceWithEdit");
  replaceWith_->setMaxLength(128);
  auto* replaceLabel = new QLabel("Suggested &replacement:", this);
  replaceLabel->setBuddy(replaceWith_);
  lexicons_ = new QComboBox(this);
  lexicons_->setObjectName("LexComboBox");
  grid->addWidget(misspelledLabel_, 0, 0);
  grid->addWidget(misspelled_, 1, 0);
  grid->addWidget(replaceLabel, 2, 0);
  grid->addWidget(replaceWith_, 3, 0);
  grid->addWidget(suggestions_, 4, 0, 4, 1);
  grid->addWidget(lexicons_, 8, 0);
  // The captions are indexed by tag, so their order must follow TTag from tChange to tCancel. A
  // new button needs its place in both.
  const char* captions[] = {"&Change", "C&hange All", "&Ignore", "Ignore A&ll", "&Add Document Word to Dictionary",
                            "Add Sugg. R&eplacement to Dictionary", "E&dit...", "A&utocorrect All", "Cancel"};
  auto* column = new QVBoxLayout;
  for (int tag = tChange; tag <= tCancel; ++tag) {
    auto* button = new QPushButton(captions[tag], this);
    // Buttons in a QDialog are auto-default, and a focused one would take over Enter. Turning this
    // off keeps Enter on Change, the default set below.
    button->setAutoDefault(false);
    buttons_[tag] = button;
    column->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, tag] { Clicked(static_cast<TTag>(tag)); });
  }
  buttons_[tChange]->setDefault(true);
  column->addStretch();
  grid->addLayout(column, 0, 1, 9, 1);
  connect(suggestions_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 means nothing is selected any more; the text in the replacement is then left as it
    // is.
    if (row >= 0) replaceWith_->setText(suggestions_->item(row)->text());
  });
  connect(suggestions_, &QListWidget::itemDoubleClicked, this, [this] { Clicked(tChange); });
  connect(replaceWith_, &QLineEdit::textChanged, this, [this] { RefreshHints(); });
  connect(lexicons_, &QComboBox::currentIndexChanged, this, [this] { RefreshHints(); });
}

std::string TSpellCheckForm::Replacement() const {
  return FromQt(replaceWith_->text(), problem_ && problem_->System ? problem_->System->CodePage() : 1252);
}

// Runs the dialog for one problem, whose System must be set since it is dereferenced at once. The
// form can be shown again for the next problem, as each control that depends on the problem is set
// anew here.
TSpellAnswer TSpellCheckForm::Show(TSpellProblem& problem) {
  problem_ = &problem;
  TSpellCheckSystem& system = *problem.System;
  NotifyEvent(ProgramEvent::MisspelledWord);
  const int32_t codePage = system.CodePage();
  setWindowTitle(QString::fromStdString("Spellchecking - " + GetLanguageName(system.Language)));
  misspelledLabel_->setText(problem.Doubled ? "&Doubled words:" : "&Missing from the dictionary:");
  misspelled_->setText(ToQt(problem.Text, codePage));
  {
    // Clearing and selecting would otherwise fire currentRowChanged and put a suggestion in the
    // replacement; its text is set explicitly below instead.
    const QSignalBlocker block(suggestions_);
    suggestions_->clear();
    for (const std::string& s : problem.Suggestions) suggestions_->addItem(ToQt(s, codePage));
    const QString replacement = ToQt(problem.Replacement, codePage);
    // MatchFixedString ignores case, so a replacement "The" selects the suggestion "the", while
    // the edit keeps "The". Without a match no row is selected.
    const auto matches = suggestions_->findItems(replacement, Qt::MatchFixedString);
    suggestions_->setCurrentRow(matches.isEmpty() ? -1 : suggestions_->row(matches.front()));
    replaceWith_->setText(replacement);
  }
  replaceWith_->selectAll();
  // A doubled word is not missing from any dictionary, so there is nothing to add, even when user
  // lexicons exist.
  const bool hasLexicons = !system.EditableLexicons.empty() && !problem.Doubled;
  buttons_[tChangeAll]->setEnabled(!problem.Doubled);
  buttons_[tIgnore]->setEnabled(!problem.SingleWordCheck);
  for (TTag t : {tAddWord, tAddReplacement, tEdit}) buttons_[t]->setEnabled(hasLexicons);
  lexicons_->setEnabled(hasLexicons);
  {
    const QSignalBlocker block(lexicons_);
    lexicons_->clear();
    // Combo rows follow the order of EditableLexicons. The handlers use the row as an index into
    // that vector, so sorting or filtering the names here would send words to the wrong lexicon.
    for (const TLexiconRef& l : system.EditableLexicons)
      lexicons_->addItem(QString::fromStdString(NameWithoutFolderAndExtension(l.Name)));
    // The remembered index may exceed a list that has become shorter: 3 with two lexicons left
    // becomes 1.
    if (lexicons_->count() > 0)
      lexicons_->setCurrentIndex(std::clamp(system.LastUserLexicon, 0, lexicons_->count() - 1));
  }
  replaceWith_->setFocus();
  // The combo was filled with its signals blocked, and an unchanged replacement sends no signal
  // either, so the tooltips are brought up to date here.
  RefreshHints();
  chosen_ = saIgnore;
  const int result = exec();
  // The lexicon picked is remembered for the next problem even after Cancel. Without lexicons the
  // old index stays instead of becoming -1.
  if (!system.EditableLexicons.empty() && lexicons_->currentIndex() >= 0) system.LastUserLexicon = lexicons_->currentIndex();
  problem_ = nullptr;
  if (result != QDialog::Accepted) return saCancel;
  if (chosen_ == saChange) problem.Replacement = Replacement();
  return static_cast<TSpellAnswer>(chosen_);
}

// Carries out a button, or a double click on a suggestion, which counts as Change. Branches that
// close the dialog with an answer set chosen_ before accept, because Show reads it once exec
// returns.
void TSpellCheckForm::Clicked(TTag tag) {
  if (!problem_) return;
  TSpellCheckSystem& system = *problem_->System;
  // Single-word checks can't serve commands that span the document. On Yes the dialog is rejected,
  // so Show returns saCancel, and the manager's flag tells this apart from a plain Cancel. On No
  // the dialog stays open.
  auto fullCheck = [&] {
    if (ShowMessageBox("This function requires spellchecking of the entire document.||||Do you want Tavelmir to start "
                       "spellchecking the whole document?",
                       mkConfirmation, kMsgYesNo) == mrYes) {
      manager_.FullCheckRequested = true;
      reject();
    }
  };
  switch (tag) {
    case tChange: chosen_ = saChange; accept(); break;
    case tChangeAll:
      if (problem_->SingleWordCheck) return fullCheck();
      // A negative id means no lexicon for these pairs exists yet. It is created at first use and
      // reused for later words.
      if (system.ChangeAllLexicon < 0) {
        system.ChangeAllLexicon = system.CreateMemoryLexicon();
        ReportEngineError(system.ChangeAllLexicon);
      }
    {
      // In Windows language ids the low ten bits are the primary language, and 0x0C is French.
      // Both 0x040C and 0x0C0C match, so the word is stored with its ligatures expanded for each
      // French variant.
      const std::string word =
          (system.Language & 0x3FF) == 0x0C ? ExpandLigatures(problem_->Text) : problem_->Text;
      ReportEngineError(system.AddToLexicon(system.ChangeAllLexicon, spell::kReplace, Replacement(), word));
      // The word's cached verdict goes, so the engine names the replacement from now on.
      system.ForgetMisspelling(problem_->Text);
      // The pair also becomes an autocorrect entry for this language, but only when the user's
      // option asks for it.
      if (const TOptions* options = ProgramOptions(); options && options->SplChkrAdds)
        AutoCorrectManager().GetOptions(system.Language).SetReplacement(problem_->Text, Replacement());
    }
      chosen_ = saChange;
      accept();
      break;
    case tIgnore: chosen_ = saIgnore; accept(); break;
    // The word is now accepted throughout, so the other documents are checked again and this
    // occurrence stays unchanged.
    case tIgnoreAll:
      system.IgnoreWord(problem_->Text);
      manager_.RecheckAllDocuments();
      chosen_ = saIgnore;
      accept();
      break;
    case tAddWord:
      system.AddWordToLexicon(problem_->Text, lexicons_->currentIndex());
      manager_.RecheckAllDocuments();
      chosen_ = saIgnore;
      accept();
      break;
    case tAddReplacement:
      // The dialog stays open, with the focus in the empty edit, until there is a word to add.
      if (replaceWith_->text().isEmpty()) {
        replaceWith_->setFocus();
        ShowInformation("Please specify the word you want added to the dictionary.");
        return;
      }
      system.AddWordToLexicon(Replacement(), lexicons_->currentIndex());
      manager_.RecheckAllDocuments();
      // Unlike adding the document's word, this also puts the replacement into the text.
      chosen_ = saChange;
      accept();
      break;
    case tEdit: EditUserDictionary(); break;
    case tAutoCorrectAll:
      if (problem_->SingleWordCheck) return fullCheck();
      // The flag is for the words that follow; saChange settles the current one with the
      // replacement shown.
      manager_.AutoCorrectAll = true;
      chosen_ = saChange;
      accept();
      break;
    case tCancel: reject(); break;
  }
}

// Lets the user edit a sorted UTF-8 copy of the chosen lexicon's words, then applies only the
// differences. Correcting "recieve" to "receive" is one deletion and one addition, and words left
// alone keep their entries untouched. The spelling dialog stays open behind it. Clicked has made
// sure that problem_ is set.
void TSpellCheckForm::EditUserDictionary() {
  TSpellCheckSystem& system = *problem_->System;
  const int index = lexicons_->currentIndex();
  if (index < 0 || index >= static_cast<int>(system.EditableLexicons.size())) return;
  TLexiconRef& lexicon = system.EditableLexicons[static_cast<size_t>(index)];
  const std::string path = ResolveLexiconPath(system.FileName(), lexicon.Name);
  std::vector<TLexiconEntry> entries;
  if (ReportEngineError(SpellEngine().GetLexEntries(system.Session(), lexicon.Id, entries))) return;
  std::vector<std::string> words;
  for (const TLexiconEntry& e : entries) words.push_back(CodePageToUtf8(e.Word, system.CodePage()));
  std::sort(words.begin(), words.end());
  // Without a slash the search gives npos, and adding 1 wraps to 0, so the whole path is the name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (!EditStringList(words, nullptr, "Dictionary \"" + name + "\"", {}, {}, 20000, "&Words:")) return;
  // Only after a good read is the file written, with every entry it held.
  for (const TLexiconEntry& e : entries)
    if (std::find(words.begin(), words.end(), CodePageToUtf8(e.Word, system.CodePage())) == words.end())
      system.DeleteFromLexicon(lexicon.Id, e.Word);
  for (const std::string& w : words) {
    // Words are compared in the lexicon's own bytes here, so one that was there before the edit is
    // not added twice.
    const std::string bytes = Utf8ToCodePage(w, system.CodePage());
    const bool there = std::any_of(entries.begin(), entries.end(), [&](const TLexiconEntry& e) { return e.Word == bytes; });
    if (!there) ReportEngineError(system.AddToLexicon(lexicon.Id, spell::kAccept, "", bytes));
  }
  // Words kept in these sets were judged with the lexicon as it was, so they are emptied before
  // the recheck.
  system.GoodWords.clear();
  system.BadWords.clear();
  manager_.RecheckAllDocuments();
}

// Rebuilds the tooltips that quote the two words, after each change of the replacement or the
// lexicon. The dictionary buttons get an empty text, which removes the tooltip, when no lexicon
// can be used, and adding the replacement also needs one typed in.
void TSpellCheckForm::RefreshHints() {
  if (!problem_) return;
  const std::string word = misspelled_->text().toStdString();
  const std::string replacement = replaceWith_->text().toStdString();
  const bool lexicon = lexicons_->isEnabled() && lexicons_->currentIndex() >= 0;
  auto hint = [&](TTag t, const std::string& text) { buttons_[t]->setToolTip(QString::fromStdString(Bars(text))); };
  hint(tChange, Fill("Replace current document occurence of \"%s\" with \"%s\"", word, replacement));
  hint(tChangeAll, Fill("Replace all document occurences of \"%s\" with \"%s\"", word, replacement));
  hint(tIgnore, Fill("Ignore current document occurence of \"%s\"", word));
  hint(tIgnoreAll, Fill("Ignore all document occurences of \"%s\"", word));
  hint(tAddWord, lexicon ? Fill("Add document word \"%s\" to current user dictionary", word) : "");
  hint(tAddReplacement, lexicon && !replacement.empty()
                            ? Fill("Suggested replacement \"%s\"||is added to the current user dictionary||and "
                                   "substitutes for the document word",
                                   replacement)
                            : "");
  hint(tAutoCorrectAll, "Automates all further spelling corrections to the current document.||No user intervention");
}

}  // namespace tavelmir
