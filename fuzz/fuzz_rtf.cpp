// The RTF reader over hostile input: whatever the bytes, reading ends in a
// document or an EError, inside its buffer and without deep recursion.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/model/Document.h"
#include "formats/rtf/RtfReader.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "shell/core/startup/ProgramServices.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallHarnessServices();
  // A copy of exactly the input, so that reading one byte past it is caught.
  std::vector<uint8_t> bytes(data, data + size);
  TRtfReadServices services;
  services.Fonts = &FontManager();
  TDocument document;
  TRtfReadResult result;
  try {
    ReadRtfText(document, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), services,
                result);
    if (document.PartSize(tpMain) < 1) std::abort();
  } catch (const EError&) {
  }
  return 0;
}
