/*
 * Pins the content of the character sets and maps that TCharacterTables::Build makes for a
 * language, and the life cycle of the program-wide tables. Most checks turn a whole set or map
 * into text and compare it with a literal, so one failure shows all differences. The last test
 * installs tables through nested scopes and then leaves the program's tables initialized.
 */
#include "foundation/text/CharacterTables.h"

#include <string>

#include <gtest/gtest.h>

#include "formats/rtf/HexText.h"

namespace tavelmir {
namespace {

constexpr uint32_t kUsEnglish = 0x0409;
constexpr uint32_t kSpanish = 0x0C0A;

// The codes a set holds, as "a-b,c" ranges, so a failure shows the whole set.
std::string Members(const TCharSet& set) {
  std::string out;
  // Jumps from run to run: c is the start of a run and last its end. The codes 2, 3, 4 and 7 give
  // "2-4,7".
  for (int c = 0; c < 256;) {
    if (!set[c]) {
      ++c;
      continue;
    }
    int last = c;
    while (last + 1 < 256 && set[last + 1]) ++last;
    if (!out.empty()) out += ',';
    out += std::to_string(c);
    // Two neighbours are already written as a range, such as 32-33.
    if (last > c) out += '-' + std::to_string(last);
    c = last + 1;
  }
  return out;
}

TEST(CharacterTables, SetsHoldTheirMembers) {
  const TCharacterTables t = TCharacterTables::Build(kUsEnglish);
  const struct {
    const char* name;
    // Refers into t, which has to outlive the array.
    const TCharSet& set;
    const char* members;
  } cases[] = {
      {"WordSeparatorChars", t.WordSeparatorChars,
       "2-13,15,32-38,40-47,58-64,91-95,123-126,128,132-133,147-148,171,187"},
      {"WordSeparatorCharsNoBlank", t.WordSeparatorCharsNoBlank,
       "2-13,15,33-38,40-47,58-64,91-95,123-126,128,132-133,147-148,171,187"},
      {"BreakCodeChars", t.BreakCodeChars, "2-6"},
      {"LineBreakChars", t.LineBreakChars, "7,12-14,32,45"},
      {"SentenceEndChars", t.SentenceEndChars, "33,46,63"},
      {"BlankCodeChars", t.BlankCodeChars, "2-7,10,32"},
      {"LeadingPunctuationChars", t.LeadingPunctuationChars,
       "2-7,10-11,32,35-36,40,42-43,45,47,61,64,91,94-95,123,126,128,132,147,171"},
      {"TrailingPunctuationChars", t.TrailingPunctuationChars,
       "2-7,10-11,15,32-33,37,41-47,58-59,63-64,93-95,125-126,148,187"},
      {"LeadingPunctuationChars2", t.LeadingPunctuationChars2,
       "2-7,10-11,32,35,40,42-43,45,47,61,64,91,94-95,123,126,132,147"},
      {"TrailingPunctuationChars2", t.TrailingPunctuationChars2,
       "2-7,10-11,15,32,41-47,59,61,64,93-95,125-126,148"},
      {"NumberChars", t.NumberChars, "45,48-57"},
      {"NumberOrBlankChars", t.NumberOrBlankChars, "32,45,48-57"},
      {"RtfPlainChars", t.RtfPlainChars, "32-91,93-122,124,126-149,152-159,161-255"},
      {"FileNameInvalidChars", t.FileNameInvalidChars,
       "34,42,47,58,60,62-63,92,124,132,147-148,171,187"},
      {"QuoteChars", t.QuoteChars, "34,39,96,132,145-148,171,187"},
      {"InvertedMarkChars", t.InvertedMarkChars, "161,191"},
      {"NumberingLabelEndChars", t.NumberingLabelEndChars, "41,46"},
      {"WebAddressChars", t.WebAddressChars,
       "35,37-41,43-59,61,63-90,92,95,97-122,126,128-131,133-146,149-170,172-186,188-255"},
      {"WebAddressTrimChars", t.WebAddressTrimChars, "35,37-38,40-41,43-46,58-59,61,63-64"},
      {"PathTrimChars", t.PathTrimChars,
       "33-46,58-64,91,93-94,96,123-125,132,145-148,171,187"},
  };
  for (const auto& c : cases) EXPECT_EQ(Members(c.set), c.members) << c.name;
}

TEST(CharacterTables, SpanishAddsInvertedMarksToSeparatorsAndLeadingPunctuation) {
  const TCharacterTables english = TCharacterTables::Build(kUsEnglish);
  const TCharacterTables spanish = TCharacterTables::Build(kSpanish);
  // The inverted exclamation and question marks: Spanish adds them to three sets, while the second
  // leading set and the trailing set stay without them.
  for (int c : {161, 191}) {
    EXPECT_FALSE(english.WordSeparatorChars[c]);
    EXPECT_TRUE(spanish.WordSeparatorChars[c]);
    EXPECT_TRUE(spanish.WordSeparatorCharsNoBlank[c]);
    EXPECT_TRUE(spanish.LeadingPunctuationChars[c]);
    EXPECT_FALSE(spanish.LeadingPunctuationChars2[c]);
    EXPECT_FALSE(spanish.TrailingPunctuationChars[c]);
  }
  // The Spanish additions must not bring the blank back into the set that leaves it out.
  EXPECT_FALSE(spanish.WordSeparatorCharsNoBlank[32]);
  // Only the primary language counts: Spanish of Mexico too.
  EXPECT_TRUE(TCharacterTables::Build(0x080A).WordSeparatorChars[191]);
}

TEST(CharacterTables, MapsTranslateTheirCodes) {
  const TCharacterTables t = TCharacterTables::Build(kUsEnglish);
  for (int c = 0; c < 256; ++c) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    // Only A to Z change: 65 becomes 97, and accented capitals above 127 map to themselves.
    EXPECT_EQ(t.LowerCaseMap[c], upper ? c + 32 : c) << c;
    // Unlike LowerCaseMap, this gives 0 for whatever is not an ASCII letter, so it also tells
    // letters from other codes.
    EXPECT_EQ(t.LowerLetterMap[c], upper ? c + 32 : lower ? c : 0) << c;
    // The hexadecimal decoder of the formats keeps its own table; both agree.
    EXPECT_EQ(t.HexDigitValue[c], HexDigitValue(static_cast<char>(c))) << c;
  }
  // 255 marks a character that is not a hexadecimal digit, since 0 is the value of a real one.
  EXPECT_EQ(t.HexDigitValue['g'], 255);
  EXPECT_EQ(t.HexDigitValue['F'], 15);
  EXPECT_EQ(t.HexDigitValue['7'], 7);

