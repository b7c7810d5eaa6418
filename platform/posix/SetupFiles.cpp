/*
 * Writes a file below a folder so that its name gets the new content in one step, and finds free
 * space and a private temporary folder. WriteFileBelowFolder walks down from root one descriptor
 * at a time, creating missing folders, lets produce fill a temporary file beside the target, then
 * sets mode and times, syncs and renames it into place. An empty result means success, otherwise
 * it is the error message.
 */
#include "platform/SetupFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace tavelmir {

namespace {

class TFd {
 public:
  explicit TFd(int fd = -1) : fd_(fd) {}
  ~TFd() { Reset(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string WriteFileBelowFolder(const std::string& root, const std::vector<std::string>& folders,
                                 const std::string& leaf, const std::function<bool(const TWriteBlock& write)>& produce,
                                 const std::function<uint32_t()>& modeOf, int64_t modified,
                                 const std::function<void(const std::string&)>& madeFolder) {
  std::string path = root;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  TFd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return Errno(path);
  for (const std::string& part : folders) {
    path += "/" + part;
    int next = ::openat(dir.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(dir.Get(), part.c_str(), 0755) != 0) return Errno(path);
      if (madeFolder) madeFolder(path + "/");
      next = ::openat(dir.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    // A link is never followed: it might lead anywhere.
    if (next < 0) return Errno(path);
    // The parent may be closed only now, after the child was opened relative to it.
    dir.Reset(next);
  }
  const std::string target = path + "/" + leaf;
  std::random_device random;
  std::string temporary;
  TFd file;
  for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
    // leaf is cut so that the name stays within the usual 255 bytes: 2 + 200 + 1 + at most 9
    // digits is 212. A name already taken leads to another number; other errors end the loop.
    temporary = ".~" + leaf.substr(0, 200) + "." + std::to_string(random() % 1000000000u);
    file.Reset(::openat(dir.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.Get() < 0 && errno != EEXIST) break;
  }
  if (file.Get() < 0) return Errno(target);
  std::string problem;
  // The block returns false to stop produce after a failed write, and problem then holds the
  // reason. A false from produce while problem is empty is therefore blamed on the data.
  const bool produced = produce([&](const char* data, size_t size) {
    while (size > 0) {
      const ssize_t put = ::write(file.Get(), data, size);
      if (put <= 0) {
        problem = Errno(target);
        return false;
      }
      data += put;
      size -= static_cast<size_t>(put);
    }
    return true;
  });
  if (problem.empty() && !produced) problem = "the data of " + target + " is damaged";
  if (problem.empty()) {
    // Set after the last write, which would change the time again. The sync comes before the
    // rename, so that after a crash the target's name does not stand for unsaved content.
    const timespec times[2] = {{static_cast<time_t>(modified), 0}, {static_cast<time_t>(modified), 0}};
    if (::fchmod(file.Get(), modeOf ? modeOf() : 0644) != 0 || ::futimens(file.Get(), times) != 0 ||
        ::fsync(file.Get()) != 0)
      problem = Errno(target);
  }
  file.Reset();
  // A folder of the target's name cannot be replaced by a file.
  if (problem.empty() && ::renameat(dir.Get(), temporary.c_str(), dir.Get(), leaf.c_str()) != 0) problem = Errno(target);
  if (!problem.empty()) ::unlinkat(dir.Get(), temporary.c_str(), 0);
  return problem;
}

// Climbs to the nearest parent that can be queried, so the path need not exist yet: /opt/new/app
// is tried, then /opt/new, then /opt. On false both outputs are left as they were.
bool FreeSpaceOf(const std::string& path, int64_t& freeBytes, int64_t& cluster) {
  std::string at = path.empty() ? "/" : path;
  for (;;) {
    struct statvfs info {};
    if (::statvfs(at.c_str(), &info) == 0) {
      freeBytes = static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
      cluster = static_cast<int64_t>(info.f_frsize ? info.f_frsize : info.f_bsize);
      return true;
    }
    while (at.size() > 1 && at.back() == '/') at.pop_back();
    const size_t slash = at.rfind('/');
    if (slash == std::string::npos || at == "/") return false;
    at = slash == 0 ? "/" : at.substr(0, slash);
  }
}

std::string MakePrivateTempFolder() {
  const char* base = std::getenv("TMPDIR");
  // A TMPDIR that is not absolute is passed over for /tmp.
  std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/tavelsetup-XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern + "/";
}

}  // namespace tavelmir
