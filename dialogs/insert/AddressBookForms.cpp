/*
 * Builds and runs three Qt forms: a manager of address book files in one folder, an editor of one
 * book that doubles as a chooser of addresses, and an editor of a single address. The forms share
 * the TProgramAddressBookWindows object, which supplies the folder and services and opens the
 * nested dialogs. Lists are rebuilt from the folder or from the entries in memory after each
 * change, and row numbers then serve as indexes into the matching vector, so the two must be kept
 * in step. An empty list shows one disabled placeholder row, and the enabled state is what tells
 * it from real data. The book and address editors write no book file themselves; their results are
 * read through accessors.
 */
#include "dialogs/insert/AddressBookForms.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "commandbars/core/ClipLibPanelRules.h"
#include "dialogs/insert/ProgramAddressBookWindows.h"
#include "formats/files/BackupCopies.h"
#include "foundation/EntryGuard.h"
#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/settings/Options.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/UiTexts.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace tavelmir {

namespace {

// DeleteBtnClick of the book editor uses this number twice, to fetch the question's text and to
// identify the message to the box.
constexpr int kDeleteAddressesMessage = 21;
constexpr int32_t kManagerHelpTopic = 36500;
const char* const kDeleteBookQuestion = "Are you sure that you want to delete the selected Address Book?";
const char* const kNoOtherBook = "Sorry but no other address book is available.";
const char* const kMultiSelectHint =
    "Hold Ctrl then click addresses to make multiple selections. Press Ctrl+A to select all addresses.";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The read-only views take the button face's colour.
void MakeReadOnlyView(QWidget& view) {
  // Works on a copy of the view's own palette, so the other colours stay as they were and only the
  // background changes.
  QPalette palette = view.palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  view.setPalette(palette);
}

// Editor lines (LF) from CR LF and back.
QString ToEditorText(const std::string& address) { return Q(ReplaceAll(address, "\r\n", "\n")); }
// The editor hands out bare LF line ends, so no CR LF pair reaches this replacement and gets a
// second CR.
std::string FromEditorText(const QString& text) { return ReplaceAll(text.toStdString(), "\n", "\r\n"); }

// The size is settled first because the position depends on it. A 400 x 300 form on a free area of
// 1920 x 1040 at the origin has the centre (959, 519) and goes to (759, 369). Without a screen the
// form is sized but not moved.
void CenterOnScreen(QWidget& form) {
  form.adjustSize();
  if (const QScreen* screen = form.screen()) {
    const QRect area = screen->availableGeometry();
    form.move(area.center() - QPoint(form.width() / 2, form.height() / 2));
  }
}

// Fills the list in the order of `books`, so a combo index is also an index into that vector.
// Without books it holds one disabled placeholder at index 0, which callers must not use as an
// index.
void FillBookList(QComboBox& list, const std::vector<std::string>& books, const std::string& select) {
  list.clear();
  for (const std::string& book : books) list.addItem(Q(AddressBookName(book)), Q(book));
  if (books.empty()) {
    list.addItem(QObject::tr(kNoAddressBooks));
    list.setEnabled(false);
    return;
  }
  list.setEnabled(true);
  // The same file, else a book of the same name (the folder may have moved).
  auto at = std::find(books.begin(), books.end(), select);
  // The name comparison runs only when the exact path was not found and a book was asked for; an
  // empty `select` goes straight to the first book.
  if (at == books.end() && !select.empty())
    at = std::find_if(books.begin(), books.end(),
                      [&](const std::string& book) { return AddressBookName(book) == AddressBookName(select); });
  // When neither search finds a book, the first one is selected, so an enabled list has a current
  // book.
  list.setCurrentIndex(at == books.end() ? 0 : static_cast<int>(at - books.begin()));
}

// "Address Book:" and its drop-down list, hidden as one where there is no choice.
QWidget* MakeBookPanel(QWidget& form, QComboBox*& list) {
  // Label and list are children of the panel, so showing or hiding the panel covers both. The list
  // is handed back through the reference because the form fills and reads it directly.
  auto* panel = new QWidget(&form);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QObject::tr("Address &Book:"), panel);
  list = new QComboBox(panel);
  list->setMinimumWidth(220);
  label->setBuddy(list);
  row->addWidget(label);
  row->addWidget(list, 1);
  return panel;
}

}  // namespace

