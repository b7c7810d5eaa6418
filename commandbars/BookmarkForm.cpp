/*
 * Shows a document's bookmarks in a modal dialog, either to manage them or, as a chooser, to pick
 * one name. The list mirrors the document's own bookmark index, which is rebuilt in the chosen
 * order on each refill, so a list row is also an index into Names(). A typed name goes through a
 * name check and then Refuse, which tells the user what is wrong, before an edit is run or a
 * choice accepted. Edits go through the document's edit operations, those after the first change
 * linked to it. While filling_ is set, changes the code makes to the widgets are not taken for the
 * user's.
 */
#include "commandbars/BookmarkForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "commandbars/core/BookmarkNames.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/OperationManager.h"
#include "editing/fields/FieldOperations.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/ui/StringListEditForm.h"
#include "platform/CodePages.h"

namespace tavelmir {
namespace {

constexpr int32_t kNameCodePage = 1252;

// Names are code page 1252 bytes in the document and the edit arguments, and Unicode in the
// widgets. Each crossing goes through this pair, so compare and look up names on one side of it.
std::string Bytes(const QString& text) { return Utf8ToCodePage(text.toStdString(), kNameCodePage, '_'); }
QString Shown(const std::string& bytes) { return QString::fromStdString(CodePageToUtf8(bytes, kNameCodePage)); }

// With no program options the order is by name.
bool SortsByLocation() {
  const TOptions* options = ProgramOptions();
  return options && options->Internal.BkmkSort == 1;
}

// The list as the option orders it: by location, or by name.
void RebuildIndex(TDocument& document) {
  // Changing the sort order touches no field, so the index is marked stale here before it is
  // rebuilt. This reorders the document's own index, not a copy held by the dialog.
  document.SetSwitch(TDocSwitch::FieldIndexStale, true);
  if (SortsByLocation()) document.RebuildFieldIndexInDocumentOrder();
  else document.RebuildFieldIndex();
}

}  // namespace

// Creates the buttons of both modes; FillList hides those the mode does not use. The widgets are
// children of the form, which deletes them.
TBookmarkForm::TBookmarkForm(TDocument& document, bool chooser, QWidget* parent)
    : TTavelmirForm(parent), document_(document), chooser_(chooser) {
  setObjectName("BookmarkForm");
  setWindowTitle(tr("Bookmarks"));
  if (!chooser_) SetHelpTopic(8100);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* nameLabel = new QLabel(tr("Bookmark &name:"), this);
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName("NameEdit");
  nameLabel->setBuddy(NameEdit);
  NameList = new QListWidget(this);
  NameList->setObjectName("NameLstBx");
  left->addWidget(nameLabel);
  left->addWidget(NameEdit);
  left->addWidget(NameList);
  auto* sortRow = new QHBoxLayout;
  sortRow->addWidget(new QLabel(tr("Sort by:"), this));
  SortByName = new QRadioButton(tr("Na&me"), this);
  SortByLocation = new QRadioButton(tr("&Location"), this);
  sortRow->addWidget(SortByName);
  sortRow->addWidget(SortByLocation);
  left->addLayout(sortRow);
  layout->addLayout(left);
  auto* buttons = new QVBoxLayout;
  AddBtn = new QPushButton(tr("&Add"), this);
  RenameBtn = new QPushButton(tr("&Rename..."), this);
  DelBtn = new QPushButton(tr("&Delete"), this);
  CloseBtn = new QPushButton(tr("Close"), this);
  ChooseBtn = new QPushButton(tr("OK"), this);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  for (QPushButton* b : {AddBtn, RenameBtn, DelBtn, CloseBtn, ChooseBtn, CancelBtn}) {
    // In a dialog a push button is otherwise auto-default, and Enter would press whichever one has
    // the focus, Delete included. This way Enter goes to the one default button set below.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);
  (chooser_ ? ChooseBtn : AddBtn)->setDefault(true);

  // Wraps a handler so that it runs inside GuardEntry. The handler is captured by value because
  // the connection outlives the argument.
  const auto guard = [](auto&& f) { return [f] { GuardEntry([&] { f(); }); }; };
  connect(AddBtn, &QPushButton::clicked, this, guard([this] { Add(); }));
  connect(RenameBtn, &QPushButton::clicked, this, guard([this] { Rename(); }));
  connect(DelBtn, &QPushButton::clicked, this, guard([this] { Delete(); }));
  connect(ChooseBtn, &QPushButton::clicked, this, guard([this] { Choose(); }));
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(NameEdit, &QLineEdit::textChanged, this, guard([this] { NameChanged(); }));
  // Picking a row puts its name into the edit field, which in turn runs NameChanged. The empty
  // text that comes when no row is current must not wipe what was typed.
  connect(NameList, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    if (!filling_ && !text.isEmpty()) NameEdit->setText(text);
  });
  connect(NameList, &QListWidget::itemDoubleClicked, this, guard([this] {
    if (chooser_) return Choose();
    if (!NameList->currentItem()) return;
    NameEdit->setText(NameList->currentItem()->text());
    GoToBookmark(document_, Bytes(NameList->currentItem()->text()), false);
    accept();
  }));
  for (QRadioButton* radio : {SortByName, SortByLocation})
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      // One switch toggles both radio buttons; reacting to the one turned on sorts once.
      if (on && !filling_) GuardEntry([&] { SortChanged(); });
    });
  NameEdit->installEventFilter(this);

  // Without the flag, this first check would run SortChanged, writing the option back and filling
  // the list before its time.
  filling_ = true;
  (SortsByLocation() ? SortByLocation : SortByName)->setChecked(true);
  filling_ = false;
  FillList();
  if (!chooser_) {
    const std::string suggested = SuggestBookmarkName(document_, document_.Selection);
    // Set again because FillList leaves the flag cleared. The suggestion then does not scroll the
    // list.
    filling_ = true;
    NameEdit->setText(Shown(suggested));
    filling_ = false;
  }
}

