/*
 * Checks how RTF control words are split into tokens and looked up, and how bytes are classed for
 * the run-length functions. ScanControlWord takes the text after the backslash, folds capitals
 * where they stand and returns a token that points into that text. FindControlWord and the
 * parameter functions then work from the token. The fixture holds the character tables while a
 * test runs, because a scan without them throws, and the last test leaves the fixture out to show
 * that.
 */
#include "formats/rtf/RtfControlWords.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

class RtfControlWords : public ::testing::Test {
 protected:
  TScopedCharacterTables tables_{0x0409};
};

TEST_F(RtfControlWords, EveryWordOfTheTableIsFoundAtItsPosition) {
  for (int id = 0; id < kRtfControlWordCount; ++id) {
    const std::string_view word = ControlWordNames[id];
    if (word == "private1") continue;  // scanned as "private" and a parameter
    // The space ends the word, and the copy is needed because the scan may write to the text it is
    // given.
    std::string text = std::string(word) + " ";
    const TRtfToken token = ScanControlWord(text.data(), text.data() + text.size());
    // An id is the word's position in ControlWordNames. A word listed twice would fail here, since
    // one lookup can give only one of its two positions.
    EXPECT_EQ(RtfWordId(FindControlWord(token)), id) << word;
    EXPECT_EQ(ControlWordName(static_cast<TRtfWord>(id)), word);
  }
}

TEST_F(RtfControlWords, LandmarkIdsAndOwnWords) {
  // The loop over the table would also pass with the words at other positions. These fixed numbers
  // catch an insertion or removal: a word added before position 26, for example, would move \b to
  // 27.
  const struct {
    TRtfWord word;
    int id;
  } landmarks[] = {{TRtfWord::B, 26},           {TRtfWord::F, 70},
                   {TRtfWord::Field, 77},       {TRtfWord::Fldinst, 80},
                   {TRtfWord::Fldrslt, 81},     {TRtfWord::Par, 195},
                   {TRtfWord::Pard, 196},       {TRtfWord::Picprop, 209},
                   {TRtfWord::Pict, 212},       {TRtfWord::Plain, 215},
                   {TRtfWord::S, 239},          {TRtfWord::Sect, 250},
                   {TRtfWord::Stylesheet, 264}, {TRtfWord::U, 284},
                   {TRtfWord::Uc, 285},         {TRtfWord::Autosavedorigfmt, 24},
                   {TRtfWord::Autosavedorigname, 25}, {TRtfWord::Deflangcoding, 53},
                   {TRtfWord::Dskcharnr, 61},   {TRtfWord::Dskparnr, 62},
                   {TRtfWord::Keepnoff, 137},   {TRtfWord::Keepoff, 138},
                   {TRtfWord::Pagebboff, 192},  {TRtfWord::Sectfullsaved, 252},
                   {TRtfWord::Stloverrides, 261}, {TRtfWord::Yr, 316}};
  for (const auto& l : landmarks) EXPECT_EQ(RtfWordId(l.word), l.id) << ControlWordName(l.word);
}

TEST_F(RtfControlWords, UnknownWordsSaySo) {
  // Near misses sit beside plain strangers: "ulda" stops short of "uldash", and "uldashddd" runs
  // one letter past "uldashdd". The bare "private" is unknown too, because the table holds it only
  // with its digit.
  for (const char* word : {"rtf", "ansi", "private", "zz", "a", "q", "uldashddd", "ulda", "aa", "pictx"})
    EXPECT_EQ(FindControlWord(std::string_view(word)), TRtfWord::Unknown) << word;
  EXPECT_EQ(FindControlWord(std::string_view("")), TRtfWord::Unknown);
  EXPECT_EQ(FindControlWord(std::string_view("1b")), TRtfWord::Unknown);
  EXPECT_EQ(ControlWordName(TRtfWord::Unknown), "");
}