// --- the manager ---

TManageAddrBookFrm::TManageAddrBookFrm(TProgramAddressBookWindows& windows, QWidget* parent)
    : TTavelmirForm(parent), windows_(windows) {
  setWindowTitle(tr("Address Books"));
  SetHelpTopic(kManagerHelpTopic);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Address Book &folder:"), this), 0, 0, 1, 2);
  FldrEdt = new QLineEdit(this);
  FldrEdt->setReadOnly(true);
  MakeReadOnlyView(*FldrEdt);
  BrowseBtn = new QPushButton(tr("Bro&wse..."), this);
  grid->addWidget(FldrEdt, 1, 0);
  grid->addWidget(BrowseBtn, 1, 1);
  auto* booksLabel = new QLabel(tr("Available Address &Books:"), this);
  grid->addWidget(booksLabel, 2, 0, 1, 2);
  AvailLstBx = new QListWidget(this);
  AvailLstBx->setMinimumSize(260, 160);
  booksLabel->setBuddy(AvailLstBx);
  grid->addWidget(AvailLstBx, 3, 0);
  auto* buttons = new QVBoxLayout;
  NewBtn = new QPushButton(tr("&New..."), this);
  EditBtn = new QPushButton(tr("&Edit..."), this);
  DeleteBtn = new QPushButton(tr("&Delete"), this);
  CloseBtn = new QPushButton(tr("Close"), this);
  for (QPushButton* b : {NewBtn, EditBtn, DeleteBtn}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(CloseBtn);
  grid->addLayout(buttons, 3, 1);
  BindLabelMnemonics(*this);
  connect(BrowseBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { BrowseBtnClick(); }); });
  connect(NewBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { NewBtnClick(); }); });
  connect(EditBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { EditBtnClick(); }); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DeleteBtnClick(); }); });
  connect(AvailLstBx, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { EditBtnClick(); }); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    SetModalResult(kModalCancel);
    CloseWithModalResult();
  });
  // Comes after all widgets exist, since Refresh writes to the folder field, the list and the Edit
  // and Delete buttons.
  Refresh();
  AvailLstBx->setFocus();
  CenterOnScreen(*this);
}

// Asks for an item that is current, selected and in an enabled list. A current row can remain
// after clearSelection, and callers rely on that call making this return "". The full path comes
// from the item's user data, as the visible text is only the book's name.
std::string TManageAddrBookFrm::SelectedBook() const {
  const QListWidgetItem* item = AvailLstBx->currentItem();
  return item && AvailLstBx->isEnabled() && item->isSelected() ? item->data(Qt::UserRole).toString().toStdString()
                                                               : std::string();
}

void TManageAddrBookFrm::Refresh(const std::string& select) {
  const std::string folder = windows_.Folder();
  FldrEdt->setText(Q(folder));
  ShowFolderHint();
  if (!folder.empty()) CreatePrivateFolders(folder);
  // The selection must be read before the list is cleared below. It takes precedence over
  // `select`, so a caller who wants `select` to count clears the selection first, as NewBtnClick
  // does.
  const std::string selected = SelectedBook();
  const std::string keep = selected.empty() ? select : selected;
  const std::vector<std::string> books = ListAddressBooks(folder);
  AvailLstBx->clear();
  if (books.empty()) {
    AvailLstBx->addItem(tr(kNoAddressBooks));
    AvailLstBx->setCurrentRow(-1);
    AvailLstBx->clearSelection();
  } else {
    // Row 0 stands when no book matches `keep`, for instance after the folder was changed or the
    // book was deleted.
    int row = 0;
    for (size_t i = 0; i < books.size(); ++i) {
      auto* item = new QListWidgetItem(Q(AddressBookName(books[i])), AvailLstBx);
      item->setData(Qt::UserRole, Q(books[i]));
      if (books[i] == keep) row = static_cast<int>(i);
    }
    AvailLstBx->setCurrentRow(row);
  }
  // Disabling the list makes SelectedBook return "" for the placeholder, which in turn makes Edit
  // and Delete do nothing.
  AvailLstBx->setEnabled(!books.empty());
  EditBtn->setEnabled(!books.empty());
  DeleteBtn->setEnabled(!books.empty());
}

