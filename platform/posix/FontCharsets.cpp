#include "platform/posix/FontCharsets.h"

#include <iconv.h>

#include <map>
#include <mutex>

#include "platform/Fonts.h"

namespace tavelmir::posix {
namespace {

// The iconv names of the code pages of the character sets (the code pages
// themselves are platform/CodePages.h's); the OEM set's glyphs are taken as
// those of the DOS Latin US page.
struct TCharsetCodePage {
  int32_t Charset;
  const char* IconvName;
};

constexpr TCharsetCodePage kCharsetCodePages[] = {
    {fcAnsi, "CP1252"},         {fcMac, "MACINTOSH"},
    {fcShiftJis, "CP932"},       {fcHangul, "CP949"},
    {fcGb2312, "CP936"},         {fcChineseBig5, "BIG5"},
    {fcGreek, "CP1253"},        {fcTurkish, "CP1254"},
    {fcVietnamese, "CP1258"},   {fcHebrew, "CP1255"},
    {fcArabic, "CP1256"},       {fcBaltic, "CP1257"},
    {fcRussian, "CP1251"},      {fcThai, "CP874"},
    {fcEastEurope, "CP1250"},   {fcOem, "CP437"},
};

const TCharsetCodePage& Lookup(int32_t charset) {
  for (const auto& entry : kCharsetCodePages)
    if (entry.Charset == charset) return entry;
  return kCharsetCodePages[0];
}

std::array<char32_t, 256> BuildTable(const char* iconvName) {
  std::array<char32_t, 256> table{};
  iconv_t cd = iconv_open("UTF-32LE", iconvName);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<char32_t>(i);
    return table;
  }
  for (int i = 0; i < 256; ++i) {
    char in = static_cast<char>(i);
    unsigned char out[16] = {};
    char* inp = &in;
    size_t inLeft = 1;
    char* outp = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Code pages with combining composition (1258) hold a base letter back
    // until the next input; flushing releases it.
    if (rc != static_cast<size_t>(-1)) iconv(cd, nullptr, nullptr, &outp, &outLeft);
    size_t produced = sizeof out - outLeft;
    // Exactly one character, or the byte stands for none on its own.
    if (rc != static_cast<size_t>(-1) && inLeft == 0 && produced == 4)
      table[i] = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
  }
  iconv_close(cd);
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
  const TCharsetCodePage& entry = Lookup(charset);
  auto it = tables.find(entry.Charset);
  if (it == tables.end()) it = tables.emplace(entry.Charset, BuildTable(entry.IconvName)).first;
  return it->second;
}

}  // namespace tavelmir::posix
