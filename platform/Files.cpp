#include "platform/Files.h"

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

}  // namespace tavelmir
