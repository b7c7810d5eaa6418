/*
 * Keeps a user's favourites as shortcut files in a folder and its subfolders, and lets them be
 * edited as a plan before the disk is touched. Building a TFavoritesPlan reads the links;
 * renaming, moving, deleting and adding then change only its entries, and Apply carries the
 * differences out. In an entry, Link is the path on disk relative to the folder, empty for a new
 * favourite, and Name is the path it should get, so the two differ where a move is due. The edit
 * methods return an empty string on success, otherwise a message for the user.
 */
#include "foundation/settings/FavoriteLinks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/FileRoutines.h"
#include "foundation/text/Hyperlinks.h"
#include "platform/Files.h"

namespace tavelmir {

namespace fs = std::filesystem;

namespace {

// Counted in bytes and including the link extension.
constexpr size_t kMaxFileName = 255;

bool EndsWithLinkExt(const std::string& name) { return IsShortcutFile(name); }

// A name that already ends as a link is kept, so the extension is not doubled when a user types
// it.
std::string WithLinkExt(const std::string& name) { return EndsWithLinkExt(name) ? name : name + kFavoriteLinkExt; }

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "Work/Old/Plan" gives "Work/Old"; a name directly in the favourites folder gives an empty
// string.
std::string SubfolderOf(const std::string& relative) {
  const size_t slash = relative.find_last_of('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// An empty subfolder adds no slash, so the result compares equal to the relative paths that the
// plan reads from disk.
std::string Join(const std::string& subfolder, const std::string& name) {
  return subfolder.empty() ? name : subfolder + "/" + name;
}

// symlink_status looks at the entry itself, so a symbolic link to a folder is not a folder here. A
// failed lookup also gives false.
bool IsRealFolder(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

// A symbolic link whose target is gone still counts as existing, since its name is occupied.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Every folder between the favourites folder and `relative` is a real
// folder, so that no symbolic link swapped in steers the name elsewhere;
// with `make`, the missing ones are made.
bool FoldersStayInside(const std::string& folder, const std::string& relative, bool make) {
  fs::path at(folder);
  if (!IsRealFolder(at)) return false;
  // Only the folders are walked; the last part, the link's own name, is left to the caller.
  std::string rest = SubfolderOf(relative);
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    at /= rest.substr(0, slash);
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    // One level is made at a time, so each folder has been checked before anything is created
    // inside it.
    if (make && !Exists(at)) {
      std::error_code error;
      fs::create_directory(at, error);
      if (error) return false;
    }
    if (!IsRealFolder(at)) return false;
  }
  return true;
}

// Appends the links below folder to links, each with prefix in front. Symbolic links are not
// descended into, and the depth limit bounds the recursion. Directory order is unspecified, so the
// names are sorted; subfolders come before the files beside them. After an error the names
// gathered so far are still used.
void CollectLinks(const fs::path& folder, const std::string& prefix, std::vector<std::string>& links, int depth) {
  if (depth > 32) return;
  std::vector<std::string> folders, files;
  std::error_code error;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const fs::file_type type = it->symlink_status(error).type();
    if (error) break;
    if (type == fs::file_type::directory)
      folders.push_back(name);
    else if ((type == fs::file_type::regular || type == fs::file_type::symlink) && EndsWithLinkExt(name))
      files.push_back(name);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  for (const std::string& sub : folders) CollectLinks(folder / sub, prefix + sub + "/", links, depth + 1);
  for (const std::string& file : files) links.push_back(prefix + file);
}

// A link that opens `document` in its own folder.
void WriteFavoriteLink(const std::string& link, const std::string& document) {
  CreateShortcut(link, document, "", fs::path(document).parent_path().string());
}

}  // namespace

std::vector<std::string> FindFavoriteLinks(const std::string& folder) {
  std::vector<std::string> links;
  if (folder.empty() || !IsRealFolder(folder)) return links;
  const std::string root = IncludeTrailingSeparator(folder);
  CollectLinks(root, root, links, 0);
  return links;
}

std::string AddFavoriteLink(const std::string& folder, const std::string& document) {
  // Mode 0700 gives access to the owner alone.
  FileSystem().MakeFolderIfMissing(folder, 0700);
  const std::string link = IncludeTrailingSeparator(folder) + FileNameOf(document) + kFavoriteLinkExt;
  WriteFavoriteLink(link, document);
  return link;
}

std::string FavoriteCaption(const std::string& link) {
  std::string name = FileNameOf(link);
  // A name that is nothing but the extension is kept whole, so that the caption is not empty.
  if (EndsWithLinkExt(name) && name.size() > std::char_traits<char>::length(kFavoriteLinkExt))
    name.resize(name.size() - std::char_traits<char>::length(kFavoriteLinkExt));
  return name;
}

// Returns the reason a name cannot be used, or an empty string if it can. Going through unsigned
// char keeps UTF-8 bytes from 0x80 up from being taken for control characters.
std::string RefuseFavoriteName(const std::string& name) {
  if (name.empty()) return "Please specify a name.";
  if (name == "." || name == "..") return "The name \"" + name + "\" is not allowed.";
  if (name.find('/') != std::string::npos) return "A name cannot contain \"/\".";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return "A name cannot contain control characters.";
  if (WithLinkExt(name).size() > kMaxFileName) return "The name is too long.";
  return {};
}

// Each part between slashes must pass as a name by itself, which rules out ".." and so any climb
// out of the folder. An empty part, as in "a//b", is refused too; an empty subfolder means the
// favourites folder itself.
std::string RefuseFavoriteSubfolder(const std::string& subfolder) {
  if (subfolder.empty()) return {};
  if (subfolder.front() == '/') return "The folder must lie inside the Favorites folder.";
  size_t start = 0;
  for (;;) {
    const size_t slash = subfolder.find('/', start);
    const std::string part = subfolder.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const std::string refusal = RefuseFavoriteName(part);
    if (!refusal.empty()) return part.empty() ? "The folder must lie inside the Favorites folder." : refusal;
    if (slash == std::string::npos) return {};
    start = slash + 1;
  }
}

TFavoritesPlan::TFavoritesPlan(std::string folder) : folder_(IncludeTrailingSeparator(std::move(folder))) {
  for (const std::string& link : FindFavoriteLinks(folder_)) {
    TFavoriteEntry entry;
    // The found paths begin with folder_, separator included, so cutting its length leaves the
    // relative path.
    entry.Link = link.substr(folder_.size());
    entry.Name = entry.Link;
    entry.Target = ResolveShortcut(link);
    entries_.push_back(std::move(entry));
  }
}

// Tells whether an entry other than except uses or still occupies the name. A deleted entry no
// longer claims its Name but does hold its Link, so that name is not free again within the same
// plan.
bool TFavoritesPlan::NameTaken(const std::string& name, size_t except) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i == except) continue;
    const TFavoriteEntry& e = entries_[i];
    // A link still on disk keeps its old name until Apply has moved it.
    if ((!e.Deleted && e.Name == name) || e.Link == name) return true;
  }
  return false;
}

