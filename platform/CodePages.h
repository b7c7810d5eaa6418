#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Single-byte Windows code pages. Document text is one byte per character in
// the code page of its run's font character set; everything outside the model
// is UTF-8 (or UTF-16 where the platform hands wide text). The conversions
// between the two go through the tables here.

namespace tavelmir {

// Code pages with a table. Symbol fonts have no code page of their own on the
// platform; they use the pseudo code page 42, which maps byte N to U+F000 + N.
inline constexpr int32_t kSymbolCodePage = 42;
inline constexpr int32_t kMacRomanCodePage = 10000;
inline constexpr int32_t kSupportedCodePages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257,
                                                  1258, 874,  437,  850,  852,  866,  kMacRomanCodePage,
                                                  kSymbolCodePage};

// Font character sets of the platform's fonts.
enum : uint8_t {
  kAnsiCharset = 0,
  kDefaultCharset = 1,
  kSymbolCharset = 2,
  kMacCharset = 77,
  kShiftJisCharset = 128,
  kHangulCharset = 129,
  kJohabCharset = 130,
  kGb2312Charset = 134,
  kChineseBig5Charset = 136,
  kGreekCharset = 161,
  kTurkishCharset = 162,
  kVietnameseCharset = 163,
  kHebrewCharset = 177,
  kArabicCharset = 178,
  kBalticCharset = 186,
  kRussianCharset = 204,
  kThaiCharset = 222,
  kEastEuropeCharset = 238,
  kOemCharset = 255,
};

// The code page of a font character set; none for the default and OEM sets,
// whose code page depends on the machine, and for unknown sets.
std::optional<int32_t> CodePageOfCharset(uint8_t charset);
// The font character set of a code page; none when no set has it.
std::optional<uint8_t> CharsetOfCodePage(int32_t codePage);

// The character a byte stands for when the code page leaves it undefined.
inline constexpr char32_t kUndefinedChar = 0xFFFD;

// One code page as two tables: byte to character, and character back to byte.
// Bytes the code page leaves undefined in 0x80-0x9F stand for the C1 control
// of the same number (as the platform reads them) and so survive a round trip;
// other undefined bytes read as U+FFFD and nothing converts back to them.
class TCodePageTable {
 public:
  // alsoFromUnicode: characters that convert to a byte without being what the
  // byte reads as (plain ASCII typed into a Symbol font).
  TCodePageTable(int32_t codePage, const std::array<char32_t, 256>& toUnicode,
                 const std::vector<std::pair<char32_t, uint8_t>>& alsoFromUnicode = {});

  int32_t CodePage() const { return codePage_; }
  char32_t ToUnicode(uint8_t byte) const { return toUnicode_[byte]; }
  bool IsDefined(uint8_t byte) const { return toUnicode_[byte] != kUndefinedChar; }
  // The byte of a character; none when the code page does not have it.
  std::optional<uint8_t> FromUnicode(char32_t ch) const;
  // The same with a stand-in for characters the code page does not have.
  uint8_t FromUnicodeOr(char32_t ch, uint8_t replacement) const {
    std::optional<uint8_t> b = FromUnicode(ch);
    return b ? *b : replacement;
  }

 private:
  int32_t codePage_;
  std::array<char32_t, 256> toUnicode_;
  std::vector<std::pair<char32_t, uint8_t>> fromUnicode_;  // sorted by character
  std::array<int16_t, 256> lowFromUnicode_;                // characters below 256: their byte, or -1
};

// The code pages the program can convert. The tables are built once by the
// implementation and never change; lookups are safe from any thread.
class TCodePageService {
 public:
  virtual ~TCodePageService() = default;
  // The table of a code page; null when it is not one of kSupportedCodePages
  // or the platform cannot provide it.
  virtual const TCodePageTable* FindTable(int32_t codePage) const = 0;
};

// The installed service; the iconv-based one unless another was installed.
const TCodePageService& CodePageService();
// Installs a service for the whole process (start-up and tests); null goes
// back to the built-in one. Not to be called while conversions run.
void InstallCodePageService(std::unique_ptr<TCodePageService> service);
// The implementation over the C library's iconv (platform/posix).
std::unique_ptr<TCodePageService> CreateIconvCodePageService();

// The table for a code page, or Windows-1252's when the code page has none
// (Western text is the least surprising reading of unknown bytes).
const TCodePageTable& CodePageTableOrDefault(int32_t codePage);

// Conversions of whole texts. Invalid UTF-8 reads as U+FFFD. Characters the
// code page lacks become `replacement`, or are dropped when it is 0.
std::string CodePageToUtf8(std::string_view bytes, int32_t codePage);
std::string Utf8ToCodePage(std::string_view utf8, int32_t codePage, char replacement = '?');
std::u16string CodePageToUtf16(std::string_view bytes, int32_t codePage);
// A surrogate pair is one character: one byte (or none) in the result.
std::string Utf16ToCodePage(std::u16string_view text, int32_t codePage, char replacement = '?');
// Whether every character of the text has a byte in the code page.
bool CanEncodeUtf8(std::string_view utf8, int32_t codePage);

// UTF-8 of one character (U+FFFD for surrogates and values past U+10FFFF).
void AppendUtf8(std::string& out, char32_t ch);
// The characters of a UTF-8 text, as canvases draw them; invalid UTF-8 reads as U+FFFD.
std::u32string Utf8ToUtf32(std::string_view utf8);

}  // namespace tavelmir
