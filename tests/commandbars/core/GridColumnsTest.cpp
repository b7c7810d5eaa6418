/*
 * Checks how menu items are laid out in columns, where column breaks fall, and how arrow keys move
 * between the resulting cells. Sizes with break flags go in and cells with position, size and
 * column come out. The navigation test feeds such cells back in, together with a list telling
 * which items can be chosen. An index of -1 stands both for no current item and for no neighbour
 * in that direction.
 */
#include "commandbars/core/MenuItemMetrics.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(GridColumnsTest, ColumnsStartAtBreaksAndTakeTheirWidestItem) {
  const std::vector<TGridCell> cells =
      LayoutGridColumns({{30, 20, false}, {50, 10, false}, {40, 25, true}, {20, 25, false}, {10, 5, true}});
  ASSERT_EQ(cells.size(), 5u);
  // Every cell is as wide as the widest item of its column, so the first item grows from 30 to 50.
  // The next column starts where that width ends, at 50, and the third at 50 + 40 = 90. Tops
  // restart at 0 in each column.
  const int32_t expected[5][5] = {
      // left, top, width, height, column
      {0, 0, 50, 20, 0}, {0, 20, 50, 10, 0}, {50, 0, 40, 25, 1}, {50, 25, 40, 25, 1}, {90, 0, 10, 5, 2}};
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].Left, expected[i][0]) << i;
    EXPECT_EQ(cells[i].Top, expected[i][1]) << i;
    EXPECT_EQ(cells[i].Width, expected[i][2]) << i;
    EXPECT_EQ(cells[i].Height, expected[i][3]) << i;
    EXPECT_EQ(cells[i].Column, expected[i][4]) << i;
  }
  // A break on the first item starts nothing; no items give no cells.
  EXPECT_EQ(LayoutGridColumns({{10, 10, true}})[0].Column, 0);
  EXPECT_TRUE(LayoutGridColumns({}).empty());
}

// Ten items in four rows need 10 / 4 rounded up, 3 columns, and 10 / 3 rounded up, 4 items in
// each, so breaks fall at 4 and 8. Nine items come out as three even columns, not as 4, 4 and 1.
TEST(GridColumnsTest, BreaksSpreadItemsEvenlyOverTheColumnsNeeded) {
  struct TCase {
    int32_t Count, Rows;
    std::vector<size_t> Breaks;
  };
  const TCase cases[] = {
      {10, 4, {4, 8}},   // 3 columns of 4, 4, 2
      {9, 4, {3, 6}},    // 3 columns of 3
      {4, 4, {}},        // fits one column
      {5, 0, {1, 2, 3, 4}},  // no room counts as one row
      {0, 4, {}},
  };
  for (const TCase& c : cases) {
    const std::vector<bool> breaks = GridColumnBreaks(c.Count, c.Rows);
    // One flag for each item, and none for an empty menu.
    ASSERT_EQ(breaks.size(), static_cast<size_t>(c.Count)) << c.Count;
    std::vector<size_t> at;
    for (size_t i = 0; i < breaks.size(); ++i)
      if (breaks[i]) at.push_back(i);
    EXPECT_EQ(at, c.Breaks) << c.Count << " in " << c.Rows;
  }
}

// Items 0 to 3 form the left column and 4 to 7 the right. Down from 1 passes over 2 to reach 3,
// and down from 3 runs on into the next column at 4. Right from 1 stays on the same row and gives
// 5. From -1, down enters at the first item and up at the last, and the outer ends do not wrap
// round.
TEST(GridColumnsTest, ArrowsMoveWithinAndAcrossColumnsPassingOverWhatCannotBeChosen) {
  // Two columns of four items 20 high; item 2 cannot be chosen.
  std::vector<TGridItemSize> sizes(8, {40, 20, false});
  sizes[4].NewColumn = true;
  const std::vector<TGridCell> cells = LayoutGridColumns(sizes);
  const std::vector<bool> choosable = {true, true, false, true, true, true, true, true};
  struct TCase {
    int32_t From;
    TGridStep Step;
    int32_t To;
  };
  const TCase cases[] = {
      {1, TGridStep::Down, 3},  {3, TGridStep::Up, 1},     {3, TGridStep::Down, 4},  {4, TGridStep::Up, 3},
      {0, TGridStep::Up, -1},   {7, TGridStep::Down, -1},  {1, TGridStep::Right, 5}, {7, TGridStep::Left, 3},
      {0, TGridStep::Left, -1}, {5, TGridStep::Right, -1}, {-1, TGridStep::Down, 0}, {-1, TGridStep::Up, 7},
      {2, TGridStep::Right, 6},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(GridNeighbour(cells, choosable, c.From, c.Step), c.To) << c.From << " " << static_cast<int>(c.Step);
}

}  // namespace
}  // namespace tavelmir
