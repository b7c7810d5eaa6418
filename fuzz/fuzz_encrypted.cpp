// The encrypted document reader itself over any bytes, with the password the
// seeds were saved with: the check over the whole file (in blocks smaller
// than the file, as a slow read gives them), and for a file that verifies,
// its body deciphered and read as the loader reads it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "formats/encryption/EncryptedDocument.h"
#include "formats/encryption/EncryptionManager.h"
#include "formats/files/LoadContext.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/rtf/RtfReader.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "shell/core/startup/ProgramServices.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallHarnessServices();
  const std::vector<uint8_t> bytes(data, data + size);
  TScriptedLoadSaveUi ui;
  TEncryptionManager& manager = GetEncryptionManager();
  const std::string password = manager.EncryptString("Quartz-Lantern-77");
  auto read = [&bytes](int64_t offset, void* dest, int32_t count) -> int32_t {
    if (offset < 0 || count <= 0 || offset >= static_cast<int64_t>(bytes.size())) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(bytes.size()) - offset));
    std::memcpy(dest, bytes.data() + offset, static_cast<size_t>(n));
    return n;
  };
  const auto total = static_cast<int64_t>(bytes.size());
  const bool whole = VerifyEncryptedFile(read, total, "fuzz", password, ui);
  if (VerifyEncryptedFile(read, total, "fuzz", password, ui, kEncryptedHeaderSize + 7) != whole) std::abort();
  if (!whole) return 0;
  // A verified file has its header, a body and its check block.
  if (total <= kEncryptedHeaderSize + kEncryptedCheckBlockSize) std::abort();
  std::vector<uint8_t> body(bytes.begin() + kEncryptedHeaderSize, bytes.end());
  TCipherState stream;
  manager.ReadHeader(bytes.data(), manager.DecryptString(password), stream);
  stream.Decipher(body.data(), static_cast<int64_t>(body.size()));
  TRtfReadServices services;
  services.Fonts = &FontManager();
  TDocument document;
  TRtfReadResult result;
  try {
    ReadRtfText(document, std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), services, result);
  } catch (const EError&) {
  }
  return 0;
}
