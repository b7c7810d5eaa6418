#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Errors.h"

// Files as the document loader and saver use them. The platform's share
// modes are emulated with advisory open-file-description locks: a document
// keeps its file open with a shared lock ("share-read": others may read, and
// a writer that asks for a lock is refused), and an open for reading and
// writing is refused while another holder has any lock on the file. Programs
// that take no locks are not stopped; that is the limit of advisory locking.

namespace tavelmir {

enum class TFileErrorKind {
  NotFound,
  AccessDenied,      // permissions, a read-only file system
  SharingViolation,  // another holder has the file locked
  Exists,            // exclusive creation found a file
  NoSpace,
  IoError,
  NotRegular,        // a folder, a device, a link where none may be
  TooLarge,          // above the size a whole-file read accepts
  Other,
};

class EFileError : public EError {
 public:
  EFileError(TFileErrorKind kind, const std::string& message) : EError(message), Kind(kind) {}
  TFileErrorKind Kind;
};

enum class TFileAccess { Read, ReadWrite };
// ShareRead: the holder reads (and may write); others may read only.
// ShareNone: no lock is taken (the holder's own temporary files).
enum class TFileShare { ShareRead, ShareNone };

struct TFileInfo {
  int64_t Size = 0;
  uint32_t Mode = 0;  // permission bits
  std::time_t Created = 0;  // birth time where the file system records one, else the change time
  std::time_t Modified = 0;
  bool IsRegular = false;
  // Backups: what the file takes on disk, and its times to the nanosecond.
  bool IsFolder = false;
  int64_t Blocks = 0;  // 512-byte blocks allocated
  std::timespec AccessTime{};
  std::timespec ModifyTime{};
  bool IsLink = false;        // Stat reports a final link itself
  bool OwnedByUser = false;   // owned by the user the program runs as
};

// One open file. Reads are positioned; writes append at the write position,
// which starts at 0. Errors raise EFileError with a message naming the file.
class TFile {
 public:
  virtual ~TFile() = default;
  virtual const std::string& Path() const = 0;
  virtual int64_t Size() = 0;
  // Up to count bytes from offset; fewer only at the end of the file.
  virtual int32_t ReadAt(int64_t offset, void* dest, int32_t count) = 0;
  // All count bytes at the write position, or an error.
  virtual void Write(const void* src, int32_t count) = 0;
  virtual void SetWritePosition(int64_t position) = 0;
  virtual void Truncate(int64_t size) = 0;
  // Data and metadata reach the disk.
  virtual void Sync() = 0;
  virtual TFileInfo Info() = 0;
  virtual void SetMode(uint32_t mode) = 0;
  // Takes the shared lock that OpenExisting with ShareRead takes, for the
  // file's life: a file being written shows so to others. Nothing where
  // locks are not kept.
  virtual void HoldSharedLock() {}
};

class TFileSystem {
 public:
  virtual ~TFileSystem() = default;
  // An existing regular file. ReadWrite with ShareRead is refused
  // (SharingViolation) while anyone else holds a lock on the file; Read with
  // ShareRead only while someone holds it for writing.
  virtual std::unique_ptr<TFile> OpenExisting(const std::string& path, TFileAccess access, TFileShare share) = 0;
  // A new file for writing, created exclusively (never through a link) with
  // the permission bits given; Exists when the name is taken.
  virtual std::unique_ptr<TFile> CreateExclusive(const std::string& path, uint32_t mode) = 0;
  // Replaces `to` by `from` in one step (both in one folder).
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Removes a file; a missing file is no error. Never follows a link.
  virtual void Remove(const std::string& path) = 0;
  // Makes a rename inside the folder durable.
  virtual void SyncFolder(const std::string& folder) = 0;
  // Information without following a final link; none when there is no entry.
  virtual std::optional<TFileInfo> Stat(const std::string& path) = 0;
  // The real file a link names (the save replaces the target, not the link).
  virtual std::string ResolveLinks(const std::string& path) = 0;
  virtual bool IsRemovable(const std::string& path) = 0;
  // The permission bits new files get (0666 less the umask).
  virtual uint32_t DefaultFileMode() = 0;

  // Folders and file times (backups). Sets the access and write times of a
  // file without following a final link; false when that failed.
  virtual bool SetFileTimes(const std::string& path, const std::timespec& accessed,
                            const std::timespec& modified) = 0;
  // Makes a folder when it is missing; true when it exists afterwards.
  virtual bool MakeFolderIfMissing(const std::string& path, uint32_t mode) = 0;
  // Removes a folder when it is empty; false when it stays.
  virtual bool RemoveEmptyFolder(const std::string& path) = 0;
};

// The installed file system; the POSIX one unless a test installed another.
TFileSystem& FileSystem();
// Installs a file system for the process; null goes back to the POSIX one.
void InstallFileSystem(std::unique_ptr<TFileSystem> fileSystem);
std::unique_ptr<TFileSystem> CreatePosixFileSystem();

// Installs a file system for a scope (tests).
class TScopedFileSystem {
 public:
  explicit TScopedFileSystem(std::unique_ptr<TFileSystem> fileSystem);
  ~TScopedFileSystem();
  TScopedFileSystem(const TScopedFileSystem&) = delete;
  TScopedFileSystem& operator=(const TScopedFileSystem&) = delete;

 private:
  TFileSystem* savedCurrent_;
  std::unique_ptr<TFileSystem> savedOwned_;
};

// The folder part of a path with its "/"; "./" for a bare name.
std::string FolderOfPath(const std::string& path);

// Every whole-file read and replace of the program goes through these two, on
// the installed file system, so one policy holds and a test's faulty file
// system reaches each of them.

// A regular file whole, following links. Raises EFileError: NotFound when
// there is no such file (the one failure a caller may read as "nothing
// yet"), NotRegular for a folder or device, TooLarge above `limit` bytes.
inline constexpr int64_t kWholeFileLimit = int64_t{256} << 20;
std::string ReadWholeFile(const std::string& path, int64_t limit = kWholeFileLimit);

// Replaces the file with `bytes` so that a crash or a full disk leaves the
// old file or the new one, never a torn one: a new file beside it (readable
// by the user alone while written), synced, given the old file's permission
// bits (a new file gets the default ones), renamed over it, the folder
// synced. A link is replaced at its target and stays a link. Raises
// EFileError with the old file intact and no temporary file left.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// A new file beside `target`, created exclusively with mode 0600 under a
// fresh hidden name (returned in tempName); the caller renames or removes it.
// The file holds its shared lock while it is written (HoldSharedLock).
std::unique_ptr<TFile> CreateFileBeside(const std::string& target, std::string& tempName);

// Removes what CreateFileBeside left behind when the process writing was
// killed: files with its name pattern (for `target` only, or for any file of
// `folder`), owned by this user, regular, and locked by nobody (a write in
// progress holds its lock; a killed one has lost it). Failures are ignored.
void RemoveStaleFilesBeside(const std::string& target);
void RemoveStaleFilesIn(const std::string& folder);

// Appends every byte of `from` to `to` in 64 KB blocks.
void CopyFileContents(TFile& from, TFile& to);

}  // namespace tavelmir