// Returns a copy in index order, so it matches the list rows until the next rebuild.
std::vector<std::string> TBookmarkForm::Names() const {
  std::vector<std::string> names;
  for (const TBookmarkEntry& entry : document_.BookmarkNames()) names.push_back(entry.Name);
  return names;
}

// Refills from the document and selects the first row, leaving the typed text alone because
// filling_ blocks the copy into the edit field. It clears the flag at the end whatever it was
// before, so a caller needing it must set it again.
void TBookmarkForm::FillList() {
  filling_ = true;
  RebuildIndex(document_);
  NameList->clear();
  for (const std::string& name : Names()) NameList->addItem(Shown(name));
  if (NameList->count() > 0) NameList->setCurrentRow(0);
  const bool any = NameList->count() > 0;
  if (chooser_) {
    for (QPushButton* b : {AddBtn, RenameBtn, DelBtn, CloseBtn}) b->hide();
    ChooseBtn->setEnabled(any);
  } else {
    RenameBtn->setEnabled(any);
    DelBtn->setEnabled(any);
    ChooseBtn->hide();
    CancelBtn->hide();
  }
  filling_ = false;
}

void TBookmarkForm::NameChanged() {
  if (filling_) return;
  // The first name beginning with the typed text goes to the top; the selection stays.
  const QString typed = NameEdit->text();
  // The case of letters is ignored: "ch" finds "Chapter1". An empty text matches the first name
  // and so scrolls to the top.
  for (int i = 0; i < NameList->count(); ++i)
    if (NameList->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
      NameList->scrollToItem(NameList->item(i), QAbstractItemView::PositionAtTop);
      break;
    }
}

bool TBookmarkForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NameEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      // Up and Down in the edit field move the list selection, which brings the name into the
      // field. With no current row (-1), Down gives row 0. At either end nothing moves, but the
      // key is still consumed.
      const int row = NameList->currentRow() + (key == Qt::Key_Up ? -1 : 1);
      if (row >= 0 && row < NameList->count()) NameList->setCurrentRow(row);
      return true;
    }
  }
  return TTavelmirForm::eventFilter(watched, event);
}

void TBookmarkForm::SortChanged() {
  // The option has to be written before FillList, which reads it to order the index. NameChanged
  // then scrolls back to the typed name, since the refill went to the first row.
  if (TOptions* options = ProgramOptions()) options->Internal.BkmkSort = SortByLocation->isChecked() ? 1 : 0;
  FillList();
  NameChanged();
}

// Returns true when the caller has to stop. For a name already taken, the row holding it is
// selected, so Existing must be an index into the list as shown.
bool TBookmarkForm::Refuse(const TBookmarkNameCheck& check) {
  if (check.Ok()) return false;
  const std::string message = BookmarkNameMessage(check);
  if (check.Fault == TBookmarkNameFault::Exists && check.Existing >= 0) NameList->setCurrentRow(check.Existing);
  if (check.Fault == TBookmarkNameFault::Empty) ShowInformation(message);
  else ShowWarning(message);
  NameEdit->setFocus();
  return true;
}

