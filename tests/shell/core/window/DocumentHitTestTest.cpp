// What lies under a point, on laid-out documents: boundaries, spaces, the
// selection bar, pagination below the last page and click and type; and
// the page hint of a dragged thumb.
#include "shell/core/window/DocumentHitTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/layout/LineBreaker.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/view/Caret.h"
#include "formats/files/LoadDocument.h"
#include "shell/core/window/PageHint.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/HarnessServices.h"
#include "tests/document/ViewFakes.h"
#include "tools/mklongdoc/LongDocument.h"

namespace tavelmir {
namespace {

class DocumentHitTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before its first test.
  static void SetUpTestSuite() { test::UseHarnessServices(); }

  void Load(const std::string& rtf, int32_t pages) {
    Doc = std::make_unique<TDocument>(TDocumentKind::Windowed, Host);
    Host.Window->Width = 900;
    Host.Window->Height = 700;
    TDocOpeningOptions options;
    options.Source = TDocOpeningOptions::FromMemory;
    // The options only point into rtf, so the string has to outlive the load.
    options.Data = reinterpret_cast<const uint8_t*>(rtf.data());
    options.DataSize = static_cast<int32_t>(rtf.size());
    options.Format = 0;
    ASSERT_TRUE(LoadFrom(*Doc, options));
    InstallLineBreaker(*Doc);
    Doc->UpdatePageMetrics();
    Doc->SetZoom(100);
    // Lays out just the first pages, since the last index counts from zero. Tests that need the
    // remainder of the document unbuilt depend on this limit.
    Doc->Paginate(0, pages - 1, 0);
  }
  // A point x pixels right of page 0's left margin, y below its top.
  TPoint OnPage(int32_t x, int32_t y) const {
    TRect page;
    Doc->GetPageRect(0, page);
    TPageMargins margins;
    Doc->GetPageMargins(Doc->Section(0).Page, 0, margins);
    return {page.Left + margins.LeftZoomed + x, page.Top + y};
  }
  // The first line of a paragraph: its boundaries in pixels and its middle y.
  int32_t Boundary(int paragraph, int i) const {
    // The result is measured from the start of the text, the same origin as the x of OnPage, so
    // the two can be combined directly.
    return LayoutXToZoomed(Doc->Paragraph(paragraph).Lines[0]->GetCharPos(i), 100);
  }
  int32_t MiddleY(int paragraph) const {
    const TParLine& line = *Doc->Paragraph(paragraph).Lines[0];
    return Doc->ApplyZoomY(line.Top) + line.GetPixelHeight() / 2;
  }

  // Doc is built on Host, so Host is declared first and destroyed last.
  test::TWindowHost Host;
  std::unique_ptr<TDocument> Doc;
};

const char kShort[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Hello world and more\\par\\par}";

TEST_F(DocumentHitTest, BoundariesSpacesAndTheSelectionBar) {
  Load(kShort, 1);
  const int32_t y = MiddleY(0);
  // Halfway between two boundaries takes the right one.
  int i = 0;
  while ((Boundary(0, i) + Boundary(0, i + 1)) % 2 != 0) ++i;
  // The loop above looks for an even sum because an odd one would be rounded to a pixel left of
  // the true middle. Boundaries 10 and 17 would give 13, which is nearer to 10, whereas 10 and 18
  // give 14, an exact tie.
  THitTestResult hit = HitTestDocument(*Doc, OnPage((Boundary(0, i) + Boundary(0, i + 1)) / 2, y));
  EXPECT_EQ(hit.Area, haText);
  EXPECT_EQ(hit.Position.Offset, i + 1);
  EXPECT_TRUE(hit.InLineHeight);
  EXPECT_TRUE(hit.InLineWidth);

  // Over the space after "Hello": no character, the position still filled.
  hit = HitTestDocument(*Doc, OnPage(Boundary(0, 5) + 1, y));
  EXPECT_EQ(hit.UnderPoint.Offset, 5);
  EXPECT_EQ(hit.CharPosition.Offset, kHitNoCharacter);
  EXPECT_EQ(hit.Position.Offset, 5);

  // Five pixels left of the text still count as text, eleven are already the selection bar. In
  // both cases the position is the line start and the point lies outside the line's width.
  const struct {
    int32_t Left;
    THitArea Area;
  } left[] = {{5, haText}, {11, haLeftOfLine}};
  for (const auto& c : left) {
    hit = HitTestDocument(*Doc, OnPage(Boundary(0, 0) - c.Left, y));
    EXPECT_EQ(hit.Area, c.Area) << c.Left;
    EXPECT_FALSE(hit.InLineWidth) << c.Left;
    EXPECT_EQ(hit.Position.Offset, 0) << c.Left;
  }
  // Past the end of the text and outside every page.
  hit = HitTestDocument(*Doc, OnPage(Boundary(0, 20) + 40, y));
  // "Hello world and more" has 20 characters, so offset 20 is the end of the text, just before the
  // paragraph mark.
  EXPECT_EQ(hit.Area, haPastLineEnd);
  EXPECT_EQ(hit.Position.Offset, 20) << "the paragraph mark is no place for the caret";
  EXPECT_EQ(HitTestDocument(*Doc, {-50, y}).Area, haOutsidePages);
}

TEST_F(DocumentHitTest, BelowTheLastLaidOutPageThePagesGrowUntilOneHoldsThePoint) {
  Load(longdoc::MakeLongRtf(8), 2);
  ASSERT_EQ(Doc->PageCount(), 2);
  TRect second;
  Doc->GetPageRect(1, second);
  // One and a half page heights below the last page laid out, so more than one further page may be
  // needed to reach the point.
  const int32_t below = second.Bottom + 3 * second.Height() / 2;
  const THitTestResult hit = HitTestDocument(*Doc, {second.Left + 100, below});
  EXPECT_GE(hit.Page, 2);
  // Hit testing changes the document here: it paginates further until a page holds the point. The
  // upper limit shows that it stops there instead of building everything.
  EXPECT_GT(Doc->PageCount(), 2);
  EXPECT_LT(Doc->PageCount(), 8) << "no more pages than the point needs";
  // Far below everything: the document ends and no page holds the point.
  const THitTestResult past = HitTestDocument(*Doc, {second.Left + 100, 50'000'000});
  EXPECT_EQ(past.Area, haOutsidePages);
  EXPECT_EQ(past.Page, -1);
  // Only when the text runs out is the search given up, and by then all pages have been built.
  EXPECT_TRUE(Doc->Switch(TDocSwitch::AllPagesBuilt));
}

TEST_F(DocumentHitTest, AColumnGapPicksTheNearerColumn) {
  Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\sectd\\cols2\\colsx1440\\f0\\fs24 Left column\\column Right column\\par}", 1);
  const TParLine& left = *Doc->Paragraph(0).Lines[0];
  const TParLine* right = nullptr;
  // The column break does not end the paragraph, so both columns hold lines of paragraph 0, and
  // the second is found by its column number.
  for (const auto& line : Doc->Paragraph(0).Lines)
    if (line->Column == 1) right = line.get();
  ASSERT_EQ(left.Column, 0);
  ASSERT_NE(right, nullptr);
  const int32_t gapLeft = Doc->ApplyZoomY(left.GetColumnX()) + LayoutXToZoomed(left.AvailableWidth, 100);
  const int32_t gapRight = Doc->ApplyZoomY(right->GetColumnX());
  // The gap has to be wide enough for the two probes, three pixels from either edge, to fall into
  // different halves.
  ASSERT_LT(gapLeft + 10, gapRight);
  const int32_t y = Doc->ApplyZoomY(left.Top) + 2;
  const struct {
    int32_t X;
    int32_t Column;
  } cases[] = {{gapLeft + 3, 0}, {gapRight - 3, 1}};
  for (const auto& c : cases) {
    const THitTestResult hit = HitTestDocument(*Doc, OnPage(c.X, y));
    // The hit reports paragraph and line, not a column, so the column is read from the line it
    // names.
    const TParLine& line = *Doc->Paragraph(hit.Position.Paragraph).Lines[static_cast<size_t>(hit.Position.Line)];
    EXPECT_EQ(line.Column, c.Column) << c.X;
  }
}

