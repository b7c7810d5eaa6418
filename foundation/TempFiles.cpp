#include "foundation/TempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"

namespace tavelmir {

namespace {

// Names tried before giving up; only a folder full of our own files gets there.
constexpr int MaxTempNumber = 100000;

}  // namespace

TTempFiles::TTempFiles(std::string systemFolder) : System(IncludeTrailingSeparator(std::move(systemFolder))) {}

TTempFiles::~TTempFiles() { CleanUp(); }

const std::string& TTempFiles::PrivateFolder() {
  if (!Private.empty()) return Private;
  std::string pattern = System + "~Tavel-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    throw EError("Cannot create a temporary folder in \"" + System + "\": " + std::strerror(errno));
  Private = pattern + "/";
  OwnerPid = static_cast<int>(::getpid());
  return Private;
}

bool TTempFiles::IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name.size() <= NAME_MAX;
}

std::string TTempFiles::MakeExclusive(const std::string& folder, const char* prefix, const std::string& ext) {
  if (!ext.empty() && !IsPlainFileName("x" + ext)) throw EError("Invalid extension of a temporary file: \"" + ext + "\"");
  for (int n = 0; n < MaxTempNumber; ++n) {
    const std::string name = folder + prefix + std::to_string(n) + ext;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) throw EError("Cannot create a temporary file \"" + name + "\": " + std::strerror(errno));
  }
  throw EError("No free name for a temporary file in \"" + folder + "\"");
}

std::string TTempFiles::MakeTempFileName(const std::string& ext) { return MakeExclusive(PrivateFolder(), "~Tavel", ext); }

std::string TTempFiles::MakeUninstallTempFileName(const std::string& ext) { return MakeExclusive(System, "Tavel", ext); }

std::string TTempFiles::MakeTempFileNameOfKind(int kind) {
  static const char* const extensions[] = {".tmp", ".qad", ".rtf", ".bmp"};
  if (kind < 0 || kind > 3) throw EError("Unknown kind of temporary file: " + std::to_string(kind));
  return MakeTempFileName(extensions[kind]);
}

std::string TTempFiles::MakeTempFolder() {
  const std::string& folder = PrivateFolder();
  for (int n = 0; n < MaxTempNumber; ++n) {
    const std::string name = folder + "~Tavel" + std::to_string(n);
    if (::mkdir(name.c_str(), 0700) == 0) return name + "/";
    if (errno != EEXIST) throw EError("Cannot create a temporary folder \"" + name + "\": " + std::strerror(errno));
  }
  throw EError("No free name for a temporary folder in \"" + folder + "\"");
}

std::string TTempFiles::TempPathFor(const std::string& name) {
  if (!IsPlainFileName(name)) throw EError("\"" + name + "\" is not a valid file name");
  return PrivateFolder() + name;
}

bool TTempFiles::IsUsableFileName(const std::string& name) {
  if (!IsPlainFileName(name)) return false;
  const std::string path = TempPathFor(name);
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return true;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

void TTempFiles::CleanUp() {
  if (Private.empty()) return;
  if (OwnerPid == static_cast<int>(::getpid())) DeleteFolderTree(Private);
  Private.clear();
}

std::string GetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && tmp[0] == '/' && FolderExists(tmp)) return IncludeTrailingSeparator(tmp);
  return "/tmp/";
}

TTempFiles& ProgramTempFiles() {
  static TTempFiles files(GetTempFolder());
  return files;
}

}  // namespace tavelmir
