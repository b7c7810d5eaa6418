#include "foundation/text/TextRoutinesLocale.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "foundation/services/ServiceRegistry.h"
#include "platform/CodePages.h"

namespace tavelmir {
namespace {

const uint8_t* Bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

bool Same(int32_t langId, const char* a, const char* b) {
  return SameTextLocale(langId, Bytes(a), Bytes(b), static_cast<int32_t>(std::strlen(a)),
                        static_cast<int32_t>(std::strlen(b)));
}

// Each test runs with the user's language fixed, whatever the machine says.
class TextRoutinesLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = UserDefaultLangId();
    SetUserDefaultLangId(0x0409);
  }
  void TearDown() override {
    SetUserDefaultLangId(saved_);
    ResetAllServices();
  }
  int32_t saved_ = 0;
};

TEST_F(TextRoutinesLocale, TableIsOrderedAndItsCodePagesHaveTables) {
  auto languages = KnownLanguages();
  ASSERT_GT(languages.size(), 100u);
  for (size_t i = 1; i < languages.size(); ++i) EXPECT_LT(languages[i - 1].LangId, languages[i].LangId);
  for (const TLanguageInfo& info : languages) {
    EXPECT_EQ(FindLanguageInfo(info.LangId), &info);
    int32_t cp = info.AnsiCodePage;
    if (cp && cp != 932 && cp != 936 && cp != 949 && cp != 950) {
      EXPECT_NE(CodePageService().FindTable(cp), nullptr) << info.Tag;
    }
  }
  EXPECT_EQ(FindLanguageInfo(0x7777), nullptr);
}

TEST_F(TextRoutinesLocale, CodePagesAndCharsetsOfLanguages) {
  struct Case {
    int32_t langId, ansi, oem;
    uint8_t charset;
  };
  const Case cases[] = {
      {0x0409, 1252, 437, kAnsiCharset},     {0x0407, 1252, 850, kAnsiCharset},
      {0x0405, 1250, 852, kEastEuropeCharset}, {0x0419, 1251, 866, kRussianCharset},
      {0x0408, 1253, 737, kGreekCharset},    {0x041F, 1254, 857, kTurkishCharset},
      {0x040D, 1255, 862, kHebrewCharset},   {0x0401, 1256, 720, kArabicCharset},
      {0x0426, 1257, 775, kBalticCharset},   {0x042A, 1258, 1258, kVietnameseCharset},
      {0x041E, 874, 874, kThaiCharset},      {0x0411, 932, 932, kShiftJisCharset},
      {0x0439, 0, 0, kAnsiCharset},          {0x7777, 0, 0, kAnsiCharset},
      {kUserDefaultLangId, 1252, 437, kAnsiCharset},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetLocaleAnsiCodePage(c.langId), c.ansi) << c.langId;
    EXPECT_EQ(GetLocaleOemCodePage(c.langId), c.oem) << c.langId;
    EXPECT_EQ(GetLanguageCharset(c.langId, false), c.charset) << c.langId;
  }
}

TEST_F(TextRoutinesLocale, AnsiCharsetFallsBackToTheSystemsCodePage) {
  SetUserDefaultLangId(0x0419);  // a Russian system
  EXPECT_EQ(DefaultCodePage(), 1251);
  EXPECT_EQ(DefaultCharset(), kRussianCharset);
  EXPECT_EQ(GetLanguageCharset(0x040C, false), kAnsiCharset);
  EXPECT_EQ(GetLanguageCharset(0x040C, true), kRussianCharset);
  // A font set for a language takes its set without that fall-back.
  TFontRequest font;
  SetFontLanguageCharset(font, 0x0408);
  EXPECT_EQ(font.Charset, kGreekCharset);
  SetFontLanguageCharset(font, 0x040C);
  EXPECT_EQ(font.Charset, kAnsiCharset);
  EXPECT_EQ(GetLanguageCharset(0x0405, true), kEastEuropeCharset);
  // Unknown sets and code pages follow the user's language.
  EXPECT_EQ(CharsetToCodePage(kDefaultCharset), 1251);
  EXPECT_EQ(CharsetToCodePage(kGreekCharset), 1253);
  EXPECT_EQ(CodePageToCharset(437), kRussianCharset);
  EXPECT_EQ(CodePageToCharset(1250), kEastEuropeCharset);
  SetUserDefaultLangId(0x0439);  // a language without an ANSI code page
  EXPECT_EQ(DefaultCodePage(), 1252);
}