TEST_F(DocumentHitTest, ClickAndTypeZonesAndNoPlanInsideASelection) {
  Load(kShort, 1);
  // The empty last paragraph, half an inch in: the first-line indent zone.
  THitTestResult hit = HitTestDocument(*Doc, OnPage(48, MiddleY(1)));
  ASSERT_TRUE(hit.ClickType.Available);
  EXPECT_EQ(hit.ClickType.Cursor, ctcFirstLine);
  bool indent = false;
  // 48 pixels are half an inch at 96 pixels per inch, which is 720 twips. The whole plan is
  // searched, as the place of this action in it does not matter here.
  for (const TClickTypeAction& a : hit.ClickType.Actions) indent |= a.Kind == ctSetFirstIndent && a.Value == 720;
  EXPECT_TRUE(indent);

  // Far below the text: paragraphs are added first.
  hit = HitTestDocument(*Doc, OnPage(10, MiddleY(1) + 200));
  ASSERT_TRUE(hit.ClickType.Available);
  ASSERT_FALSE(hit.ClickType.Actions.empty());
  EXPECT_EQ(hit.ClickType.Actions[0].Kind, ctAddParagraphs);
  EXPECT_GT(hit.ClickType.Actions[0].Value, 0);
  // The last existing paragraph has index 1, so adding four, for example, would put the caret into
  // paragraph 5.
  EXPECT_EQ(hit.ClickType.Paragraph, 1 + hit.ClickType.Actions[0].Value);

  // Over selected text there is no plan.
  Doc->SetSelection(0, 0, 0, 20, 0);
  hit = HitTestDocument(*Doc, OnPage(Boundary(0, 3) + 1, MiddleY(0)));
  EXPECT_TRUE(hit.InSelection);
  EXPECT_FALSE(hit.ClickType.Available);
}

TEST_F(DocumentHitTest, ThePageHintNamesTheNearestPageAndItsChapter) {
  Load(longdoc::MakeLongRtf(30), 1);
  // Load built one page only, while the hint is checked here for pages up to the last.
  Doc->PaginateAll();
  ASSERT_GE(Doc->PageCount(), 20);
  const int32_t view = 600;
  for (int page : {0, 7, Doc->PageCount() - 1}) {
    TRect rect;
    Doc->GetPageRect(page, rect);
    // The argument is a scroll position that puts the middle of the page in the middle of the
    // view: for a page from 1000 to 2000 and a view of 600 it is 1500 - 300 = 1200.
    EXPECT_EQ(PageHintPage(*Doc, (rect.Top + rect.Bottom) / 2 - view / 2, view), page);
    const std::string hint = PageHintFor(*Doc, page);
    // rfind with position 0 tests whether the hint begins with this text. Page numbers shown to
    // the user start at 1, page indexes at 0.
    EXPECT_EQ(hint.rfind("Page " + std::to_string(page + 1) + "\rChapter ", 0), 0u) << hint;
  }
  // A position far beyond the end still yields the last page, but an index equal to the page count
  // names no page and gives an empty hint.
  EXPECT_EQ(PageHintPage(*Doc, 100'000'000, view), Doc->PageCount() - 1);
  EXPECT_EQ(PageHintFor(*Doc, Doc->PageCount()), "");
}

}  // namespace
}  // namespace tavelmir
