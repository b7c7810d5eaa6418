#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavelmir {

// One folder of the clip library as it was on disk at the last scan.
struct TClipLibFolder {
  struct TClip {
    std::string Name;      // file name with extension
    int64_t Stamp = 0;     // last write, nanoseconds
  };

  std::string Name;
  std::string Path;  // ends with "/"
  TClipLibFolder* Parent = nullptr;
  std::vector<std::unique_ptr<TClipLibFolder>> Subfolders;
  std::vector<TClip> Clips;  // sorted by name
  void* Node = nullptr;      // the panel's tree node

  // Fills the folder from disk, recursively. The root gets the folder and
  // its "Images" subfolder made when missing; "Images" and "Symbols" (in any
  // case) come after the other top folders. Links to folders are not walked.
  void Scan(const std::string& path, bool isRoot = true);
};

// The special top folders: true for them and every folder below them.
bool IsImagesFolder(const TClipLibFolder& folder);
bool IsSymbolsFolder(const TClipLibFolder& folder);
// The folder of the subtree whose path is `path` (compared exactly), or null.
TClipLibFolder* FindClipFolder(TClipLibFolder& folder, const std::string& path);

// 0 the same, 1 only clips changed, 2 folders changed.
int CompareClipFolders(const TClipLibFolder& newer, const TClipLibFolder& older);

// Matches for the clip-name pop-up: mode 1 clips whose name without
// extension begins with the text (case ignored), as full paths; mode 2
// folders whose name begins with it.
struct TClipMatch {
  std::string Path;
  const TClipLibFolder* Folder;
};
void CollectMatchingClips(const TClipLibFolder& folder, const std::string& text, int mode,
                          std::vector<TClipMatch>& matches);

// The tree of the library folder, read through ListFolderEntries
// (platform/Folders.h), which never walks a link to a folder. The fixed
// folders "Images" and "Symbols" come last, "Images" first.
class TClipLibrary {
 public:
  // Rescans `folder`: 0 unchanged, 1 only clips changed (the folder objects
  // stay, with the new clip lists), 2 folders changed or the first scan.
  int Refresh(const std::string& folder);
  TClipLibFolder* Root() const { return root_.get(); }

 private:
  std::unique_ptr<TClipLibFolder> root_;
};

// The size a picture is drawn at in a 40 x 40 thumbnail: at most 40 pixels
// (30 in Symbols), proportional, at least 2 x 2 when reduced.
void ThumbnailSize(int32_t width, int32_t height, bool inSymbols, int32_t& outWidth, int32_t& outHeight);

}  // namespace tavelmir
