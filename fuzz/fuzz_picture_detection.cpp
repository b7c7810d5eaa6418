// Insert Picture's readers over any bytes: each picture reader in turn (as
// a file whose extension lies is tried), and the signature test that tells
// a picture from a document.
#include <cstdint>
#include <string>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "editing/FileInsertion.h"
#include "foundation/Errors.h"
#include "foundation/FileKinds.h"
#include "shell/core/startup/ProgramServices.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallHarnessServices();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)GetPictureFormatOfBytes(data, size);
  TDocument document;
  for (uint8_t format = 0; format <= 12; ++format) {
    try {
      (void)LoadPictureAs(document, bytes, format);
    } catch (const EError&) {
    }
  }
  return 0;
}
