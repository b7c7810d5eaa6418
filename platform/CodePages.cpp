/*
 * Converts text between single-byte code pages and UTF-8, UTF-16 or UTF-32. A conversion picks its
 * table once through CodePageTableOrDefault, then passes character by character through it, with
 * Unicode code points as the common form between the two sides. The tables come from a service
 * held in a process-wide slot, and a page without a table falls back to 1252 and then to a
 * built-in identity table, so a conversion has a table to work with even when the service offers
 * none. A table builds its reverse lookup in the constructor and is only read after that.
 */
#include "platform/CodePages.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

struct CharsetCodePage {
  uint8_t charset;
  int32_t codePage;
};

// Sets of the platform's fonts and their code pages, in both directions.
constexpr CharsetCodePage kCharsetCodePages[] = {
    {kAnsiCharset, 1252},        {kSymbolCharset, kSymbolCodePage}, {kMacCharset, kMacRomanCodePage},
    {kShiftJisCharset, 932},     {kHangulCharset, 949},             {kJohabCharset, 1361},
    {kGb2312Charset, 936},       {kChineseBig5Charset, 950},        {kGreekCharset, 1253},
    {kTurkishCharset, 1254},     {kVietnameseCharset, 1258},        {kHebrewCharset, 1255},
    {kArabicCharset, 1256},      {kBalticCharset, 1257},            {kRussianCharset, 1251},
    {kThaiCharset, 874},         {kEastEuropeCharset, 1250},
};

// The built-in tables over iconv until a test installs its own.
TServiceSlot<TCodePageService>& Slot() {
  static TServiceSlot<TCodePageService> slot("code-pages", &CreateIconvCodePageService);
  return slot;
}
// The comma expression calls Slot() for its side effect, so the slot exists from static
// initialization on instead of from the first conversion.
[[maybe_unused]] const bool registered = (Slot(), true);

// Windows-1252 read as Latin-1 plus C1: the last resort when even 1252 cannot
// be had from the platform.
const TCodePageTable& Latin1Table() {
  static const TCodePageTable table = [] {
    std::array<char32_t, 256> chars{};
    for (int i = 0; i < 256; ++i) chars[i] = static_cast<char32_t>(i);
    return TCodePageTable(1252, chars);
  }();
  return table;
}

}  // namespace

// A result here does not promise a table: kShiftJisCharset gives 932, which is not among
// kSupportedCodePages, so converting with it ends up on the fallback table.
std::optional<int32_t> CodePageOfCharset(uint8_t charset) {
  for (const CharsetCodePage& e : kCharsetCodePages)
    if (e.charset == charset) return e.codePage;
  return std::nullopt;
}

// Each code page occurs once in the list, so the order of the entries does not affect the answer.
std::optional<uint8_t> CharsetOfCodePage(int32_t codePage) {
  for (const CharsetCodePage& e : kCharsetCodePages)
    if (e.codePage == codePage) return e.charset;
  return std::nullopt;
}

