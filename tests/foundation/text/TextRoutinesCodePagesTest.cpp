#include "foundation/text/TextRoutinesCodePages.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {
namespace {

class TextRoutinesCodePages : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = UserDefaultLangId();
    SetUserDefaultLangId(0x0409);
  }
  void TearDown() override { SetUserDefaultLangId(saved_); }
  int32_t saved_ = 0;
};

TEST_F(TextRoutinesCodePages, CharCodePageByBlock) {
  struct Case {
    char16_t ch;
    int32_t codePage;
  };
  const Case cases[] = {
      {u'A', 7},         {u'\u00E9', 1252}, {u'\u0152', 1252}, {u'\u0153', 1252},
      {u'\u0105', 1250}, {u'\u0160', 1250}, {u'\u0151', 1250}, {u'\u017E', 1250},
      {u'\u011F', 1254}, {u'\u0130', 1254}, {u'\u0131', 1254}, {u'\u015F', 1250},  // s cedilla: 1250 has it
      {u'\u0101', 1257}, {u'\u0113', 1257}, {u'\u012B', 1257}, {u'\u0137', 1257},
      {u'\u0109', 1250},  // c circumflex: in none of the three, stays Central European
      {u'\u0180', 1257}, {u'\u01A1', 1258}, {u'\u01AF', 1258}, {u'\u0391', 1253}, {u'\u0416', 1251}, {u'\u05D0', 1255},
      {u'\u0627', 1256}, {u'\u0E01', 7},    {u'\u20AC', 7},
  };
  for (const Case& c : cases) EXPECT_EQ(CharCodePage(c.ch, 7), c.codePage) << std::hex << int(c.ch);
}

TEST_F(TextRoutinesCodePages, DominantCodePage) {
  EXPECT_EQ(DominantCodePage(u"\u0416\u0417\u0418\u0391\u0392", 0), 1251);  // three Cyrillic, two Greek
  EXPECT_EQ(DominantCodePage(u"plain ascii", 1234), 1234);
  EXPECT_EQ(DominantCodePage(u"", 1234), 1234);
  EXPECT_EQ(DominantCodePage(u"\u0416\u0391", 0), 1251);          // a tie: the smaller number
  EXPECT_EQ(DominantCodePage(u"\u0391\u0416", 0), 1251);
  EXPECT_EQ(DominantCodePage(u"ab \u011F\u0131 \u0416", 0), 1254);  // Turkish letters count as Turkish
}

TEST_F(TextRoutinesCodePages, TurkishAndBalticTextSurvives) {
  int32_t codePage = 0;
  // "Ağır ışık" in Turkish: every letter has its byte in 1254.
  std::string turkish = ConvertWideToAnsiAuto(u"A\u011F\u0131r \u0131\u015F\u0131k", codePage);
  EXPECT_EQ(codePage, 1254);
  EXPECT_EQ(turkish, "A\xF0\xFDr \xFD\xFE\xFDk");
  // "Ūdens tīrs" in Latvian.
  std::string latvian = ConvertWideToAnsiAuto(u"\u016Adens t\u012Brs", codePage);
  EXPECT_EQ(codePage, 1257);
  EXPECT_EQ(latvian, "\xDB" "dens t\xEErs");
}

TEST_F(TextRoutinesCodePages, VietnameseHornedLettersSurvive) {
  int32_t codePage = 0;
  // "Ơn Ư" (horned O and U) with ASCII around them.
  EXPECT_EQ(ConvertWideToAnsiAuto(u"\u01A0n \u01AF", codePage), "\xD5n \xDD");
  EXPECT_EQ(codePage, 1258);
}

TEST_F(TextRoutinesCodePages, AutoConversion) {
  int32_t codePage = 0;
  EXPECT_EQ(ConvertWideToAnsiAuto(u"\u041F\u0440\u0438\u0432\u0435\u0442!", codePage), "\xCF\xF0\xE8\xE2\xE5\xF2!");
  EXPECT_EQ(codePage, 1251);
  EXPECT_EQ(ConvertWideToAnsiAuto(u"plain", codePage), "plain");
  EXPECT_EQ(codePage, 1252);  // the user's language's
  // One byte per character: Greek in Cyrillic text is lost, a pair is one '?'.
  EXPECT_EQ(ConvertWideToAnsiAuto(u"\u0416\u0416\u0391\U0001F600", codePage), "\xC6\xC6??");
  // Symbol-font characters keep their low byte; the control range does not.
  EXPECT_EQ(ConvertWideToAnsiAuto(u"\uF061\uF0B7\uF007\uFB01", codePage), "a\xB7??");
  EXPECT_EQ(ConvertWideToAnsiAuto(u"", codePage), "");
}

TEST_F(TextRoutinesCodePages, RunsOfCodePages) {
  std::vector<TCodePageRun> runs;
  std::string text = ConvertWideToAnsiRuns(u"ab \u0416\u0417 x \u0391 \u00E9", runs);
  EXPECT_EQ(text, "ab \xC6\xC7 x \xC1 \xE9");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].End, 8);   // "ab " joins the Cyrillic run, and so does " x "
  EXPECT_EQ(runs[0].CodePage, 1251);
  EXPECT_EQ(runs[1].End, 10);
  EXPECT_EQ(runs[1].CodePage, 1253);
  EXPECT_EQ(runs[2].End, 11);
  EXPECT_EQ(runs[2].CodePage, 1252);

  EXPECT_EQ(ConvertWideToAnsiRuns(u"plain", runs), "plain");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].End, 5);
  EXPECT_EQ(runs[0].CodePage, 1252);

  EXPECT_EQ(ConvertWideToAnsiRuns(u"", runs), "");
  EXPECT_TRUE(runs.empty());
}

TEST_F(TextRoutinesCodePages, MacRomanToAnsi) {
  const uint8_t src[] = {'A', 128, 135, 142, 165, 167, 202, 216, 219, 240, 252, 255};
  const uint8_t expected[] = {'A', 196, 225, 233, 165, 223, 160, 255, 164, 240, 184, 255};
  uint8_t dst[sizeof src];
  MacRomanToAnsi(src, dst, sizeof src);
  for (size_t i = 0; i < sizeof src; ++i) EXPECT_EQ(dst[i], expected[i]) << "code " << int(src[i]);
}

}  // namespace
}  // namespace tavelmir
