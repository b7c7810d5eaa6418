#include "platform/Files.h"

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
