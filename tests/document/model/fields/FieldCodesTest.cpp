/*
 * Pins the text side of fields: codes are split into tokens, typed parsers read targets, tips,
 * levels, fonts and formats out of them, and builders write codes that the parsers must read back.
 * Later tests cover results, that is numbers in letter or roman style, case switches, note marks
 * and dates. Much of it is tables of literal cases run through one call, with the input printed on
 * failure. Where an output variable is preset or reused between calls, the leftover value is part
 * of the check, since it shows whether a parser overwrites its outputs.
 */
#include "document/model/fields/FieldCodes.h"

#include <gtest/gtest.h>

#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

using Tokens = std::vector<std::string>;

// Quotes do not survive into the tokens, so a consumer sees only order and text. In the last row
// the text left of the lone quote is taken as quoted and keeps its blank, "A ", while the text to
// its right is split at blanks.
TEST(FieldCodes, TokenizeTable) {
  const struct {
    const char* Code;
    Tokens Expected;
  } cases[] = {
      // A quoted path with doubled backslashes and blanks, then a tip.
      {R"(HYPERLINK "C:\\My Files\\a b.doc" \o "The tip")",
       {"HYPERLINK", R"(C:\My Files\a b.doc)", R"(\o)", "The tip"}},
      // A closing quote followed by a letter splits there.
      {R"(REF "abc"def)", {"REF", "abc", "def"}},
      // A quoted empty argument vanishes; runs of blanks give no tokens.
      {R"(PAGEREF ""   name  \h)", {"PAGEREF", "name", R"(\h)"}},
      // Pairs of backslashes are halved once each: a doubled UNC prefix stays two.
      {R"(HYPERLINK "\\\\server\\share\\x.doc")", {"HYPERLINK", R"(\\server\share\x.doc)"}},
      {"", {}},
      {"\"", {}},
      // An unbalanced quote, seen from the right, opens at the left end.
      {R"(A "unclosed text)", {"A ", "unclosed", "text"}},
  };
  for (const auto& c : cases) EXPECT_EQ(TokenizeFieldCode(c.Code), c.Expected) << c.Code;
}