  std::string display, codes;
  for (int c = 0; c < 256; ++c) {
    // Zero means that a code has no entry, so only the mapped codes are written, as "code>value ".
    if (t.TextCodeDisplayChar[c]) display += std::to_string(c) + ">" + std::to_string(t.TextCodeDisplayChar[c]) + " ";
    if (t.AnsiToTextCode[c]) codes += std::to_string(c) + ">" + std::to_string(t.AnsiToTextCode[c]) + " ";
  }
  EXPECT_EQ(display, "2>182 10>176 11>150 12>151 13>150 14>45 ");
  EXPECT_EQ(codes, "9>7 11>5 12>6 15>4 16>11 31>14 150>13 151>12 160>10 ");
}

TEST(CharacterTables, ProgramTablesNeedStartUpAndScopesRestoreThem) {
  // Another test in the same process may have initialized the tables already, so the exception is
  // expected only when none has.
  const bool before = CharacterTablesInitialized();
  if (!before) {
    EXPECT_THROW(CharacterTables(), std::exception);
  }
  {
    TScopedCharacterTables spanish(kSpanish);
    EXPECT_TRUE(CharacterTables().WordSeparatorChars[191]);
    {
      // Hides the Spanish tables until the inner block ends; scopes nest and restore in reverse
      // order.
      TScopedCharacterTables english(kUsEnglish);
      EXPECT_FALSE(CharacterTables().WordSeparatorChars[191]);
    }
    EXPECT_TRUE(CharacterTables().WordSeparatorChars[191]);
  }
  // The outermost scope also restores the uninitialized state, not just earlier tables.
  EXPECT_EQ(CharacterTablesInitialized(), before);
  // Stays in effect after this test, as no scope undoes it.
  InitializeCharacterTables(kUsEnglish);
  EXPECT_TRUE(CharacterTablesInitialized());
  EXPECT_TRUE(CharacterTables().SentenceEndChars['?']);
}

}  // namespace
}  // namespace tavelmir
