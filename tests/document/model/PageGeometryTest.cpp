/*
 * Checks the arithmetic that turns page and section settings, measured in twips, into usable
 * sizes: defaults, clamping to limits, equal and fitted columns, and margins mirrored by page.
 * Most tests fill plain structs and pass them to free functions that change them in place or write
 * a TColumnInfo. The last two go through a TDocument, whose section supplies the page and column
 * settings together.
 */
#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "document/model/PageParams.h"

namespace tavelmir {
namespace {

TEST(PageParams, DefaultsAreUsLetterWithTheirMargins) {
  TPageParams p;
  SetDefaultPageParams(p);
  EXPECT_EQ(p.PageWidth, 12240);
  EXPECT_EQ(p.PageHeight, 15840);
  EXPECT_EQ(p.LeftMargin, 1800);
  EXPECT_EQ(p.RightMargin, 1800);
  EXPECT_EQ(p.TopMargin, 1440);
  EXPECT_EQ(p.BottomMargin, 1440);
  // The text width is what the side margins leave: 12240 - 1800 - 1800 = 8640.
  EXPECT_EQ(p.TextWidth, 8640);
  EXPECT_EQ(p.HeaderDistance, 720);
  EXPECT_EQ(p.FooterDistance, 720);
  EXPECT_EQ(p.DifferentFirstPage, 0);
  TSection s(nullptr);
  s.SetDefaults();
  EXPECT_EQ(s.Params.BreakKind, bkNextPage);
  EXPECT_EQ(s.Params.ColumnSpacing, 720);
  EXPECT_EQ(s.FirstPageNumber, -1);
  EXPECT_EQ(s.PageCount, 1);
}

TEST(PageParams, ValidationClampsSizesMarginsAndDistances) {
  struct {
    int32_t W, H, Top, Left, Header;
    int32_t ExpW, ExpH, ExpTop, ExpLeft, ExpHeader;
  } const cases[] = {
      {12240, 100, 0, 0, 0, 12240, 1440, 0, 0, 0},             // too short
      {40000, 15840, 0, 0, 0, 31680, 15840, 0, 0, 0},          // too wide
      {12240, 15840, 9000, 0, 0, 12240, 15840, 6336, 0, 0},    // 40 % of an 11-inch page
      {1000, 15840, 0, 500, 0, 1440, 15840, 0, 500, 0},        // 1,000 twips wide: 1,440
      {10000, 15840, 0, 5000, 9000, 10000, 15840, 0, 4000, 6336},  // 50 % margin: 40 %
      {12240, 15840, -20, -5, -7, 12240, 15840, 0, 0, -7},     // distances have no lower bound
  };
  for (const auto& c : cases) {
    TPageParams p;
    SetDefaultPageParams(p);
    p.PageWidth = c.W;
    p.PageHeight = c.H;
    p.TopMargin = c.Top;
    p.LeftMargin = c.Left;
    p.HeaderDistance = c.Header;
    // Margin limits are 40 % of the page size after that size has been clamped. The row 1000 wide
    // shows the order: its left margin of 500 survives because the limit is 576, from 1440; taken
    // from 1000 it would be 400.
    ValidatePageParams(p);
    EXPECT_EQ(p.PageWidth, c.ExpW);
    EXPECT_EQ(p.PageHeight, c.ExpH);
    EXPECT_EQ(p.TopMargin, c.ExpTop);
    EXPECT_EQ(p.LeftMargin, c.ExpLeft);
    EXPECT_EQ(p.HeaderDistance, c.ExpHeader);
  }
}

TEST(ColumnGeometry, EqualColumnsShareTheTextWidth) {
  TPageParams page;
  SetDefaultPageParams(page);  // text width 8,640
  TSectionParams cols;
  cols.ColumnCount = 3;
  cols.ColumnSpacing = 720;
  struct {
    int32_t Index, Start, Width, Left, Right, Result;
  } const expected[] = {
      {0, 0, 2400, 0, 2400 + 360, 360},
      {1, 3120, 2400, 3120 - 360, 3120 + 2400 + 360, 360},
      {2, 6240, 2400, 6240 - 360, 8640, 2},  // the last column returns its index
  };
  for (const auto& e : expected) {
    TColumnInfo info;
    // Two gaps of 720 leave 7200, so each column is 2400 wide and starts 3120 after the one
    // before. Inner edges lie half a gap, 360, beyond the column; the outer edges stop at the
    // text.
    EXPECT_EQ(GetColumnGeometry(cols, page, e.Index, info), e.Result);
    EXPECT_EQ(info.Start, e.Start);
    EXPECT_EQ(info.Width, e.Width);
    EXPECT_EQ(info.LeftEdge, e.Left);
    EXPECT_EQ(info.RightEdge, e.Right);
  }
  // A spacing wider than 7/10 of the text is limited: d = 8640 x 7 / 10 / 1.
  cols.ColumnCount = 2;
  cols.ColumnSpacing = 100000;
  TColumnInfo info;
  GetColumnGeometry(cols, page, 1, info);
  EXPECT_EQ(info.Spacing, 6048);
  EXPECT_EQ(info.Width, (8640 - 6048) / 2);
  // A mixed column count is taken as one column.
  cols.ColumnCount = kMixed;
  // Index 5 lies beyond the single column, so the answer is that of column 0, with the whole text
  // width.
  EXPECT_EQ(GetColumnGeometry(cols, page, 5, info), 0);
  EXPECT_EQ(info.Width, 8640);
}

TEST(ColumnGeometry, UnequalColumnsAreFittedToTheTextWidth) {
  TPageParams page;
  SetDefaultPageParams(page);
  page.TextWidth = 9000;
  TSectionParams cols;
  cols.ColumnCount = 3;
  cols.EqualWidth = 0;
  const int32_t widths[] = {2000, 2000, 4000};
  for (int i = 0; i < 3; ++i) {
    cols.Columns[i].Width = widths[i];
    cols.Columns[i].Spacing = 720;
  }
  // The two gaps take 1440 of 9000, leaving 7560 for widths that add up to 8000. Each is scaled by
  // 7560/8000, so 2000 becomes 1890 and 4000 becomes 3780; the spacings stay as they are.
  FitColumnWidthsToText(cols, page);
  EXPECT_EQ(cols.Columns[0].Width, 1890);
  EXPECT_EQ(cols.Columns[1].Width, 1890);
  EXPECT_EQ(cols.Columns[2].Width, 3780);
  TColumnInfo info;
  EXPECT_EQ(GetColumnGeometry(cols, page, 2, info), 2);
  EXPECT_EQ(info.Start, 1890 + 720 + 1890 + 720);
  EXPECT_EQ(info.LeftEdge, info.Start - 360);
  EXPECT_EQ(info.RightEdge, 9000);
}

TEST(PageMargins, MirrorMarginsSwapOnOddPages) {
  TDocument doc;
  TPageParams p = doc.Section(0).Page;
  p.LeftMargin = 1000;
  p.RightMargin = 2000;
  p.MirrorMargins = 1;
  TPageMargins m;
  doc.GetPageMargins(p, 0, m);
  EXPECT_EQ(m.Left, 1000);
  doc.GetPageMargins(p, 1, m);
  EXPECT_EQ(m.Left, 2000);
  EXPECT_EQ(m.Right, 1000);
}

TEST(SectionColumns, BoundsComeFromThePageFormatSection) {
  TDocument doc;
  doc.Section(0).Page.TextWidth = 6000;
  doc.Section(0).Params.ColumnCount = 2;
  doc.Section(0).Params.ColumnSpacing = 1000;
  TColumnInfo b;
  doc.Section(0).GetColumnBounds(1, b);
  // One gap of 1000 leaves 5000 for two columns; the second starts at 2500 + 1000.
  EXPECT_EQ(b.Start, 3500);
  EXPECT_EQ(b.Width, 2500);
}

}  // namespace
}  // namespace tavelmir
