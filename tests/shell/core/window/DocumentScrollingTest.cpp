/*
 * Checks the arithmetic behind scrolling a document window without opening one. Wheel deltas
 * become notches and then a scroll or zoom action, scroll bar steps are limited to the bar's
 * range, and the scroll position decides how many more pages to lay out. The wheel accumulator and
 * the pagination target keep state between calls, so within a block the order of calls matters.
 */
#include "shell/core/window/DocumentScrolling.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(DocumentScrolling, WheelNotchesAddUp) {
  {
    TWheelAccumulator wheel;
    EXPECT_EQ(wheel.Add(60), 1) << "half a notch alone scrolls a notch";
  }
  {
    TWheelAccumulator wheel;
    int notches = 0;
    for (int i = 0; i < 8; ++i) notches += wheel.Add(15);
    EXPECT_EQ(notches, 1) << "eight touchpad steps of 15 make one notch";
    // 24 steps of 15 make 360, exactly three notches of 120, so rounding early in a turn must not
    // add notches later.
    for (int i = 0; i < 16; ++i) notches += wheel.Add(15);
    EXPECT_EQ(notches, 3);
  }
  {
    TWheelAccumulator wheel;
    EXPECT_EQ(wheel.Add(-120), -1);
    EXPECT_EQ(wheel.Add(-360), -3);
    // 30 is a quarter of a notch, yet it scrolls a whole one because the direction changed.
    EXPECT_EQ(wheel.Add(30), 1) << "a turn back starts afresh";
  }
  {
    TWheelAccumulator wheel;
    EXPECT_EQ(wheel.Add(0), 0);
  }
}

TEST(DocumentScrolling, WheelModifiers) {
  using K = TWheelAction::TKind;
  struct Case {
    TWheelModifiers modifiers;
    int lines;
    K kind;
    bool byPage;
  };
  const Case cases[] = {
      {TWheelModifiers::None, 3, K::Scroll, false},
      {TWheelModifiers::Shift, 3, K::Scroll, true},
      {TWheelModifiers::None, -1, K::Scroll, true},   // a screen per notch
      {TWheelModifiers::None, 40, K::Scroll, true},   // 40 x 16 reaches the page of 600
      {TWheelModifiers::Other, 3, K::Nothing, false}, // Ctrl+Shift and the rest
      {TWheelModifiers::Ctrl, 3, K::Nothing, false},  // zoom goes through WheelZoomFor
  };
  for (const Case& c : cases) {
    const TWheelAction a = WheelActionFor(c.modifiers, 1, c.lines, 16, 600);
    EXPECT_EQ(a.Kind, c.kind);
    EXPECT_EQ(a.ByPage, c.byPage);
    // Only the first case gets here; when scrolling by page, Lines is left unchecked.
    if (a.Kind == K::Scroll && !a.ByPage) {
      EXPECT_EQ(a.Lines, c.lines);
    }
  }
  EXPECT_EQ(WheelZoomFor(120).Kind, K::ZoomIn);
  // The sign alone picks the zoom direction, even for an eighth of a notch.
  EXPECT_EQ(WheelZoomFor(-15).Kind, K::ZoomOut);
}

TEST(DocumentScrolling, BarRangeReachesPast16Bits) {
  TScrollBarRange bar;
  bar.Maximum = 1'800 * 1'100;
  bar.PageSize = 500;
  bar.LargeChange = 480;
  bar.Position = 70'000;
  EXPECT_EQ(bar.Limited(200'000), 200'000);
  EXPECT_EQ(bar.Stepped(TScrollBarRange::TStep::LineDown), 70'016);
  // A page step moves by LargeChange, 70,000 - 480, not by PageSize.
  EXPECT_EQ(bar.Stepped(TScrollBarRange::TStep::PageUp), 69'520);
  EXPECT_EQ(bar.Stepped(TScrollBarRange::TStep::Bottom), 1'980'000);
  // Qt's maximum is the last position of the page's top, so it is PageSize - 1 short of Maximum.
  EXPECT_EQ(bar.QtMaximum(), 1'980'000 - 499);
  EXPECT_EQ(bar.QtPageStep(), 500);
  bar.Position = 5;
  EXPECT_EQ(bar.Stepped(TScrollBarRange::TStep::PageUp), 0);
  // 2^40 cut to 32 bits would be 0, so the limit must be applied to the 64-bit value.
  EXPECT_EQ(bar.Limited(std::int64_t{1} << 40), 1'980'000);
}

TEST(DocumentScrolling, NinetyPercentRulePaginates) {
  EXPECT_FALSE(NeedsMorePages(900, 1000, false));
  EXPECT_TRUE(NeedsMorePages(901, 1000, false));
  EXPECT_FALSE(NeedsMorePages(999, 1000, true));
  EXPECT_EQ(PagesToAdd(40), 10);
  // A quarter of 2 pages rounds down to 0, but at least one page is added.
  EXPECT_EQ(PagesToAdd(2), 1);
}

TEST(DocumentScrolling, TheQuarterAheadIsLaidOutAFewPagesAScroll) {
  TPaginationAhead ahead;
  // 40 pages of 1000 pixels: past 90 % the target becomes 50 pages.
  EXPECT_EQ(ahead.PagesNow(30'000, 40'000, 40, false), 0);
  int count = 40;
  int scrolls = 0;
  // 36,500 is past 90 % of 40,000 but not of 42,000, so the later steps depend on the target
  // remembered from the first call.
  for (int more; (more = ahead.PagesNow(36'500, count * 1000, count, false)) > 0; ++scrolls) {
    EXPECT_LE(more, kPagesPerLayoutStep);
    count += more;
  }
  EXPECT_EQ(count, 50);
  // Holds only while kPagesPerLayoutStep divides 10; otherwise a shorter last step adds one.
  EXPECT_EQ(scrolls, 10 / kPagesPerLayoutStep);
  // Fully paginated: nothing more, and the target is forgotten.
  EXPECT_EQ(ahead.PagesNow(49'900, 50'000, 50, true), 0);
  EXPECT_EQ(ahead.PagesNow(10'000, 50'000, 50, false), 0);
}

TEST(DocumentScrolling, PageHintText) {
  EXPECT_EQ(PageHintText(0, ""), "Page 1");
  EXPECT_EQ(PageHintText(11, "Results"), "Page 12\rResults");
  const std::string hint = PageHintText(0, std::string(300, 'x'));
  EXPECT_EQ(hint.size(), 200u + 3u);
  EXPECT_EQ(hint.substr(200), "\xE2\x80\xA6");
  EXPECT_EQ(hint.substr(0, 7), "Page 1\r");
  // Exactly 200 characters are kept whole.
  const std::string exact = PageHintText(0, std::string(200 - 7, 'y'));
  EXPECT_EQ(exact.size(), 200u);
  // Characters, not bytes: "é" is two bytes.
  const std::string accented = PageHintText(0, std::string() + [] {
    std::string s;
    for (int i = 0; i < 250; ++i) s += "\xC3\xA9";
    return s;
  }());
  // "Page 1\r" takes 7 of the 200 characters, leaving 193 two-byte ones and the three-byte
  // ellipsis.
  EXPECT_EQ(accented.size(), 7u + 193u * 2u + 3u);
}

}  // namespace
}  // namespace tavelmir
