/*
 * Walks, lists, copies, measures and deletes folder trees, and answers questions about folders,
 * files, the user and the process. The public tree functions strip the trailing slash and hand
 * over to recursive helpers, which open each subfolder relative to its parent's descriptor and do
 * not follow links below the starting folder. Errors inside a tree are skipped, not reported, so a
 * walk may be partial; the functions that create a single new folder throw EError instead. Saved
 * current folders lie on one stack for the whole process, last in, first out.
 */
#include "platform/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"

namespace tavelmir {

namespace {

// Deeper trees than this are not walked; it bounds recursion on hostile trees.
constexpr int MaxTreeDepth = 200;

class TFd {
 public:
  explicit TFd(int fd = -1) : Fd(fd) {}
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return Fd; }
  int Release() {
    const int fd = Fd;
    Fd = -1;
    return fd;
  }

 private:
  int Fd;
};

struct TDirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};
using TDir = std::unique_ptr<DIR, TDirCloser>;

// Opens a folder without following a link in its last part.
// The folder a caller names may itself be reached through a link (followLast).
TDir OpenFolderAt(int parent, const char* name, bool followLast = false) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLast ? 0 : O_NOFOLLOW));
  if (fd < 0) return nullptr;
  // On success the DIR owns fd and closedir closes it; on failure fd is still ours to close.
  DIR* dir = ::fdopendir(fd);
  if (!dir) ::close(fd);
  return TDir(dir);
}

// Reads all names before the caller acts on them, so deleting or creating entries cannot disturb a
// readdir in progress.
std::vector<std::string> EntryNames(DIR* dir) {
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  return names;
}

