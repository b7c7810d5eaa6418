/*
 * Hands out temporary files and folders by creating them, so that a name returned is already
 * taken. The private folder is made on first need and remembered in private_, whose emptiness
 * means there is none. Names are numbered from 0 until a creation succeeds, and CleanUp deletes
 * the folder and forgets it.
 */
#include "foundation/TempFiles.h"

#include <cstdlib>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// Names tried before giving up; only a folder full of our own files gets there.
constexpr int MaxTempNumber = 100000;
// The longest name one folder entry can have.
constexpr size_t kMaxFileNameBytes = 255;

}  // namespace

// Names are appended to the folder by plain concatenation, so the separator must be there.
TTempFiles::TTempFiles(std::string systemFolder) : system_(IncludeTrailingSeparator(std::move(systemFolder))) {}

TTempFiles::~TTempFiles() { CleanUp(); }

const std::string& TTempFiles::PrivateFolder() {
  if (!private_.empty()) return private_;
  // If this throws, private_ stays empty and the next call tries again.
  private_ = MakeUniqueFolder(system_ + "~Tavel-");
  ownerPid_ = CurrentProcessId();
  return private_;
}

// A slash would lead out of the folder, and a NUL would end the name early in system calls. The
// limit counts bytes: 255 pass, 256 do not.
bool TTempFiles::IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name.size() <= kMaxFileNameBytes;
}

std::string TTempFiles::MakeExclusive(const std::string& folder, const char* prefix, const std::string& ext) {
  // The added letter lets the extension be judged as part of a name: ".tmp" passes, "/../a" does
  // not.
  if (!ext.empty() && !IsPlainFileName("x" + ext)) throw EError("Invalid extension of a temporary file: \"" + ext + "\"");
  for (int n = 0; n < MaxTempNumber; ++n) {
    const std::string name = folder + prefix + std::to_string(n) + ext;
    try {
      // The creation is itself the test for a free name; looking first would let another process
      // take it in between.
      FileSystem().CreateExclusive(name, 0600);
      return name;
    } catch (const EFileError& e) {
      // Only a taken name is worth another number; any other error is passed on at once.
      if (e.Kind != TFileErrorKind::Exists) throw;
    }
  }
  throw EError("No free name for a temporary file in \"" + folder + "\"");
}

std::string TTempFiles::MakeTempFileName(const std::string& ext) { return MakeExclusive(PrivateFolder(), "~Tavel", ext); }

std::string TTempFiles::MakeUninstallTempFileName(const std::string& ext) { return MakeExclusive(system_, "Tavel", ext); }

std::string TTempFiles::MakeTempFileNameOfKind(int kind) {
  // The order must match TKind: KindSafeCopy is 1 and gives ".qad".
  static const char* const extensions[] = {".tmp", ".qad", ".rtf", ".bmp"};
  if (kind < 0 || kind > 3) throw EError("Unknown kind of temporary file: " + std::to_string(kind));
  return MakeTempFileName(extensions[kind]);
}

std::string TTempFiles::MakeTempFolder() {
  const std::string& folder = PrivateFolder();
  for (int n = 0; n < MaxTempNumber; ++n) {
    const std::string name = folder + "~Tavel" + std::to_string(n);
    if (MakeNewFolder(name)) return name + "/";
  }
  throw EError("No free name for a temporary folder in \"" + folder + "\"");
}

std::string TTempFiles::TempPathFor(const std::string& name) {
  if (!IsPlainFileName(name)) throw EError("\"" + name + "\" is not a valid file name");
  // Only builds the path; the folder is created if needed, the file is not.
  return PrivateFolder() + name;
}

bool TTempFiles::IsUsableFileName(const std::string& name) {
  if (!IsPlainFileName(name)) return false;
  const std::string path = TempPathFor(name);
  TFileSystem& fs = FileSystem();
  // An existing file counts as usable and is left alone, as only a file made by the trial below is
  // removed.
  if (fs.Stat(path)) return true;
  try {
    fs.CreateExclusive(path, 0600);
    fs.Remove(path);
  } catch (const EFileError&) {
    return false;
  }
  return true;
}

void TTempFiles::CleanUp() {
  if (private_.empty()) return;
  if (ownerPid_ == CurrentProcessId()) DeleteFolderTree(private_);
  // Cleared in a forked child too, so its next request makes a folder of its own.
  private_.clear();
}

std::string GetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // A relative or empty TMPDIR is ignored, as the path would depend on the current folder.
  if (tmp && tmp[0] == '/' && FolderExists(tmp)) return IncludeTrailingSeparator(tmp);
  return "/tmp/";
}

TTempFiles& ProgramTempFiles() {
  // Built on the first call, so TMPDIR is read once; its destructor cleans up at a normal exit.
  static TTempFiles files(GetTempFolder());
  return files;
}

}  // namespace tavelmir
