/*
 * Lets the user edit the links in a favourites folder as a pending plan and switch that folder to
 * another one. The list is a view of plan_: the rename, move, delete, add and remove-obsolete
 * handlers change the plan, then FillList rebuilds the rows from it. Disk work waits for
 * ApplyPlan, which runs when the dialog closes with OK and also just before Browse transfers the
 * folder. folder_ is a reference to the caller's string, so a successful Browse takes effect there
 * at once, whatever button ends the dialog.
 */
#include "dialogs/settings/OrganizeFavoritesForm.h"

#include <QApplication>
#include <algorithm>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "commandbars/core/ClipLibPanelRules.h"
#include "foundation/EntryGuard.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace tavelmir {

namespace {

constexpr int32_t kFavoritesHelpTopic = 2700;
// Item data slot holding the row's index into the plan's entries; row numbers can't serve, since
// the list is sorted and skips deleted entries.
constexpr int kEntryRole = Qt::UserRole + 1;

// Everything before the last slash: "a/b/c" gives "a/b", and a name with no slash gives an empty
// string, meaning the favourites folder itself.
std::string SubfolderOf(const std::string& relative) {
  const size_t slash = relative.find_last_of('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

QString RowText(const TFavoriteEntry& entry) {
  const std::string sub = SubfolderOf(entry.Name);
  return QString::fromStdString(sub.empty() ? entry.Caption() : sub + "/" + entry.Caption());
}

}  // namespace

TOrgFavForm::TOrgFavForm(std::string& folder, TFavoritesDialogServices& services, QWidget* parent)
    : TStandardDialogForm(parent), folder_(folder), services_(services) {
  setWindowTitle(tr("Organize Favorites"));
  setObjectName("OrgFavForm");
  SetHelpTopic(kFavoritesHelpTopic);
  auto* grid = new QGridLayout(this);
  auto* folderLabel = new QLabel(tr("Favorites &folder:"), this);
  FldrEdt = new QLineEdit(this);
  FldrEdt->setReadOnly(true);
  folderLabel->setBuddy(FldrEdt);
  ChooseFldrBtn = new QPushButton(tr("Bro&wse..."), this);
  grid->addWidget(folderLabel, 0, 0, 1, 2);
  grid->addWidget(FldrEdt, 1, 0);
  grid->addWidget(ChooseFldrBtn, 1, 1);
  auto* note = new QLabel(tr("Note: the Tavelmir Favorites folder does not contain actual documents but only "
                             "links to your favorite documents."),
                          this);
  note->setWordWrap(true);
  grid->addWidget(note, 2, 0, 1, 2);
  auto* listLabel = new QLabel(tr("&Links:"), this);
  FavLstBx = new QListWidget(this);
  listLabel->setBuddy(FavLstBx);
  grid->addWidget(listLabel, 3, 0, 1, 2);
  grid->addWidget(FavLstBx, 4, 0);
  auto* column = new QVBoxLayout;
  RenameBtn = new QPushButton(tr("Re&name..."), this);
  MoveBtn = new QPushButton(tr("&Move To Folder..."), this);
  DeleteBtn = new QPushButton(tr("&Delete"), this);
  AddBtn = new QPushButton(tr("&Add Documents..."), this);
  RemoveBtn = new QPushButton(tr("&Remove Obsolete"), this);
  ViewBtn = new QPushButton(tr("&View Favorites Folder..."), this);
  for (QPushButton* button : {RenameBtn, MoveBtn, DeleteBtn, AddBtn, RemoveBtn, ViewBtn}) column->addWidget(button);
  column->addStretch();
  grid->addLayout(column, 4, 1);
  grid->setRowMinimumHeight(5, 40);  // the button row
  resize(460, 380);

  // services_ refers to the caller's struct, so this default stays there after the dialog closes.
  // It captures nothing of the form and so remains callable.
  if (!services_.AskText)
    services_.AskText = [](QWidget* parent, const QString& title, const QString& label, QString& text) {
      bool ok = false;
      const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
      // On cancel the text keeps its earlier value.
      if (ok) text = answer;
      return ok;
    };
  // Each button goes through one wrapper, so its handler runs inside GuardEntry. The handler
  // pointer is captured by value because it is a parameter of this lambda, gone by the time of the
  // click.
  const auto on = [this](QPushButton* button, void (TOrgFavForm::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { GuardEntry([&] { (this->*handler)(); }); });
  };
  on(ChooseFldrBtn, &TOrgFavForm::ChooseFldrBtnClick);
  on(ViewBtn, &TOrgFavForm::ViewBtnClick);
  on(RenameBtn, &TOrgFavForm::RenameBtnClick);
  on(MoveBtn, &TOrgFavForm::MoveBtnClick);
  on(DeleteBtn, &TOrgFavForm::DeleteBtnClick);
  on(AddBtn, &TOrgFavForm::AddBtnClick);
  on(RemoveBtn, &TOrgFavForm::RemoveBtnClick);
  connect(FavLstBx, &QListWidget::currentRowChanged, this, [this] { EnableButtons(); });
  connect(FavLstBx, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { RenameBtnClick(); }); });

