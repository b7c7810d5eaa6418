// The Windows Write reader over hostile input: a document or a clear EError.
#include <cstdint>
#include <vector>

#include "formats/write/WriteReader.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied so that a read one byte past the input is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  TWordContent content;
  try {
    ReadWriteDocument(bytes.data(), bytes.size(), "fuzz", content);
  } catch (const EError&) {
  }
  return 0;
}
