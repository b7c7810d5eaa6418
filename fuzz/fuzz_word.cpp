// The MS Word reader over hostile input. A compound file is read as it is;
// any other input is split into a WordDocument and a table stream (the first
// two bytes give the split), so that the fuzzer reaches the FIB, tables and
// FKP pages without having to build a compound file. Failures must be
// EError with a message; nothing may crash, hang or read past a buffer.
#include <cstdint>
#include <vector>

#include "formats/WordReader.h"
#include "platform/StructuredStorage.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TWordContent content;
  try {
    if (HasCompoundFileSignature(data, size)) {
      std::unique_ptr<TStructuredStorage> storage = OpenStructuredStorageFromMemory(data, size);
      ReadMSWordDocument(*storage, "fuzz", content);
    } else if (size >= 2) {
      const size_t split = std::min<size_t>(size - 2, static_cast<size_t>(data[0] | (data[1] << 8)) * 64);
      TMemoryStorage storage;
      storage.AddStream("WordDocument", std::vector<uint8_t>(data + 2, data + 2 + split));
      storage.AddStream("1Table", std::vector<uint8_t>(data + 2 + split, data + size));
      storage.AddStream("0Table", std::vector<uint8_t>(data + 2 + split, data + size));
      storage.AddStream("Data", std::vector<uint8_t>(data + 2, data + size));
      ReadMSWordDocument(storage, "fuzz", content);
    }
  } catch (const EError&) {
  }
  return 0;
}
