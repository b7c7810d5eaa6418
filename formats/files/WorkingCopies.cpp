#include "formats/files/WorkingCopies.h"

#include <memory>
#include <vector>

#include "foundation/TempFiles.h"
#include "platform/Files.h"

namespace tavelmir {

std::string MakeWorkingCopy(const std::string& fileName) {
  TFileSystem& fs = FileSystem();
  // The name is chosen (and reserved) in the private folder; the copy is
  // then created afresh under it, exclusively and never through a link.
  const std::string copyName = MakeTempFileNameOfKind(TTempFiles::KindTmp);
  try {
    fs.Remove(copyName);
    std::unique_ptr<TFile> target = fs.CreateExclusive(copyName, 0600);
    std::unique_ptr<TFile> source = fs.OpenExisting(fileName, TFileAccess::Read, TFileShare::ShareNone);
    std::vector<uint8_t> block(1 << 16);
    int64_t offset = 0;
    for (;;) {
      const int32_t n = source->ReadAt(offset, block.data(), static_cast<int32_t>(block.size()));
      if (n <= 0) break;
      target->Write(block.data(), n);
      offset += n;
    }
    target->Sync();
    return copyName;
  } catch (...) {
    DeleteWorkingCopy(copyName);
    throw;
  }
}

void DeleteWorkingCopy(const std::string& copyName) {
  if (copyName.empty()) return;
  try {
    FileSystem().Remove(copyName);
  } catch (const EFileError&) {
  }
}

}  // namespace tavelmir
