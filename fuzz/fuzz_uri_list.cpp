// A dropped text/uri-list: only local files come out, each an absolute path.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/core/window/DocumentDrops.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string list(reinterpret_cast<const char*>(data), size);
  for (const std::string& file : LocalFilesOfUriList(list))
    if (file.empty() || file[0] != '/' || file.find('\0') != std::string::npos) std::abort();
  return 0;
}
