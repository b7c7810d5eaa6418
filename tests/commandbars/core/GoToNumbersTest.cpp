/*
 * Checks how a typed entry becomes a target and how pages, lines, paragraphs and bookmarks are
 * numbered and reached. Entries and short paragraph lists are tested without any layout. The page
 * and line tests need a fully paginated document, which the fixture builds with a fake fixed-width
 * font. Current numbers and maximums count from 1, while the targets handed to GoToNumber count
 * from 0, so going to 2 makes the current number 3.
 */
#include "commandbars/core/GoToNumbers.h"

#include <gtest/gtest.h>

#include "document/layout/LineBreaker.h"
#include "document/layout/ParLine.h"
#include "document/view/ViewGeometry.h"
#include "foundation/fonts-styles/FontManager.h"
#include "platform/fake/FakeFixedFont.h"
#include "tests/document/ViewFakes.h"
#include "tests/commandbars/ClipDocuments.h"
#include "tests/editing/EditFixture.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

// The typed number itself must lie between 1 and 10, and the sum of a relative entry is then held
// inside the document. So "+10" gives 13, cut to page 10 (index 9), and "-5" gives page 1, while
// "+20" is refused. An empty entry means the next page, index 3.
TEST(GoToNumbers, RelativeAbsoluteAndRefusedEntriesOnPage3Of10) {
  const struct {
    const char* entry;
    std::optional<int32_t> target;  // 0-based
  } cases[] = {
      {"+4", 6}, {"-5", 0}, {"+20", std::nullopt}, {"", 3}, {"7", 6}, {"0", std::nullopt},
      {"11", std::nullopt}, {"x", std::nullopt}, {"-", std::nullopt}, {"+10", 9},
  };
  for (const auto& c : cases) EXPECT_EQ(GoToTarget(c.entry, 3, 10), c.target) << c.entry;
}

TEST(GoToNumbers, ParagraphNumbersSkipEmptyParagraphs) {
  test::TEditDocument d({"A", "", "B"});
  // Ordinal 1 is the second non-empty paragraph, "B", at index 2. An ordinal past the end, as in
  // the last check, gives the last paragraph.
  EXPECT_EQ(ParagraphOfOrdinal(d.Doc, 1), 2);
  EXPECT_EQ(NonEmptyParagraphsBefore(d.Doc, 2), 1);
  EXPECT_EQ(ParagraphOfOrdinal(d.Doc, 5), 2);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// 200 paragraphs over several pages, laid out with the fixed-width fake font.
class GoToLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFormatDefaults();
    // The layouter is in place before any text, so that it is there for the pagination below.
    doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
    InstallPageGrid(doc);
    doc.Paragraph(0).ClearContent();
    for (int i = 0; i < 200; ++i) {
      // The document starts with one paragraph, which is emptied and reused; appending 200 more
      // would make 201.
      TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
      p.AppendSlot(csSize, 24);
      // Every tenth paragraph stays empty. The others begin with their own number, followed by
      // enough filler to wrap onto further lines.
      if (i % 10 != 9) p.AppendText(std::string(240, 'w').replace(0, 3, std::to_string(i)));
      p.EnsureParagraphMark();
    }
    // The steps build on each other: the filled text, then section and page metrics, then the
    // pages, and last the grid that places those pages in the view.
    doc.FinishFilling();
    doc.UpdateSectionPixelMetrics();
    doc.UpdatePageMetrics();
    doc.Paginate(0, INT32_MAX, 0);
    doc.ViewLayout().LayoutPageGrid(doc);
  }

  fake::TFakeFontSystem fontSystem;
  // The document's layouter keeps a pointer to this manager. Members are destroyed in reverse
  // order, so the document, declared last, goes first.
  TFontManager fonts{fontSystem, fcAnsi};
  test::TWindowHost host;
  TDocument doc{TDocumentKind::Windowed, host};
};

TEST_F(GoToLayout, PagesLinesAndParagraphsAreNumberedAndReached) {
  const int32_t pages = GoToMaximumNumber(doc, 0);
  // The test goes to the third page next, which has to exist.
  ASSERT_GE(pages, 3);
  EXPECT_EQ(GoToCurrentNumber(doc, 0), 1);
  GoToNumber(doc, 0, 2);
  EXPECT_EQ(GoToCurrentNumber(doc, 0), 3);
  // At the start of the page's first line, which may be a wrapped part of a paragraph.
  bool lineStart = false;
  for (const auto& line : doc.Paragraph(doc.Caret.Paragraph).Lines) lineStart |= line->FirstChar == doc.Caret.Offset;
  EXPECT_TRUE(lineStart);

  // Lines: every paragraph's lines, counted over the document.
  int32_t lines = 0;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) lines += doc.Paragraph(p).GetLineCount();
  EXPECT_EQ(GoToMaximumNumber(doc, 3), lines);
  // More lines than paragraphs proves that text has wrapped, which the next step relies on.
  EXPECT_GT(lines, 200);
  GoToNumber(doc, 3, 1);  // the second line: the wrapped part of the first paragraph
  EXPECT_EQ(doc.Caret.Paragraph, 0);
  EXPECT_GT(doc.Caret.Offset, 0);
  EXPECT_EQ(GoToCurrentNumber(doc, 3), 2);

  // Paragraphs: the empty ones have no number.
  EXPECT_EQ(GoToMaximumNumber(doc, 2), 181) << "the non-empty ones before the last, and the last";
  GoToNumber(doc, 2, 9);  // the tenth non-empty paragraph is paragraph 10 (9 is empty)
  EXPECT_EQ(doc.Caret.Paragraph, 10);
  EXPECT_EQ(GoToCurrentNumber(doc, 2), 10);
  // Going to a number only moves the caret; nothing is left selected.
  EXPECT_FALSE(doc.HasSelection());

  EXPECT_EQ(GoToMaximumNumber(doc, 1), 1);
  GoToNumber(doc, 1, 0);
  EXPECT_EQ(doc.Caret.Paragraph, 0);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST(GoToBookmarks, NamesByNameAndByLocation) {
  test::TLoadSaveFixture fixture("gotobookmarks");
  TDocument doc;
  ASSERT_TRUE(test::LoadRtfText(doc, "{\\rtf1 {\\*\\bkmkstart zeta}a{\\*\\bkmkend zeta} b "
                                     "{\\*\\bkmkstart alpha}c{\\*\\bkmkend alpha}\\par}"));
  // The flag asks for the order in the text, where zeta comes first; without it the names are
  // sorted alphabetically.
  EXPECT_EQ(GoToBookmarkNames(doc, true), (std::vector<std::string>{"zeta", "alpha"}));
  EXPECT_EQ(GoToBookmarkNames(doc, false), (std::vector<std::string>{"alpha", "zeta"}));
}

}  // namespace
}  // namespace tavelmir
