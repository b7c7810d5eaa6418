/*
 * Reads, replaces and copies whole files through one process-wide file system that can be swapped
 * for a scope. Replacing a file writes a locked temporary file in the target's folder and renames
 * it over the target, so the old contents stay in place until the new ones are complete.
 * Interrupted saves can leave such temporary files behind; the RemoveStale functions recognize
 * them by name and delete those that nobody holds locked. CreateFileBeside and IsNameBeside must
 * therefore agree on the name pattern.
 */
#include "platform/Files.h"

#include <algorithm>
#include <random>
#include <vector>

#include "foundation/services/ServiceRegistry.h"
#include "platform/Folders.h"

namespace tavelmir {

namespace {

// The POSIX one, made when first asked for, until a test installs its own.
TServiceSlot<TFileSystem>& Slot() {
  static TServiceSlot<TFileSystem> slot("file-system", &CreatePosixFileSystem);
  return slot;
}
[[maybe_unused]] const bool registered = (Slot(), true);

}  // namespace

TFileSystem& FileSystem() { return Slot().Get(); }

void InstallFileSystem(std::unique_ptr<TFileSystem> fileSystem) { Slot().Install(std::move(fileSystem)); }

// Keeps both the current file system and the ownership that Exchange hands back, so the destructor
// can restore them. Nested scopes must end in reverse order.
TScopedFileSystem::TScopedFileSystem(std::unique_ptr<TFileSystem> fileSystem) {
  TServiceSlot<TFileSystem>::TSaved saved = Slot().Exchange(std::move(fileSystem));
  savedCurrent_ = saved.Current;
  savedOwned_ = std::move(saved.Owned);
}

TScopedFileSystem::~TScopedFileSystem() { Slot().Restore({savedCurrent_, std::move(savedOwned_)}); }

// The result keeps its slash so a name can be appended directly: "a/b.txt" gives "a/", and "b.txt"
// gives "./".
std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

namespace {

constexpr std::string_view kBesideMark = ".~tv";

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ReadWholeFile(const std::string& path, int64_t limit) {
  const std::unique_ptr<TFile> file = FileSystem().OpenExisting(path, TFileAccess::Read, TFileShare::ShareNone);
  const int64_t size = file->Size();
  if (size > limit) throw EFileError(TFileErrorKind::TooLarge, "\"" + path + "\" is too large");
  std::string bytes;
  // The size is a hint: a file that grows or shrinks meanwhile is read to its end.
  bytes.resize(static_cast<size_t>(size));
  int64_t done = 0;
  for (;;) {
    if (done == static_cast<int64_t>(bytes.size())) {
      if (done >= limit + 1) throw EFileError(TFileErrorKind::TooLarge, "\"" + path + "\" is too large");
      // Growing to limit + 1 leaves room for one byte too many, which tells a file of exactly the
      // limit from a longer one. With limit 10 and a reported size of 4, the buffer grows from 4
      // to 11; an eleventh byte read makes the check above throw.
      bytes.resize(static_cast<size_t>(std::min<int64_t>(done + 65536, limit + 1)));
    }
    const auto want = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(bytes.size()) - done, 1 << 30));
    const int32_t got = file->ReadAt(done, bytes.data() + done, want);
    if (got <= 0) break;
    done += got;
  }
  if (done > limit) throw EFileError(TFileErrorKind::TooLarge, "\"" + path + "\" is too large");
  bytes.resize(static_cast<size_t>(done));
  return bytes;
}

// Shares the target's folder so that the later rename stays within it. For "a/b.txt" the name is
// like "a/.b.txt.~tv4711". The caller owns the open file and must rename or remove tempName.
std::unique_ptr<TFile> CreateFileBeside(const std::string& target, std::string& tempName) {
  static std::mt19937 random{std::random_device{}()};
  const std::string stem = FolderOfPath(target) + "." + BaseName(target) + std::string(kBesideMark);
  for (int attempt = 0;; ++attempt) {
    tempName = stem + std::to_string(random() % 1000000);
    try {
      std::unique_ptr<TFile> file = FileSystem().CreateExclusive(tempName, 0600);
      file->HoldSharedLock();
      return file;
    } catch (const EFileError& e) {
      // Only a name collision is worth another number; other errors, and the 101st collision, go
      // to the caller.
      if (e.Kind != TFileErrorKind::Exists || attempt >= 100) throw;
    }
  }
}