// Asks for a folder until one is accepted, then offers to take the old folder's files along, and
// only then switches. Cancelling at either question leaves the folder as it was.
void TManageAddrBookFrm::BrowseBtnClick() {
  TAddressBookServices& services = windows_.Services();
  if (!services.BrowseFolder) return;
  const std::string current = windows_.Folder();
  std::string chosen;
  for (;;) {
    chosen = services.BrowseFolder(this, "Choose a folder for your Address Books:", current);
    // The chosen path gets its trailing separator before the comparison, so picking the current
    // folder again counts as no change.
    if (chosen.empty() || IncludeTrailingSeparator(chosen) == current) return;
    const std::string refusal = RefuseAddressBookFolder(chosen);
    if (refusal.empty()) break;
    ShowInformation(refusal);
  }
  chosen = IncludeTrailingSeparator(chosen);
  // With no current folder, or an empty one, there is nothing to transfer and the question is
  // skipped.
  if (!current.empty() && !IsFolderEmpty(current)) {
    TFolderFilesAnswer answer;
    if (services.FolderQuestion) answer = services.FolderQuestion->Ask(current, chosen);
    if (answer.Choice == TFolderFilesChoice::Cancel) return;
    // A choice other than Cancel, Copy or Move transfers nothing and goes on to the switch.
    if (answer.Choice == TFolderFilesChoice::Copy || answer.Choice == TFolderFilesChoice::Move) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      std::string report;
      TransferAddressBookFolder(current, chosen, answer.Choice == TFolderFilesChoice::Move, answer.Overwrite, report);
      // The normal cursor returns before a report is shown, so the message box does not appear
      // under the wait cursor.
      QApplication::restoreOverrideCursor();
      if (!report.empty()) ShowError(report);
    }
  }
  windows_.SetFolder(chosen);
  Refresh();
}

// Asks for a file name until one is accepted or the dialog is cancelled, writes an empty book
// there and selects it in the list.
void TManageAddrBookFrm::NewBtnClick() {
  TAddressBookServices& services = windows_.Services();
  const std::string folder = windows_.Folder();
  if (!services.AskNewBookFile || folder.empty()) return;
  CreatePrivateFolders(folder);
  PushCurrentFolder();
  // The destructor restores the current folder on each way out of the loop, including an
  // exception, so the push above stays balanced.
  struct TRestore {
    ~TRestore() { PopCurrentFolder(); }
  } restore;
  std::string proposed = ProposedAddressBookFile(folder);
  for (;;) {
    std::string chosen = services.AskNewBookFile(this, proposed);
    if (chosen.empty()) return;
    // Keeps the name as typed to see whether WithBookExtension changed it. If it did, the file
    // dialog's own overwrite question concerned another file and has to be asked again here.
    const std::string typed = chosen;
    chosen = WithBookExtension(chosen);
    const std::string refusal = RefuseNewAddressBookFile(folder, chosen);
    // The dialog asked about the name typed, not about the book it became.
    if (refusal.empty() && chosen != typed && FileExists(chosen) &&
        ShowMessageBox("\"" + chosen + "\" already exists.||Do you want to replace it?", mkConfirmation, kMsgYesNo) !=
            mrYes)
      return;
    if (refusal.empty()) {
      if (!SaveAddressBook(chosen, {})) {
        ShowError("The Address Book \"" + chosen + "\" could not be written.");
        return;
      }
      // Without this the previously selected book would win over `chosen` in Refresh, and the new
      // book would not be the one selected.
      AvailLstBx->clearSelection();
      Refresh(chosen);
      return;
    }
    ShowInformation(refusal);
    // The refused name is proposed again, so the user can correct it instead of starting over.
    proposed = chosen;
  }
}

void TManageAddrBookFrm::EditBtnClick() {
  const std::string book = SelectedBook();
  if (book.empty()) return;
  windows_.EditAddressBook(book, this);
  Refresh();
}

