#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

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
  std::unique_ptr<TFileSystem> saved_;
};

// The folder part of a path with its "/"; "./" for a bare name.
std::string FolderOfPath(const std::string& path);

// Appends every byte of `from` to `to` in 64 KB blocks.
void CopyFileContents(TFile& from, TFile& to);

}  // namespace tavelmir
