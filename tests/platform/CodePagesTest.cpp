#include "platform/CodePages.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(CodePages, EverySupportedCodePageHasATable) {
  for (int32_t codePage : kSupportedCodePages) {
    const TCodePageTable* table = CodePageService().FindTable(codePage);
    ASSERT_NE(table, nullptr) << codePage;
    EXPECT_EQ(table->CodePage(), codePage);
    // Bytes below 0x20 are control characters and keep their own number in each supported page,
    // the symbol page included.
    for (int b = 0; b < 0x20; ++b) EXPECT_EQ(table->ToUnicode(static_cast<uint8_t>(b)), char32_t(b));
  }
  // The lookup itself does not fall back: a page without a table is reported as null, and the
  // choice of 1252 is left to the text conversions.
  EXPECT_EQ(CodePageService().FindTable(932), nullptr);
  EXPECT_EQ(CodePageService().FindTable(0), nullptr);
}

TEST(CodePages, KnownBytesReadAsTheirCharacters) {
  struct Case {
    int32_t codePage;
    uint8_t byte;
    char32_t ch;
  };
  // Symbol bytes land in the private use area at 0xF000 plus the byte, so 0x61 reads as U+F061.
  const Case cases[] = {
      {1252, 0x80, U'\u20AC'}, {1252, 0xE9, U'\u00E9'}, {1252, 0x9C, U'\u0153'},
      {1250, 0x8A, U'\u0160'}, {1250, 0xB9, U'\u0105'}, {1251, 0xC0, U'\u0410'},
      {1251, 0xFF, U'\u044F'}, {1253, 0xC1, U'\u0391'}, {1254, 0xDD, U'\u0130'},
      {1254, 0xFD, U'\u0131'}, {1254, 0xF0, U'\u011F'}, {1255, 0xE0, U'\u05D0'},
      {1256, 0xC7, U'\u0627'}, {1257, 0xE0, U'\u0105'}, {1257, 0xC8, U'\u010C'},
      {1258, 0xC3, U'\u0102'}, {1258, 0x41, U'A'},      {874, 0xA1, U'\u0E01'},
      {437, 0xB0, U'\u2591'},  {437, 0x82, U'\u00E9'},  {850, 0x9B, U'\u00F8'},
      {852, 0xA5, U'\u0105'},  {866, 0x80, U'\u0410'},  {10000, 0x8E, U'\u00E9'},
      {10000, 0xA5, U'\u2022'}, {kSymbolCodePage, 0x61, U'\uF061'}, {kSymbolCodePage, 0xFF, U'\uF0FF'},
  };
  for (const Case& c : cases) {
    const TCodePageTable* table = CodePageService().FindTable(c.codePage);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ToUnicode(c.byte), c.ch) << c.codePage << " byte " << int(c.byte);
    // FromUnicode gives an optional, so an empty result also fails this comparison.
    EXPECT_EQ(table->FromUnicode(c.ch), c.byte) << c.codePage << " byte " << int(c.byte);
  }
}

// Passing means that no two defined bytes of a page share a character, since the way back could
// give only one of them.
TEST(CodePages, EveryDefinedByteRoundTrips) {
  for (int32_t codePage : kSupportedCodePages) {
    const TCodePageTable& table = *CodePageService().FindTable(codePage);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
      uint8_t byte = static_cast<uint8_t>(b);
      if (!table.IsDefined(byte)) continue;
      EXPECT_EQ(table.FromUnicode(table.ToUnicode(byte)), byte) << codePage << " byte " << b;
    }
  }
}

TEST(CodePages, UndefinedBytes) {
  const TCodePageTable& w1252 = *CodePageService().FindTable(1252);
  // Holes in 0x80-0x9F read as C1 controls and convert back.
  EXPECT_EQ(w1252.ToUnicode(0x81), U'\u0081');
  EXPECT_EQ(w1252.FromUnicode(U'\u0081'), uint8_t{0x81});
  // A hole above it reads as U+FFFD, which converts to nothing.
  const TCodePageTable& w1253 = *CodePageService().FindTable(1253);
  EXPECT_FALSE(w1253.IsDefined(0xAA));
  EXPECT_EQ(w1253.ToUnicode(0xAA), kUndefinedChar);
  // Were U+FFFD given a byte, text that already holds replacement characters would turn into a
  // real character of the page.
  EXPECT_EQ(w1253.FromUnicode(kUndefinedChar), std::nullopt);
}

TEST(CodePages, UnmappableGivesNoneOrTheCallersStandIn) {
  const TCodePageTable& w1252 = *CodePageService().FindTable(1252);
  EXPECT_EQ(w1252.FromUnicode(U'\u0410'), std::nullopt);
  EXPECT_EQ(w1252.FromUnicodeOr(U'\u0410', '?'), '?');
  EXPECT_EQ(w1252.FromUnicodeOr(U'\u00E9', '?'), 0xE9);
}

