// The Bookmarks dialog: adds a bookmark at the selection, renames, deletes
// and goes to bookmarks, sorted by name or location; every change of one
// opening is undone by one Undo. In chooser mode it picks an existing name.
#pragma once

#include <string>
#include <vector>

#include "foundation/ui/TavelmirForm.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tavelmir {

class TDocument;
struct TBookmarkNameCheck;

class TBookmarkForm : public TTavelmirForm {
  Q_OBJECT
 public:
  TBookmarkForm(TDocument& document, bool chooser, QWidget* parent = nullptr);

  const std::string& ChosenName() const { return chosen_; }
  // Renaming asks for the new name (UTF-8); tests answer in its place.
  std::function<bool(std::string& name)> AskNewName;

  QLineEdit* NameEdit = nullptr;
  QListWidget* NameList = nullptr;
  QRadioButton* SortByName = nullptr;
  QRadioButton* SortByLocation = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* RenameBtn = nullptr;
  QPushButton* DelBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  QPushButton* ChooseBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  void Add();
  void Rename();
  void Delete();
  void Choose();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillList();
  void NameChanged();
  void SortChanged();
  std::vector<std::string> Names() const;
  bool Refuse(const TBookmarkNameCheck& check);
  void Changed();

  TDocument& document_;
  bool chooser_;
  bool filling_ = false;
  int changes_ = 0;
  std::string chosen_;
};

// The Bookmarks command (manager mode) or the chooser; true on OK, with the
// chosen name in chooser mode.
bool ShowBookmarksDialog(TDocument& document, bool chooser, std::string& name, QWidget* parent);

}  // namespace tavelmir
