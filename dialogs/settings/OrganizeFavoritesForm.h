// "Organize Favorites": the favourites folder (moved or copied at once by
// "Browse..."), and its links listed to rename, move into subfolders,
// delete, add or clear of those whose documents are gone. The list's edits
// are carried out on OK; Cancel leaves every link as it was.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/FavoriteLinks.h"
#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

class IChangeSystemFolderQuestion;

// What the dialog reaches beyond the folder; empty members do nothing.
struct TFavoritesDialogServices {
  // Asks for a folder starting at `start`; "" when cancelled.
  std::function<std::string(QWidget*, const std::string& start)> BrowseFolder;
  // Opens the folder in the desktop's file browser.
  std::function<void(const std::string& folder)> OpenFolder;
  // The moved folder's files: leave, copy or move them (null: leave them).
  IChangeSystemFolderQuestion* FolderQuestion = nullptr;
  // The documents to add (the open-document dialog); empty when cancelled.
  std::function<std::vector<std::string>(QWidget*)> AskDocuments;
  // A line of text, `text` in and out; false when cancelled.
  std::function<bool(QWidget*, const QString& title, const QString& label, QString& text)> AskText;
  // The favourites changed on disk or moved: the menus read them again.
  std::function<void()> FavoritesChanged;
};

class TOrgFavForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  // folder: the favourites folder option, changed at once by "Browse...".
  TOrgFavForm(std::string& folder, TFavoritesDialogServices& services, QWidget* parent = nullptr);

  QLineEdit* FldrEdt;
  QPushButton* ChooseFldrBtn;
  QListWidget* FavLstBx;
  QPushButton *RenameBtn, *MoveBtn, *DeleteBtn, *AddBtn, *RemoveBtn, *ViewBtn;

  const TFavoritesPlan& Plan() const { return *plan_; }
  // The entry of the current row; -1 when none.
  int CurrentEntry() const;

  void ChooseFldrBtnClick();
  void ViewBtnClick();
  void RenameBtnClick();
  void MoveBtnClick();
  void DeleteBtnClick();
  void AddBtnClick();
  void RemoveBtnClick();
  void DlgButtonClick(QObject* sender) override;

 private:
  void FillList(int selectEntry = -1);
  void EnableButtons();
  // Asks for a line until `apply` takes it (its refusal is shown and the
  // question asked again); false when cancelled.
  bool AskUntilAccepted(const QString& title, const QString& label, QString text,
                        const std::function<std::string(const std::string&)>& apply);
  // Carries the edits out, telling what failed; the menus read the folder again.
  void ApplyPlan();

  std::string& folder_;
  TFavoritesDialogServices& services_;
  std::unique_ptr<TFavoritesPlan> plan_;
};

// The dialog; true when it ended with OK.
bool ShowOrganizeFavoritesDialog(std::string& folder, TFavoritesDialogServices& services, QWidget* parent);

}  // namespace tavelmir
