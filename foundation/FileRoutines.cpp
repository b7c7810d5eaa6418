/*
 * Cuts and joins file names, words sizes for display, and copies or moves folder trees. The name
 * routines work on the text alone, with "/" as separator, while sizes come from platform queries
 * whose negative answer means failure. The size texts all go through FormatFileSize. A folder
 * transfer lists, copies, compares and, for a move, deletes, in that order.
 */
#include "foundation/FileRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/Errors.h"
#include "foundation/Rounding.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// Groups the digits of a whole number with blanks: 1536 -> "1 536".
std::string GroupDigits(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A blank goes before a digit when the digits left, itself included, are a multiple of three:
    // in 1536 that is the 5. The test on i keeps 536 from starting with a blank.
    if (i && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace

bool SameFileName(const std::string& a, const std::string& b) { return a == b; }

std::string RemoveFileExt(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  const size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder, so "/a.b/c" comes back unchanged.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName;
  return fileName.substr(0, dot);
}
std::string IncludeTrailingSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string SettingsFileIn(const std::string& name, const std::string& defaultName, const std::string& folder) {
  const std::string chosen = name.empty() ? defaultName : name;
  if (chosen.find('/') != std::string::npos) return chosen;
  return IncludeTrailingSeparator(folder) + chosen;
}
int64_t GetFileSizeOnDisk(const std::string& fileName) {
  const int64_t size = GetFileSizeByName(fileName);
  if (size < 0) return -1;
  const size_t slash = fileName.rfind('/');
  const int64_t cluster = GetClusterSize(slash == std::string::npos ? "." : fileName.substr(0, slash + 1));
  // Adding cluster - 1 before the whole division rounds up: 5000 bytes in clusters of 4096 give
  // 9095 / 4096 = 2 clusters, or 8192. An empty file stays 0.
  return (size + cluster - 1) / cluster * cluster;
}
std::string FormatFileSize(int64_t size) {
  constexpr int64_t MB = 1048576;
  if (size < 65535) return GroupDigits(size) + " bytes";
  if (size >= 16777215) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(size) / MB);
    std::string text = buffer;
    const size_t dot = text.find('.');
    // Only the whole part is grouped, so "1234.50" becomes "1 234.50 MB".
    return GroupDigits(std::stoll(text.substr(0, dot))) + text.substr(dot) + " MB";
  }
  // Whole megabytes are tested before kilobytes, so 1048576 gives "1 MB" rather than "1 024 KB";
  // 65535 falls through and rounds to "64 KB".
  if (size % MB == 0) return GroupDigits(size / MB) + " MB";
  return GroupDigits(RoundHalfAwayToInt64(static_cast<double>(size) / 1024)) + " KB";
}
std::string FormatFileSizeOf(const std::string& fileName) {
  // A failed size query is negative and is shown as "0 bytes".
  return FormatFileSize(std::max<int64_t>(0, GetFileSizeByName(fileName)));
}
bool IsRemovableDrive(const std::string& path) {
  for (const char* root : {"/media/", "/run/media/", "/mnt/"})
    if (path.compare(0, std::strlen(root), root) == 0) return true;
  return false;
}
std::string ShortenPathForDisplay(const std::string& fileName, bool fullPaths,
                                  const std::function<int(const std::string&)>& textWidth, int maxWidth) {
  const size_t lastSlash = fileName.rfind('/');
  if (!fullPaths && lastSlash != std::string::npos && lastSlash + 1 < fileName.size())
    return fileName.substr(lastSlash + 1);
  if (textWidth(fileName) <= maxWidth) return fileName;
  // Separators after the first folder: "/home/" keeps its first part.
  const size_t first = fileName.find('/', 1);
  if (first == std::string::npos) return fileName;
  // The count includes the slash that ends the first folder. With two or fewer there is no folder
  // to leave out between the first and the last, so the name stays whole even when it is too wide.
  size_t counted = 0;
  for (size_t i = first; i < fileName.size(); ++i) counted += fileName[i] == '/';
  if (counted <= 2) return fileName;
  const std::string head = fileName.substr(0, first + 1);
  std::string tail = fileName.substr(first + 1);
  const std::string ellipsis = ".../";
  // Each round drops the leading folder of the tail. "/home/ann/docs/a.txt" counts 3, loses "ann/"
  // and ends as "/home/.../docs/a.txt". The last folder and the file name stay whatever their
  // width, so the result can still exceed maxWidth.
  while (counted > 2 && textWidth(head + ellipsis + tail) >= maxWidth) {
    const size_t next = tail.find('/');
    if (next == std::string::npos) break;
    tail.erase(0, next + 1);
    --counted;
  }
  return head + ellipsis + tail;
}
std::string FormatFolderSize(const std::string& folder) { return FormatFileSize(GetFolderSizeOnDisk(folder)); }

TFolderTransfer TransferFolderTree(const std::string& oldFolder, const std::string& newFolder, bool move,
                                   bool overwrite) {
  TFolderTransfer result;
  const std::string from = IncludeTrailingSeparator(oldFolder), to = IncludeTrailingSeparator(newFolder);
  std::vector<std::string> entries;
  try {
    // The list must be taken before the copy: the deletions below work from it, so a file added to
    // the old folder later is not touched.
    ListFolderTree(from, entries);
    CopyFolderTree(from, to, overwrite);
  } catch (const EError& e) {
    result.Error = e.what();
    return result;
  }
  std::vector<std::string> copied;
  for (const std::string& entry : entries) {
    // Entries ending in "/" are folders; they have no size to compare and are dealt with after the
    // files.
    if (entry.empty() || entry.back() == '/') continue;
    if (GetFileSizeByName(to + entry.substr(from.size())) == GetFileSizeByName(entry))
      copied.push_back(entry);
    else
      result.NotCopied.push_back(entry);
  }
  if (!move) return result;
  for (const std::string& file : copied) {
    try {
      FileSystem().Remove(file);
    } catch (const EError&) {
      // Left in place: the copy is there all the same.
    }
  }
  // Deepest first: a folder is listed before its contents.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    if (!entry->empty() && entry->back() == '/') RemoveFolderIfEmpty(*entry);
  return result;
}

}  // namespace tavelmir