// Removes the selected book's file after a confirmation. A failed removal is reported and the list
// is still read again, so it shows what is really in the folder.
void TManageAddrBookFrm::DeleteBtnClick() {
  const std::string book = SelectedBook();
  if (book.empty()) return;
  if (ShowMessageBox(kDeleteBookQuestion, mkConfirmation, kMsgYesNo) != mrYes) return;
  // Remembered before the rebuild so that the selection can stay in place.
  const int row = AvailLstBx->currentRow();
  try {
    FileSystem().Remove(book);
  } catch (const EError& e) {
    ShowError(e.what());
  }
  AvailLstBx->clearSelection();
  Refresh();
  // Selects the book that moved into the deleted one's row, or the new last one: deleting row 2 of
  // three books leaves two, and min(2, 1) gives row 1. The enabled check keeps the placeholder
  // from being selected when no book is left.
  if (AvailLstBx->isEnabled()) AvailLstBx->setCurrentRow(std::min(row, AvailLstBx->count() - 1));
}

// The whole path as the hint when the field cannot show it.
void TManageAddrBookFrm::ShowFolderHint() {
  // Measures the path in the field's own font against the width available. A path that fits gets a
  // null string, which removes an earlier hint.
  const QString folder = FldrEdt->text();
  const int room = FldrEdt->contentsRect().width() - 8;
  FldrEdt->setToolTip(QFontMetrics(FldrEdt->font()).horizontalAdvance(folder) > room ? folder : QString());
}

bool TManageAddrBookFrm::event(QEvent* e) {
  // Books may have come or gone while another program was active.
  if (e->type() == QEvent::WindowActivate) GuardEntry([&] { Refresh(); });
  // The room for the path depends on the field's width, which changes on resizing and may be
  // settled only when the form is shown.
  if (e->type() == QEvent::Resize || e->type() == QEvent::Show) GuardEntry([&] { ShowFolderHint(); });
  return TTavelmirForm::event(e);
}

// --- the editor and chooser ---

TEditAddrBookFrm::TEditAddrBookFrm(TProgramAddressBookWindows& windows, const std::string& bookFile, bool multiSelect,
                                   bool chooseMode, const std::string& excludedBook, QWidget* parent)
    : TStandardDialogForm(parent),
      windows_(windows),
      multiSelect_(multiSelect),
      chooseMode_(chooseMode),
      currentBook_(bookFile),
      excludedBook_(excludedBook) {
  // Caption 0 takes the name of the edited book, 1 is for choosing one address and 2 for choosing
  // several.
  if (chooseMode)
    setWindowTitle(tr(AddressBookCaptions[multiSelect ? 2 : 1]));
  else
    setWindowTitle(Q(FormatWithText(AddressBookCaptions[0], AddressBookName(bookFile))));
  auto* layout = new QVBoxLayout(this);
  BookPanel = MakeBookPanel(*this, BookCmbBx);
  layout->addWidget(BookPanel);
  auto* grid = new QGridLayout;
  auto* listLabel = new QLabel(tr("&Addresses:"), this);
  AddrLstBx = new QListWidget(this);
  AddrLstBx->setMinimumSize(220, 180);
  AddrLstBx->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  listLabel->setBuddy(AddrLstBx);
  auto* viewLabel = new QLabel(tr("&Selected Address:"), this);
  AddrMemo = new QPlainTextEdit(this);
  AddrMemo->setReadOnly(true);
  AddrMemo->setFont(QFont("Arial"));
  AddrMemo->setMinimumSize(220, chooseMode ? 180 : 100);
  MakeReadOnlyView(*AddrMemo);
  viewLabel->setBuddy(AddrMemo);
  grid->addWidget(listLabel, 0, 0);
  grid->addWidget(AddrLstBx, 1, 0, 2, 1);
  grid->addWidget(viewLabel, 0, 1);
  grid->addWidget(AddrMemo, 1, 1);
  auto* actions = new QGridLayout;
  NewBtn = new QPushButton(tr("&New..."), this);
  ModifyBtn = new QPushButton(tr("&Modify..."), this);
  DeleteBtn = new QPushButton(tr("&Delete"), this);
  ImportBtn = new QPushButton(tr("&Import Addresses..."), this);
  actions->addWidget(NewBtn, 0, 0);
  actions->addWidget(ModifyBtn, 0, 1);
  actions->addWidget(DeleteBtn, 1, 0);
  actions->addWidget(ImportBtn, 1, 1);
  grid->addLayout(actions, 2, 1);
  layout->addLayout(grid);
  HintLbl = new QLabel(tr(kMultiSelectHint), this);
  HintLbl->setWordWrap(true);
  layout->addWidget(HintLbl);
  ManageBtn = new QPushButton(tr("&Manage Address Books..."), this);
  auto* manageRow = new QHBoxLayout;
  manageRow->addWidget(ManageBtn);
  manageRow->addStretch();
  layout->addLayout(manageRow);
  layout->addSpacing(40);  // the button row
  BindLabelMnemonics(*this);

  // The two modes share one layout. Edit mode shows the buttons that change the entries, and
  // choose mode shows the book list in their place.
  for (QPushButton* b : {NewBtn, ModifyBtn, DeleteBtn, ImportBtn}) b->setVisible(!chooseMode);
  BookPanel->setVisible(chooseMode);
  HintLbl->setVisible(multiSelect);
  // Hidden while the manager is already open, so this form does not open it a second time.
  ManageBtn->setVisible(!windows_.ManagerOpen());
  connect(NewBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { NewBtnClick(); }); });
  connect(ModifyBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ModifyBtnClick(); }); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DeleteBtnClick(); }); });
  connect(ImportBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ImportBtnClick(); }); });
  connect(ManageBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ManageBtnClick(); }); });
  // A double click does not pass through the Modify button, so ModifyBtnClick itself checks
  // whether modifying is allowed.
  connect(AddrLstBx, &QListWidget::itemDoubleClicked, this, [this] {
    GuardEntry([&] {
      if (chooseMode_)
        DlgButtonClick(AddrLstBx);
      else
        ModifyBtnClick();
    });
  });
  connect(AddrLstBx, &QListWidget::itemSelectionChanged, this, [this] { GuardEntry([&] { ShowFocusedAddress(); }); });
  // Both signals are needed in a multiple selection: the focus can move without changing the
  // selection, and the selection can change without moving the focus.
  connect(AddrLstBx, &QListWidget::currentRowChanged, this, [this] { GuardEntry([&] { ShowFocusedAddress(); }); });
  connect(BookCmbBx, &QComboBox::activated, this, [this](int index) { GuardEntry([&] { BookChosen(index); }); });

  // Must follow the creation of the widgets, because filling the list also sets the state of the
  // buttons and the address view.
  FillBooks();
  if (chooseMode) {
    AddrMemo->setMinimumHeight(AddrLstBx->minimumHeight());
    // Starts on the address last used. If this book has no such title, SelectAlone does nothing
    // and the first entry stays selected.
    if (const TEnvelopeOptions* options = windows_.Services().Options) SelectAlone(options->LastAddr);
  }
  CenterOnScreen(*this);
}

