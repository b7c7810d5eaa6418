/*
 * Tests how toolbar commands are spread over rows, which toolbars are shown, the double Ctrl tap,
 * and the index arithmetic for dropping and scrolling in lists. The row tests pass a command list,
 * row widths and a fake measure to LayoutToolbarRows and inspect the kinds, widths and right edges
 * of the items placed. The remaining tests call small functions with tables of inputs. Only the
 * Ctrl detector and the toolbar settings keep state between calls.
 */
#include "commandbars/core/ToolbarLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace tavelmir {
namespace {

// Every command has a glyph except those given a caption width.
class TFakeMeasure final : public TToolbarMeasure {
 public:
  // Commands listed here have no glyph and report Caption as their width; the others report -1,
  // meaning no caption.
  std::set<int32_t> TextOnly;
  int Caption = 40;
  bool HasGlyph(int32_t command) const override { return !TextOnly.count(command); }
  int CaptionWidth(int32_t command) const override { return TextOnly.count(command) ? Caption : -1; }
};

TToolbarLayoutParams Params(int first, int overflow = 200, bool large = false) {
  TToolbarLayoutParams p;
  p.FirstRowWidth = first;
  p.OverflowRowWidth = overflow;
  p.LargeButtons = large;
  return p;
}

int Count(const TToolbarRowLayout& row, int32_t command) {
  int n = 0;
  for (const TToolbarItem& item : row.Items) n += item.Command == command;
  return n;
}

TEST(ToolbarRows, EverythingFitsOnOneRowAndTheLastSwitchFillsIt) {
  TFakeMeasure measure;
  const auto rows = LayoutToolbarRows({100, kToolbarSeparator, 120, kSwitchToolbarsCommand}, Params(400), measure);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].Items.size(), 4u);
  EXPECT_EQ(rows[0].Items[1].Width, 6);
  // 100 is a drop-down: 23 + 11.
  EXPECT_EQ(rows[0].Items[0].Width, 34);
  const TToolbarItem& sw = rows[0].Items[3];
  EXPECT_EQ(sw.Kind, TToolbarItemKind::Switch);
  // The switch button is stretched until 3 pixels remain before the row's end. Its ButtonWidth
  // stays at 23, so Width and ButtonWidth must not be used interchangeably.
  EXPECT_EQ(sw.Right(), 400 - 3);
  EXPECT_EQ(sw.ButtonWidth, 23);
}

TEST(ToolbarRows, OverflowEndsWithSwitchAndMoreAndOverflowRowsHoldNoSeparators) {
  TFakeMeasure measure;
  TToolbarCommandList list;
  for (int i = 0; i < 20; ++i) {
    list.push_back(3000 + i);
    // Separators follow 3000, 3003 and so on up to 3018, so some would fall into the overflow rows
    // if the layout did not drop them there.
    if (i % 3 == 0) list.push_back(kToolbarSeparator);
  }
  list.push_back(kSwitchToolbarsCommand);
  const auto rows = LayoutToolbarRows(list, Params(200, 120), measure);
  ASSERT_GE(rows.size(), 2u);
  const auto& first = rows[0].Items;
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[first.size() - 2].Command, kSwitchToolbarsCommand);
  EXPECT_EQ(first.back().Kind, TToolbarItemKind::More);
  EXPECT_EQ(first.back().ButtonWidth, 12);
  EXPECT_LE(first.back().Right(), 200);
  int switches = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    switches += Count(rows[r], kSwitchToolbarsCommand);
    EXPECT_EQ(Count(rows[r], kToolbarSeparator), 0) << "row " << r;
    // The first row and the overflow rows have separate limits, here 200 and 120.
    for (const TToolbarItem& item : rows[r].Items) EXPECT_LE(item.Right(), 120);
  }
  EXPECT_EQ(switches, 0);
  // Every command of the list is placed exactly once.
  int placed = 0;
  for (const auto& row : rows)
    for (const TToolbarItem& item : row.Items) placed += item.Command >= 3000 && item.Command < 3020;
  EXPECT_EQ(placed, 20);
}