std::string TFavoritesPlan::Rename(size_t index, const std::string& name) {
  if (index >= entries_.size()) return {};
  std::string refusal = RefuseFavoriteName(name);
  if (!refusal.empty()) return refusal;
  TFavoriteEntry& entry = entries_[index];
  // The new name replaces only the last part; the favourite stays in its subfolder.
  const std::string renamed = Join(SubfolderOf(entry.Name), WithLinkExt(name));
  if (renamed == entry.Name) return {};
  if (NameTaken(renamed, index)) return "A favorite named \"" + FavoriteCaption(renamed) + "\" is there already.";
  entry.Name = renamed;
  return {};
}

std::string TFavoritesPlan::Move(size_t index, const std::string& subfolder) {
  if (index >= entries_.size()) return {};
  std::string to = subfolder;
  while (!to.empty() && to.back() == '/' && to.size() > 1) to.pop_back();
  // A lone "/" survives the trimming and stands for the favourites folder itself; left as it is,
  // it would be refused as an absolute path.
  if (to == "/") to.clear();
  const std::string refusal = RefuseFavoriteSubfolder(to);
  if (!refusal.empty()) return refusal;
  TFavoriteEntry& entry = entries_[index];
  const std::string moved = Join(to, FileNameOf(entry.Name));
  if (moved == entry.Name) return {};
  if (NameTaken(moved, index)) return "A favorite named \"" + FavoriteCaption(moved) + "\" is there already.";
  entry.Name = moved;
  return {};
}

void TFavoritesPlan::Delete(size_t index) {
  if (index < entries_.size()) entries_[index].Deleted = true;
}

std::string TFavoritesPlan::Add(const std::string& document) {
  if (document.empty()) return {};
  // Deleted entries are passed over, so a document can be added again after its favourite was
  // deleted.
  for (const TFavoriteEntry& e : entries_)
    if (!e.Deleted && e.Target == document) return "\"" + document + "\" is among your favorites already.";
  const std::string base = FileNameOf(document);
  std::string name = WithLinkExt(base);
  // Passing the entry count as except excludes no entry. If the name for "Plan.txt" is taken,
  // "Plan.txt (2)" is tried next, then "(3)", until one is free.
  for (int n = 2; NameTaken(name, entries_.size()); ++n) name = base + " (" + std::to_string(n) + ")" + kFavoriteLinkExt;
  TFavoriteEntry entry;
  entry.Target = document;
  entry.Name = name;
  entries_.push_back(std::move(entry));
  return {};
}

