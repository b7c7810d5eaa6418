#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelmir {

// Shared routines on files and folders. Folder names they return end with
// "/". File names compare exactly: this is a case-sensitive file system.

std::string GetCurrentFolder();
// A program-wide stack of current folders; Pop with an empty stack does nothing.
void PushCurrentFolder();
void PopCurrentFolder();

bool FolderExists(const std::string& folder);
bool FileExists(const std::string& fileName);
// True also when the folder cannot be read.
bool IsFolderEmpty(const std::string& folder);
// Bytes of the allocation unit of the folder's file system; 4096 when unknown.
int64_t GetClusterSize(const std::string& folder);
// Folders on removable media (mounted below /media, /run/media or /mnt).
bool IsRemovableDrive(const std::string& path);

bool SameFileName(const std::string& a, const std::string& b);
std::string RemoveFileExt(const std::string& fileName);
// Adds "/" unless the name ends with one already.
std::string IncludeTrailingSeparator(std::string folder);

// -1 when the file cannot be queried.
int64_t GetFileSizeByName(const std::string& fileName);
// Rounded up to whole clusters of its folder; -1 when it cannot be queried.
int64_t GetFileSizeOnDisk(const std::string& fileName);
// "65 534 bytes", "64 KB", "1 MB", "20.00 MB".
std::string FormatFileSize(int64_t size);
std::string FormatFileSizeOf(const std::string& fileName);
std::string FormatFolderSize(const std::string& folder);
// Local-independent seconds since the epoch, at the two-second resolution of
// the older file formats; now when the file is not found.
std::time_t GetFileCreationTime(const std::string& fileName);
std::time_t GetFileWriteTime(const std::string& fileName);

// The name as shown in a space of maxWidth: the bare file name unless
// fullPaths; else whole when it fits, else the first folder, ".../" and as
// many of the last folders as fit. `textWidth` measures a text.
std::string ShortenPathForDisplay(const std::string& fileName, bool fullPaths,
                                  const std::function<int(const std::string&)>& textWidth, int maxWidth);

// Folder trees. None of them follows a symbolic link: a link is an entry of
// its own, never the folder it points to.
// Full names of files matching the mask (shell wildcards); for each folder
// first those of its subfolders, then its own.
void FindFilesInTree(const std::string& folder, const std::string& mask, std::vector<std::string>& list);
// Deletes the tree and the folder; failures are ignored. A link is removed,
// never what it points to.
void DeleteFolderTree(const std::string& folder);
void RemoveEmptySubfolders(const std::string& folder);
// Every entry's full name, a folder (with its "/") before its contents.
void ListFolderTree(const std::string& folder, std::vector<std::string>& list);
// Copies what existed when the copy began, so a copy into a folder inside
// the source does not copy its own output. Links are copied as links.
void CopyFolderTree(const std::string& source, const std::string& dest, bool overwrite);
int64_t GetFolderSizeOnDisk(const std::string& folder);

}  // namespace tavelmir
