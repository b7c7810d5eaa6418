#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Files.h"

namespace tavelmir {

// A file system over another that fails on cue: writes past a byte budget
// (a full disk or an I/O error), syncs, renames, opens of existing files.
// Each fault fires `Times` times (-1 for ever), so a Retry can succeed
// afterwards. Only files created through CreateExclusive (new files) see the
// write and sync faults. OnFault runs as a fault fires, before it raises (a
// test ends the process there to stand for a crash at that point).
class TFaultyFileSystem : public TFileSystem {
 public:
  struct TFault {
    bool Armed = false;
    TFileErrorKind Kind = TFileErrorKind::IoError;
    int32_t Times = -1;
    bool Fire();
  };

  explicit TFaultyFileSystem(std::unique_ptr<TFileSystem> inner);

  // Writes fail once this many bytes went into new files.
  int64_t WriteBudget = -1;
  TFault WriteFault;
  TFault SyncFault;
  TFault RenameFault;
  // A byte of new files stored wrong, at this offset (-1 none): a disk
  // that corrupts what it is given.
  int64_t CorruptAt = -1;
  TFault OpenFault;
  std::function<void()> OnFault;
  int64_t BytesWritten = 0;
  int32_t Renames = 0;

  std::unique_ptr<TFile> OpenExisting(const std::string& path, TFileAccess access, TFileShare share) override;
  std::unique_ptr<TFile> CreateExclusive(const std::string& path, uint32_t mode) override;
  void Rename(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override { inner_->Remove(path); }
  void SyncFolder(const std::string& folder) override { inner_->SyncFolder(folder); }
  std::optional<TFileInfo> Stat(const std::string& path) override { return inner_->Stat(path); }
  std::string ResolveLinks(const std::string& path) override { return inner_->ResolveLinks(path); }
  bool IsRemovable(const std::string& path) override { return inner_->IsRemovable(path); }
  uint32_t DefaultFileMode() override { return inner_->DefaultFileMode(); }
  bool SetFileTimes(const std::string& path, const std::timespec& accessed, const std::timespec& modified) override {
    return inner_->SetFileTimes(path, accessed, modified);
  }
  bool MakeFolderIfMissing(const std::string& path, uint32_t mode) override {
    return inner_->MakeFolderIfMissing(path, mode);
  }
  bool RemoveEmptyFolder(const std::string& path) override { return inner_->RemoveEmptyFolder(path); }

 private:
  friend class TFaultyFile;
  // True when the fault fires now (OnFault has run).
  bool Fires(TFault& fault);
  std::unique_ptr<TFileSystem> inner_;
};

}  // namespace tavelmir
