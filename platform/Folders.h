#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tavelmir {

// Folders and file queries over the operating system (platform/posix).
// Folder names returned end with "/". Whole-file reads and replaces are in
// platform/Files.h.

std::string GetCurrentFolder();
// A program-wide stack of current folders; Pop with an empty stack does nothing.
void PushCurrentFolder();
void PopCurrentFolder();

bool FolderExists(const std::string& folder);

// One entry of a folder, as the entry itself is (a link is never followed to
// a folder): a link to a folder counts as neither folder nor file.
struct TFolderEntry {
  std::string Name;
  bool IsFolder = false;
  bool IsFile = false;  // a regular file, or a link to one
  int64_t ModifiedNs = 0;  // last write, nanoseconds since the epoch
};
// The entries of a folder without "." and ".."; empty when it cannot be read.
std::vector<TFolderEntry> ListFolderEntries(const std::string& folder);
bool FileExists(const std::string& fileName);
// True also when the folder cannot be read.
bool IsFolderEmpty(const std::string& folder);
// Bytes of the allocation unit of the folder's file system; 4096 when unknown.
int64_t GetClusterSize(const std::string& folder);

// -1 when the file cannot be queried.
int64_t GetFileSizeByName(const std::string& fileName);

// Local-independent seconds since the epoch, at the two-second resolution of
// the older file formats; now when the file is not found.
std::time_t GetFileCreationTime(const std::string& fileName);
std::time_t GetFileWriteTime(const std::string& fileName);

// Folder trees. None of them follows a symbolic link: a link is an entry of
// its own, never the folder it points to.
// Full names of files matching the mask (shell wildcards); for each folder
// first those of its subfolders, then its own.
void FindFilesInTree(const std::string& folder, const std::string& mask, std::vector<std::string>& list);
// Deletes the tree and the folder; failures are ignored. A link is removed,
// never what it points to.
void DeleteFolderTree(const std::string& folder);
void RemoveEmptySubfolders(const std::string& folder);
// Removes the folder when it is empty; false when it is not removed.
bool RemoveFolderIfEmpty(const std::string& folder);
// Every entry's full name, a folder (with its "/") before its contents.
void ListFolderTree(const std::string& folder, std::vector<std::string>& list);
// Copies what existed when the copy began, so a copy into a folder inside
// the source does not copy its own output. Links are copied as links.
void CopyFolderTree(const std::string& source, const std::string& dest, bool overwrite);
int64_t GetFolderSizeOnDisk(const std::string& folder);

// A new folder "<pattern>XXXXXX" made with mode 0700 under a name nobody
// could predict; returns its name with "/". Raises EError.
std::string MakeUniqueFolder(const std::string& pattern);
// A new folder with mode 0700; false when the name is taken. Raises EError
// on any other failure.
bool MakeNewFolder(const std::string& path);
int CurrentProcessId();
// The login name of the user the program runs as; "" when unknown.
std::string UserLoginName();
// $HOME, else the home folder of the user's account, else "/"; ends with "/".
std::string UserHomeFolder();
// Whether files can be made in the folder.
bool IsFolderWritable(const std::string& folder);

}  // namespace tavelmir