TEST(ToolbarRows, LargeButtonsDoubleTheWidths) {
  TFakeMeasure measure;
  // The parentheses create twelve elements, which the loop then numbers 3000 to 3011. At 46 pixels
  // each they need 552, so a row of 300 must overflow.
  TToolbarCommandList list(12, 3000);
  for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int32_t>(3000 + i);
  list.push_back(kSwitchToolbarsCommand);
  auto params = Params(300, 200, true);
  const auto rows = LayoutToolbarRows(list, params, measure);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].Items.front().Width, 46);
  EXPECT_EQ(rows[0].Items.back().ButtonWidth, 24);
  EXPECT_EQ(rows[0].Items[rows[0].Items.size() - 2].ButtonWidth, 46);
  EXPECT_EQ(ToolbarButtonHeight(true), 44);
}

TEST(ToolbarRows, AnEmptyListGivesNoRows) {
  TFakeMeasure measure;
  EXPECT_TRUE(LayoutToolbarRows({}, Params(400), measure).empty());
}

// An item wider than an empty overflow row used to be never placed, adding rows without end.
TEST(ToolbarRows, AnItemWiderThanAnOverflowRowStandsAloneCut) {
  TFakeMeasure measure;
  measure.TextOnly = {4000};
  measure.Caption = 500;
  // 3000 takes the first row of 60. The caption of 500 fits neither there nor in an overflow row,
  // so 4000 gets a row to itself cut to 100, and 3001 has to start another.
  const auto rows = LayoutToolbarRows({3000, 4000, 3001}, Params(60, 100), measure);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[1].Items.size(), 1u);
  EXPECT_EQ(rows[1].Items[0].Command, 4000);
  EXPECT_EQ(rows[1].Items[0].Width, 100);
  EXPECT_EQ(rows[2].Items[0].Command, 3001);
}

TEST(ToolbarRows, AComboBoxOnAnEmptyRowAlwaysFits) {
  TFakeMeasure measure;
  const auto rows = LayoutToolbarRows({212100}, Params(50), measure);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Items[0].Kind, TToolbarItemKind::ComboBox);
  // The box keeps its full 130 although the row is only 50 wide; it is not cut the way a wide
  // caption is in an overflow row.
  EXPECT_EQ(rows[0].Items[0].Width, 130);
}

TEST(ToolbarShown, EmptyListsHiddenAndFullScreenShowsOnlyTheHeaderFooterBar) {
  TToolbarSetState set;
  // The settings refer to set through this pointer, so the later changes to set alter the answers
  // without touching settings again.
  TToolbarSettings settings(&set);
  settings.SetDefaults();
  settings.Toolbars[4].Visible = true;
  settings.Toolbars[2].Commands.clear();
  EXPECT_TRUE(IsToolbarShown(settings, 0));
  EXPECT_FALSE(IsToolbarShown(settings, 2));
  set.Alternative = true;
  // The Commands of toolbar 2 are still empty here, so with Alternative on they no longer decide
  // whether it is shown.
  EXPECT_TRUE(IsToolbarShown(settings, 2));
  set.FullScreen = true;
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(IsToolbarShown(settings, i));
  EXPECT_TRUE(IsToolbarShown(settings, 4));
}