// The OEM set converts as its fonts draw it: the user's DOS code page, not
// the ANSI one (437 is also the glyph table of OEM fonts here).
TEST_F(TextRoutinesLocale, OemCharsetIsTheUsersDosCodePage) {
  EXPECT_EQ(CharsetToCodePage(kOemCharset), 437);
  SetUserDefaultLangId(0x0419);
  EXPECT_EQ(CharsetToCodePage(kOemCharset), 866);
  EXPECT_EQ(DefaultCodePage(), 1251);
}

TEST_F(TextRoutinesLocale, LanguageNames) {
  EXPECT_EQ(GetLanguageName(0x0409), "English (United States)");
  EXPECT_EQ(GetLanguageName(0x0407), "German (Germany)");
  EXPECT_EQ(GetLanguageName(0x0C0C), "French (Canada)");
  EXPECT_EQ(GetLanguageName(kUserDefaultLangId), "English (United States)");
  EXPECT_FALSE(GetLanguageName(0x0481).empty());
  EXPECT_EQ(GetLanguageName(0x7777), "");
  EXPECT_EQ(GetLanguageName(-5), "");
}

TEST_F(TextRoutinesLocale, UpperCasingByLanguage) {
  struct Case {
    int32_t langId;
    const char *text, *expected;
  };
  const Case cases[] = {
      {0x0409, "abc xyz 123", "ABC XYZ 123"},
      {0x0409, "caf\xE9 \xFF", "CAF\xC9 \x9F"},   // 1252: e acute, y diaeresis
      {0x0409, "stra\xDF" "e \xB5", "STRA\xDF" "E \xB5"},  // no single upper case, or none in the code page
      {0x0419, "\xEF\xF0\xE8", "\xCF\xD0\xC8"},    // 1251 Cyrillic
      {0x0405, "\xB9\x9A", "\xA5\x8A"},            // 1250: a ogonek, s caron
      {0x041F, "i\xFD", "\xDDI"},                  // Turkish: i -> dotted I, dotless i -> I
      {0x0409, "i", "I"},
  };
  for (const Case& c : cases) {
    size_t n = std::strlen(c.text);
    std::string out(n, '\0');
    UpperCaseBuffer(c.langId, Bytes(c.text), reinterpret_cast<uint8_t*>(out.data()), static_cast<int32_t>(n));
    EXPECT_EQ(out, c.expected) << c.text;
    EXPECT_EQ(UpperCaseLocale(c.langId, c.text), c.expected) << c.text;
  }
}

