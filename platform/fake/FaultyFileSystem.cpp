/*
 * Passes file work through to an inner file system and throws simulated errors when an armed fault
 * fires. Files from CreateExclusive are wrapped in TFaultyFile, which reads the budget, the faults
 * and the corruption offset from its owner at each call, so a test may change them while a file is
 * open. The file system must outlive those files, as they hold a reference to it, and they all add
 * to its one BytesWritten.
 */
#include "platform/fake/FaultyFileSystem.h"

#include <algorithm>
#include <string>

namespace tavelmir {

bool TFaultyFileSystem::TFault::Fire() {
  // Only a positive Times is counted down: 2 fires twice and then rests at 0, while a negative one
  // is left as it is.
  if (!Armed || Times == 0) return false;
  if (Times > 0) --Times;
  return true;
}

class TFaultyFile : public TFile {
 public:
  TFaultyFile(TFaultyFileSystem& owner, std::unique_ptr<TFile> inner) : owner_(owner), inner_(std::move(inner)) {}
  const std::string& Path() const override { return inner_->Path(); }
  int64_t Size() override { return inner_->Size(); }
  int32_t ReadAt(int64_t offset, void* dest, int32_t count) override { return inner_->ReadAt(offset, dest, count); }
  void Write(const void* src, int32_t count) override {
    // Fires comes last so that a write within the budget uses up none of the fault's Times. With a
    // budget of 10 and 8 bytes written, a write of 5 stores 2 and throws.
    if (owner_.WriteBudget >= 0 && owner_.BytesWritten + count > owner_.WriteBudget && owner_.Fires(owner_.WriteFault)) {
      // What fits is written, as a disk filling up would.
      const auto fits = static_cast<int32_t>(std::max<int64_t>(owner_.WriteBudget - owner_.BytesWritten, 0));
      inner_->Write(src, fits);
      owner_.BytesWritten += fits;
      throw EFileError(owner_.WriteFault.Kind, "Cannot write \"" + Path() + "\": simulated failure");
    }
    // CorruptAt is an offset within each file, while the budget counts bytes over all of them. The
    // bit is flipped in a copy because src is const.
    if (owner_.CorruptAt >= position_ && owner_.CorruptAt < position_ + count) {
      std::string bytes(static_cast<const char*>(src), static_cast<size_t>(count));
      bytes[static_cast<size_t>(owner_.CorruptAt - position_)] ^= 0x20;
      inner_->Write(bytes.data(), count);
    } else {
      inner_->Write(src, count);
    }
    owner_.BytesWritten += count;
    position_ += count;
  }
  void SetWritePosition(int64_t position) override {
    position_ = position;
    inner_->SetWritePosition(position);
  }
  void Truncate(int64_t size) override { inner_->Truncate(size); }
  void HoldSharedLock() override { inner_->HoldSharedLock(); }
  void Sync() override {
    if (owner_.Fires(owner_.SyncFault))
      throw EFileError(owner_.SyncFault.Kind, "Cannot write \"" + Path() + "\": simulated failure");
    inner_->Sync();
  }
  TFileInfo Info() override { return inner_->Info(); }
  void SetMode(uint32_t mode) override { inner_->SetMode(mode); }

 private:
  TFaultyFileSystem& owner_;
  std::unique_ptr<TFile> inner_;
  int64_t position_ = 0;
};

TFaultyFileSystem::TFaultyFileSystem(std::unique_ptr<TFileSystem> inner) : inner_(std::move(inner)) {}

bool TFaultyFileSystem::Fires(TFault& fault) {
  if (!fault.Fire()) return false;
  if (OnFault) OnFault();
  return true;
}

std::unique_ptr<TFile> TFaultyFileSystem::OpenExisting(const std::string& path, TFileAccess access,
                                                       TFileShare share) {
  if (Fires(OpenFault)) throw EFileError(OpenFault.Kind, "Cannot open \"" + path + "\": simulated failure");
  return inner_->OpenExisting(path, access, share);
}

std::unique_ptr<TFile> TFaultyFileSystem::CreateExclusive(const std::string& path, uint32_t mode) {
  return std::make_unique<TFaultyFile>(*this, inner_->CreateExclusive(path, mode));
}

void TFaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (Fires(RenameFault)) throw EFileError(RenameFault.Kind, "Cannot rename to \"" + to + "\": simulated failure");
  inner_->Rename(from, to);
  // Counts successful renames only, as a failing one has thrown before this.
  ++Renames;
}

}  // namespace tavelmir