  FldrEdt->setText(QString::fromStdString(folder_));
  FldrEdt->setToolTip(FldrEdt->text());
  // The plan must exist before FillList, which reads its entries through plan_.
  plan_ = std::make_unique<TFavoritesPlan>(folder_);
  FillList();
  ViewBtn->setFocus();
}

int TOrgFavForm::CurrentEntry() const {
  const QListWidgetItem* item = FavLstBx->currentItem();
  return item ? item->data(kEntryRole).toInt() : -1;
}

// Rebuilds the rows from the plan. The default of -1 matches no index, so the first row is then
// chosen.
void TOrgFavForm::FillList(int selectEntry) {
  FavLstBx->clear();
  const std::vector<TFavoriteEntry>& entries = plan_->Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    // Deleted entries keep their place in the vector, so the indexes stored in the other rows
    // still fit.
    if (entries[i].Deleted) continue;
    auto* item = new QListWidgetItem(RowText(entries[i]), FavLstBx);
    item->setData(kEntryRole, static_cast<int>(i));
    item->setToolTip(QString::fromStdString(entries[i].Target));
    if (static_cast<int>(i) == selectEntry) FavLstBx->setCurrentItem(item);
  }
  // Sorting comes after the selection; the current item stays current wherever it lands.
  FavLstBx->sortItems();
  if (!FavLstBx->currentItem() && FavLstBx->count() > 0) FavLstBx->setCurrentRow(0);
  EnableButtons();
}

void TOrgFavForm::EnableButtons() {
  const bool chosen = CurrentEntry() >= 0;
  for (QPushButton* button : {RenameBtn, MoveBtn, DeleteBtn}) button->setEnabled(chosen);
}

// text is a by-value copy that AskText edits in place, so after a refusal the question opens again
// with the rejected answer ready to correct. An empty string from apply means accepted.
bool TOrgFavForm::AskUntilAccepted(const QString& title, const QString& label, QString text,
                                   const std::function<std::string(const std::string&)>& apply) {
  for (;;) {
    if (!services_.AskText || !services_.AskText(this, title, label, text)) return false;
    const std::string refusal = apply(text.toStdString());
    if (refusal.empty()) return true;
    ShowWarning(refusal);
  }
}

void TOrgFavForm::RenameBtnClick() {
  const int entry = CurrentEntry();
  if (entry < 0) return;
  const auto rename = [&](const std::string& name) { return plan_->Rename(static_cast<size_t>(entry), name); };
  if (AskUntilAccepted(tr("Rename Favorite"), tr("&New name:"), QString::fromStdString(plan_->Entries()[entry].Caption()),
                       rename))
    FillList(entry);
}

void TOrgFavForm::MoveBtnClick() {
  const int entry = CurrentEntry();
  if (entry < 0) return;
  const auto move = [&](const std::string& subfolder) { return plan_->Move(static_cast<size_t>(entry), subfolder); };
  if (AskUntilAccepted(tr("Move Favorite"), tr("&Folder inside the Favorites folder (empty: the folder itself):"),
                       QString::fromStdString(SubfolderOf(plan_->Entries()[entry].Name)), move))
    FillList(entry);
}

void TOrgFavForm::DeleteBtnClick() {
  const int entry = CurrentEntry();
  if (entry < 0) return;
  const int row = FavLstBx->currentRow();
  plan_->Delete(static_cast<size_t>(entry));
  FillList();
  // FillList has just chosen the first row; this puts the selection back near the deleted one.
  // Deleting row 4 of five rows leaves four, and min(4, 3) picks row 3; deleting row 1 picks the
  // entry that moved up into row 1.
  if (FavLstBx->count() > 0) FavLstBx->setCurrentRow(std::min(row, FavLstBx->count() - 1));
}

