/*
 * Tests parsing of typed search and replacement text, searching in a document and the list of
 * recent searches. FindIn joins the steps: it parses the typed text, builds a searcher over the
 * document, searches the main text range and returns the match as paragraph and offset pairs,
 * which lets most checks be a string comparison. Offsets count from 0 and the end is exclusive.
 */
#include "commandbars/core/TextSearch.h"

#include <gtest/gtest.h>

#include "foundation/text/CharacterTables.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

using test::TEditDocument;

// Where the first match from the document start lies, as "p:o-p:o", or "-".
std::string FindIn(TEditDocument& d, const std::string& typed, uint8_t flags = 0) {
  const TSearchPattern pattern = ParseSearchText(typed);
  TTextSearcher searcher(d.Doc, pattern, flags);
  TDocRange range;
  d.Doc.GetMainTextRange(range);
  // A backward search has to start near the end of the last paragraph; from the document start
  // there would be nothing before it to find.
  TCaretPos start = (flags & kFindBackward) ? range.End : range.Start;
  if (flags & kFindBackward) start.Offset = d.Doc.Paragraph(start.Paragraph).TextLength() - 2;
  TDocRange found;
  if (!searcher.Search(range, start, found)) return "-";
  return std::to_string(found.Start.Paragraph) + ":" + std::to_string(found.Start.Offset) + "-" +
         std::to_string(found.End.Paragraph) + ":" + std::to_string(found.End.Offset);
}

class TextSearchTest : public ::testing::Test {
 protected:
  // Built before each test body and destroyed after it, so the character tables are in place for
  // the whole of every test using this fixture.
  TScopedCharacterTables tables{1033};
};

TEST_F(TextSearchTest, ParsingEscapesAndSegments) {
  // A paragraph mark ends a segment: "^P" alone gives one, "a^pb" two, and text without a mark
  // none. Literals such as "a\x02" "b" are split because a hex escape takes in every hex digit
  // that follows, and b is one.
  const struct {
    const char* typed;
    std::string codes;
    size_t segments;
  } cases[] = {
      {"a^pb", std::string("a\x02" "b"), 2},
      {"^P", "\x02", 1},
      {"a^xb", "ab", 0},          // an unknown escape is dropped
      {"abc^", "abc^", 0},        // a caret at the end is itself
      {"^^p", "^p", 0},           // "^^" is a caret, never a mark
      {"a\tb\x96\x97\xA0", "a\x07" "b\x0D\x0C\x0A", 0},
      {"^?^#^$", "\x10\x11\x12", 0},
  };
  for (const auto& c : cases) {
    const TSearchPattern pattern = ParseSearchText(c.typed);
    EXPECT_EQ(pattern.Codes, c.codes) << c.typed;
    EXPECT_EQ(pattern.Segments.size(), c.segments) << c.typed;
  }
  // In a replacement ^p becomes a carriage return and line feed, not the search code 02, and the
  // unknown ^g is dropped.
  EXPECT_EQ(ParseReplaceText("a^pb^t^g^s"), "a\r\nb\t\xA0");
}

TEST_F(TextSearchTest, MarksSpanParagraphsAndNeverMatchInsideOne) {
  TEditDocument split({"xa", "by"});
  EXPECT_EQ(FindIn(split, "a^pb"), "0:1-1:1");
  EXPECT_EQ(FindIn(split, "^p"), "0:2-0:3");
  EXPECT_EQ(FindIn(split, "a^pb", kFindBackward), "0:1-1:1");
  TEditDocument one({"a b", "c"});
  EXPECT_EQ(FindIn(one, "a^pb"), "-");
  TEditDocument three({"xa", "mid", "bz"});
  EXPECT_EQ(FindIn(three, "a^pmid^pb"), "0:1-2:1");
  // Text between two marks has to cover its whole paragraph, and "mi" leaves the d of "mid" over.
  EXPECT_EQ(FindIn(three, "a^pmi^pb"), "-");
}

TEST_F(TextSearchTest, CharacterClasses) {
  TEditDocument d({"co\x0Eop \x0E" "x a\x0A" "b \x0C \x93q\x94 it\x92s"});
  const struct {
    const char* typed;
    const char* where;
  } cases[] = {
      {"coop", "0:0-0:5"},         // a started match passes an optional hyphen
      {"^?x", "0:5-0:8"},          // the blank, the optional hyphen passed over, the x
      {"a b", "0:9-0:12"},         // a blank finds a non-breaking space
      {"-", "0:13-0:14"},          // a hyphen-minus finds an em dash
      {"\"q\"", "0:15-0:18"},      // straight quotes find typographic ones
      {"it's", "0:19-0:23"},
      {"COOP", "0:0-0:5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FindIn(d, c.typed), c.where) << c.typed;
  EXPECT_EQ(FindIn(d, "COOP", kFindCaseSensitive), "-");
  // The optional hyphen is the only character before the x, so the wildcard has nothing it may
  // take.
  TEditDocument hyphen({"\x0Ex"});
  EXPECT_EQ(FindIn(hyphen, "^?x"), "-") << "the wildcard never takes an optional hyphen";
}

TEST_F(TextSearchTest, WholeWords) {
  TEditDocument d({"concatenate the cat."});
  EXPECT_EQ(FindIn(d, "cat", kFindWholeWords), "0:16-0:19");
  EXPECT_EQ(FindIn(d, "cat"), "0:3-0:6");
  // The pattern begins with a blank and ends with a full stop, so the letter before the blank does
  // not spoil the whole-word match.
  EXPECT_EQ(FindIn(d, " cat.", kFindWholeWords), "0:15-0:20");
}

TEST(FindHistory, KeepsTwentyNewestFirstAndMovesARepeatedEntryUp) {
  TFindHistory history;
  for (int i = 0; i < 25; ++i) history.Add("t" + std::to_string(i), true);
  ASSERT_EQ(history.Entries().size(), 20u);
  EXPECT_EQ(history.Entries().front(), "t24");
  EXPECT_EQ(history.Entries().back(), "t5");
  // t20 is still among t5 to t24, so it moves to the front and the size stays at 20.
  history.Add("t20", true);
  EXPECT_EQ(history.Entries().size(), 20u);
  EXPECT_EQ(history.Entries().front(), "t20");
  history.Add("", true);
  EXPECT_EQ(history.Entries().front(), "t20");
}

}  // namespace
}  // namespace tavelmir