// Reads the folder and loads the current book from its file, which replaces the entries in memory.
// After editing has begun this would drop unsaved changes, so ManageBtnClick calls it in choose
// mode only.
void TEditAddrBookFrm::FillBooks() {
  books_.clear();
  for (const std::string& book : ListAddressBooks(windows_.Folder()))
    if (book != excludedBook_) books_.push_back(book);
  FillBookList(*BookCmbBx, books_, currentBook_);
  // The combo box may have fallen back to a book of the same name or to the first one, so choose
  // mode takes over its result. Edit mode keeps the book it was opened for. The emptiness check
  // comes first because the placeholder also has index 0.
  if (chooseMode_) currentBook_ = books_.empty() ? std::string() : books_[BookCmbBx->currentIndex()];
  addresses_ = currentBook_.empty() ? std::vector<TEnvAddress>{} : LoadAddressBook(currentBook_);
  AddrLstBx->clear();
  RefreshAddresses();
}

void TEditAddrBookFrm::BookChosen(int index) {
  // Choosing the current book again changes nothing, so its selection is kept. The range check
  // also covers the placeholder, as `books_` is then empty.
  if (index < 0 || index >= static_cast<int>(books_.size()) || books_[index] == currentBook_) return;
  currentBook_ = books_[index];
  addresses_ = LoadAddressBook(currentBook_);
  AddrLstBx->clear();
  RefreshAddresses();
}

int TEditAddrBookFrm::SelectedCount() const { return static_cast<int>(AddrLstBx->selectedItems().size()); }

