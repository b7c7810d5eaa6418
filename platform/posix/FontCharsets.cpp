#include "platform/posix/FontCharsets.h"

#include <map>
#include <mutex>

#include "platform/CodePages.h"
#include "platform/Fonts.h"

namespace tavelmir::posix {
namespace {

struct TCharsetCodePage {
  int32_t Charset;
  int32_t CodePage;
};

constexpr TCharsetCodePage kCharsetCodePages[] = {
    {fcAnsi, 1252},      {fcMac, 10000},    {fcShiftJis, 932}, {fcHangul, 949},   {fcGb2312, 936},
    {fcChineseBig5, 950}, {fcGreek, 1253},  {fcTurkish, 1254}, {fcVietnamese, 1258}, {fcHebrew, 1255},
    {fcArabic, 1256},    {fcBaltic, 1257},  {fcRussian, 1251}, {fcThai, 874},     {fcEastEurope, 1250},
    {fcOem, 437},
};

const TCharsetCodePage& Lookup(int32_t charset) {
  for (const auto& entry : kCharsetCodePages)
    if (entry.Charset == charset) return entry;
  return kCharsetCodePages[0];
}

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

int32_t CodePageOfCharset(int32_t charset) { return Lookup(charset).CodePage; }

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
  const TCharsetCodePage& entry = Lookup(charset);
  auto it = tables.find(entry.Charset);
  if (it == tables.end()) it = tables.emplace(entry.Charset, BuildTable(entry.CodePage)).first;
  return it->second;
}

}  // namespace tavelmir::posix
