/*
 * Checks where the page grid puts pages in the window, how scrolling reacts to that grid, and
 * which font metrics raised text uses. The fixture writes page sizes in pixels straight into the
 * document, creates empty pages and runs the grid layout, so expected positions can be worked out
 * from 400 x 500 cells with 10 pixel gaps. Set the pages first and call Layout afterwards, since
 * the rectangles and the extent come from that call. The font case instead uses shared managers
 * over a fake font system, which it sets up and takes down itself.
 */
#include "document/view/ViewGeometry.h"

#include <gtest/gtest.h>

#include "tests/document/ViewFakes.h"
#include "document/model/Document.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/TextRoutines.h"
#include "platform/fake/FakeFixedFont.h"

namespace tavelmir {
namespace {

using test::TWindowHost;

// A windowed document with a given number of pages of one size, laid out by
// the page grid. Cells are 400 x 500 pixels.
class PageGrid : public ::testing::Test {
 protected:
  TWindowHost host;
  TDocument doc{TDocumentKind::Windowed, host};

  void SetUp() override {
    InstallPageGrid(doc);
    doc.SetSwitch(TDocSwitch::Background, false);
    // The largest page gives the size of the cells, while the section's own size gives the
    // rectangle of a page inside its cell. They are equal here, so pages fill their cells unless a
    // test changes one of them.
    doc.LargestPage.WidthZoomed = 400;
    doc.LargestPage.HeightZoomed = 500;
    doc.Section(0).Page.PageWidthZoomed = 400;
    doc.Section(0).Page.PageHeightZoomed = 500;
  }
  // Replaces all pages with empty ones and keeps the view's count in step with them. The new pages
  // have no useful rectangles until Layout runs.
  void Pages(int32_t count) {
    doc.Pages.clear();
    for (int32_t i = 0; i < count; ++i) doc.Pages.push_back(std::make_unique<TPage>(&doc, i));
    doc.ViewPageCount = count;
  }
  // The window size and fit mode must be in place before the layout call, which works from them.
  void Layout(int32_t w, int32_t h, uint8_t fit = fmNone) {
    host.Window->Width = w;
    host.Window->Height = h;
    doc.FitMode = fit;
    doc.ViewLayout().LayoutPageGrid(doc);
  }
};

TEST_F(PageGrid, CellsAreCentredWithTenPixelGaps) {
  Pages(5);
  Layout(1000, 800);  // two cells across: (1000 - 10) / 410
  EXPECT_EQ(doc.GridAcross, 2);
  EXPECT_EQ(doc.GridRows, 3);
  EXPECT_EQ(doc.Extent.Width(), 1000);
  // Five pages in two columns need three rows. Each takes 500 pixels and a gap, and one more gap
  // closes the grid: 1540.
  EXPECT_EQ(doc.Extent.Height(), 3 * 510 + 10);
  // Free width 1000 - 410 - 400 = 190: the grid starts at 95.
  EXPECT_EQ(doc.Pages[0]->Rect.Left, 95);
  EXPECT_EQ(doc.Pages[1]->Rect.Left, 95 + 410);
  EXPECT_EQ(doc.Pages[2]->Rect.Top, 510 + 10);  // the extent is taller than the window
  TRect r;
  // Page 7 falls in column 7 % 2 = 1 and row 7 / 2 = 3, although just five pages exist.
  doc.GetPageRect(7, r);  // not built: the cell
  EXPECT_EQ(r.Left, 95 + 410);
  EXPECT_EQ(r.Top, 3 * 510 + 10);
}

TEST_F(PageGrid, ANarrowWindowStillShowsOnePage) {
  Pages(2);
  Layout(300, 800);
  // (300 - 10) / 410 gives 0 columns, which is raised to 1. The extent is then 400 plus a gap on
  // both sides, wider than the window.
  EXPECT_EQ(doc.GridAcross, 1);
  EXPECT_EQ(doc.Extent.Width(), 420);
}

TEST_F(PageGrid, TwoPageModePutsTheFirstPageOnTheRight) {
  Pages(1);
  Layout(2000, 800, fmTwoPages);
  EXPECT_EQ(doc.GridAcross, 2);
  EXPECT_EQ(doc.ViewPageCount, 1) << "the count is put back";
  TRect first;
  doc.CalcPageRect(0, first);
  // With the centring of the first test, the free width is 2000 - 810 = 1190. The left cell starts
  // at 595 and the right one at 1005, so 600 tells them apart.
  EXPECT_GT(first.Left, 1000 - 400) << "the right-hand cell";
}

TEST_F(PageGrid, SmallerPagesAreCentredInTheirCells) {
  Pages(1);
  doc.Section(0).Page.PageWidthZoomed = 300;
  doc.Section(0).Page.PageHeightZoomed = 400;
  // The window holds exactly one cell and its gaps, so no free space shifts the grid. The page is
  // centred by (400 - 300) / 2 = 50 across and (500 - 400) / 2 = 50 down.
  Layout(420, 520);
  EXPECT_EQ(doc.Pages[0]->Rect.Left, 10 + 50);
  EXPECT_EQ(doc.Pages[0]->Rect.Width(), 300);
  EXPECT_EQ(doc.Pages[0]->Rect.Top, 10 + 50);
}

TEST_F(PageGrid, ScrollPositionIsPulledBackIntoTheExtent) {
  Pages(10);
  Layout(450, 600);
  // Ten pages in one column are 5110 pixels high, so 4000 is below the limit of 4510. With three
  // pages the height is 1540 and the limit drops to 940.
  doc.SetScrollPos({0, 4000});
  EXPECT_EQ(doc.ScrollPos.Y, 4000);
  Pages(3);
  Layout(450, 600);
  EXPECT_EQ(doc.ScrollPos.Y, doc.Extent.Height() - 600);
}

TEST_F(PageGrid, VisiblePagesAndScrolling) {
  Pages(10);
  Layout(450, 600);
  doc.ScrollPos = {0, 510 + 5};  // within 5 pixels past a row boundary
  EXPECT_EQ(doc.GetFirstVisiblePage(), 0);
  doc.ScrollPos = {0, 510 + 6};
  EXPECT_EQ(doc.GetFirstVisiblePage(), 1);
  // 1116 / 510 is 2: the view's lower edge lies in the third row.
  EXPECT_EQ(doc.GetLastVisiblePage(), (516 + 600) / 510);

  // Remembered because earlier calls may already have scrolled or redrawn; the checks count from
  // here.
  const int scrolls = host.Window->Scrolls, redraws = host.Window->Redraws;
  doc.SetScrollPos({0, 516 + 100});
  EXPECT_EQ(host.Window->Scrolls, scrolls + 1) << "a short step moves the view";
  doc.SetScrollPos({0, 616 + 510});  // 85 % of 600 is 510
  EXPECT_EQ(host.Window->Scrolls, scrolls + 1);
  EXPECT_EQ(host.Window->Redraws, redraws + 1) << "a long step repaints";
}

// Pages added a few at a time, as background pagination adds them, and pages
// rebuilt from the middle on, lie where one whole layout puts them, in every
// window and fit mode, and when the cells change meanwhile.
TEST_F(PageGrid, AddedPagesLieWhereAWholeLayoutPutsThem) {
  // The windows differ in how the grid sits in them. The one 4000 pixels high starts taller than
  // its single column, 520 pixels for one page, and ends shorter than it, so the extent passes the
  // window height while pages are added.
  struct TCase {
    int32_t Width, Height;
    uint8_t Fit;
  } const cases[] = {{1000, 800, fmNone}, {2000, 800, fmTwoPages}, {500, 4000, fmNone}, {300, 800, fmTextWidth}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " fit " + std::to_string(c.Fit));
    Pages(1);
    Layout(c.Width, c.Height, c.Fit);
    // Works as pagination does: append pages, raise the view's count, then lay out the additions.
    // The count must be current before the layout call.
    auto add = [&](int32_t count) {
      for (int32_t i = 0; i < count; ++i)
        doc.Pages.push_back(std::make_unique<TPage>(&doc, static_cast<int32_t>(doc.Pages.size())));
      doc.ViewPageCount = doc.PageCount();
      doc.ViewLayout().LayoutAddedPages(doc);
    };
    add(1);
    add(3);
    // Five pages shrink to two without a layout call, so the next addition starts from fewer pages
    // than were laid out last.
    doc.Pages.resize(2);  // rebuilt from page 3 on
    add(9);
    doc.LargestPage.HeightZoomed = 520;  // other cells: every page moves
    add(1);
    std::vector<TRect> added;
    // Copied by value, because the whole layout below writes new rectangles into the same pages.
    for (const auto& page : doc.Pages) added.push_back(page->Rect);
    doc.ViewLayout().LayoutPageGrid(doc);
    for (size_t i = 0; i < added.size(); ++i) {
      EXPECT_EQ(added[i].Left, doc.Pages[i]->Rect.Left) << "page " << i;
      EXPECT_EQ(added[i].Top, doc.Pages[i]->Rect.Top) << "page " << i;
      EXPECT_EQ(added[i].Bottom, doc.Pages[i]->Rect.Bottom) << "page " << i;
    }
    // The document is shared by all cases of this test, so the cell height is put back for the
    // next one.
    doc.LargestPage.HeightZoomed = 500;
  }
}

TEST_F(PageGrid, FreeLayoutDropsLinesAndPages) {
  Pages(2);
  doc.Paragraph(0).SetLaidOut(true);
  doc.FreeLayout();
  EXPECT_TRUE(doc.Pages.empty());
  EXPECT_FALSE(doc.Paragraph(0).GetLaidOut());
}

// Managers over the fake fonts, freed again after the test.
class TFakeFontHooks : public TSharedManagerHooks {
 public:
  // Keeps a reference, so the font system must outlive the hooks and the managers made through
  // them.
  explicit TFakeFontHooks(IFontSystem& system) : system_(system) {}
  std::unique_ptr<TFontManager> CreateFontManager(int32_t charset) override {
    return std::make_unique<TFontManager>(system_, charset);
  }