TEST_F(RtfControlWords, LongerWordsSharingABeginningAreTold) {
  // The lookup has to match the whole word and not stop at the first entry with the same
  // beginning.
  EXPECT_EQ(FindControlWord(std::string_view("uld")), TRtfWord::Uld);
  EXPECT_EQ(RtfWordId(FindControlWord(std::string_view("uldash"))), 290);
  EXPECT_EQ(RtfWordId(FindControlWord(std::string_view("uldashd"))), 291);
  EXPECT_EQ(RtfWordId(FindControlWord(std::string_view("uldashdd"))), 292);
}

struct ScanCase {
  const char* name;
  std::string input;  // after the backslash
  std::string folded;  // the input after scanning
  // Bytes taken by the scan. A space that ends the word counts ("b " gives 2), while another
  // delimiter is left for the reader ("pard;" gives 4).
  int32_t length;
  int32_t nameLength;
  // Counts a minus sign as well as the digits, so "-720" gives 4.
  int32_t paramLength;
  int32_t param;
  // The same as param when a parameter is present, even a zero one, and 1 when there is none. This
  // keeps "b0" (off) apart from "b" (on).
  int32_t paramOrOne;
  // Position in the word table, or -1 for a word that is not in it.
  int id;
};

// ctest lists a case by its name.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class RtfScan : public RtfControlWords, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(RtfScan, ScansWordParameterAndDelimiter) {
  const ScanCase& c = GetParam();
  // The scan changes its input, and the case itself is const, so it works on a copy.
  std::string buffer = c.input;
  const TRtfToken token = ScanControlWord(buffer.data(), buffer.data() + buffer.size());
  EXPECT_EQ(buffer, c.folded);
  // The token owns no text, so it can be used only as long as the buffer lives.
  EXPECT_EQ(token.Text, buffer.data());
  EXPECT_EQ(token.Length, c.length);
  EXPECT_EQ(token.NameLength, c.nameLength);
  EXPECT_EQ(ControlWordParamLength(token), c.paramLength);
  EXPECT_EQ(ControlWordParam(token), c.param);
  EXPECT_EQ(ControlWordParamOrOne(token), c.paramOrOne);
  EXPECT_EQ(RtfWordId(FindControlWord(token)), c.id);
}