// Marks links whose target no longer exists and returns how many were newly marked. Entries not
// yet written to disk are left alone.
int TFavoritesPlan::MarkObsolete() {
  int marked = 0;
  for (TFavoriteEntry& e : entries_) {
    std::error_code error;
    if (e.Deleted || e.Link.empty() || fs::exists(e.Target, error)) continue;
    e.Deleted = true;
    ++marked;
  }
  return marked;
}

bool TFavoritesPlan::Changed() const {
  for (const TFavoriteEntry& e : entries_)
    if (e.Link.empty() ? !e.Deleted : (e.Deleted || e.Name != e.Link)) return true;
  return false;
}

// Works in the order delete, move, add, so that names given up by earlier steps are free for later
// ones. A failure is recorded and the remaining entries still run; an empty result means no
// problem was met. Folders are checked again before each step because the disk may have changed
// since the plan was read.
std::vector<std::string> TFavoritesPlan::Apply() {
  std::vector<std::string> problems;
  const auto failed = [&](const std::string& what, const std::string& name, const std::string& why) {
    problems.push_back("Cannot " + what + " the favorite \"" + FavoriteCaption(name) + "\"" + (why.empty() ? "" : ": " + why));
  };
  // Deleting removes the link file itself (a symbolic link, not what it names).
  for (const TFavoriteEntry& e : entries_) {
    // A link that is already gone is no problem: remove then returns false without an error.
    if (e.Link.empty() || !e.Deleted) continue;
    std::error_code error;
    if (!FoldersStayInside(folder_, e.Link, false))
      failed("delete", e.Link, "its folder has changed");
    else if (!fs::remove(folder_ + e.Link, error) && error)
      failed("delete", e.Link, error.message());
  }
  // Moves go through a name of their own first, so that links may swap names.
  struct TMove {
    size_t Index;
    std::string Parked;
  };
  std::vector<TMove> moves;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TFavoriteEntry& e = entries_[i];
    if (e.Link.empty() || e.Deleted || e.Name == e.Link) continue;
    if (!FoldersStayInside(folder_, e.Link, false)) {
      failed("move", e.Link, "its folder has changed");
      continue;
    }
    std::string parked;
    // The first pass runs because parked is empty; after that n grows until the name is free.
    // Entry 3 first tries ".moving-3-0" plus the extension, in the link's own folder.
    for (int n = 0; parked.empty() || Exists(folder_ + parked); ++n)
      parked = Join(SubfolderOf(e.Link), ".moving-" + std::to_string(i) + "-" + std::to_string(n) + kFavoriteLinkExt);
    std::error_code error;
    fs::rename(folder_ + e.Link, folder_ + parked, error);
    if (error)
      failed("move", e.Link, error.message());
    else
      moves.push_back({i, parked});
  }
  // By now the links to be moved have left their old names. The target is tested first because a
  // rename would silently replace a file there.
  for (const TMove& move : moves) {
    TFavoriteEntry& e = entries_[move.Index];
    std::error_code error;
    if (!FoldersStayInside(folder_, e.Name, true))
      failed("move", e.Link, "its new folder cannot be made");
    else if (Exists(folder_ + e.Name))
      failed("move", e.Link, "\"" + FavoriteCaption(e.Name) + "\" is there already");
    else
      fs::rename(folder_ + move.Parked, folder_ + e.Name, error);
    // A parked file still present means the move did not happen. The error is set only by the
    // rename itself, so the two refusals above are not reported twice. The link then goes back to
    // its old name, and the entry's Name with it.
    if (Exists(folder_ + move.Parked)) {
      if (error) failed("move", e.Link, error.message());
      fs::rename(folder_ + move.Parked, folder_ + e.Link, error);
      e.Name = e.Link;
    }
  }
  for (TFavoriteEntry& e : entries_) {
    if (!e.Link.empty() || e.Deleted) continue;
    // A file that has appeared under this name since the plan was made is not overwritten.
    if (!FoldersStayInside(folder_, e.Name, true) || Exists(folder_ + e.Name)) {
      failed("add", e.Name, "\"" + FavoriteCaption(e.Name) + "\" is there already");
      continue;
    }
    // Catching here lets the remaining favourites be added when one cannot be written.
    try {
      WriteFavoriteLink(folder_ + e.Name, e.Target);
    } catch (const std::exception& error) {
      failed("add", e.Name, error.what());
    }
  }
  return problems;
}

}  // namespace tavelmir
