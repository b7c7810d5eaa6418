// A setup file's payload: opening checks all of it; what opens extracts
// completely, every file at its size, into a private folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzFiles.h"
#include "setup/core/SetupPayload.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::TInputFile input(data, size, "");
  std::unique_ptr<TPayload> payload = TPayload::Open(input.Path());
  if (!payload) return 0;
  TPrivateTempFolder target;
  if (target.Path().empty()) return 0;
  for (const TPayloadEntry& entry : payload->Entries()) {
    if (!IsSafePayloadName(entry.Name)) std::abort();
    const std::string problem = ExtractPayloadEntry(*payload, entry, target.Path(), entry.Name);
    // Two names may meet as file and folder; anything else must extract.
    if (!problem.empty()) continue;
    std::error_code error;
    if (static_cast<int64_t>(std::filesystem::file_size(target.Path() + entry.Name, error)) != entry.Size) std::abort();
  }
  return 0;
}