// "fs24 Text" takes 5 bytes: 2 letters, 2 digits and the space. In "x12-34" the parameter spans 5
// bytes, but the minus starts the number again, which gives -34. 4294967297 is 2^32 + 1 and wraps
// to 1 in 32 bits. A text without a leading letter gives a token of length 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfScan,
    ::testing::Values(ScanCase{"CapitalLetterFolds", "B ", "b ", 2, 1, 0, 0, 1, 26},
                      ScanCase{"SmallLetter", "b text", "b text", 2, 1, 0, 0, 1, 26},
                      ScanCase{"ParameterAndSpace", "fs24 Text", "fs24 Text", 5, 2, 2, 24, 24, RtfWordId(TRtfWord::Fs)},
                      ScanCase{"StopsAtBackslash", "par\\pard", "par\\pard", 3, 3, 0, 0, 1, RtfWordId(TRtfWord::Par)},
                      ScanCase{"NegativeParameter", "li-720 ", "li-720 ", 7, 2, 4, -720, -720, RtfWordId(TRtfWord::Li)},
                      ScanCase{"ZeroParameter", "b0", "b0", 2, 1, 1, 0, 0, 26},
                      ScanCase{"OnlyLastDigitsCount", "x12-34", "x12-34", 6, 1, 5, -34, -34, -1},
                      ScanCase{"WordWithDigit", "private1", "private1", 8, 7, 1, 1, 1, -1},
                      ScanCase{"MixedCase", "PaRd;", "pard;", 4, 4, 0, 0, 1, RtfWordId(TRtfWord::Pard)},
                      ScanCase{"WrapsLongNumber", "fs4294967297", "fs4294967297", 12, 2, 10, 1, 1, RtfWordId(TRtfWord::Fs)},
                      ScanCase{"EndsAtEndOfData", "pict", "pict", 4, 4, 0, 0, 1, RtfWordId(TRtfWord::Pict)},
                      ScanCase{"NoLetters", "'e9", "'e9", 0, 0, 0, 0, 1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RtfControlWords, ScannerReadsNothingPastTheEnd) {
  // The bytes after the end are a parameter and a space that must not be taken.
  std::string buffer = "fs24 ";
  const TRtfToken token = ScanControlWord(buffer.data(), buffer.data() + 2);
  EXPECT_EQ(token.Length, 2);
  EXPECT_EQ(ControlWordParamOrOne(token), 1);
}

TEST_F(RtfControlWords, StartAndIgnorableGroupTests) {
  // The backslashes are at offsets 0, 2, 4 and 6. The one at 4 is followed by a digit, and a
  // control word has to begin with a letter.
  const std::string text = "\\b\\B\\1\\";
  const char* end = text.data() + text.size();
  EXPECT_TRUE(IsControlWordStart(text.data(), end));
  EXPECT_TRUE(IsControlWordStart(text.data() + 2, end));
  EXPECT_FALSE(IsControlWordStart(text.data() + 4, end));
  EXPECT_FALSE(IsControlWordStart(text.data() + 6, end));  // a lone backslash at the end

  // The second group starts at offset 17 and has no \*. The third, at 21, is cut off after its
  // backslash, so the test must not look beyond the end.
  const std::string group = "{\\*\\stloverrides}{\\b}{\\";
  const char* gend = group.data() + group.size();
  EXPECT_TRUE(IsIgnorableGroup(group.data(), gend));
  EXPECT_FALSE(IsIgnorableGroup(group.data() + 17, gend));
  EXPECT_FALSE(IsIgnorableGroup(group.data() + 21, gend));
}

TEST_F(RtfControlWords, RunLengthsFollowTheByteClasses) {
  const std::string text = "Plain text\\par";
  EXPECT_EQ(PlainTextRunLength(text.data(), text.size()), 10u);
  EXPECT_EQ(PlainTextRunLength(text.data(), 4), 4u);
  // The plain run stops at 0x96 after two bytes, while the high run takes that byte too and stops
  // at the space.
  const std::string high = "\xE9\xE8\x96 x";
  EXPECT_EQ(PlainTextRunLength(high.data(), high.size()), 2u);  // 150 is an en dash code
  EXPECT_EQ(HighCharRunLength(high.data(), high.size()), 3u);
  EXPECT_EQ(PlainAsciiRunLength(text.data(), text.size()), 10u);
  EXPECT_EQ(PlainAsciiRunLength("{x", 2), 0u);
  EXPECT_EQ(PlainAsciiRunLength("x", 0), 0u);

  // These are the edges of the classes: control codes up to 31, ASCII from 32 to 127 apart from
  // the backslash and braces, and high bytes from 128.
  EXPECT_EQ(RtfCharClass[0], rccControl);
  EXPECT_EQ(RtfCharClass[31], rccControl);
  EXPECT_EQ(RtfCharClass[' '], rccAscii);
  EXPECT_EQ(RtfCharClass[127], rccAscii);
  EXPECT_EQ(RtfCharClass['\\'], rccSpecial);
  EXPECT_EQ(RtfCharClass['{'], rccSpecial);
  EXPECT_EQ(RtfCharClass['}'], rccSpecial);
  EXPECT_EQ(RtfCharClass[128], rccHigh);
  EXPECT_EQ(RtfCharClass[255], rccHigh);
}

TEST(RtfControlWordsWithoutTables, ScanningBeforeStartUpIsAnError) {
  // The throw can be seen only while no tables exist, so the result depends on what else has run
  // in the process.
  if (CharacterTablesInitialized()) GTEST_SKIP() << "tables already built in this process";
  std::string buffer = "b ";
  EXPECT_THROW(ScanControlWord(buffer.data(), buffer.data() + buffer.size()), std::exception);
}

}  // namespace
}  // namespace tavelmir
