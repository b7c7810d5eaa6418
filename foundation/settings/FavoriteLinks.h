// The favourites folder: desktop entries that open favourite documents, in
// the folder and its subfolders. Organising them renames, moves and deletes
// the link files themselves: a link is never followed, so a document (or a
// file a symbolic link names) is never touched, and no name may lead out of
// the folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tavelmir {

inline constexpr const char* kFavoriteLinkExt = ".desktop";

// The full names of the links in `folder` and its subfolders, subfolders'
// links first; folders reached through symbolic links are not entered.
std::vector<std::string> FindFavoriteLinks(const std::string& folder);
// Writes the link for `document` in `folder` (made when missing) and
// answers its full name. Raises EError when it cannot be written.
std::string AddFavoriteLink(const std::string& folder, const std::string& document);
// A link's name as menus and the dialog show it: its file name without
// the extension.
std::string FavoriteCaption(const std::string& link);

// Why `name` cannot name a link or a subfolder ("" when it can): empty,
// "." or "..", a "/", control characters, or longer than a file name may be.
std::string RefuseFavoriteName(const std::string& name);
// Why `subfolder` (relative to the favourites folder, "" for the folder
// itself, parts separated by "/") cannot take a link ("" when it can).
std::string RefuseFavoriteSubfolder(const std::string& subfolder);

// One favourite as the dialog edits it; nothing happens on disk before Apply.
struct TFavoriteEntry {
  std::string Link;       // relative to the folder; "" for a document added in the dialog
  std::string Target;     // the document the link opens
  std::string Name;       // the relative name it will have
  bool Deleted = false;
  std::string Caption() const { return FavoriteCaption(Name); }
};

class TFavoritesPlan {
 public:
  // The links of `folder` as they are.
  explicit TFavoritesPlan(std::string folder);

  const std::string& Folder() const { return folder_; }
  const std::vector<TFavoriteEntry>& Entries() const { return entries_; }
  // Each answers why it refused ("" when done). Rename keeps the entry's
  // subfolder and adds the link extension when it is missing; Move keeps
  // the name. Neither takes a name another entry has or will have.
  std::string Rename(size_t index, const std::string& name);
  std::string Move(size_t index, const std::string& subfolder);
  void Delete(size_t index);
  // A new link for `document`, at the top of the folder.
  std::string Add(const std::string& document);
  // Marks the links whose documents are gone; answers how many.
  int MarkObsolete();
  bool Changed() const;
  // Carries the edits out: deletions first, then moves, then new links.
  // Answers the problems met; each edit that failed leaves its link as it was.
  std::vector<std::string> Apply();

 private:
  bool NameTaken(const std::string& name, size_t except) const;
  std::string folder_;
  std::vector<TFavoriteEntry> entries_;
};

}  // namespace tavelmir
