/*
 * Checks the pure layout, scrolling and placement arithmetic of a popup string list and of a hint
 * beside a combo box. Each case passes plain numbers and compares the result, so no window is
 * needed. Sizes and positions are in the same units as the screen size passed in.
 */
#include "foundation/services/StringListBrowser.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(StringListBrowser, ShortListsHaveNoButtons) {
  const TBrowseLayout l = LayoutStringListBrowser(5, 100, 14, 1024, 768);
  EXPECT_FALSE(l.HasButtons);
  // The text width 100 gains 40, and five rows of 20 plus 6 give the height 106.
  EXPECT_EQ(l.Width, 140);
  EXPECT_EQ(l.ItemHeight, 20);
  EXPECT_EQ(l.Height, 106);
  EXPECT_EQ(l.VisibleCount, 5);
  EXPECT_EQ(l.ButtonRects[0].Left, -1);
}

TEST(StringListBrowser, LongListsGetSixButtons) {
  const TBrowseLayout l = LayoutStringListBrowser(100, 2000, 14, 1024, 768);
  EXPECT_TRUE(l.HasButtons);
  EXPECT_EQ(l.Width, 1024 * 2 / 3 + 40);
  // 768 * 3 / 4 is 576, less 6 is 570, so 28 rows fit. Two of them give way to the buttons, which
  // leaves 26.
  const int32_t m = (768 * 3 / 4 - 6) / 20;
  EXPECT_EQ(l.VisibleCount, m - 2);
  EXPECT_EQ(l.Height, m * 20 + 6);
  EXPECT_EQ(l.ListRect.Top, 23);
  EXPECT_EQ(l.ButtonRects[5].Right, l.Width - 3);
}

TEST(StringListBrowser, ScrollButtonsAndKeys) {
  EXPECT_EQ(ScrollButtonTop(bbPageUp, 5, 10, 100), 0);
  EXPECT_EQ(ScrollButtonTop(bbPageDown, 85, 10, 100), 90);
  EXPECT_EQ(ScrollButtonTop(bbLastPage, 0, 10, 100), 90);
  EXPECT_FALSE(ScrollButtonEnabled(bbLineUp, 0, 10, 100));
  EXPECT_FALSE(ScrollButtonEnabled(bbLineDown, 90, 10, 100));
  EXPECT_EQ(SelectionAfterKey(TBrowseKey::PageDown, 95, 10, 100), 99);
  // With ten rows visible, top 21 shows rows 21 to 30, so the selection becomes the last one.
  EXPECT_EQ(TopShowingSelection(30, 10, 10), 21);
}

TEST(StringListBrowser, PlacementStaysOnTheScreen) {
  EXPECT_EQ(PlaceStringListBrowser(1000, 10, 100, 50, 1024, 768), (TPoint{924, 10}));
  EXPECT_EQ(PlaceStringListBrowser(10, 740, 100, 50, 1024, 768), (TPoint{10, 690}));
  EXPECT_EQ(PlaceStringListBrowser(-5, 20, 100, 760, 1024, 768), (TPoint{0, 8}));
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST(ComboBoxHintPlacement, RightOfTheListOrLeftOfTheCombo) {
  EXPECT_EQ(PlaceComboBoxHint({100, 50, 250, 72}, 200, 120, 1024), (TPoint{300, 72}));
  // 800 + 200 + 120 passes 1024, so the hint goes to 800 - 120 = 680.
  EXPECT_EQ(PlaceComboBoxHint({800, 50, 950, 72}, 200, 120, 1024), (TPoint{680, 72}));
  EXPECT_EQ(PlaceComboBoxHint({300, 50, 450, 72}, 700, 120, 1024), (TPoint{1000, 72}));  // left half: stays
}

}  // namespace
}  // namespace tavelmir