// Every change after the first joins the one before it: one Undo takes back the opening's changes.
void TBookmarkForm::Changed() { ++changes_; }

void TBookmarkForm::Add() {
  const TBookmarkNameCheck check = CheckNewBookmarkName(Bytes(NameEdit->text()), Names());
  filling_ = true;
  // The name as the check returned it is shown even if it is then refused, so the user sees what
  // was judged.
  NameEdit->setText(Shown(check.Name));
  filling_ = false;
  if (Refuse(check)) return;
  TEditArgs args;
  args.Text1 = check.Name;
  // Changed is not called afterwards, as the dialog closes here and no later edit needs to join
  // this one.
  if (changes_ > 0) RunLinkedEdit(document_, eoInsertBookmark, args, caption::kFormatBookmarks);
  else ExecuteEdit(document_, eoInsertBookmark, args);
  accept();
}

void TBookmarkForm::Rename() {
  const int row = NameList->currentRow();
  if (row < 0) return;
  const std::vector<std::string> names = Names();
  const std::string old = names[static_cast<size_t>(row)];
  std::string typed = Shown(old).toStdString();
  const auto valid = [&](const std::string& text) {
    return !Refuse(CheckRenamedBookmarkName(Bytes(QString::fromStdString(text)), names, row));
  };
  // AskNewName, when set, takes the place of the prompt. It does not get the check passed in as
  // EditString does, so valid is run on its answer here.
  const bool ok = AskNewName ? AskNewName(typed) && valid(typed) : EditString(typed, "Rename bookmark", valid);
  if (!ok) return;
  const std::string name = Bytes(QString::fromStdString(typed));
  const std::string renamed = ReplaceInvalidBookmarkChars(name);
  TField* field = nullptr;
  // Searches from the end, so among names that compare equal the last entry is taken. If none
  // matches or its handle no longer resolves, nothing is edited.
  for (auto it = document_.BookmarkNames().rbegin(); it != document_.BookmarkNames().rend(); ++it)
    if (CompareTextLocale(it->Name, old) == 0) {
      field = ResolveHandle<TField>(it->Bookmark);
      break;
    }
  if (!field) return;
  TEditArgs args;
  args.Field = field;
  args.Text1 = renamed;
  if (changes_ > 0) {
    RunLinkedEdit(document_, eoEditField, args, caption::kFormatBookmarks);
  } else {
    // A linked edit is given its caption as an argument; the first, plain one takes it from this
    // field, which must be set before the edit runs.
    document_.PendingOperationName = caption::kFormatBookmarks;
    ExecuteEdit(document_, eoEditField, args);
  }
  Changed();
  FillList();
  // The refill selected the first row and the new name may have sorted elsewhere, so the renamed
  // entry is looked up and selected again.
  const QList<QListWidgetItem*> found = NameList->findItems(Shown(renamed), Qt::MatchFixedString);
  if (!found.isEmpty()) NameList->setCurrentItem(found.first());
}

void TBookmarkForm::Delete() {
  if (!NameList->currentItem()) return;
  TEditArgs args;
  // Deletes the row selected in the list, whatever the edit field says. The dialog stays open for
  // further changes.
  args.Text1 = Bytes(NameList->currentItem()->text());
  if (changes_ > 0) RunLinkedEdit(document_, eoDeleteBookmark, args, caption::kFormatBookmarks);
  else ExecuteEdit(document_, eoDeleteBookmark, args);
  Changed();
  FillList();
}

void TBookmarkForm::Choose() {
  const TBookmarkNameCheck check = CheckChosenBookmarkName(Bytes(NameEdit->text()), Names());
  if (Refuse(check)) return;
  // Existing is a usable index just because Refuse let the check pass. The result is the name as
  // stored in the document, not as typed.
  chosen_ = Names()[static_cast<size_t>(check.Existing)];
  accept();
}

// In chooser mode name is written on OK and left as it was on Cancel. Otherwise true means the
// dialog ended by adding or going to a bookmark; Close gives false even after renames and
// deletions, so the hyperlink edit runs whatever the result.
bool ShowBookmarksDialog(TDocument& document, bool chooser, std::string& name, QWidget* parent) {
  TBookmarkForm form(document, chooser, parent);
  const bool ok = form.exec() == QDialog::Accepted;
  if (chooser) {
    if (ok) name = form.ChosenName();
  } else {
    // Hyperlinks to removed bookmarks stop working.
    ExecuteEdit(document, eoDeactivateBrokenHyperlinks);
  }
  return ok;
}

}  // namespace tavelmir