// The argument of \l is joined to the target with '#', so a path and "Part2" become one string,
// and \l alone yields "#Intro". A second plain argument is ignored.
TEST(FieldCodes, HyperlinkParse) {
  const struct {
    const char* Code;
    const char* Target;
    const char* Tip;
  } cases[] = {
      {R"(HYPERLINK "http://x.org/a b")", "http://x.org/a b", ""},
      {R"(HYPERLINK "C:\\Docs\\a.doc" \l "Part2" \o "See")", R"(C:\Docs\a.doc#Part2)", "See"},
      {R"(HYPERLINK \l "Intro")", "#Intro", ""},
      {R"(HYPERLINK "first" "second")", "first", ""},
      {R"(HYPERLINK "a" \o)", "a", ""},  // a switch without its argument
      {R"(HYPERLINK \l)", "", ""},
  };
  for (const auto& c : cases) {
    // Both outputs start as "old", so the rows expecting "" prove that the parser clears them even
    // when the code has nothing to offer.
    std::string target = "old", tip = "old";
    ParseHyperlinkFieldCode(c.Code, target, tip);
    EXPECT_EQ(target, c.Target) << c.Code;
    EXPECT_EQ(tip, c.Tip) << c.Code;
  }
}

// The builder doubles backslashes, turns a leading '#' into the \l switch and leaves \o out when
// the tip is empty. Each code is then parsed again, so escaping and unescaping have to change
// together.
TEST(FieldCodes, HyperlinkBuildAndRoundTrip) {
  const struct {
    const char* Target;
    const char* Tip;
    const char* Code;
  } cases[] = {
      {"someone@example.com", "", R"(HYPERLINK "mailto:someone@example.com")"},
      {"mailto:someone@example.com", "", R"(HYPERLINK "mailto:someone@example.com")"},
      {"http://user@example.com", "", R"(HYPERLINK "http://user@example.com")"},
      {"WWW.example.com/a@b", "", R"(HYPERLINK "WWW.example.com/a@b")"},
      {R"(C:\Docs\a.doc)", "", R"(HYPERLINK "C:\\Docs\\a.doc")"},
      {"#Intro", "Go", R"(HYPERLINK \l "Intro" \o "Go")"},
      {R"(\\server\share\report.doc)", "", R"(HYPERLINK "\\\\server\\share\\report.doc")"},
      // Backslashes in a tip survive reading back (the fuzz seed's "\\").
      {"#Intro", R"(C:\Tips\one)", R"(HYPERLINK \l "Intro" \o "C:\\Tips\\one")"},
      {"http://x.org", R"(\\)", R"(HYPERLINK "http://x.org" \o "\\\\")"},
  };
  for (const auto& c : cases) {
    const std::string code = BuildHyperlinkFieldCode(c.Target, c.Tip);
    EXPECT_EQ(code, c.Code);
    std::string target, tip;
    ParseHyperlinkFieldCode(code, target, tip);
    const std::string expected = std::string(c.Target).find('@') != std::string::npos &&
                                         !StartsWithWebPrefix(c.Target) &&
                                         std::string(c.Target).find("mailto:") == std::string::npos
                                     ? "mailto:" + std::string(c.Target)
                                     : std::string(c.Target);
    EXPECT_EQ(target, expected) << code;
    EXPECT_EQ(tip, c.Tip);
  }
}

TEST(FieldCodes, TocCodes) {
  const struct {
    const char* Code;
    int32_t Levels;
  } levels[] = {
      {R"(TOC \o "1-12")", 1}, {R"(TOC \o "1-0")", 1}, {R"(TOC \h)", 3},
      {R"(TOC \o "1-5")", 5},  {R"(TOC \o)", 3},        {R"(TOC \o "1-)", 3},
  };
  for (const auto& c : levels) {
    TTocOptions o;
    // 7 is not the expected value of any row, so each row proves that the parser sets Levels
    // itself. A missing or broken range gives 3, "1-0" gives 1, and "1-12" also gives 1 rather
    // than 12.
    o.Levels = 7;
    ParseTocFieldCode(c.Code, o);
    EXPECT_EQ(o.Levels, c.Levels) << c.Code;
  }

  TTocOptions o;
  o.Levels = 3;
  o.RightAlignPageNumbers = true;
  o.TabLeader = 0;
  o.HasTitle = true;
  o.Title = R"(The "best" parts)";
  const std::string code = BuildTocFieldCode(o);
  // Quotes inside the title are doubled so that they do not end the argument. The parse below must
  // halve them again, and back.TabLeader starts at 9 so that the 0 can only come from the code.
  EXPECT_EQ(code, R"(TOC \h \o "1-3" \r1 \e "The ""best"" parts")");
  TTocOptions back;
  back.TabLeader = 9;
  ParseTocFieldCode(code, back);
  EXPECT_TRUE(back.ShowPageNumbers);
  EXPECT_TRUE(back.RightAlignPageNumbers);
  EXPECT_EQ(back.TabLeader, 0);
  EXPECT_EQ(back.Levels, 3);
  EXPECT_TRUE(back.HasTitle);
  EXPECT_EQ(back.Title, R"(The "best" parts)");

  o.RightAlignPageNumbers = false;
  o.HasTitle = false;
  // Page numbers that are shown but not right-aligned are written as \p with a blank; hidden ones
  // are written as \n instead.
  EXPECT_EQ(BuildTocFieldCode(o), R"(TOC \h \o "1-3" \p " ")");
  o.ShowPageNumbers = false;
  EXPECT_EQ(BuildTocFieldCode(o), R"(TOC \h \o "1-3" \n)");
  // back still holds the title and the visible page numbers of the first parse, so the two false
  // results prove that absent switches are reset.
  ParseTocFieldCode(BuildTocFieldCode(o), back);
  EXPECT_FALSE(back.ShowPageNumbers);
  EXPECT_FALSE(back.HasTitle);

  // Switches cut short at the end of the code read as absent.
  ParseTocFieldCode(R"(TOC \r)", back);
  EXPECT_FALSE(back.RightAlignPageNumbers);
  ParseTocFieldCode(R"(TOC \e)", back);
  // Unlike the bare \r, a bare \e still counts: the flag is set and the text is empty.
  EXPECT_TRUE(back.HasTitle);
  EXPECT_EQ(back.Title, "");
}

TEST(FieldCodes, SymbolDateStyleRefPageRef) {
  std::string font = "kept";
  // Without any argument the result is 63 and the font is left alone. With arguments, a number
  // that cannot be read gives 0, and an unclosed font name empties the font.
  EXPECT_EQ(ParseSymbolFieldCode("SYMBOL", font), 63);
  EXPECT_EQ(font, "kept");
  EXPECT_EQ(ParseSymbolFieldCode(R"(SYMBOL 169 \f "Symbol")", font), 169);
  EXPECT_EQ(font, "Symbol");
  EXPECT_EQ(ParseSymbolFieldCode(R"(SYMBOL x \f "Open)", font), 0);
  EXPECT_EQ(font, "");
  // A number too large for 32 bits stops at the maximum instead of wrapping.
  EXPECT_EQ(ParseSymbolFieldCode(R"(SYMBOL 99999999999 \f )", font), INT32_MAX);
  EXPECT_EQ(BuildSymbolFieldCode(169, "Symbol"), R"(SYMBOL 169 \f "Symbol")");

  // The format may be quoted or a single bare word, and the switch that follows it is not taken
  // in.
  EXPECT_EQ(ParseDateFormatSwitch(R"(DATE \@ "d MMMM yyyy" \* MERGEFORMAT)"), "d MMMM yyyy");
  EXPECT_EQ(ParseDateFormatSwitch(R"(DATE \@ dd.MM)"), "dd.MM");
  EXPECT_EQ(ParseDateFormatSwitch(R"(DATE)"), "");
  EXPECT_EQ(ParseDateFormatSwitch(R"(DATE \@)"), "");

  std::string style;
  EXPECT_TRUE(ParseStyleRefFieldCode(R"(STYLEREF "Heading 1" \l)", style));
  EXPECT_EQ(style, "Heading 1");
  // style still holds "Heading 1" here, so failure must clear it as well as return false.
  EXPECT_FALSE(ParseStyleRefFieldCode("STYLEREF", style));
  EXPECT_EQ(style, "");

  bool link = true, relative = true;
  std::string name = "x";
  ParsePageRefFieldCode(R"(PAGEREF _Toc1 \h \p)", link, relative, name);
  EXPECT_TRUE(link);
  EXPECT_TRUE(relative);
  EXPECT_EQ(name, "_Toc1");
  // All three outputs carry the values of the call above, so this shows that a bare code resets
  // them.
  ParsePageRefFieldCode("PAGEREF", link, relative, name);
  EXPECT_FALSE(link || relative);
  EXPECT_EQ(name, "");
}

TEST(FieldCodes, NumberStylesAndCase) {
  TScopedCharacterTables tables(1033);
  // Letters are repeated, not counted in base 26: 28 = 26 + 2 gives "b" twice, and 53 = 2 * 26 + 1
  // gives "A" three times. Zero has no letter and gives an empty string.
  EXPECT_EQ(FormatNumberByStyle(28, kNumberLowerLetters), "bb");
  EXPECT_EQ(FormatNumberByStyle(53, kNumberUpperLetters), "AAA");
  EXPECT_EQ(FormatNumberByStyle(0, kNumberUpperLetters), "");
  EXPECT_EQ(FormatNumberByStyle(1994, kNumberLowerRoman), "mcmxciv");
  EXPECT_EQ(FormatNumberByStyle(9, 77), "IX");

  // The alphabetic keywords are looked for first; "Arabic" selects nothing.
  EXPECT_EQ(FormatFieldNumberResult(R"(PAGE \* roman \* ALPHABETIC)", 3, kNumberNoDefault), "C");
  EXPECT_EQ(FormatFieldNumberResult(R"(PAGE \* Arabic)", 4, kNumberLowerRoman), "iv");
  EXPECT_EQ(FormatFieldNumberResult("PAGE", 4, kNumberNoDefault), "4");

  EXPECT_EQ(ApplyFieldCaseSwitch(R"(X \* Upper)", "abc def", 1033), "ABC DEF");
  EXPECT_EQ(ApplyFieldCaseSwitch(R"(X \* Lower)", "ABC", 1033), "abc");
  EXPECT_EQ(ApplyFieldCaseSwitch(R"(X \* FirstCap)", "abc DEF", 1033), "Abc DEF");
  // Caps also lowers the rest of each word. A hyphen starts a new word but an apostrophe does not,
  // hence "Well-Known" but "O'neil".
  EXPECT_EQ(ApplyFieldCaseSwitch(R"(X \* Caps)", "well-known O'NEIL", 1033), "Well-Known O'neil");
  // The keyword is found anywhere in the code, not just after \*, so "Upper" inside a bookmark
  // name changes the case too.
  EXPECT_EQ(ApplyFieldCaseSwitch(R"(PAGEREF MyUpperMark)", "iv", 1033), "IV");
  EXPECT_EQ(ApplyFieldCaseSwitch(R"(X \* Caps)", "", 1033), "");
  EXPECT_EQ(ApplyFieldCaseSwitch("X", "as is", 1033), "as is");
}

TEST(FieldCodes, NoteMarks) {
  // Four symbols are used in turn and then doubled, so mark 5 is the first symbol twice.
  const char* symbols[] = {"*", "\x86", "\x87", "\xA7", "**", "\x86\x86"};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(FormatNoteMark(n, 9), symbols[n - 1]) << n;
  EXPECT_EQ(FormatNoteMark(4, 1), "IV");
  EXPECT_EQ(FormatNoteMark(4, 2), "iv");
  EXPECT_EQ(FormatNoteMark(27, 3), "AA");
  EXPECT_EQ(FormatNoteMark(2, 4), "b");
  EXPECT_EQ(FormatNoteMark(12, 0), "12");
  // Repeating symbols for the largest number would need hundreds of millions of characters, so the
  // length must be capped.
  EXPECT_LE(FormatNoteMark(INT32_MAX, 9).size(), 255u);
}

TEST(FieldCodes, DateResults) {
  const TLangDateTimeFormatInfo english(1033, "", -1, -1, -1, 1033);
  // 45292 is 1 January 2024, a Monday; .75 is 18:00.
  EXPECT_EQ(FormatFieldDateResult(R"(DATE \@ "dddd d MMMM yyyy")", 31, english, 45292.75), "Monday 1 January 2024");
  EXPECT_EQ(FormatFieldDateResult(R"(TIME \@ "HH:mm")", 32, english, 45292.75), "18:00");
  EXPECT_EQ(FormatFieldDateResult(R"(DATE \@ "MMMM" \* Upper)", 31, english, 45292.75), "JANUARY");
  EXPECT_EQ(FormatFieldDateResult("DATE", 31, english, 0), "");
  // With no \@ switch the pattern is a default, and only the presence of some text is pinned.
  EXPECT_FALSE(FormatFieldDateResult("DATE", 31, english, 45292).empty());
  EXPECT_FALSE(FormatFieldDateResult("TIME", 32, english, 45292.5).empty());

  // French writes the first day as "1er", but only for a single d outside quotes; "dd" stays "01"
  // and later days stay plain.
  EXPECT_EQ(FormatDateTimeForLanguage("d MMMM", 1036, DateTimeValueOfSerial(45292)), "1er janvier");
  EXPECT_EQ(FormatDateTimeForLanguage("d MMMM", 1036, DateTimeValueOfSerial(45293)), "2 janvier");
  EXPECT_EQ(FormatDateTimeForLanguage("dd MMMM", 1036, DateTimeValueOfSerial(45292)), "01 janvier");
  EXPECT_EQ(FormatDateTimeForLanguage("'d' d", 1036, DateTimeValueOfSerial(45292)), "d 1er");
  // Serial 2 is 1 January 1900, which puts day 0 at 30 December 1899.
  EXPECT_EQ(FormatDateTimeForLanguage("yyyy/MM/dd", 1033, DateTimeValueOfSerial(2)), "1900/01/01");
}

}  // namespace
}  // namespace tavelmir