TEST(CtrlTwice, SwitchesOnlyOnTwoCleanCtrlTapsWithinTheTime) {
  struct Step {
    char What;  // 'c' Ctrl down, 'u' Ctrl up, 'k' other key down, 's' Ctrl down with Shift
    uint32_t Tick;
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    bool Switches;
  } cases[] = {
      {"twice quickly", {{'c', 0}, {'u', 10}, {'c', 100}, {'u', 200}}, true},
      {"too slow", {{'c', 0}, {'u', 10}, {'c', 900}, {'u', 1000}}, false},
      {"another key between", {{'c', 0}, {'u', 10}, {'k', 50}, {'c', 100}, {'u', 200}}, false},
      {"with shift", {{'s', 0}, {'u', 10}, {'s', 100}, {'u', 200}}, false},
  };
  for (const Case& c : cases) {
    // The detector remembers earlier taps, so each case needs a new one.
    TCtrlTwiceDetector detector;
    bool switched = false;
    for (const Step& s : c.Steps) {
      // KeyUp stands before the || so that it runs on every release, even once switched is true.
      // The last two arguments are the time of the release and the limit of 500: releases at 10
      // and 200 switch, those at 10 and 1000 do not.
      if (s.What == 'u') switched = detector.KeyUp(true, true, s.Tick, 500) || switched;
      else if (s.What == 'k') detector.KeyDown(false, false, false);
      else detector.KeyDown(true, s.What == 'c', false);
    }
    EXPECT_EQ(switched, c.Switches) << c.Name;
  }
  TCtrlTwiceDetector full;
  // With the third argument true, even a clean Ctrl press leaves the detector in state 0.
  full.KeyDown(true, true, true);
  EXPECT_EQ(full.StateValue(), 0);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// Rows are 24 high, so the position changes at half a row: 11 gives 0 and 12 gives 1. With the
// list scrolled to entry 2, a y of 36 is one and a half rows, rounds to 2 and gives 2 + 2 = 4. The
// result never passes the entry count, which makes it 0 for an empty list.
TEST(CustomizeDrop, PositionRoundsToTheNearestGapAndStopsAtTheEnd) {
  struct Case {
    int Count, Top, Y, Expected;
  } cases[] = {{10, 0, 0, 0}, {10, 0, 11, 0}, {10, 0, 12, 1}, {10, 2, 36, 4}, {3, 0, 240, 3}, {0, 0, 30, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CommandListDropPosition(c.Count, c.Top, c.Y, 24), c.Expected) << c.Count << " " << c.Top << " " << c.Y;
}

// Positions are gaps between entries. Gaps 3 and 4 both border entry 3, so dropping it there would
// change nothing. With the first argument false the same position is allowed.
TEST(CustomizeDrop, AnEntryDoesNotDropOnItselfOrJustBelow) {
  EXPECT_FALSE(PanelDropAllowed(true, 3, 3));
  EXPECT_FALSE(PanelDropAllowed(true, 3, 4));
  EXPECT_TRUE(PanelDropAllowed(true, 3, 2));
  EXPECT_TRUE(PanelDropAllowed(true, 3, 5));
  EXPECT_TRUE(PanelDropAllowed(false, 3, 3));
}

TEST(ToolbarImages, IndexOfCommandSearchesTheAscendingList) {
  const std::vector<int32_t> list = {0, 100, 120, 5000, 6000};
  EXPECT_EQ(IndexOfToolbarImage(list, 0), 0);
  EXPECT_EQ(IndexOfToolbarImage(list, 120), 2);
  // Only certain commands borrow another's glyph: 4900 resolves to 5000, while 110 has no entry of
  // its own and gives -1 instead of a neighbour.
  EXPECT_EQ(IndexOfToolbarImage(list, 4900), 3);  // the glyph of 5000
  EXPECT_EQ(IndexOfToolbarImage(list, 110), -1);
  EXPECT_EQ(IndexOfToolbarImage(list, 7000), -1);
}

TEST(DragScrollTopIndex, ScrollsByTheDistanceInLinesWithinTheList) {
  // 20 entries of 24 pixels in a list 120 high (5 lines): the top goes from 0 to 15.
  struct TCase {
    int Top, Y, Expected;
  } cases[] = {
      {5, -2, 5},     // within 2 pixels of the top: nothing
      {5, -3, 4},     // just above: one line
      {5, -50, 3},    // two lines' distance
      {1, -200, 0},   // no further than the first line
      {0, -50, 0},    // already at the top
      {5, 122, 5},    // within 2 pixels of the bottom
      {5, 123, 6},    // just below
      {5, 120 + 75, 8},
      {14, 400, 15},  // no further than the last line at the bottom
      {15, 200, 15},
      {5, 60, 5},     // inside the list
  };
  // The distance past the edge is taken in lines of 24, but at least one: 3 pixels above scrolls
  // one line, 50 above two, and 75 below three, from 5 to 8. The top is then held between 0 and 20
  // - 5 = 15.
  for (const TCase& c : cases) EXPECT_EQ(DragScrollTopIndex(20, c.Top, c.Y, 120, 24), c.Expected) << c.Top << " " << c.Y;
  // A list that fits never scrolls.
  EXPECT_EQ(DragScrollTopIndex(3, 0, 500, 120, 24), 0);
}

}  // namespace
}  // namespace tavelmir
