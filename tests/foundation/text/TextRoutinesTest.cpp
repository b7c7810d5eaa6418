/*
 * Checks the byte, text, number, date, scaling and keyboard helpers against literal results, often
 * from small case tables walked by a loop. Roman numerals are converted both ways on the same
 * rows, and the integer parsers share one signature so that a single loop serves hex, binary and
 * octal. The screen resolution and the key source outlive the call that sets them, so their tests
 * put them back before they end.
 */
#include "foundation/text/TextRoutines.h"

#include <cstring>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "platform/SystemInfo.h"

namespace tavelmir {
namespace {

// A miss gives -1 in ScanChar but the full count in FirstControlChar, so 3 for "ab\xE9" means that
// no control character was found. That row also guards against signed char: 0xE9 read as -23 would
// pass a plain "below space" test.
TEST(TextRoutines, ScanCharAndFirstControlChar) {
  EXPECT_EQ(ScanChar("abcabc", 'c', 6), 2);
  EXPECT_EQ(ScanChar("abcabc", 'z', 6), -1);
  EXPECT_EQ(ScanChar("abcabc", 'c', 2), -1);
  EXPECT_EQ(ScanChar("\xE9", '\xE9', 1), 0);
  EXPECT_EQ(ScanChar("a", 'a', 0), -1);
  EXPECT_EQ(FirstControlChar("ab\tc", 4), 2);
  EXPECT_EQ(FirstControlChar("ab\xE9", 3), 3);
  EXPECT_EQ(FirstControlChar("", 0), 0);
}

TEST(TextRoutines, CompareBytesIsSignedAndStaysInsideTheRange) {
  EXPECT_EQ(CompareBytes("abc", "abd", 3), -1);
  EXPECT_EQ(CompareBytes("abd", "abc", 3), 1);
  // Bytes from 0x80 compare below ASCII: signed 8-bit values.
  EXPECT_EQ(CompareBytes("\xE9", "a", 1), -1);
  // All bytes equal is 0, whatever follows. The buffers end exactly at the
  // range, so a read past it would be caught by the address sanitizer.
  auto a = std::make_unique<char[]>(3);
  auto b = std::make_unique<char[]>(3);
  std::memcpy(a.get(), "xyz", 3);
  std::memcpy(b.get(), "xyz", 3);
  EXPECT_EQ(CompareBytes(a.get(), b.get(), 3), 0);
  EXPECT_EQ(CompareBytes(a.get(), b.get(), 0), 0);
}

// After each replacement the search goes back to the start, so "aaaa" shrinks through "aaa" and
// "aa" to "a", where one left-to-right pass would stop at "aa". An empty old text leaves the input
// as it is.
TEST(TextRoutines, ReplaceAllSearchesAgainFromTheStart) {
  struct Case {
    const char *s, *oldText, *newText, *expected;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"aab", "ab", "b", "b"},          // the replacement makes a new occurrence
      {"aaaa", "aa", "a", "a"},
      {"abc", "", "x", "abc"},
      {"abc", "d", "x", "abc"},
      {"", "a", "b", ""},
      {"a.b", ".", "..", "a..b"},       // new text holds the old: one pass, no endless loop
      {"||", "|", "||", "||||"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.s, c.oldText, c.newText), c.expected) << c.s;
}

TEST(TextRoutines, BarsAndLineBreaks) {
  EXPECT_EQ(ConvertBarsToLineBreaks("one||two"), "one\r\ntwo");
  EXPECT_EQ(ConvertBarsToLineBreaks("|||"), "\r\n|");  // the first pair is replaced first
  EXPECT_EQ(ConvertLineBreaksToBars("one\r\ntwo\r\n"), "one||two||");
  EXPECT_EQ(ConvertLineBreaksToBars("a\nb"), "a\nb");
}

// A doubled ampersand stands for a literal one and a single one marks the access key, so "&&&x"
// reads as "&&" then "&x" and gives "&x". Text after the tab moves into parentheses, and an empty
// shortcut adds none.
TEST(TextRoutines, MenuCaptions) {
  EXPECT_EQ(EscapeMenuCaption("-"), "- ");
  EXPECT_EQ(EscapeMenuCaption("Tom & Jerry"), "Tom && Jerry");
  EXPECT_EQ(EscapeMenuCaption("--"), "--");
  EXPECT_EQ(MenuCaptionToHint("&Open"), "Open");
  EXPECT_EQ(MenuCaptionToHint("Save &As...\tCtrl+Shift+S"), "Save As... (Ctrl+Shift+S)");
  EXPECT_EQ(MenuCaptionToHint("Fish && Chips"), "Fish & Chips");
  EXPECT_EQ(MenuCaptionToHint("Last&"), "Last&");
  EXPECT_EQ(MenuCaptionToHint("&&&x"), "&x");
  EXPECT_EQ(MenuCaptionToHint("Open\t"), "Open");
}

TEST(TextRoutines, FormatGroupedNumber) {
  EXPECT_EQ(FormatGroupedNumber(0), "0");
  EXPECT_EQ(FormatGroupedNumber(999), "999");
  EXPECT_EQ(FormatGroupedNumber(1000), "1 000");
  EXPECT_EQ(FormatGroupedNumber(1234567.5), "1 234 568");
  // Halves round away from zero: 2.5 gives 3, where rounding to even would give 2.
  EXPECT_EQ(FormatGroupedNumber(2.5), "3");
  EXPECT_EQ(FormatGroupedNumber(-1234.4), "-1 234");
  EXPECT_EQ(FormatGroupedNumber(-0.4), "0");
}

TEST(TextRoutines, UserNameIsBounded) { EXPECT_LE(GetWindowsUserName().size(), 255u); }

TEST(TextRoutines, TextToNumber) {
  struct Case {
    int32_t (*parse)(std::string_view);
    const char* text;
    int32_t expected;
  };
  // Spaces may stand around the number and after the sign, and leading zeros do not count towards
  // the range. Octal 17777777777 is 2^31 - 1, the largest magnitude accepted.
  const Case cases[] = {
      {HexToInt, "-ff", -255},       {HexToInt, " 1A ", 26},          {HexToInt, "7FFFFFFF", INT32_MAX},
      {HexToInt, "+ 10", 16},        {HexToInt, "000000000000000001", 1},
      {BinToInt, "101", 5},          {BinToInt, "-101", -5},          {OctToInt, "777", 511},
      {OctToInt, "-17777777777", -INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(c.parse(c.text), c.expected) << c.text;

  // The range is symmetric: -80000000 hex would fit an int32_t as INT32_MIN but is refused, as is
  // 80000000. A sign without digits and a space between digits are refused too.
  const Case bad[] = {{HexToInt, "80000000", 0}, {HexToInt, "-80000000", 0}, {HexToInt, "", 0},
                      {HexToInt, " - ", 0},      {HexToInt, "1G", 0},        {BinToInt, "102", 0},
                      {OctToInt, "8", 0},        {HexToInt, "1 2", 0},       {HexToInt, "--1", 0}};
  for (const Case& c : bad) {
    try {
      c.parse(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Invalid integer constant");
    }
  }
}

TEST(TextRoutines, NumberToText) {
  EXPECT_EQ(IntToBin(-5), "-101");
  EXPECT_EQ(IntToBin(0), "0");
  EXPECT_EQ(IntToHex(255), "FF");
  // Negative numbers are written as sign and magnitude, not as two's complement. The magnitude
  // 80000000 does not fit an int32_t, and HexToInt refuses this text, so INT32_MIN does not
  // survive a round trip.
  EXPECT_EQ(IntToHex(INT32_MIN), "-80000000");
  EXPECT_EQ(IntToOct(8), "10");
  EXPECT_EQ(IntToOct(-1), "-1");
}

TEST(TextRoutines, Letters) {
  // The letter is repeated, not carried as in spreadsheet columns: for 28, (28 - 1) % 26 = 1 picks
  // B, written (28 - 1) / 26 + 1 = 2 times. Numbers below 1 give an empty text.
  const std::pair<int32_t, const char*> cases[] = {{1, "A"},   {26, "Z"},  {27, "AA"}, {28, "BB"},
                                                   {52, "ZZ"}, {53, "AAA"}, {0, ""},   {-3, ""}};
  for (const auto& [n, text] : cases) EXPECT_EQ(IntToLetters(n), text) << n;
}

TEST(TextRoutines, RomanNumerals) {
  const std::pair<int32_t, const char*> cases[] = {
      {4, "IV"},  {9, "IX"},   {14, "XIV"},         {40, "XL"},         {90, "XC"},
      {400, "CD"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {5000, "MMMMM"}, {0, ""}};
  for (const auto& [n, text] : cases) {
    EXPECT_EQ(IntToRoman(n), text) << n;
    if (n > 0) {
      EXPECT_EQ(RomanToIntDef(text, -1), n) << text;
    }
  }
  EXPECT_EQ(RomanToIntDef("mcmxciv", -1), 1994);
  // A smaller digit before a larger one is subtracted even in unusual pairs: MIM is 1000 + (1000 -
  // 1) = 1999, and IC is 100 - 1 = 99.
  EXPECT_EQ(RomanToIntDef("MIM", -1), 1999);
  EXPECT_EQ(RomanToIntDef("IIII", -1), 4);
  EXPECT_EQ(RomanToIntDef("IC", -1), 99);
  EXPECT_EQ(RomanToIntDef("X1", -7), -7);
  // An empty text is the number 0, not a failure that yields the default.
  EXPECT_EQ(RomanToIntDef("", -7), 0);
  // A sum past 32 bits is not a number, not an overflow.
  EXPECT_EQ(RomanToIntDef(std::string(2200000, 'M'), -7), -7);
}

TEST(TextRoutines, DayNumbersIncreaseByOneAcrossMonthAndYearEnds) {
  EXPECT_EQ(DateToDayNumber(1, 1, 1), 1);
  EXPECT_EQ(DateToDayNumber(2024, 1, 1) - DateToDayNumber(2023, 12, 31), 1);
  EXPECT_EQ(DateToDayNumber(2024, 3, 1) - DateToDayNumber(2024, 2, 29), 1);
  EXPECT_EQ(DateToDayNumber(2023, 3, 1) - DateToDayNumber(2023, 2, 28), 1);
  EXPECT_EQ(DateToDayNumber(2000, 3, 1) - DateToDayNumber(2000, 2, 29), 1);
  EXPECT_EQ(DateToDayNumber(2025, 1, 1) - DateToDayNumber(2024, 1, 1), 366);
  EXPECT_EQ(DateToDayNumber(2101, 1, 1) - DateToDayNumber(2100, 1, 1), 365);
  EXPECT_EQ(DateToDayNumber(2024, 5, 1) - DateToDayNumber(2024, 4, 30), 1);
  // Every day of some years, one after another.
  int32_t previous = DateToDayNumber(1999, 12, 31);
  const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year = 2000; year <= 2004; ++year)
    for (int month = 1; month <= 12; ++month) {
      // Division by 4 is enough here: 2000 is divisible by 400 and so a leap year, and the span
      // holds no other century year.
      bool leap = year % 4 == 0;
      for (int day = 1; day <= days[month - 1] + (month == 2 && leap); ++day) {
        int32_t n = DateToDayNumber(year, month, day);
        ASSERT_EQ(n, previous + 1) << year << "-" << month << "-" << day;
        previous = n;
      }
    }
  EXPECT_THROW(DateToDayNumber(2023, 2, 29), EConvertError);
  EXPECT_THROW(DateToDayNumber(2023, 13, 1), EConvertError);
  EXPECT_THROW(DateToDayNumber(0, 1, 1), EConvertError);
}

TEST(TextRoutines, ScalingRoundsLikeMulDiv) {
  EXPECT_EQ(ScalePercent(65, 65), 42);   // 42.25
  EXPECT_EQ(ScalePercent(10, 65), 7);    // 6.5 away from zero
  EXPECT_EQ(ScalePercent(-10, 65), -7);
  EXPECT_EQ(ScaleToScreenDpi(10), 10);
  SetScreenPixelsPerInch(144);
  EXPECT_EQ(ScaleToScreenDpi(11), 17);   // 16.5
  // This also restores the resolution for the tests that follow.
  SetScreenPixelsPerInch(0);             // not a resolution: back to 96
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
}

TEST(TextRoutines, WordFills) {
  int32_t words[5] = {1, 2, 3, 4, 5};
  FillUnset(words + 1, 3);
  EXPECT_EQ(words[0], 1);
  EXPECT_EQ(words[1], kUnsetValue);
  EXPECT_EQ(words[3], static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(words[4], 5);
  FillDWords(words, 2, 9);
  EXPECT_EQ(words[1], 9);
  int32_t target[4] = {};
  const int32_t* src = words;
  int32_t* dst = target;
  // Both pointers are taken by reference and advanced past the copied words. The source now begins
  // 9, 9, unset, so the third target word shows that the copy reached its end, and the fourth,
  // still 0, that it went no further.
  MoveDWords(src, dst, 3);
  EXPECT_EQ(src, words + 3);
  EXPECT_EQ(dst, target + 3);
  EXPECT_EQ(target[2], kUnsetValue);
  EXPECT_EQ(target[3], 0);
}

TEST(TextRoutines, MachineValues) {
  EXPECT_GT(GetPhysicalMemorySize(), int64_t{64} << 20);
}

class TFakeKeys final : public TKeyStateSource {
 public:
  bool IsKeyDown(int32_t key) const override { return key == kVkControl || key == kVkRightButton; }
};

TEST(TextRoutines, KeyStateComesFromTheInstalledSource) {
  EXPECT_FALSE(IsKeyDown(kVkShift));
  EXPECT_EQ(GetShiftState(), 0u);
  TFakeKeys keys;
  InstallKeyStateSource(&keys);
  EXPECT_TRUE(IsKeyDown(kVkControl));
  EXPECT_EQ(GetShiftState(), kShiftStateControl | kShiftStateRightButton);
  // The source is a local object, so it is removed before the test returns; without one the shift
  // state is 0.
  InstallKeyStateSource(nullptr);
  EXPECT_EQ(GetShiftState(), 0u);
}

}  // namespace
}  // namespace tavelmir