// Rebuilds the list from `addresses_` and sets the buttons to match. Each caller clears the list
// first, so five entries meet a count of 0, `sameCount` is false and the first entry is selected;
// a caller wanting another selection sets it afterwards.
void TEditAddrBookFrm::RefreshAddresses() {
  const bool any = !addresses_.empty();
  // The enabled check is needed because the placeholder is a row too: after the first address is
  // added, its count of 1 would pass for one old entry.
  const bool sameCount = AddrLstBx->isEnabled() && AddrLstBx->count() == static_cast<int>(addresses_.size());
  std::vector<bool> selected;
  if (sameCount)
    for (int i = 0; i < AddrLstBx->count(); ++i) selected.push_back(AddrLstBx->item(i)->isSelected());
  const int focused = AddrLstBx->currentRow();
  // Blocks the list's signals during the rebuild. Otherwise ShowFocusedAddress would run on a
  // half-filled list; it is called once at the end instead.
  const QSignalBlocker block(AddrLstBx);
  AddrLstBx->clear();
  if (any) {
    for (const TEnvAddress& entry : addresses_) AddrLstBx->addItem(Q(entry.Title));
    const bool noneSelected = std::find(selected.begin(), selected.end(), true) == selected.end();
    if (!sameCount || addresses_.size() == 1 || noneSelected) {
      AddrLstBx->setCurrentRow(0);
    } else {
      // NoUpdate moves the focus without touching the selection, which the loop below then
      // restores row by row.
      AddrLstBx->setCurrentRow(std::clamp(focused, 0, AddrLstBx->count() - 1), QItemSelectionModel::NoUpdate);
      for (int i = 0; i < AddrLstBx->count(); ++i) AddrLstBx->item(i)->setSelected(selected[i]);
    }
  } else {
    AddrLstBx->addItem(tr(currentBook_.empty() ? kNoAddressBooks : kNoAddresses));
  }
  AddrLstBx->setEnabled(any);
  DeleteBtn->setEnabled(any);
  // Choosing needs at least one address, while in edit mode this method leaves OK alone, as a book
  // may be empty.
  if (chooseMode_) DlgButtons()->Button(dbkOK)->setEnabled(any);
  ShowFocusedAddress();
}

// Shows the text of the one address that counts as chosen and allows Modify only then. With
// several selected, or none in a multiple selection, the view is empty and disabled.
void TEditAddrBookFrm::ShowFocusedAddress() {
  const bool any = !addresses_.empty() && AddrLstBx->isEnabled();
  const bool one = any && (!multiSelect_ || SelectedCount() == 1);
  // In a multiple selection the focused row need not be selected. With rows 1 and 4 selected, a
  // Ctrl click on 4 deselects it but leaves the focus there, and the address to show is that of
  // row 1.
  const int row = multiSelect_ && one ? AddrLstBx->row(AddrLstBx->selectedItems().front()) : AddrLstBx->currentRow();
  const bool show = one && row >= 0 && row < static_cast<int>(addresses_.size());
  AddrMemo->setPlainText(show ? ToEditorText(addresses_[row].Address) : QString());
  AddrMemo->setEnabled(show);
  ModifyBtn->setEnabled(one);
}

std::vector<TEnvAddress> TEditAddrBookFrm::SelectedAddresses() const {
  std::vector<TEnvAddress> chosen;
  if (!AddrLstBx->isEnabled()) return chosen;
  // Rows and entries match by position, so the result follows the list's order whatever the order
  // of clicking.
  for (int i = 0; i < AddrLstBx->count() && i < static_cast<int>(addresses_.size()); ++i)
    if (AddrLstBx->item(i)->isSelected()) chosen.push_back(addresses_[i]);
  return chosen;
}

// Selects the first entry whose title matches by SameTextAscii, and no other. Without a match the
// present selection stays.
void TEditAddrBookFrm::SelectAlone(const std::string& title) {
  for (size_t i = 0; i < addresses_.size(); ++i) {
    if (!SameTextAscii(addresses_[i].Title, title)) continue;
    AddrLstBx->clearSelection();
    AddrLstBx->setCurrentRow(static_cast<int>(i));
    return;
  }
}

void TEditAddrBookFrm::NewBtnClick() {
  std::string title, address;
  if (!windows_.EditAddress(title, address, nullptr, this)) return;
  AddAndSelect({title, address});
}

