/*
 * Opens, reads, writes, renames and queries files through Linux system calls, behind the TFile and
 * TFileSystem interfaces. TPosixFileSystem opens a descriptor and hands it to a TPosixFile, which
 * owns it until destroyed; reads name their offset, while writes go on from a position the object
 * keeps itself. Failed calls mostly end in Fail, which turns errno into an EFileError with a kind;
 * some queries and folder calls report failure by their result instead. Locks are open file
 * description locks, so they belong to the opened file and not to the process.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/FileRoutines.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

TFileErrorKind KindOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return TFileErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return TFileErrorKind::AccessDenied;
    case EEXIST: return TFileErrorKind::Exists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return TFileErrorKind::NoSpace;
    case EIO: return TFileErrorKind::IoError;
    // EISDIR comes from opening a folder for writing, ELOOP from a link under O_NOFOLLOW or a loop
    // of links, ENXIO from opening a socket.
    case EISDIR:
    case ELOOP:
    case ENXIO: return TFileErrorKind::NotRegular;
    case EAGAIN: return TFileErrorKind::SharingViolation;
    default: return TFileErrorKind::Other;
  }
}

[[noreturn]] void Fail(int error, const std::string& what, const std::string& path) {
  throw EFileError(KindOfErrno(error), what + " \"" + path + "\": " + std::strerror(error));
}

// Whether a lock of this type would conflict with one another open file holds.
bool LockedByOthers(int fd, short type) {
  // F_OFD_GETLK overwrites the probe with a conflicting lock, or sets its type to F_UNLCK when the
  // lock asked about could be taken; nothing is locked by this.
  struct flock probe {};
  probe.l_type = type;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;  // no lock support: nobody can hold one
  return probe.l_type != F_UNLCK;
}

// A shared lock for the file's life; refused when someone writes it. A file
// system without lock support is used unlocked.
bool TakeSharedLock(int fd) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  // EAGAIN and EACCES are the two errors that stand for a conflicting lock.
  return errno != EAGAIN && errno != EACCES;
}

TFileInfo InfoOf(const struct statx& st) {
  TFileInfo info;
  info.Size = static_cast<int64_t>(st.stx_size);
  info.Mode = st.stx_mode & 07777;
  info.IsRegular = S_ISREG(st.stx_mode);
  info.IsFolder = S_ISDIR(st.stx_mode);
  info.IsLink = S_ISLNK(st.stx_mode);
  info.OwnedByUser = st.stx_uid == ::geteuid();
  info.Modified = st.stx_mtime.tv_sec;
  info.IsFolder = S_ISDIR(st.stx_mode);
  info.Blocks = static_cast<int64_t>(st.stx_blocks);
  info.AccessTime = {static_cast<std::time_t>(st.stx_atime.tv_sec), static_cast<long>(st.stx_atime.tv_nsec)};
  info.ModifyTime = {static_cast<std::time_t>(st.stx_mtime.tv_sec), static_cast<long>(st.stx_mtime.tv_nsec)};
  // Not every file system records a birth time; the mask tells whether it was filled in. The
  // fallback is the last status change, which can be later than the creation.
  info.Created = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec;
  return info;
}

class TPosixFile : public TFile {
 public:
  TPosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~TPosixFile() override { ::close(fd_); }
  TPosixFile(const TPosixFile&) = delete;
  TPosixFile& operator=(const TPosixFile&) = delete;

  const std::string& Path() const override { return path_; }

  int64_t Size() override { return Info().Size; }

  // Loops because pread may return fewer bytes than asked. A result below count means that the end
  // of the file was reached; errors throw. The write position is not touched.
  int32_t ReadAt(int64_t offset, void* dest, int32_t count) override {
    int32_t done = 0;
    while (done < count) {
      const ssize_t n = ::pread(fd_, static_cast<uint8_t*>(dest) + done, static_cast<size_t>(count - done),
                                static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(errno, "Cannot read", path_);
      }
      if (n == 0) break;
      done += static_cast<int32_t>(n);
    }
    return done;
  }

  void Write(const void* src, int32_t count) override {
    int32_t done = 0;
    while (done < count) {
      const ssize_t n = ::pwrite(fd_, static_cast<const uint8_t*>(src) + done, static_cast<size_t>(count - done),
                                 static_cast<off_t>(position_));
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(errno, "Cannot write", path_);
      }
      done += static_cast<int32_t>(n);
      // Advanced piece by piece, so after a failure it stands behind the last byte written: if
      // 4096 of 10000 bytes went out, it has moved by 4096.
      position_ += n;
    }
  }

  void SetWritePosition(int64_t position) override { position_ = position; }

  void Truncate(int64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail(errno, "Cannot set the end of", path_);
  }

  void Sync() override {
    if (::fsync(fd_) != 0) Fail(errno, "Cannot write", path_);
  }

  TFileInfo Info() override {
    struct statx st {};
    // The empty path with AT_EMPTY_PATH queries the descriptor itself, so the answer stays with
    // the opened file even if its name is moved or replaced.
    if (::statx(fd_, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) Fail(errno, "Cannot query", path_);
    return InfoOf(st);
  }

  void HoldSharedLock() override { TakeSharedLock(fd_); }

  void SetMode(uint32_t mode) override {
    if (::fchmod(fd_, static_cast<mode_t>(mode & 07777)) != 0) Fail(errno, "Cannot set the permissions of", path_);
  }

 private:
  int fd_;
  std::string path_;
  int64_t position_ = 0;
};

class TPosixFileSystem : public TFileSystem {
 public:
  std::unique_ptr<TFile> OpenExisting(const std::string& path, TFileAccess access, TFileShare share) override {
    const int flags = (access == TFileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) Fail(errno, "Cannot open", path);
    // From here on the object owns fd, so the throws below close it.
    auto file = std::make_unique<TPosixFile>(fd, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) Fail(errno, "Cannot query", path);
    if (!S_ISREG(st.st_mode)) throw EFileError(TFileErrorKind::NotRegular, "\"" + path + "\" is not a file");
    // Reads block again from here on (O_NONBLOCK kept a FIFO from hanging the open).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (share == TFileShare::ShareRead) {
      // A writer conflicts with any lock of others, a reader with a write lock alone. The probe is
      // needed because the lock taken next is a shared one, which would not notice other readers.
      const short conflicting = access == TFileAccess::ReadWrite ? F_WRLCK : F_RDLCK;
      if (LockedByOthers(fd, conflicting) || !TakeSharedLock(fd))
        throw EFileError(TFileErrorKind::SharingViolation, "\"" + path + "\" is in use by another program");
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return file;
  }

  std::unique_ptr<TFile> CreateExclusive(const std::string& path, uint32_t mode) override {
    // O_EXCL makes the call fail if the name exists, even as a dangling link, so an existing file
    // is neither opened nor cut.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode & 07777));
    if (fd < 0) Fail(errno, "Cannot create", path);
    return std::make_unique<TPosixFile>(fd, path);
  }

  void Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail(errno, "Cannot rename the new file to", to);
  }

  void Remove(const std::string& path) override {
    // A file that is already gone counts as deleted.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(errno, "Cannot delete", path);
  }

  void SyncFolder(const std::string& folder) override {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename itself stands.
    if (rc != 0 && error != EINVAL && error != EROFS) Fail(error, "Cannot write", folder);
  }

  // Describes a link itself, not its target. Any failure gives an empty result, not just a missing
  // file.
  std::optional<TFileInfo> Stat(const std::string& path) override {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
      return std::nullopt;
    return InfoOf(st);
  }

  std::string ResolveLinks(const std::string& path) override {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string result(real);
    std::free(real);
    return result;
  }

  bool IsRemovable(const std::string& path) override { return IsRemovableDrive(path); }

  uint32_t DefaultFileMode() override {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A mask of 022 gives 0666 & ~022 = 0644.
    return 0666u & ~static_cast<uint32_t>(mask);
  }

  bool SetFileTimes(const std::string& path, const std::timespec& accessed, const std::timespec& modified) override {
    const struct timespec times[2] = {accessed, modified};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
  }

  bool MakeFolderIfMissing(const std::string& path, uint32_t mode) override {
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode & 07777)) == 0) return true;
    struct stat st {};
    // errno is tested before stat can change it. An existing link to a folder is accepted, a file
    // of that name is not.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  bool RemoveEmptyFolder(const std::string& path) override { return ::rmdir(path.c_str()) == 0; }
};

}  // namespace

std::unique_ptr<TFileSystem> CreatePosixFileSystem() { return std::make_unique<TPosixFileSystem>(); }

}  // namespace tavelmir
