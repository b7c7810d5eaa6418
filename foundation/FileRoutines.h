#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Folders.h"

namespace tavelmir {

// Shared routines on file names and sizes. Folder names they return end with
// "/". File names compare exactly: this is a case-sensitive file system. The
// queries that ask the operating system are in platform/Folders.h.

// Folders on removable media (mounted below /media, /run/media or /mnt).
bool IsRemovableDrive(const std::string& path);

bool SameFileName(const std::string& a, const std::string& b);
std::string RemoveFileExt(const std::string& fileName);
// Adds "/" unless the name ends with one already.
std::string IncludeTrailingSeparator(std::string folder);
// A settings file's name: `name` (or `defaultName` when empty) in the folder,
// unless it names a folder of its own.
std::string SettingsFileIn(const std::string& name, const std::string& defaultName, const std::string& folder);

// Rounded up to whole clusters of its folder; -1 when it cannot be queried.
int64_t GetFileSizeOnDisk(const std::string& fileName);
// "65 534 bytes", "64 KB", "1 MB", "20.00 MB".
std::string FormatFileSize(int64_t size);
std::string FormatFileSizeOf(const std::string& fileName);
std::string FormatFolderSize(const std::string& folder);

// The name as shown in a space of maxWidth: the bare file name unless
// fullPaths; else whole when it fits, else the first folder, ".../" and as
// many of the last folders as fit. `textWidth` measures a text.
std::string ShortenPathForDisplay(const std::string& fileName, bool fullPaths,
                                  const std::function<int(const std::string&)>& textWidth, int maxWidth);

// A folder moved or copied to a new place (the clip library, the backup and
// address-book folders, personal settings). The copy is checked file by file
// (there, as large as it was); a move then deletes exactly the files found
// copied and the folders left empty, so nothing that did not arrive is lost
// and nothing added meanwhile is deleted.
struct TFolderTransfer {
  std::string Error;                  // the copy itself failed; nothing deleted
  std::vector<std::string> NotCopied; // old files kept because no copy was found
  bool Complete() const { return Error.empty() && NotCopied.empty(); }
};
TFolderTransfer TransferFolderTree(const std::string& oldFolder, const std::string& newFolder, bool move,
                                   bool overwrite);

}  // namespace tavelmir
