#include "platform/Files.h"

#include <algorithm>
#include <random>
#include <vector>

namespace tavelmir {

namespace {

std::unique_ptr<TFileSystem>& Installed() {
  static std::unique_ptr<TFileSystem> fileSystem;
  return fileSystem;
}

}  // namespace

TFileSystem& FileSystem() {
  auto& installed = Installed();
  if (!installed) installed = CreatePosixFileSystem();
  return *installed;
}

void InstallFileSystem(std::unique_ptr<TFileSystem> fileSystem) { Installed() = std::move(fileSystem); }

TScopedFileSystem::TScopedFileSystem(std::unique_ptr<TFileSystem> fileSystem) : saved_(std::move(Installed())) {
  Installed() = std::move(fileSystem);
}

TScopedFileSystem::~TScopedFileSystem() { Installed() = std::move(saved_); }

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

namespace {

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

std::unique_ptr<TFile> CreateFileBeside(const std::string& target, std::string& tempName) {
  static std::mt19937 random{std::random_device{}()};
  const std::string stem = FolderOfPath(target) + "." + BaseName(target) + ".~tv";
  for (int attempt = 0;; ++attempt) {
    tempName = stem + std::to_string(random() % 1000000);
    try {
      return FileSystem().CreateExclusive(tempName, 0600);
    } catch (const EFileError& e) {
      if (e.Kind != TFileErrorKind::Exists || attempt >= 100) throw;
    }
  }
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  TFileSystem& fs = FileSystem();
  const std::string target = fs.ResolveLinks(path);
  const std::optional<TFileInfo> old = fs.Stat(target);
  if (old && !old->IsRegular) throw EFileError(TFileErrorKind::NotRegular, "\"" + target + "\" is not a file");
  std::string tempName;
  std::unique_ptr<TFile> temp = CreateFileBeside(target, tempName);
  try {
    for (size_t done = 0; done < bytes.size();) {
      const auto count = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, size_t{1} << 30));
      temp->Write(bytes.data() + done, count);
      done += static_cast<size_t>(count);
    }
    temp->SetMode(old ? old->Mode : fs.DefaultFileMode());
    temp->Sync();
    temp.reset();
    fs.Rename(tempName, target);
  } catch (...) {
    temp.reset();
    try {
      fs.Remove(tempName);
    } catch (const EFileError&) {
    }
    throw;
  }
  fs.SyncFolder(FolderOfPath(target));
}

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