TEST_F(TextRoutinesLocale, CharacterClassesAndCase) {
  EXPECT_TRUE(IsAlphaNumericChar(0x0409, 'a'));
  EXPECT_TRUE(IsAlphaNumericChar(0x0409, '7'));
  EXPECT_TRUE(IsAlphaNumericChar(0x0409, 0xE9));
  EXPECT_FALSE(IsAlphaNumericChar(0x0409, '-'));
  EXPECT_FALSE(IsAlphaNumericChar(0x0409, 0xA7));  // section sign
  EXPECT_TRUE(IsAlphaNumericChar(0x0419, 0xE0));   // Cyrillic a in 1251
  EXPECT_FALSE(IsAlphaNumericChar(kUserDefaultLangId, 0x80));  // euro sign

  EXPECT_EQ(MapCharCase('a', true, 0x0409), 'A');
  EXPECT_EQ(MapCharCase('a', false, 0x0409), 'a');
  EXPECT_EQ(MapCharCase('A', false, 0x0409), 'A');
  EXPECT_EQ(LowerCaseChar('I', 0x041F), 0xFD);  // Turkish dotless i
  EXPECT_EQ(LowerCaseChar('I', 0x0409), 'i');
  EXPECT_TRUE(IsCasedLetter('q', 0x0409));
  EXPECT_TRUE(IsCasedLetter(0xC9, 0x0409));
  EXPECT_FALSE(IsCasedLetter(0xDF, 0x0409));  // sharp s has no single upper case
  EXPECT_FALSE(IsCasedLetter('5', 0x0409));
  EXPECT_TRUE(IsUpperCaseLetter('Q', 0x0409));
  EXPECT_FALSE(IsUpperCaseLetter('q', 0x0409));
  EXPECT_FALSE(IsUpperCaseLetter('!', 0x0409));
}

TEST_F(TextRoutinesLocale, FoldAccentsTakesOnlyItsCapitals) {
  const char* src = "\xC0\xC1\xC2\xC8\xC9\xCA\xCC\xCD\xCE\xD2\xD3\xD4\xD9\xDA\xDB\xC3\xC7\xCB\xE9Z";
  std::string out(20, '\0');
  FoldAccents(Bytes(src), reinterpret_cast<uint8_t*>(out.data()), 20);
  EXPECT_EQ(out, "AAAEEEIIIOOOUUU\xC3\xC7\xCB\xE9Z");
}

class TFrenchFolding final : public TAccentFoldingSource {
 public:
  bool FoldsFrenchAccents() const override { return true; }
};

TEST_F(TextRoutinesLocale, SameTextLocale) {
  EXPECT_TRUE(Same(0x0409, "Hello", "hELLO"));
  EXPECT_FALSE(Same(0x0409, "Hello", "Hell"));
  EXPECT_FALSE(Same(0x0409, "Hello", "Hallo"));
  EXPECT_TRUE(Same(0x0409, "", ""));
  // French: accents count until the French option says they do not.
  EXPECT_FALSE(Same(0x040C, "\xC9t\xE9", "ETE"));
  TFrenchFolding folding;
  InstallAccentFoldingSource(&folding);
  EXPECT_TRUE(Same(0x040C, "\xC9", "E"));
  EXPECT_TRUE(Same(0x040C, "\xC9t\xE9", "ete"));
  EXPECT_TRUE(Same(0x0C0C, "\xC9", "E"));   // any French
  EXPECT_FALSE(Same(0x0407, "\xC9", "E"));  // other languages never fold
  EXPECT_FALSE(Same(0x040C, "\xC7", "C"));  // only the listed capitals
  SetUserDefaultLangId(0x040C);
  EXPECT_TRUE(Same(kUserDefaultLangId, "\xC9", "E"));
}

TEST_F(TextRoutinesLocale, CollationOfTheUsersLanguage) {
  EXPECT_EQ(CompareTextLocale("apple", "APPLE"), 0);
  EXPECT_EQ(CompareTextLocale("apple", "banana"), -1);
  EXPECT_EQ(CompareTextLocale("Zebra", "apple"), 1);
  EXPECT_EQ(CompareTextLocale("\u00E9t\u00E9", "ete"), 1);  // accents still count
  EXPECT_NE(CompareTextCase("apple", "APPLE"), 0);
  EXPECT_EQ(CompareTextCase("apple", "apple"), 0);
  EXPECT_EQ(CompareTextCase("apple", "Banana"), -1);  // by the alphabet, not by byte values
  // Swedish puts a-ring after z; English does not.
  EXPECT_EQ(CompareTextLocale("\u00E5", "z"), -1);
  SetUserDefaultLangId(0x041D);
  EXPECT_EQ(CompareTextLocale("\u00E5", "z"), 1);
}

}  // namespace
}  // namespace tavelmir