 private:
  IFontSystem& system_;
};

TEST(ScreenFonts, RaisedTextKeepsTheFullSizeMetrics) {
  // Drops managers left by an earlier test, so the new ones are created through these hooks.
  ResetSharedManagersForTests();
  fake::TFakeFontSystem system;
  TFakeFontHooks hooks(system);
  CreateSharedManagers(&hooks);
  {
    // The inner scope destroys the document before the managers whose fonts it uses are reset.
    TDocument doc;
    TCharFormat f = FormatDefaults().Char;
    f[csSize] = 24;  // 16 pixels: ascent 13, descent 3
    const TSharedFont& full = doc.SelectCharFont(f, 0);
    EXPECT_EQ(doc.LineFontAscent, full.Ascent);
    // Copied, because the next SelectCharFont call sets LineFontAscent again.
    const int32_t ascent = doc.LineFontAscent;
    f[csVertical] = 1;
    const TSharedFont& small = doc.SelectCharFont(f, 4);
    // The line keeps the full-size ascent, so raising a few characters does not move its baseline.
    EXPECT_EQ(doc.LineFontAscent, ascent);
    EXPECT_LT(small.Ascent, ascent) << "the raised text itself is drawn smaller";
    // The font is requested at 65 % of size 24, which is 15.6 before rounding.
    EXPECT_EQ(system.Requests.back().Height, doc.ScreenFontHeight(ScalePercent(24, 65)));
  }
  // Must run while the fake font system still exists, since the managers refer to it.
  ResetSharedManagersForTests();
}

}  // namespace
}  // namespace tavelmir