void TEditAddrBookFrm::AddAndSelect(TEnvAddress entry) {
  // Sorting may renumber a title that is already taken, so the old titles are noted to recognise
  // the new entry afterwards. If "Home" exists and another "Home" is added, the title missing from
  // `before` is the one to select. If no title is new, the one entered is used.
  std::set<std::string> before;
  for (const TEnvAddress& e : addresses_) before.insert(e.Title);
  std::string title = entry.Title;
  addresses_.push_back(std::move(entry));
  SortAddresses(addresses_);
  // The entry under the title the numbering gave it.
  for (const TEnvAddress& e : addresses_)
    if (!before.count(e.Title)) title = e.Title;
  AddrLstBx->clear();
  RefreshAddresses();
  SelectAlone(title);
}

void TEditAddrBookFrm::ModifyBtnClick() {
  // A double click with Ctrl or Shift held belongs to selecting rows and must not open the editor.
  if (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) return;
  if (!ModifyBtn->isEnabled()) return;
  const int row = multiSelect_ ? AddrLstBx->row(AddrLstBx->selectedItems().value(0)) : AddrLstBx->currentRow();
  if (row < 0 || row >= static_cast<int>(addresses_.size())) return;
  // The dialog works on copies, so cancelling leaves the entry unchanged.
  std::string title = addresses_[row].Title, address = addresses_[row].Address;
  if (!windows_.EditAddress(title, address, nullptr, this)) return;
  // Renumbered like a new one when the title is taken now.
  addresses_.erase(addresses_.begin() + row);
  // The entry is removed before this call so that its own old title does not count as taken:
  // changing only the address of "Home" keeps the title "Home".
  AddAndSelect({title, address});
}

void TEditAddrBookFrm::DeleteBtnClick() {
  if (SelectedCount() == 0) return;
  if (ShowOptionalMessageBox(OptionalMessage(kDeleteAddressesMessage).Text, mkConfirmation, kDeleteAddressesMessage) !=
      mrYes)
    return;
  std::vector<TEnvAddress> kept;
  // Builds the list of entries to keep rather than erasing in place, so the row numbers stay valid
  // throughout the loop. Only the entries in memory change.
  for (int i = 0; i < static_cast<int>(addresses_.size()); ++i)
    if (i >= AddrLstBx->count() || !AddrLstBx->item(i)->isSelected()) kept.push_back(addresses_[i]);
  addresses_ = std::move(kept);
  AddrLstBx->clear();
  RefreshAddresses();
}

void TEditAddrBookFrm::ImportBtnClick() {
  // The edited book is itself one of those in the folder and is not offered, so importing needs at
  // least two.
  if (ListAddressBooks(windows_.Folder()).size() <= 1) {
    ShowInformation(kNoOtherBook);
    return;
  }
  std::vector<TEnvAddress> chosen;
  if (!windows_.ChooseAddresses(currentBook_, chosen, true, this) || chosen.empty()) return;
  addresses_.insert(addresses_.end(), chosen.begin(), chosen.end());
  // Sorted together with the old entries, since imported titles may equal ones already here.
  SortAddresses(addresses_);
  AddrLstBx->clear();
  RefreshAddresses();
  if (AddrLstBx->isEnabled()) {
    AddrLstBx->clearSelection();
    AddrLstBx->setCurrentRow(AddrLstBx->count() - 1);
  }
}

void TEditAddrBookFrm::ManageBtnClick() {
  windows_.ShowAddressBooks(this);
  // An edited book keeps its unsaved entries.
  if (chooseMode_) FillBooks();
}

// --- one address ---