// Two characters lead to one byte here, so text may change on a round trip: "a" becomes 0x61,
// which reads back as U+F061. Control bytes stay outside the private area, as 0x0D shows.
TEST(CodePages, SymbolTakesPlainAndPrivateAreaCharacters) {
  const TCodePageTable& symbol = *CodePageService().FindTable(kSymbolCodePage);
  EXPECT_EQ(symbol.FromUnicode(U'a'), uint8_t{0x61});
  EXPECT_EQ(symbol.FromUnicode(U'\uF061'), uint8_t{0x61});
  EXPECT_EQ(symbol.ToUnicode(0x0D), U'\r');
  EXPECT_EQ(symbol.FromUnicode(U'\u0410'), std::nullopt);
}

TEST(CodePages, CharsetsAndCodePages) {
  EXPECT_EQ(CodePageOfCharset(kAnsiCharset), 1252);
  EXPECT_EQ(CodePageOfCharset(kEastEuropeCharset), 1250);
  EXPECT_EQ(CodePageOfCharset(kRussianCharset), 1251);
  EXPECT_EQ(CodePageOfCharset(kTurkishCharset), 1254);
  EXPECT_EQ(CodePageOfCharset(kBalticCharset), 1257);
  EXPECT_EQ(CodePageOfCharset(kThaiCharset), 874);
  EXPECT_EQ(CodePageOfCharset(kSymbolCharset), kSymbolCodePage);
  // The default and OEM charsets name no fixed page, so the caller gets nothing and must choose
  // one itself.
  EXPECT_EQ(CodePageOfCharset(kDefaultCharset), std::nullopt);
  EXPECT_EQ(CodePageOfCharset(kOemCharset), std::nullopt);
  EXPECT_EQ(CharsetOfCodePage(1253), kGreekCharset);
  EXPECT_EQ(CharsetOfCodePage(10000), kMacCharset);
  // Having a table does not imply having a charset: 437 is readable above but has none.
  EXPECT_EQ(CharsetOfCodePage(437), std::nullopt);
}

TEST(CodePages, TextConversions) {
  EXPECT_EQ(CodePageToUtf8("Caf\xE9 \x80", 1252), "Caf\u00E9 \u20AC");
  EXPECT_EQ(Utf8ToCodePage("Caf\u00E9 \u20AC", 1252), "Caf\xE9 \x80");
  EXPECT_EQ(CodePageToUtf8("\xCF\xF0\xE8", 1251), "\u041F\u0440\u0438");
  EXPECT_EQ(Utf8ToCodePage("\u041F\u0440\u0438", 1251), "\xCF\xF0\xE8");
  EXPECT_EQ(Utf8ToCodePage("a\u0410b", 1252), "a?b");
  EXPECT_EQ(Utf8ToCodePage("a\u0410b", 1252, '\0'), "ab");
  // Broken UTF-8 is one stand-in per bad sequence, never a read past the end.
  EXPECT_EQ(Utf8ToCodePage("a\xC3", 1252), "a?");
  // Neither 0xFF nor 0xFE can begin a UTF-8 sequence, so each counts as a bad sequence of its own,
  // and decoding resumes at the "z".
  EXPECT_EQ(Utf8ToCodePage("\xFF\xFEz", 1252), "??z");
  EXPECT_TRUE(CanEncodeUtf8("\u0141\u00F3d\u017A", 1250));
  // One character without a byte is enough for a no: U+00F3 exists in 1252, but U+0141 does not.
  EXPECT_FALSE(CanEncodeUtf8("\u0141\u00F3d\u017A", 1252));
  EXPECT_EQ(CodePageToUtf16("\xC1", 1253), u"\u0391");
  EXPECT_EQ(Utf16ToCodePage(u"\u0391\U0001F600x", 1253), "\xC1?x");
  // A code page without a table reads as Windows-1252.
  EXPECT_EQ(CodePageToUtf8("\xE9", 932), "\u00E9");
}

// Knows only 1252, with "x" changed to a character the real page lacks, so a converted "x" reveals
// which service answered.
class TOneTableService final : public TCodePageService {
 public:
  TOneTableService() : table_(1252, Chars()) {}
  // The pointer leads into the service itself, so it is valid only while the service exists.
  const TCodePageTable* FindTable(int32_t codePage) const override {
    return codePage == 1252 ? &table_ : nullptr;
  }

 private:
  static std::array<char32_t, 256> Chars() {
    std::array<char32_t, 256> chars{};
    for (int i = 0; i < 256; ++i) chars[i] = i == 'x' ? U'\u263A' : static_cast<char32_t>(i);
    return chars;
  }
  TCodePageTable table_;
};

TEST(CodePages, AnInstalledServiceReplacesTheBuiltInOne) {
  InstallCodePageService(std::make_unique<TOneTableService>());
  EXPECT_EQ(CodePageToUtf8("x", 1252), "\u263A");
  // The new service has no 1251, and the built-in one is not asked for it.
  EXPECT_EQ(CodePageToUtf8("x", 1251), "\u263A");  // falls back to its 1252
  // Null restores the built-in service; without this, later tests in the process would read "x" as
  // U+263A.
  InstallCodePageService(nullptr);
  EXPECT_EQ(CodePageToUtf8("x", 1252), "x");
}

}  // namespace
}  // namespace tavelmir
