#include "platform/posix/FileRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/Errors.h"

namespace tavelmir {

namespace {

std::string ErrorText(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

// Closes a descriptor on every way out.
class TFd {
 public:
  explicit TFd(int fd) : Fd(fd) {}
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return Fd; }
  int Release() {
    int fd = Fd;
    Fd = -1;
    return fd;
  }

 private:
  int Fd;
};

void MakeFolders(const std::string& folder) {
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) throw EError(ErrorText("Cannot create the folder", part));
  }
}

void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EError(ErrorText("Cannot write the settings file", path));
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

TFileRegistry::TFileRegistry(std::string folder) : Folder(std::move(folder)) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  Tree = ReadStore();
}

TFileRegistry::~TFileRegistry() = default;

std::string TFileRegistry::DefaultFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : "/tmp") + "/.config";
  }
  if (base.back() != '/') base += '/';
  return base + "Brevimark/";
}

void TFileRegistry::CreateKey(std::string_view path) {
  Tree.CreateKey(path);
  Pending.push_back([p = std::string(path)](TRegistryTree& t) { t.CreateKey(p); });
}

bool TFileRegistry::DeleteKey(std::string_view path) {
  Pending.push_back([p = std::string(path)](TRegistryTree& t) { t.DeleteKey(p); });
  return Tree.DeleteKey(path);
}

void TFileRegistry::WriteValue(std::string_view path, std::string_view name, const TRegistryValue& value) {
  Tree.WriteValue(path, name, value);
  Pending.push_back(
      [p = std::string(path), n = std::string(name), value](TRegistryTree& t) { t.WriteValue(p, n, value); });
}

bool TFileRegistry::DeleteValue(std::string_view path, std::string_view name) {
  Pending.push_back([p = std::string(path), n = std::string(name)](TRegistryTree& t) { t.DeleteValue(p, n); });
  return Tree.DeleteValue(path, name);
}

TRegistryTree TFileRegistry::ReadStore() const {
  const std::string path = StorePath();
  TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.Get() < 0) return TRegistryTree();  // no store yet, or unreadable: empty
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return TRegistryTree::Parse(text);
}

void TFileRegistry::WriteStore(const std::string& text) {
  const std::string path = StorePath();
  const std::string temp = Folder + "registry.new";
  // Only the holder of the lock writes the temp file, so a fixed name is safe
  // and a file left by a crashed writer is simply replaced.
  TFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.Get() < 0) throw EError(ErrorText("Cannot create the settings file", temp));
  const size_t half = text.size() / 2;
  WriteAll(fd.Get(), text.data(), half, temp);
  if (CommitProbe) CommitProbe("partly-written");
  WriteAll(fd.Get(), text.data() + half, text.size() - half, temp);
  if (::fsync(fd.Get()) != 0) throw EError(ErrorText("Cannot write the settings file", temp));
  if (::close(fd.Release()) != 0) throw EError(ErrorText("Cannot write the settings file", temp));
  if (CommitProbe) CommitProbe("before-rename");
  if (::rename(temp.c_str(), path.c_str()) != 0) throw EError(ErrorText("Cannot replace the settings file", path));
  TFd dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

void TFileRegistry::Commit() {
  if (Pending.empty()) return;
  MakeFolders(Folder);
  const std::string lockPath = Folder + "registry.lock";
  TFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.Get() < 0) throw EError(ErrorText("Cannot open the settings lock", lockPath));
  while (::flock(lock.Get(), LOCK_EX) != 0)
    if (errno != EINTR) throw EError(ErrorText("Cannot lock the settings", lockPath));
  TRegistryTree merged = ReadStore();
  for (const auto& change : Pending) change(merged);
  WriteStore(merged.Serialize());
  Tree = std::move(merged);
  Pending.clear();
  // The lock is released when its descriptor closes.
}

}  // namespace tavelmir
