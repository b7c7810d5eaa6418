#include "platform/posix/FileRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/Errors.h"
#include "platform/Files.h"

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

}  // namespace

TFileRegistry::TFileRegistry(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty() || folder_.back() != '/') folder_ += '/';
  // A store that cannot be read leaves this view empty, so the program runs
  // on its defaults; Commit reads it again and refuses to replace it.
  try {
    tree_ = ReadStore();
  } catch (const EError&) {
  }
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
  tree_.CreateKey(path);
  pending_.push_back([p = std::string(path)](TRegistryTree& t) { t.CreateKey(p); });
}

bool TFileRegistry::DeleteKey(std::string_view path) {
  pending_.push_back([p = std::string(path)](TRegistryTree& t) { t.DeleteKey(p); });
  return tree_.DeleteKey(path);
}

void TFileRegistry::WriteValue(std::string_view path, std::string_view name, const TRegistryValue& value) {
  tree_.WriteValue(path, name, value);
  pending_.push_back(
      [p = std::string(path), n = std::string(name), value](TRegistryTree& t) { t.WriteValue(p, n, value); });
}

bool TFileRegistry::DeleteValue(std::string_view path, std::string_view name) {
  pending_.push_back([p = std::string(path), n = std::string(name)](TRegistryTree& t) { t.DeleteValue(p, n); });
  return tree_.DeleteValue(path, name);
}

TRegistryTree TFileRegistry::ReadStore() const {
  // Only a missing store is an empty one. Anything else (a link into a
  // dotfiles folder that is not mounted yet, a store briefly unreadable)
  // raises, so that no commit replaces settings it never saw.
  try {
    TRegistryTree tree = TRegistryTree::Parse(ReadWholeFile(StorePath()));
    if (tree.UnreadLineCount() > 0) NoteDamagedSettingsFile(StorePath());
    return tree;
  } catch (const EFileError& e) {
    if (e.Kind == TFileErrorKind::NotFound) return TRegistryTree();
    throw EError(std::string("Cannot read the settings file: ") + e.what());
  }
}

void TFileRegistry::Commit() {
  if (pending_.empty()) return;
  MakeFolders(folder_);
  const std::string lockPath = folder_ + "registry.lock";
  TFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.Get() < 0) throw EError(ErrorText("Cannot open the settings lock", lockPath));
  while (::flock(lock.Get(), LOCK_EX) != 0)
    if (errno != EINTR) throw EError(ErrorText("Cannot lock the settings", lockPath));
  TRegistryTree merged = ReadStore();
  for (const auto& change : pending_) change(merged);
  if (CommitProbe) CommitProbe("before-replace");
  // Written through a link to its target, so a linked store stays linked.
  ReplaceFileContents(StorePath(), merged.Serialize());
  tree_ = std::move(merged);
  pending_.clear();
  // The lock is released when its descriptor closes.
}

std::unique_ptr<IRegistry> OpenDefaultUserRegistry() {
  return std::make_unique<TFileRegistry>(TFileRegistry::DefaultFolder());
}

}  // namespace tavelmir