void TOrgFavForm::AddBtnClick() {
  if (!services_.AskDocuments) return;
  for (const std::string& document : services_.AskDocuments(this)) {
    const std::string refusal = plan_->Add(document);
    // A refused document is reported and the loop goes on with the rest.
    if (!refusal.empty()) ShowInformation(refusal);
  }
  // With no entries this is 0 - 1 = -1, which selects nothing in particular.
  FillList(static_cast<int>(plan_->Entries().size()) - 1);
}

void TOrgFavForm::RemoveBtnClick() {
  plan_->MarkObsolete();
  FillList();
  // Stays disabled until a switch to another folder enables it again.
  RemoveBtn->setEnabled(false);
}

void TOrgFavForm::ViewBtnClick() {
  // The folder is created if missing, open to its owner only, so that there is something to show.
  FileSystem().MakeFolderIfMissing(folder_, 0700);
  if (services_.OpenFolder) services_.OpenFolder(folder_);
}

void TOrgFavForm::ApplyPlan() {
  if (!plan_->Changed()) return;
  const std::vector<std::string> problems = plan_->Apply();
  // Called even when some edits failed, as others may have reached the disk.
  if (services_.FavoritesChanged) services_.FavoritesChanged();
  std::string text;
  // Joins the problems with "||" between them, so two give "first||second" in a single message.
  for (const std::string& problem : problems) text += (text.empty() ? "" : "||") + problem;
  if (!text.empty()) ShowError(text);
}

void TOrgFavForm::ChooseFldrBtnClick() {
  if (!services_.BrowseFolder) return;
  // A copy, not a reference: folder_ is overwritten further down. The trailing separator makes
  // "/a/b" and "/a/b/" compare equal, so choosing the same folder again does nothing.
  const std::string current = IncludeTrailingSeparator(folder_);
  std::string chosen;
  for (;;) {
    chosen = services_.BrowseFolder(this, current);
    if (chosen.empty() || IncludeTrailingSeparator(chosen) == current) return;
    // A path made only of slashes is refused and the question asked again.
    if (chosen.find_first_not_of('/') != std::string::npos) break;
    ShowInformation("Favorites cannot be saved to a drive root. Please select another folder.");
  }
  chosen = IncludeTrailingSeparator(chosen);
  TFolderFilesAnswer answer;
  if (!IsFolderEmpty(current)) {
    if (services_.FolderQuestion) answer = services_.FolderQuestion->Ask(current, chosen);
    // Returns before ApplyPlan, so cancelling here leaves the list's edits pending.
    if (answer.Choice == TFolderFilesChoice::Cancel) return;
  }
  // The list's edits go with the links they edit.
  ApplyPlan();
  // Counted after ApplyPlan, since the edits themselves may add or remove links.
  const size_t before = FindFavoriteLinks(current).size();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string problem = TransferSystemFolder(current, chosen, answer, "favorites", "Favorites");
  // Restored before any error message appears, so that it doesn't show under a wait cursor.
  QApplication::restoreOverrideCursor();
  if (!problem.empty()) {
    ShowError(problem);
    // Nothing moved: the favourites stay where they are.
    if (answer.Choice != TFolderFilesChoice::Move || FindFavoriteLinks(current).size() == before) {
      // The old plan's edits have already been carried out, so a fresh one replaces it.
      plan_ = std::make_unique<TFavoritesPlan>(folder_);
      FillList();
      return;
    }
  }
  folder_ = chosen;
  FldrEdt->setText(QString::fromStdString(folder_));
  FldrEdt->setToolTip(FldrEdt->text());
  plan_ = std::make_unique<TFavoritesPlan>(folder_);
  RemoveBtn->setEnabled(true);
  FillList();
  if (services_.FavoritesChanged) services_.FavoritesChanged();
  // The move is done: nothing is left for Cancel to keep.
  DlgButtons()->Button(dbkCancel)->setText(tr("Close"));
}

void TOrgFavForm::DlgButtonClick(QObject* sender) {
  // The edits are applied before the base class handles the button, while the form is still open
  // to own the error message.
  if (ModalResult() == kModalOK) ApplyPlan();
  TStandardDialogForm::DlgButtonClick(sender);
}

// False does not mean that nothing changed: folder may already hold a new path chosen with Browse.
bool ShowOrganizeFavoritesDialog(std::string& folder, TFavoritesDialogServices& services, QWidget* parent) {
  TOrgFavForm form(folder, services, parent);
  form.exec();
  return form.ModalResult() == kModalOK;
}

}  // namespace tavelmir
