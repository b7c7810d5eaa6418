/*
 * Reads the library folder from disk into a tree of folder nodes, compares a fresh tree with the
 * one held, and searches the tree by name. Refresh scans into a new tree each time; by the verdict
 * of CompareClipFolders it then drops that tree, takes over its clip lists alone, or puts it in
 * place of the old one. Folder pointers held elsewhere therefore outlive a change of clips but not
 * a change of folders. The comparison pairs subfolders and clips by index, so it depends on the
 * fixed order in which Scan leaves them.
 */
#include "commandbars/core/ClipLibrary.h"

#include <algorithm>
#include <cctype>

#include "foundation/Errors.h"
#include "foundation/Rounding.h"
#include "platform/Folders.h"

namespace tavelmir {

namespace {

// The root is depth 0, so a folder at depth 65 still gets its name and path but is left without
// contents, which ends the recursion.
constexpr int kMaxDepth = 64;

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

std::string LastComponent(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Climbs until the next step up would be the root, then compares that top folder's name:
// "Images/Birds/Small" stops at "Images". The root has no parent and belongs to neither special
// folder.
bool IsInTopFolder(const TClipLibFolder& folder, const std::string& name) {
  if (!folder.Parent) return false;
  const TClipLibFolder* top = &folder;
  while (top->Parent && top->Parent->Parent) top = top->Parent;
  return SameNoCase(top->Name, name);
}

void ScanFolder(TClipLibFolder& folder, const std::string& path, int depth) {
  folder.Name = LastComponent(path);
  // Entry names are appended straight to this path, hence the closing slash. An empty path stays
  // empty, since "/" would mean the root of the file system.
  folder.Path = path.empty() || path.back() == '/' ? path : path + "/";
  folder.Subfolders.clear();
  folder.Clips.clear();
  if (depth > kMaxDepth) return;
  for (const TFolderEntry& entry : ListFolderEntries(folder.Path)) {
    if (entry.IsFolder) {
      auto sub = std::make_unique<TClipLibFolder>();
      // The back pointer stays valid through the sorting below, which moves the unique_ptrs and
      // not the folders they own.
      sub->Parent = &folder;
      ScanFolder(*sub, folder.Path + entry.Name, depth + 1);
      folder.Subfolders.push_back(std::move(sub));
    } else if (entry.IsFile) {
      folder.Clips.push_back({entry.Name, entry.ModifiedNs});
    }
  }
  std::sort(folder.Subfolders.begin(), folder.Subfolders.end(),
            [](const auto& a, const auto& b) { return a->Name < b->Name; });
  std::sort(folder.Clips.begin(), folder.Clips.end(),
            [](const TClipLibFolder::TClip& a, const TClipLibFolder::TClip& b) { return a.Name < b.Name; });
}

// Walks both trees in step and is meant for trees of the same shape, as CompareClipFolders result
// 1 guarantees. Path, Parent and Node of the older folders are left alone.
void MoveClipLists(TClipLibFolder& newer, TClipLibFolder& older) {
  older.Clips = std::move(newer.Clips);
  for (size_t i = 0; i < older.Subfolders.size() && i < newer.Subfolders.size(); ++i)
    MoveClipLists(*newer.Subfolders[i], *older.Subfolders[i]);
}

}  // namespace

void TClipLibFolder::Scan(const std::string& path, bool isRoot) {
  if (isRoot && !path.empty()) {
    try {
      MakeNewFolder(path);
      MakeNewFolder((path.back() == '/' ? path : path + "/") + "Images");
    } catch (const EError&) {
      // A folder that cannot be made yields no entries.
    }
  }
  ScanFolder(*this, path, 0);
  if (!isRoot) return;
  // The fixed folders go last, "Images" first.
  for (const char* fixed : {"Images", "Symbols"}) {
    // Each fixed folder found is taken out and appended, so Art, Images, Symbols, Zoo becomes Art,
    // Zoo, Images, Symbols.
    auto it = std::find_if(Subfolders.begin(), Subfolders.end(), [&](const auto& f) { return SameNoCase(f->Name, fixed); });
    if (it == Subfolders.end()) continue;
    // Ownership is taken before the erase, which would otherwise destroy the folder with its whole
    // subtree.
    std::unique_ptr<TClipLibFolder> folder = std::move(*it);
    Subfolders.erase(it);
    Subfolders.push_back(std::move(folder));
  }
}

bool IsImagesFolder(const TClipLibFolder& folder) { return IsInTopFolder(folder, "Images"); }
bool IsSymbolsFolder(const TClipLibFolder& folder) { return IsInTopFolder(folder, "Symbols"); }

TClipLibFolder* FindClipFolder(TClipLibFolder& folder, const std::string& path) {
  if (folder.Path == path) return &folder;
  for (auto it = folder.Subfolders.rbegin(); it != folder.Subfolders.rend(); ++it)
    if (TClipLibFolder* found = FindClipFolder(**it, path)) return found;
  return nullptr;
}

int CompareClipFolders(const TClipLibFolder& newer, const TClipLibFolder& older) {
  if (!SameNoCase(newer.Name, older.Name) || newer.Subfolders.size() != older.Subfolders.size()) return 2;
  int result = 0;
  for (size_t i = 0; i < newer.Subfolders.size(); ++i) {
    const int sub = CompareClipFolders(*newer.Subfolders[i], *older.Subfolders[i]);
    if (sub == 2) return 2;
    result = std::max(result, sub);
  }
  // Clips are compared after the subfolders, so that a changed folder further down (2) is not
  // hidden by a changed clip here (1).
  if (newer.Clips.size() != older.Clips.size()) return 1;
  for (size_t i = 0; i < newer.Clips.size(); ++i)
    if (newer.Clips[i].Name != older.Clips[i].Name || newer.Clips[i].Stamp != older.Clips[i].Stamp) return 1;
  return result;
}

void CollectMatchingClips(const TClipLibFolder& folder, const std::string& text, int mode,
                          std::vector<TClipMatch>& matches) {
  if (mode == 2) {
    if (StartsNoCase(folder.Name, text)) matches.push_back({folder.Path, &folder});
  } else {
    for (auto it = folder.Clips.rbegin(); it != folder.Clips.rend(); ++it) {
      const size_t dot = it->Name.rfind('.');
      // Cut at the last dot: "oak.leaf.png" is matched as "oak.leaf".
      const std::string stem = dot == std::string::npos ? it->Name : it->Name.substr(0, dot);
      if (StartsNoCase(stem, text)) matches.push_back({folder.Path + it->Name, &folder});
    }
  }
  for (const auto& sub : folder.Subfolders) CollectMatchingClips(*sub, text, mode, matches);
}

int TClipLibrary::Refresh(const std::string& folder) {
  auto scanned = std::make_unique<TClipLibFolder>();
  scanned->Scan(folder);
  if (!root_) {
    root_ = std::move(scanned);
    return 2;
  }
  const int result = CompareClipFolders(*scanned, *root_);
  // The scanned tree is thrown away after this, having given up its clip lists.
  if (result == 1) MoveClipLists(*scanned, *root_);
  if (result == 2) root_ = std::move(scanned);
  return result;
}

void ThumbnailSize(int32_t width, int32_t height, bool inSymbols, int32_t& outWidth, int32_t& outHeight) {
  const int32_t largest = inSymbols ? 30 : 40;
  const int32_t side = std::max(width, height);
  if (side <= largest) {
    outWidth = width;
    outHeight = height;
    return;
  }
  // A 400 x 10 picture outside Symbols scales to 40 x 1, and the lower bound makes that 40 x 2.
  // Smaller pictures have already returned unenlarged.
  outWidth = std::max(2, MulDiv(width, largest, side));
  outHeight = std::max(2, MulDiv(height, largest, side));
}

}  // namespace tavelmir
