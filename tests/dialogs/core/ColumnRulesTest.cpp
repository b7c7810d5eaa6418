/*
 * Checks the arithmetic of the column dialog: preset patterns, and how widths, spacing and count
 * follow one another when one is edited. Column widths and the spacings between them share the
 * page's text width, all in twips.
 */
#include "dialogs/core/ColumnRules.h"

#include <gtest/gtest.h>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {
namespace {

TPageParams Letter() {
  TPageParams page;
  SetDefaultPageParams(page);
  return page;
}

TEST(ColumnRules, LeftAndRightSplitTheTextAThirdToTwoThirds) {
  const TPageParams page = Letter();
  ASSERT_EQ(page.TextWidth, 8640);
  // The spacing comes off first: 8640 - 720 = 7920, which splits into 2640 and 5280.
  const TSectionParams left = ColumnPattern(cpLeft, page.TextWidth);
  const TSectionParams right = ColumnPattern(cpRight, page.TextWidth);
  EXPECT_EQ(left.ColumnCount, 2);
  EXPECT_EQ(left.EqualWidth, 0);
  EXPECT_EQ(left.Columns[0].Width, 2640);
  EXPECT_EQ(left.Columns[1].Width, 5280);
  EXPECT_EQ(left.Columns[0].Spacing, 720);
  EXPECT_EQ(right.Columns[0].Width, 5280);
  EXPECT_EQ(right.Columns[1].Width, 2640);
}

TEST(ColumnRules, AnEqualWidthGivesTheSpacingAndOneColumnDividesByNothing) {
  const TPageParams page = Letter();
  TSectionParams two = ColumnPattern(cpTwo, page.TextWidth);
  // Two columns of 2880 leave 8640 - 5760 = 2880 for the one gap. At 6000 the rest would be -3360,
  // so it stops at 0.
  SetColumnWidth(two, 0, 2880, page);
  EXPECT_EQ(two.ColumnSpacing, 2880);
  // Wider than the text leaves no spacing, never a negative one.
  SetColumnWidth(two, 0, 6000, page);
  EXPECT_EQ(two.ColumnSpacing, 0);
  // One column has no gap, and a mixed count gives no number to divide by, so both keep the
  // spacing of 720.
  for (int32_t count : {1, kMixed}) {
    TSectionParams one = ColumnPattern(cpOne, page.TextWidth);
    one.ColumnCount = count;
    SetColumnWidth(one, 0, 2880, page);  // no division by count - 1
    EXPECT_EQ(one.ColumnSpacing, 720) << count;
  }
}

TEST(ColumnRules, RaisingTheCountMakesEqualColumnsAndLoweringKeepsWidths) {
  const TPageParams page = Letter();
  TSectionParams columns = ColumnPattern(cpLeft, page.TextWidth);
  // Going from two uneven columns to three discards their widths and makes all equal.
  SetColumnCount(columns, 3, page);
  ASSERT_EQ(columns.ColumnCount, 3);
  EXPECT_EQ(columns.Columns[0].Width, columns.Columns[1].Width);
  EXPECT_EQ(columns.Columns[1].Width, columns.Columns[2].Width);
  columns = ColumnPattern(cpLeft, page.TextWidth);
  columns.Columns[0].Width = 1000;
  // The pattern already has two columns, so setting two keeps the width of 1000 set by hand.
  SetColumnCount(columns, 2, page);
  EXPECT_EQ(columns.Columns[0].Width, 1000);
}

TEST(ColumnRules, APatternKeepsTheLineBetween) {
  TSectionParams columns;
  columns.LineBetween = 1;
  // The line between is a separate choice, so applying a pattern must not overwrite it.
  ApplyColumnPattern(columns, ColumnPattern(cpThree, 8640));
  EXPECT_EQ(columns.ColumnCount, 3);
  EXPECT_EQ(columns.LineBetween, 1);
}

}  // namespace
}  // namespace tavelmir