bool IsFolderAt(int parent, const std::string& name) {
  struct stat st;
  return ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Removes the children first, since AT_REMOVEDIR needs an empty folder. Failures are ignored: an
// entry that cannot be removed, or a folder at the depth limit that still has content, stays
// behind together with its parent folders.
void DeleteEntryAt(int parent, const std::string& name, int depth) {
  if (IsFolderAt(parent, name)) {
    if (depth < MaxTreeDepth) {
      if (TDir dir = OpenFolderAt(parent, name.c_str())) {
        const int fd = ::dirfd(dir.get());
        for (const std::string& entry : EntryNames(dir.get())) DeleteEntryAt(fd, entry, depth + 1);
      }
    }
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  } else {
    ::unlinkat(parent, name.c_str(), 0);
  }
}

std::string WithoutTrailingSeparator(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// path is the text put before each name and ends in a slash; parent and name are what is really
// opened. Matches from subfolders come before the folder's own, as those wait in files until the
// loop ends.
void FindFilesIn(int parent, const char* name, const std::string& path, const std::string& mask,
                 std::vector<std::string>& list, int depth) {
  TDir dir = OpenFolderAt(parent, name, depth == 0);
  if (!dir || depth > MaxTreeDepth) return;
  const int fd = ::dirfd(dir.get());
  std::vector<std::string> files;
  for (const std::string& entry : EntryNames(dir.get())) {
    // FNM_PERIOD lets a leading dot match only a dot in the mask: *.txt skips .a.txt, while .*
    // finds it.
    if (IsFolderAt(fd, entry)) FindFilesIn(fd, entry.c_str(), path + entry + "/", mask, list, depth + 1);
    else if (::fnmatch(mask.c_str(), entry.c_str(), FNM_PERIOD) == 0) files.push_back(path + entry);
  }
  list.insert(list.end(), files.begin(), files.end());
}

// A folder comes before its content and ends in a slash, which tells it from files and links.
// CopyFolderTree relies on names in exactly this form.
void ListIn(int parent, const char* name, const std::string& path, std::vector<std::string>& list, int depth) {
  TDir dir = OpenFolderAt(parent, name, depth == 0);
  if (!dir || depth > MaxTreeDepth) return;
  const int fd = ::dirfd(dir.get());
  for (const std::string& entry : EntryNames(dir.get())) {
    if (IsFolderAt(fd, entry)) {
      list.push_back(path + entry + "/");
      ListIn(fd, entry.c_str(), path + entry + "/", list, depth + 1);
    } else {
      list.push_back(path + entry);
    }
  }
}

// Returns true after reading to the end; a failure midway leaves a partial copy. Without
// overwrite, O_EXCL refuses an existing target. The permission bits, less the umask, apply just to
// a newly created file.
bool CopyFileContents(int fromDir, const std::string& name, int toDir, bool overwrite) {
  TFd in(::openat(fromDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.Get() < 0) return false;
  struct stat st;
  if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
  TFd out(::openat(toDir, name.c_str(), flags, st.st_mode & 0777));
  if (out.Get() < 0) return false;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out.Get(), buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

void CopyIn(int fromParent, const char* fromName, int toParent, const char* toName, const std::string& path,
            const std::vector<std::string>& existing, bool overwrite, int depth) {
  TDir from = OpenFolderAt(fromParent, fromName, depth == 0);
  if (!from || depth > MaxTreeDepth) return;
  ::mkdirat(toParent, toName, 0777);
  TDir to = OpenFolderAt(toParent, toName, depth == 0);
  if (!to) return;
  const int fromFd = ::dirfd(from.get()), toFd = ::dirfd(to.get());
  for (const std::string& entry : EntryNames(from.get())) {
    struct stat st;
    if (::fstatat(fromFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::string full = path + entry + (S_ISDIR(st.st_mode) ? "/" : "");
    if (!std::binary_search(existing.begin(), existing.end(), full)) continue;  // made by this copy
    if (S_ISDIR(st.st_mode)) {
      CopyIn(fromFd, entry.c_str(), toFd, entry.c_str(), full, existing, overwrite, depth + 1);
    } else if (S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      // readlinkat adds no final zero, so one byte is kept free for it.
      const ssize_t n = ::readlinkat(fromFd, entry.c_str(), target, sizeof target - 1);
      if (n < 0) continue;
      target[n] = 0;
      // symlinkat fails on an existing name, so the old file or link has to go first. A folder of
      // that name is not removed by this call and stays.
      if (overwrite) ::unlinkat(toFd, entry.c_str(), 0);
      ::symlinkat(target, toFd, entry.c_str());
    } else if (S_ISREG(st.st_mode)) {
      CopyFileContents(fromFd, entry, toFd, overwrite);
    }
  }
}

// Counts regular files rounded up to whole clusters: with 4096, 5000 bytes count as (5000 + 4095)
// / 4096 * 4096 = 8192 and an empty file as 0. Folders and links add nothing themselves. cluster
// must not be 0.
int64_t SizeOnDiskIn(int parent, const char* name, int64_t cluster, int depth) {
  TDir dir = OpenFolderAt(parent, name, depth == 0);
  if (!dir || depth > MaxTreeDepth) return 0;
  const int fd = ::dirfd(dir.get());
  int64_t total = 0;
  for (const std::string& entry : EntryNames(dir.get())) {
    struct stat st;
    if (::fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) total += SizeOnDiskIn(fd, entry.c_str(), cluster, depth + 1);
    else if (S_ISREG(st.st_mode)) total += (st.st_size + cluster - 1) / cluster * cluster;
  }
  return total;
}

std::vector<std::string>& FolderStack() {
  static std::vector<std::string> stack;
  return stack;
}


// Rounds down to an even second, before 1970 too: 7 gives 6, and -3 gives -4, because % yields -1
// there and adding 2 makes the odd part 1.
std::time_t EvenSeconds(std::time_t t) { return t - (t % 2 + 2) % 2; }

}  // namespace

std::string GetCurrentFolder() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return "/";
  return IncludeTrailingSeparator(buffer);
}

void PushCurrentFolder() { FolderStack().push_back(GetCurrentFolder()); }

void PopCurrentFolder() {
  auto& stack = FolderStack();
  if (stack.empty()) return;
  if (::chdir(stack.back().c_str()) != 0) {
    // The folder went away meanwhile; the current folder stays as it is.
  }
  // Dropped even when chdir failed, so pushes and pops stay paired.
  stack.pop_back();
}

bool FolderExists(const std::string& folder) {
  struct stat st;
  return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whatever is not a folder counts, devices included. Links are followed, so a dangling one gives
// false.
bool FileExists(const std::string& fileName) {
  struct stat st;
  return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// A folder that is missing or cannot be opened also counts as empty.
bool IsFolderEmpty(const std::string& folder) {
  TDir dir = OpenFolderAt(AT_FDCWD, WithoutTrailingSeparator(folder).c_str(), true);
  return !dir || EntryNames(dir.get()).empty();
}

int64_t GetClusterSize(const std::string& folder) {
  struct statvfs vfs;
  // The fallback also keeps the result from being 0, since SizeOnDiskIn divides by it.
  if (::statvfs(folder.c_str(), &vfs) != 0 || vfs.f_frsize == 0) return 4096;
  return static_cast<int64_t>(vfs.f_frsize);
}





int64_t GetFileSizeByName(const std::string& fileName) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}





std::time_t GetFileCreationTime(const std::string& fileName) {
  struct statx sx;
  if (::statx(AT_FDCWD, fileName.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return EvenSeconds(std::time(nullptr));
  if (sx.stx_mask & STATX_BTIME) return EvenSeconds(static_cast<std::time_t>(sx.stx_btime.tv_sec));
  return EvenSeconds(static_cast<std::time_t>(sx.stx_mtime.tv_sec));
}

std::time_t GetFileWriteTime(const std::string& fileName) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0) return EvenSeconds(std::time(nullptr));
  return EvenSeconds(st.st_mtime);
}


void FindFilesInTree(const std::string& folder, const std::string& mask, std::vector<std::string>& list) {
  FindFilesIn(AT_FDCWD, WithoutTrailingSeparator(folder).c_str(), IncludeTrailingSeparator(folder), mask, list, 0);
}

// The slash is stripped because "link/" would name the folder behind a link, while "link" is the
// link itself, which alone is then removed. An empty path and the root are refused.
void DeleteFolderTree(const std::string& folder) {
  const std::string path = WithoutTrailingSeparator(folder);
  if (path.empty() || path == "/") return;
  DeleteEntryAt(AT_FDCWD, path, 0);
}

// Goes one level deep: a subfolder that holds just an empty folder stays.
void RemoveEmptySubfolders(const std::string& folder) {
  TDir dir = OpenFolderAt(AT_FDCWD, WithoutTrailingSeparator(folder).c_str(), true);
  if (!dir) return;
  const int fd = ::dirfd(dir.get());
  for (const std::string& entry : EntryNames(dir.get()))
    if (IsFolderAt(fd, entry)) ::unlinkat(fd, entry.c_str(), AT_REMOVEDIR);  // fails unless empty
}

void ListFolderTree(const std::string& folder, std::vector<std::string>& list) {
  ListIn(AT_FDCWD, WithoutTrailingSeparator(folder).c_str(), IncludeTrailingSeparator(folder), list, 0);
}

// The source is listed before anything is created. If dest is a new /a/b inside source /a, then
// /a/b/ is not in the list and is not copied into itself. The list is sorted for the binary search
// in CopyIn.
void CopyFolderTree(const std::string& source, const std::string& dest, bool overwrite) {
  std::vector<std::string> existing;
  ListFolderTree(source, existing);
  std::sort(existing.begin(), existing.end());
  CopyIn(AT_FDCWD, WithoutTrailingSeparator(source).c_str(), AT_FDCWD, WithoutTrailingSeparator(dest).c_str(),
         IncludeTrailingSeparator(source), existing, overwrite, 0);
}

int64_t GetFolderSizeOnDisk(const std::string& folder) {
  return SizeOnDiskIn(AT_FDCWD, WithoutTrailingSeparator(folder).c_str(), GetClusterSize(folder), 0);
}

std::string MakeUniqueFolder(const std::string& pattern) {
  std::string name = pattern + "XXXXXX";
  if (!::mkdtemp(name.data())) throw EError("Cannot create a folder \"" + name + "\": " + std::strerror(errno));
  return name + "/";
}

bool MakeNewFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  if (errno == EEXIST) return false;
  throw EError("Cannot create a folder \"" + path + "\": " + std::strerror(errno));
}

bool RemoveFolderIfEmpty(const std::string& folder) {
  return ::rmdir(WithoutTrailingSeparator(folder).c_str()) == 0;
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }

std::string UserLoginName() {
  std::string name;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // found stays null without an error when the user has no entry; the name is then empty.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    name = found->pw_name;
  return name;
}

std::string UserHomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return IncludeTrailingSeparator(home);
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return IncludeTrailingSeparator(entry->pw_dir);
  return "/";
}

// Creating or deleting entries needs both write and search permission. access checks the real
// user, not the effective one.
bool IsFolderWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace tavelmir

namespace tavelmir {

std::vector<TFolderEntry> ListFolderEntries(const std::string& folder) {
  std::vector<TFolderEntry> entries;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return entries;
  // dir takes over fd, so closedir at the end closes both, while fd stays usable for fstatat
  // during the loop.
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return entries;
  }
  while (const dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat own {};
    if (fstatat(fd, e->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
    TFolderEntry entry;
    entry.Name = e->d_name;
    // own describes the entry itself, shown what a link leads to, so a linked file carries its
    // target's time.
    struct stat shown = own;
    if (S_ISLNK(own.st_mode)) {
      // A link to a file is that file; a link to a folder is not walked,
      // so a loop of links cannot make the walk endless.
      if (fstatat(fd, e->d_name, &shown, 0) != 0 || !S_ISREG(shown.st_mode)) continue;
      entry.IsFile = true;
    } else {
      // Both flags are false for a FIFO, socket or device, which is still listed.
      entry.IsFolder = S_ISDIR(own.st_mode);
      entry.IsFile = S_ISREG(own.st_mode);
    }
    entry.ModifiedNs = static_cast<int64_t>(shown.st_mtim.tv_sec) * 1000000000 + shown.st_mtim.tv_nsec;
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  return entries;
}

}  // namespace tavelmir
