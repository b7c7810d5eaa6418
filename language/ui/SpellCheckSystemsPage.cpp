#include "language/ui/SpellCheckSystemsPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "language/SpellCheckManager.h"
#include "language/SpellCheckSystem.h"
#include "platform/CodePages.h"
#include "platform/SpellEngine.h"

namespace tavelmir {

namespace {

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
    grid->addWidget(new QLabel("Des&cription:", this), 1, 1);
    grid->addWidget(description_, 2, 1);
    userLexicons_ = AddList(grid, "&User dictionaries:", 3, 0);
    userLexicons_->setObjectName("UserLexListBox");
    words_ = AddList(grid, "&Words:", 3, 1);
    words_->setObjectName("WordsListBox");
    words_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* lexButtons = new QHBoxLayout;
    newLexicon_ = new QPushButton("New...", this);
    removeLexicon_ = new QPushButton("Remove", this);
    lexButtons->addWidget(newLexicon_);
    lexButtons->addWidget(removeLexicon_);
    grid->addLayout(lexButtons, 5, 0);
    auto* wordButtons = new QHBoxLayout;
    addWord_ = new QPushButton("Add", this);
    wordToAdd_ = new QLineEdit(this);
    wordToAdd_->setObjectName("WordToAddEdit");
    wordToAdd_->setMaxLength(128);
    deleteWord_ = new QPushButton("Delete", this);
    wordButtons->addWidget(addWord_);
    wordButtons->addWidget(wordToAdd_);
    wordButtons->addWidget(deleteWord_);
    grid->addLayout(wordButtons, 5, 1);
    connect(systems_, &QListWidget::currentRowChanged, this, [this] { ShowSystem(); });
    connect(userLexicons_, &QListWidget::currentRowChanged, this, [this] { ShowWords(); });
    connect(newLexicon_, &QPushButton::clicked, this, [this] { NewLexicon(); });
    connect(removeLexicon_, &QPushButton::clicked, this, [this] { RemoveLexicon(); });
    connect(addWord_, &QPushButton::clicked, this, [this] { AddWord(); });
    connect(deleteWord_, &QPushButton::clicked, this, [this] { DeleteWords(); });
    TSpellCheckManager& m = GetSpellCheckManager();
    for (const auto& s : m.Systems()) {
      if (!s->Loaded) s->Load(false);
      systems_->addItem(QString::fromStdString(s->Loaded ? GetLanguageName(s->Language) : s->FileName()));
    }
    systems_->setCurrentRow(systems_->count() > 0 ? 0 : -1);
  }

 private:
  QListWidget* AddList(QGridLayout* grid, const char* caption, int row, int column) {
    auto* label = new QLabel(caption, this);
    auto* list = new QListWidget(this);
    label->setBuddy(list);
    grid->addWidget(label, row, column);
    grid->addWidget(list, row + 1, column);
    return list;
  }
  TSpellCheckSystem* Shown() {
    const auto& systems = GetSpellCheckManager().Systems();
    const int row = systems_->currentRow();
    return row >= 0 && row < static_cast<int>(systems.size()) ? systems[static_cast<size_t>(row)].get() : nullptr;
  }
  TLexiconRef* ShownLexicon() {
    TSpellCheckSystem* s = Shown();
    const int row = userLexicons_->currentRow();
    return s && row >= 0 && row < static_cast<int>(s->EditableLexicons.size()) ? &s->EditableLexicons[static_cast<size_t>(row)]
                                                                              : nullptr;
  }
  void ShowSystem() {
    TSpellCheckSystem* s = Shown();
    // The stored "||" line breaks, as the text box breaks lines.
    const std::string text = s ? ReplaceAll(s->Description, "||", "\n") : std::string();
    description_->setPlainText(QString::fromStdString(text));
    const QSignalBlocker block(userLexicons_);
    userLexicons_->clear();
    if (s && !s->SessionOpen) s->OpenSession();
    if (s)
      for (const TLexiconRef& l : s->EditableLexicons)
        userLexicons_->addItem(QString::fromStdString(l.Name.substr(l.Name.find_last_of('/') + 1)));
    userLexicons_->setCurrentRow(userLexicons_->count() > 0 ? 0 : -1);
    ShowWords();
  }
  void ShowWords() {
    words_->clear();
    TSpellCheckSystem* s = Shown();
    TLexiconRef* l = ShownLexicon();
    const bool there = s && l && l->Id >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{addWord_, deleteWord_, wordToAdd_, removeLexicon_}) w->setEnabled(there);
    if (!there) return;
    std::vector<std::string> lines;
    if (ReportEngineError(s->GetLexiconWords(l->Id, lines))) return;
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) words_->addItem(QString::fromStdString(CodePageToUtf8(line, s->CodePage())));
  }
  void NewLexicon() {
    TSpellCheckSystem* s = Shown();
    if (!s) return;
    if (s->AddLexicon(s->MakeNewUserDictionaryName(), TLexiconKind::NewUserDictionary) >= 0) s->SaveSystemFile();
    ShowSystem();
    userLexicons_->setCurrentRow(userLexicons_->count() - 1);
  }
  void RemoveLexicon() {
    TSpellCheckSystem* s = Shown();
    if (!s || userLexicons_->currentRow() < 0) return;
    s->RemoveLexicon(static_cast<size_t>(userLexicons_->currentRow()), true);
    s->SaveSystemFile();
    ShowSystem();
  }
  void AddWord() {
    TSpellCheckSystem* s = Shown();
    TLexiconRef* l = ShownLexicon();
    if (!s || !l || wordToAdd_->text().isEmpty()) return;
    const std::string word = Utf8ToCodePage(wordToAdd_->text().toStdString(), s->CodePage());
    ReportEngineError(s->AddToLexicon(l->Id, spell::kAccept, "", word));
    s->ForgetMisspelling(word);
    wordToAdd_->clear();
    ShowWords();
  }
  void DeleteWords() {
    TSpellCheckSystem* s = Shown();
    TLexiconRef* l = ShownLexicon();
    if (!s || !l) return;
    for (QListWidgetItem* item : words_->selectedItems()) {
      std::string word = item->text().toStdString();
      word = word.substr(0, word.find("   --->   "));
      ReportEngineError(s->DeleteFromLexicon(l->Id, Utf8ToCodePage(word, s->CodePage())));
    }
    s->GoodWords.clear();
    ShowWords();
  }

  QListWidget* systems_;
  QPlainTextEdit* description_;
  QListWidget* userLexicons_;
  QListWidget* words_;
  QPushButton* newLexicon_;
  QPushButton* removeLexicon_;
  QPushButton* addWord_;
  QPushButton* deleteWord_;
  QLineEdit* wordToAdd_;
};

}  // namespace

QWidget* CreateSpellCheckSystemsPage(QWidget* parent) { return new TSpellCheckSystemsPage(parent); }

void ApplySpellCheckSystemsPage(QWidget*) { GetSpellCheckManager().RecheckAllDocuments(); }

}  // namespace tavelmir