namespace {

// Whether `name` is one CreateFileBeside gives a file named `base` (any
// file's when `base` is empty): "." + base + ".~tv" + up to six digits.
bool IsNameBeside(std::string_view name, std::string_view base) {
  // Searching from the end allows a base that contains the mark itself. In ".a.~tv12" the mark is
  // at 2, the digits are "12" and the base is "a"; a mark before 2 would mean an empty base.
  const size_t mark = name.rfind(kBesideMark);
  if (mark == std::string_view::npos || mark < 2 || name[0] != '.') return false;
  const std::string_view digits = name.substr(mark + kBesideMark.size());
  if (digits.empty() || digits.size() > 6 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return base.empty() || name.substr(1, mark - 1) == base;
}

void RemoveIfStale(const std::string& path) {
  TFileSystem& fs = FileSystem();
  const std::optional<TFileInfo> info = fs.Stat(path);
  // Leaves links, folders and other users' files alone even when the name fits.
  if (!info || !info->IsRegular || info->IsLink || !info->OwnedByUser) return;
  try {
    // Opening for writing with the shared lock is refused while anyone
    // holds a lock on the file, as a save in progress does.
    fs.OpenExisting(path, TFileAccess::ReadWrite, TFileShare::ShareRead).reset();
    fs.Remove(path);
  } catch (const EFileError&) {
  }
}

void RemoveStaleNames(const std::string& folder, std::string_view base) {
  for (const TFolderEntry& entry : ListFolderEntries(folder))
    if (entry.IsFile && IsNameBeside(entry.Name, base)) RemoveIfStale(folder + entry.Name);
}

}  // namespace

void RemoveStaleFilesBeside(const std::string& target) { RemoveStaleNames(FolderOfPath(target), BaseName(target)); }

void RemoveStaleFilesIn(const std::string& folder) {
  if (folder.empty()) return;
  // The slash is needed because entry names are appended to the folder as they are; the empty base
  // accepts leftovers of any target.
  RemoveStaleNames(folder.back() == '/' ? folder : folder + "/", {});
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  TFileSystem& fs = FileSystem();
  // Working on the resolved path keeps a symbolic link in place and replaces the file it points
  // to.
  const std::string target = fs.ResolveLinks(path);
  const std::optional<TFileInfo> old = fs.Stat(target);
  if (old && !old->IsRegular) throw EFileError(TFileErrorKind::NotRegular, "\"" + target + "\" is not a file");
  std::string tempName;
  std::unique_ptr<TFile> temp = CreateFileBeside(target, tempName);
  try {
    for (size_t done = 0; done < bytes.size();) {
      // Write takes an int32_t count, hence pieces of at most 1 GiB. The loop advances by the full
      // count, so it relies on Write raising an error when it cannot store everything.
      const auto count = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, size_t{1} << 30));
      temp->Write(bytes.data() + done, count);
      done += static_cast<size_t>(count);
    }
    // The file stays at mode 0600 while it is being filled and takes the old file's mode, or the
    // default for a new file, only once complete.
    temp->SetMode(old ? old->Mode : fs.DefaultFileMode());
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    temp->Sync();
    temp.reset();
    fs.Rename(tempName, target);
  } catch (...) {
    temp.reset();
    // A failed removal is swallowed so that the caller gets the error that stopped the save.
    try {
      fs.Remove(tempName);
    } catch (const EFileError&) {
    }
    throw;
  }
  // Makes the rename itself durable. It stands outside the try because the temporary name no
  // longer exists by now.
  fs.SyncFolder(FolderOfPath(target));
}

// Reads the source by offset from its start, whereas output goes wherever `to` currently stands;
// `to` is neither truncated nor synced here.
void CopyFileContents(TFile& from, TFile& to) {
  std::vector<uint8_t> block(65536);
  for (int64_t offset = 0;;) {
    const int32_t got = from.ReadAt(offset, block.data(), static_cast<int32_t>(block.size()));
    if (got <= 0) break;
    to.Write(block.data(), got);
    offset += got;
  }
}

}  // namespace tavelmir
