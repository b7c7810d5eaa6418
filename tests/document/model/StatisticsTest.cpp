/*
 * Checks the counts behind the statistics message and the message itself. TStatisticsDocument
 * fills a windowed document, breaks it into lines of a given length and puts three lines on a
 * page, because lines and pages are counted from that layout. CollectStatistics then counts the
 * selection, the header being edited or the main text, and FormatStatistics turns the counts plus
 * the document's own information into caption and text.
 */
#include "document/model/Statistics.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/document/CaretFixtures.h"

namespace tavelmir {
namespace {

struct TStatisticsDocument {
  TScopedCharacterTables Tables{1033};
  test::TWindowHost Host;
  TDocument Doc{TDocumentKind::Windowed, Host};

  explicit TStatisticsDocument(const std::vector<std::string>& paragraphs, int32_t charsPerLine = 20) {
    Doc.SetViewLayout(std::make_unique<test::TColumnOfPages>());
    test::FillDocument(Doc, paragraphs);
    test::PlaceOnPages(Doc, charsPerLine, 3);
  }
  TDocStatistics Count() {
    TDocStatistics s;
    Doc.CollectStatistics(s);
    return s;
  }
};

TEST(Statistics, SelectionOfTwoWords) {
  TStatisticsDocument t({"abc defgh"});
  t.Doc.SetSelection(0, 0, 0, 9);
  const TDocStatistics s = t.Count();
  EXPECT_EQ(s.Words, 2);
  EXPECT_EQ(s.CharsWithSpaces, 9);
  EXPECT_EQ(s.CharsWithoutSpaces, 8);
  EXPECT_EQ(s.Pages, 1);
  EXPECT_EQ(s.Paragraphs, 1);
  EXPECT_EQ(s.Lines, 1);
  EXPECT_EQ(s.Sentences, 1);
}

TEST(Statistics, CharacterClasses) {
  // Some literals are split because a hex escape takes all hex digits that follow: \x0a directly
  // before b would be read as one longer number.
  struct {
    const char* Text;
    int32_t Words, With, Without, Pictures;
  } const rows[] = {
      {"a\x0a" "b", 2, 3, 2, 0},      // a no-break space: with spaces only, and it separates
      {"a\x07" "b", 2, 2, 2, 0},      // a tab is no character
      {"x\x08y", 2, 2, 2, 1},         // a picture: no character, one picture
      {"well\x0b" "known", 2, 10, 10, 0},  // a non-breaking hyphen is a character and a separator
      {"it's", 1, 4, 4, 0},
      {"", 0, 0, 0, 0},
  };
  for (const auto& row : rows) {
    TStatisticsDocument t({row.Text});
    const TDocStatistics s = t.Count();
    SCOPED_TRACE(row.Text);
    EXPECT_EQ(s.Words, row.Words);
    EXPECT_EQ(s.CharsWithSpaces, row.With);
    EXPECT_EQ(s.CharsWithoutSpaces, row.Without);
    EXPECT_EQ(s.Pictures, row.Pictures);
  }
}

TEST(Statistics, ParagraphsLinesAndPagesOfTheMainText) {
  // 3 lines a page; "aaaa bbbb cccc dddd" wraps into two lines of 10.
  TStatisticsDocument t({"aaaa bbbb cccc dddd", "", "e", "f", "g"}, 10);
  // Lines are 2 + 1 + 1 + 1 + 1 = 6, which at three a page fill two pages; words are 4 + 3.
  const TDocStatistics s = t.Count();
  EXPECT_EQ(s.Paragraphs, 4);  // the empty one adds none...
  EXPECT_EQ(s.Lines, 6);       // ...but its line
  EXPECT_EQ(s.Pages, 2);
  EXPECT_EQ(s.Words, 7);
}

TEST(Statistics, Sentences) {
  // Three dots before a lower-case word do not end a sentence, nor does the full stop after a
  // leading number; text without a closing stop still counts as one.
  struct {
    const char* Text;
    int32_t Sentences;
  } const rows[] = {
      {"Word... another word.", 1},
      {"One. Two. ", 2},
      {"First one. Second one! Third?", 3},
      {"1. Item one", 1},
  };
  for (const auto& row : rows) {
    TStatisticsDocument t({row.Text});
    EXPECT_EQ(t.Count().Sentences, row.Sentences) << row.Text;
  }
}

TEST(Statistics, QuickStatisticsCountWordsAndCharactersOnly) {
  TStatisticsDocument t({"One. Two.", "Three"});
  t.Doc.SetSwitch(TDocSwitch::QuickStatistics, true);
  const TDocStatistics s = t.Count();
  EXPECT_EQ(s.Words, 3);
  // 9 + 5 characters; the paragraph marks are not counted.
  EXPECT_EQ(s.CharsWithSpaces, 14);
  EXPECT_EQ(s.Paragraphs, 0);
  EXPECT_EQ(s.Lines, 0);
  EXPECT_EQ(s.Sentences, 0);
}

TEST(Statistics, AHeaderBeingEditedCountsAloneOnOnePage) {
  // These five lines would fill two pages, so a page count of 1 can come from the header alone.
  TStatisticsDocument t({"main text here", "x", "y", "z", "w"});
  TParagraph& header = t.Doc.AppendParagraph(tpHeadersFooters);
  header.AppendText("Header words");
  header.EnsureParagraphMark();
  // The range below is given by header.Index, so the paragraphs are renumbered first, after the
  // header was appended.
  for (int32_t i = 0; i < t.Doc.ParagraphCount(); ++i) t.Doc.Paragraph(i).Index = i;
  TField& field = t.Doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
  field.Range.Start.Paragraph = field.Range.End.Paragraph = header.Index;
  field.Range.End.Offset = header.TextLength();
  t.Doc.SetHeaderFooterField(&field);
  const TDocStatistics s = t.Count();
  EXPECT_EQ(s.Pages, 1);
  EXPECT_EQ(s.Words, 2);
  EXPECT_EQ(s.CharsWithSpaces, 12);
  std::string caption, text;
  t.Doc.FormatStatistics(s, caption, text);
  EXPECT_EQ(caption, "Header/Footer Statistics");
}

TEST(Statistics, MessageTextAndCaption) {
  TStatisticsDocument t({"abc def"});
  t.Doc.Format = 0;
  t.Doc.Info.FileSize = 1234567;
  TDocStatistics s = t.Count();
  std::string caption, text;
  t.Doc.FormatStatistics(s, caption, text);
  EXPECT_EQ(caption, "Document Statistics");
  EXPECT_EQ(text,
            "Pages: 1||Words: 2||Sentences: 1||Char. (without spaces): 6||Char. (with spaces): 7||Paragraphs: 1||"
            "Lines: 1||Pictures: 0||||           Global Statistics:||||File size: 1 234 567 bytes||Format: Rich Text "
            "Format");
  // Dates are day numbers with the time as a fraction: .5 is 12:00:00 and .25 is 06:00:00.
  // Information that is not set, such as the last printing, leaves no line.
  t.Doc.Info.Created = 45000.5;
  t.Doc.Info.Modified = 45001.25;
  t.Doc.Info.LastSavedBy = "Ana";
  t.Doc.FormatStatistics(s, caption, text);
  EXPECT_NE(text.find("\r\rCreated: "), std::string::npos);
  EXPECT_NE(text.find("12:00:00\rModified: "), std::string::npos);
  EXPECT_NE(text.find("06:00:00\rLast saved by: Ana"), std::string::npos);
  EXPECT_EQ(text.find("Last printed"), std::string::npos);
  t.Doc.SetSelection(0, 0, 0, 3);
  t.Doc.FormatStatistics(s, caption, text);
  // The counts in s are still those of the whole text: the caption follows the document's current
  // selection, not the counts.
  EXPECT_EQ(caption, "Selection Statistics");
}

}  // namespace
}  // namespace tavelmir