// Builds the reverse map in steps that depend on their order: collect the table's own bytes,
// append the extra pairs, sort, drop duplicates, then copy the characters below 256 into the
// direct array.
TCodePageTable::TCodePageTable(int32_t codePage, const std::array<char32_t, 256>& toUnicode,
                               const std::vector<std::pair<char32_t, uint8_t>>& alsoFromUnicode)
    : codePage_(codePage), toUnicode_(toUnicode) {
  for (int b = 0; b < 256; ++b) {
    char32_t ch = toUnicode_[b];
    // An undefined 0x81 becomes U+0081 and gets a reverse entry. An undefined 0xFF stays U+FFFD
    // and is skipped, so no byte is recorded for U+FFFD from here.
    if (ch == kUndefinedChar) {
      // The platform reads these as C1 controls; keep them reversible.
      if (b >= 0x80 && b <= 0x9F) toUnicode_[b] = static_cast<char32_t>(b);
      else continue;
    }
    fromUnicode_.emplace_back(toUnicode_[b], static_cast<uint8_t>(b));
  }
  fromUnicode_.insert(fromUnicode_.end(), alsoFromUnicode.begin(), alsoFromUnicode.end());
  // The lowest byte wins when two bytes name one character; the table's own
  // entries come before the extra ones.
  std::stable_sort(fromUnicode_.begin(), fromUnicode_.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  fromUnicode_.erase(std::unique(fromUnicode_.begin(), fromUnicode_.end(),
                                 [](const auto& x, const auto& y) { return x.first == y.first; }),
                     fromUnicode_.end());
  // Filled after the duplicates are gone, so each character has a single byte left. The elements
  // are int16_t because -1 must stay distinct from the bytes 0 to 255.
  lowFromUnicode_.fill(-1);
  for (const auto& [ch, byte] : fromUnicode_)
    if (ch < 256 && ch != kUndefinedChar) lowFromUnicode_[ch] = byte;
}

std::optional<uint8_t> TCodePageTable::FromUnicode(char32_t ch) const {
  // U+FFFD marks a missing character, so it has no byte even if an extra pair names it.
  if (ch == kUndefinedChar) return std::nullopt;
  if (ch < 256) {
    const int16_t byte = lowFromUnicode_[ch];
    if (byte < 0) return std::nullopt;
    return static_cast<uint8_t>(byte);
  }
  // The binary search relies on the constructor's sort. With 1252, U+20AC is above 255, is found
  // here and gives byte 0x80.
  auto it = std::lower_bound(fromUnicode_.begin(), fromUnicode_.end(), ch,
                             [](const auto& entry, char32_t c) { return entry.first < c; });
  if (it == fromUnicode_.end() || it->first != ch) return std::nullopt;
  return it->second;
}

const TCodePageService& CodePageService() {
  return Slot().Get();
}

void InstallCodePageService(std::unique_ptr<TCodePageService> service) {
  Slot().Install(std::move(service));
}

// The result refers to a table owned by the service or to the static fallback. The conversions
// below hold the reference through their whole loop, so the service must outlive them.
const TCodePageTable& CodePageTableOrDefault(int32_t codePage) {
  const TCodePageService& service = CodePageService();
  if (const TCodePageTable* table = service.FindTable(codePage)) return *table;
  if (const TCodePageTable* table = service.FindTable(1252)) return *table;
  return Latin1Table();
}

// Picks the length by range and puts six bits in each trailing byte. U+20AC takes the three-byte
// branch: 0x20AC >> 12 is 2, giving E2, then 82 and AC.
void AppendUtf8(std::string& out, char32_t ch) {
  // Replacing unencodable values first leaves the branches below with valid code points only;
  // U+FFFD itself is then written as three bytes.
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

std::string CodePageToUtf8(std::string_view bytes, int32_t codePage) {
  const TCodePageTable& table = CodePageTableOrDefault(codePage);
  std::string out;
  // Only a guess at the size: ASCII bytes stay one byte, while others grow to two or three, and
  // the string still expands if needed.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) AppendUtf8(out, table.ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::u16string CodePageToUtf16(std::string_view bytes, int32_t codePage) {
  const TCodePageTable& table = CodePageTableOrDefault(codePage);
  std::u16string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    char32_t ch = table.ToUnicode(static_cast<uint8_t>(c));
    if (ch >= 0x10000) {  // no single-byte table has one, but keep UTF-16 valid
      out.push_back(static_cast<char16_t>(U16_LEAD(ch)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(ch)));
    } else {
      out.push_back(static_cast<char16_t>(ch));
    }
  }
  return out;
}

namespace {

// Calls f with each character of a UTF-8 text until it returns false;
// invalid UTF-8 reads as U+FFFD.
template <class F>
void ForEachUtf8Char(std::string_view utf8, F&& f) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  // The ICU macro works with int32_t offsets, so the length is capped to fit them.
  int32_t length = static_cast<int32_t>(std::min<size_t>(utf8.size(), INT32_MAX));
  for (int32_t i = 0; i < length;) {
    UChar32 ch;
    // The macro moves i forward itself by at least one byte, even on malformed input, which is why
    // the loop has no increment and still ends.
    U8_NEXT_OR_FFFD(s, i, length, ch);
    if (!f(static_cast<char32_t>(ch))) return;
  }
}

}  // namespace

// Malformed input arrives as U+FFFD, for which FromUnicode has no byte, so it is replaced or
// dropped like any character the page lacks.
std::string Utf8ToCodePage(std::string_view utf8, int32_t codePage, char replacement) {
  const TCodePageTable& table = CodePageTableOrDefault(codePage);
  std::string out;
  // Enough for the whole result, since each character takes at least one input byte and yields at
  // most one output byte.
  out.reserve(utf8.size());
  ForEachUtf8Char(utf8, [&](char32_t ch) {
    std::optional<uint8_t> b = table.FromUnicode(ch);
    if (b) out.push_back(static_cast<char>(*b));
    else if (replacement) out.push_back(replacement);
    return true;
  });
  return out;
}

std::string Utf16ToCodePage(std::u16string_view text, int32_t codePage, char replacement) {
  const TCodePageTable& table = CodePageTableOrDefault(codePage);
  std::string out;
  out.reserve(text.size());
  const char16_t* s = text.data();
  int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  for (int32_t i = 0; i < length;) {
    UChar32 ch;
    // Joins a valid surrogate pair into one code point and advances i past both units. An unpaired
    // surrogate comes out as its own value and is looked up as such.
    U16_NEXT(s, i, length, ch);
    std::optional<uint8_t> b = table.FromUnicode(static_cast<char32_t>(ch));
    if (b) out.push_back(static_cast<char>(*b));
    else if (replacement) out.push_back(replacement);
  }
  return out;
}

// Empty text counts as encodable. Malformed UTF-8 does not, because it reads as U+FFFD.
bool CanEncodeUtf8(std::string_view utf8, int32_t codePage) {
  const TCodePageTable& table = CodePageTableOrDefault(codePage);
  bool all = true;
  // The assignment is also the return value, so the walk stops at the first character without a
  // byte and leaves `all` false.
  ForEachUtf8Char(utf8, [&](char32_t ch) { return all = table.FromUnicode(ch).has_value(); });
  return all;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  ForEachUtf8Char(utf8, [&](char32_t ch) {
    out.push_back(ch);
    return true;
  });
  return out;
}

}  // namespace tavelmir