TEditAddrForm::TEditAddrForm(TProgramAddressBookWindows& windows, const std::string& title, const std::string& address,
                             bool bookChoice, QWidget* parent)
    : TStandardDialogForm(parent), windows_(windows), bookChoice_(bookChoice) {
  // An empty title means a new address and picks caption 0; otherwise an existing one is being
  // edited.
  setWindowTitle(tr(AddressCaptions[title.empty() ? 0 : 1]));
  auto* layout = new QVBoxLayout(this);
  BookPanel = MakeBookPanel(*this, BookCmbBx);
  layout->addWidget(BookPanel);
  auto* titleLabel = new QLabel(tr("Address &Title (e.g., \"Milky Way Co.\" or \"My Home Address\"):"), this);
  QFont bold = titleLabel->font();
  bold.setBold(true);
  titleLabel->setFont(bold);
  AddrNameEdt = new QLineEdit(Q(title), this);
  AddrNameEdt->setMaxLength(static_cast<int>(kAddressTitleLimit));
  titleLabel->setBuddy(AddrNameEdt);
  layout->addWidget(titleLabel);
  layout->addWidget(AddrNameEdt);
  auto* row = new QHBoxLayout;
  auto* addressColumn = new QVBoxLayout;
  auto* addressLabel = new QLabel(tr("&Address:"), this);
  addressLabel->setFont(bold);
  AddrMemo = new QPlainTextEdit(this);
  AddrMemo->setFont(QFont("Arial"));
  AddrMemo->setMinimumSize(240, 110);
  AddrMemo->setPlainText(ToEditorText(address));
  addressLabel->setBuddy(AddrMemo);
  addressColumn->addWidget(addressLabel);
  addressColumn->addWidget(AddrMemo);
  row->addLayout(addressColumn, 1);
  auto* example = new QLabel(tr("Example:\n\nJane Meadows\n14 Harbour Street\nPortland, ME 04101\nUSA"), this);
  example->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  row->addWidget(example);
  layout->addLayout(row);
  layout->addSpacing(40);  // the button row
  BindLabelMnemonics(*this);
  // The address keeps to its limit however it is typed or pasted.
  connect(AddrMemo, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = AddrMemo->toPlainText();
    if (text.size() <= static_cast<qsizetype>(kAddressLimit)) return;
    // Setting the text would emit textChanged again from within its own handler. The cursor is
    // then moved to the end, since setPlainText puts it at the start.
    const QSignalBlocker block(AddrMemo);
    AddrMemo->setPlainText(text.left(static_cast<qsizetype>(kAddressLimit)));
    AddrMemo->moveCursor(QTextCursor::End);
  });
  BookPanel->setVisible(bookChoice);
  if (bookChoice) FillBooks();
  AddrNameEdt->setFocus();
  CenterOnScreen(*this);
}

void TEditAddrForm::FillBooks() {
  if (!bookChoice_) return;
  // Must come before `books_` is replaced, because Book looks the combo index up in that vector.
  // On the first call the combo box is empty, so this gives "" and the first book is selected.
  const std::string selected = Book();
  books_ = ListAddressBooks(windows_.Folder());
  FillBookList(*BookCmbBx, books_, selected);
  DlgButtons()->Button(dbkOK)->setEnabled(!books_.empty());
}

// Trimmed, so a title of blanks counts as empty in the check on OK.
std::string TEditAddrForm::Title() const { return AddrNameEdt->text().trimmed().toStdString(); }

std::string TEditAddrForm::Address() const { return KeepAddressOneBlock(FromEditorText(AddrMemo->toPlainText())); }

std::string TEditAddrForm::Book() const {
  // The disabled state marks the placeholder, which is no book although its index is 0.
  if (!bookChoice_ || !BookCmbBx->isEnabled()) return {};
  const int index = BookCmbBx->currentIndex();
  return index >= 0 && index < static_cast<int>(books_.size()) ? books_[index] : std::string();
}

void TEditAddrForm::DlgButtonClick(QObject* sender) {
  // Only OK is checked; other results go straight to the base class. On a problem the result is
  // reset and the base handler is not called, so the form stays open with the focus on the title
  // if that is empty, else on the address.
  if (ModalResult() == kModalOK) {
    const std::string problem = CheckEditedAddress(Title(), FromEditorText(AddrMemo->toPlainText()));
    if (!problem.empty()) {
      ShowInformation(problem);
      (Title().empty() ? static_cast<QWidget*>(AddrNameEdt) : AddrMemo)->setFocus();
      SetModalResult(kModalNone);
      return;
    }
  }
  TStandardDialogForm::DlgButtonClick(sender);
}

bool TEditAddrForm::event(QEvent* e) {
  // Books may have changed while the form was inactive; FillBooks keeps the chosen one if it is
  // still there.
  if (e->type() == QEvent::WindowActivate && bookChoice_) GuardEntry([&] { FillBooks(); });
  return TStandardDialogForm::event(e);
}

}  // namespace tavelmir
