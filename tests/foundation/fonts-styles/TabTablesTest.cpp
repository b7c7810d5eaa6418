/*
 * Tests tab stops from the packed 32-bit value up to the working table used for a paragraph. Stops
 * are collected in a TTabTable, equal tables share one index in the TTabManager, and a paragraph
 * refers to its table by that index. PrepareParagraphTabs combines the explicit stops with default
 * ones up to a limit, and the result is read from WorkTable until the next call.
 */
#include "foundation/fonts-styles/TabTables.h"

#include <gtest/gtest.h>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

// Leaves every other attribute undefined, so the working table depends on just these two. A table
// index of -1 means no explicit stops.
TParFormat ParWith(int32_t tabTable, int32_t rightIndent = 0) {
  TParFormat f = MixedParFormat();
  f[psTabTable] = tabTable;
  f[psRightIndent] = rightIndent;
  return f;
}

TEST(TabStopTest, PackKeepsPositionsAtLeastFifteen) {
  struct {
    int32_t Position;
    int32_t Stored;
  } const cases[] = {{0, 15}, {15, 15}, {-5, 15}, {16, 16}, {720, 720}, {0x1000010, 0x10}};
  // The position takes the low 24 bits, the kind starts at bit 24 and the leader at bit 28.
  // 0x1000010 therefore loses its top bit and is stored as 16, while anything below 15 is raised
  // to 15. Kind and leader must come back unharmed in each case.
  for (const auto& c : cases) {
    TTabStopInfo info;
    UnpackTabStop(PackTabStop(c.Position, tkDecimal, tlDots), info);
    EXPECT_EQ(info.Position, c.Stored) << c.Position;
    EXPECT_EQ(info.Kind, tkDecimal);
    EXPECT_EQ(info.Leader, tlDots);
  }
  EXPECT_EQ(PackTabStop(720, tkRight, tlUnderline), 720u | (2u << 24) | (3u << 28));
}

TEST(TabTableTest, AddTabRules) {
  TTabTable table;
  table.AddTab(10u);  // a raw stop at position 10
  EXPECT_EQ(TabStopPosition(table.Stops[0]), 15);
  table.AddTab(PackTabStop(720, tkLeft, tlNone));
  table.AddTab(PackTabStop(720, tkLeft, tlNone));
  table.AddTab(PackTabStop(720, tkCenter, tlNone));  // same place, other kind: kept
  // The repeated left stop at 720 is dropped as an exact duplicate, which leaves 15, 720 left and
  // 720 centered.
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.IndexOfPosition(720), 2);  // searched from the end
  // One call removes one stop, so the other stop at 720 is still there.
  table.DeleteTabAt(720);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_TRUE(table.HasTabAt(720));
  // Sixty more stops exceed the capacity; those that no longer fit are ignored without an error.
  for (int i = 0; i < 60; ++i) table.AddTab(PackTabStop(1000 + i * 20, tkLeft, tlNone));
  EXPECT_EQ(table.Count(), TTabTable::kMaxStops);
  table.Sort();
  EXPECT_EQ(TabStopPosition(table.Stops[0]), 15);
}

TEST(TabTableTest, NextTabStopSkipsBarsAndHonoursInclusive) {
  TTabTable table;
  table.AddTab(PackTabStop(500, tkBar, tlNone));
  table.AddTab(PackTabStop(720, tkLeft, tlNone));
  // The bar stop at 500 is passed over because text does not advance to it. A stop exactly at the
  // given position counts only when the last argument is true.
  EXPECT_EQ(TabStopPosition(NextTabStop(table, 400, false)), 720);
  EXPECT_EQ(NextTabStop(table, 720, false), kNoTabStop);
  EXPECT_EQ(TabStopPosition(NextTabStop(table, 720, true)), 720);
}

TEST(TabManagerTest, RegisterSharesEqualTables) {
  TTabManager manager;
  TTabTable empty;
  // An empty table takes no slot, and its -1 is the same value a paragraph uses for no table.
  EXPECT_EQ(manager.RegisterTable(empty), -1);
  EXPECT_EQ(manager.Count(), 0);
  TTabTable a;
  a.AddTab(PackTabStop(720, tkLeft, tlNone));
  a.AddTab(PackTabStop(1440, tkRight, tlNone));
  TTabTable b;
  b.Assign(a);
  EXPECT_EQ(manager.RegisterTable(a), 0);
  EXPECT_EQ(manager.RegisterTable(b), 0);
  // Changing b after registration makes it a different table, so it gets index 1.
  b.AddTab(PackTabStop(2000, tkLeft, tlNone));
  EXPECT_EQ(manager.RegisterTable(b), 1);
  EXPECT_THROW(manager.Table(2), EError);
}

TEST(TabManagerTest, DefaultStopsFillToTheLimit) {
  TTabManager manager;
  manager.PrepareParagraphTabs(ParWith(-1));
  // The default interval is 720 and the limit 31680, so 31680 / 720 = 44 stops, the last exactly
  // on the limit.
  ASSERT_EQ(manager.WorkTable().Count(), 44);
  EXPECT_EQ(TabStopPosition(manager.WorkTable().Stops[0]), 720);
  EXPECT_EQ(TabStopPosition(manager.WorkTable().Stops[43]), 31680);

  TTabTable bar;
  bar.AddTab(PackTabStop(300, tkBar, tlNone));
  int32_t barIndex = manager.RegisterTable(bar);
  manager.PrepareParagraphTabs(ParWith(barIndex));
  // A bar at 300 does not hold back the defaults, so the first working stop is still 720.
  EXPECT_EQ(TabStopPosition(manager.WorkTable().Stops[0]), 720);

  TTabTable explicitStops;
  explicitStops.AddTab(PackTabStop(1000, tkCenter, tlNone));
  int32_t index = manager.RegisterTable(explicitStops);
  manager.PrepareParagraphTabs(ParWith(index));
  EXPECT_EQ(TabStopPosition(manager.WorkTable().Stops[0]), 1000);
  EXPECT_EQ(TabStopPosition(manager.WorkTable().Stops[1]), 1440);  // defaults after the last explicit stop

  // The same table with another right indent gives another limit.
  manager.PrepareParagraphTabs(ParWith(index, 31680 - 3000));
  // The right indent lowers the limit to 3000, and the last multiple of 720 within it is 2880. The
  // table index is unchanged, so a result kept by index alone would be stale.
  EXPECT_EQ(TabStopPosition(manager.WorkTable().Stops.back()), 2880);
}

TEST(TabManagerTest, DefaultIntervalBelowOneIsRefused) {
  TTabManager manager;
  EXPECT_THROW(manager.SetDefaultInterval(0), EError);
  EXPECT_THROW(manager.SetDefaultInterval(-720), EError);
  EXPECT_EQ(manager.DefaultInterval(), 720);
  manager.SetDefaultInterval(1);  // a tiny interval ends when the table is full
  manager.PrepareParagraphTabs(ParWith(-1));
  EXPECT_EQ(manager.WorkTable().Count(), TTabTable::kMaxStops);
  // With the largest 32-bit step, computing the next position must not overflow into a small or
  // negative one.
  manager.SetDefaultInterval(0x7FFFFFFF);
  manager.PrepareParagraphTabs(ParWith(-1));
  EXPECT_LE(manager.WorkTable().Count(), 1);
}

}  // namespace
}  // namespace tavelmir
