#include "platform/posix/FontCharsets.h"

#include <map>
#include <mutex>

#include "platform/CodePages.h"
#include "platform/Fonts.h"

namespace tavelmir::posix {
namespace {

// From the program's shared code page tables, so that fonts measure a byte
// as the character the painter draws for it. Bytes that stand for no
// character (undefined, C1 controls kept for round trips) map to 0.
std::array<char32_t, 256> BuildTable(int32_t codePage) {
  const TCodePageTable& shared = CodePageTableOrDefault(codePage);
  std::array<char32_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const char32_t c = shared.ToUnicode(static_cast<uint8_t>(i));
    const bool none = c == kUndefinedChar || (i >= 0x80 && i <= 0x9F && c == static_cast<char32_t>(i));
    table[static_cast<size_t>(i)] = none ? 0 : c;
  }
  return table;
}

}  // namespace

const std::array<char32_t, 256>& CharsetToUnicode(int32_t charset) {
  static std::mutex mutex;
  static std::map<int32_t, std::array<char32_t, 256>> tables;
  std::lock_guard<std::mutex> lock(mutex);
  if (charset == fcSymbol) {
    auto [it, added] = tables.try_emplace(fcSymbol);
    if (added)
      for (int i = 0; i < 256; ++i) it->second[i] = static_cast<char32_t>(0xF000 + i);
    return it->second;
  }
  // The one charset map; an unknown set is taken as ANSI.
  const int32_t codePage =
      charset >= 0 && charset <= 255 ? CodePageOfCharset(static_cast<uint8_t>(charset)).value_or(1252) : 1252;
  auto it = tables.find(codePage);
  if (it == tables.end()) it = tables.emplace(codePage, BuildTable(codePage)).first;
  return it->second;
}

}  // namespace tavelmir::posix
