// The hyphenation data file from hostile bytes: its index, each language's
// bounded inflation and decoding, and queries over what was read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFiles.h"
#include "language/HyphenationData.h"
#include "language/HyphenationFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavelmir;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The inflated part alone, as a block decodes it.
  try {
    DecodeHyphenationBlock(bytes);
  } catch (const EHyphenationData&) {
  }
  fuzz::TInputFile file(data, size, ".dat");
  THyphManager manager({file.Path(), nullptr, nullptr});
  std::vector<int32_t> points;
  for (int32_t language : {9, 12, 7, 0}) {
    const TLanguageHyphData& entry = manager.GetLanguageData(language);
    for (const char* word : {"teaching", "ordinateur", "abaci", "a", "", "\xe9\xe9\xe9\xe9-\xe9"}) {
      entry.GetHyphenPoints(word, points);
      for (int32_t p : points)
        if (p < 1 || p >= static_cast<int32_t>(std::string_view(word).size())) __builtin_trap();
    }
    for (size_t i = 0; i < entry.Words.size() && i < 4; ++i) entry.GetHyphenPoints(entry.Words[i].Word, points);
  }
  return 0;
}
