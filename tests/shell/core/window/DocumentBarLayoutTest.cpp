/*
 * Pins down the geometry of the document bar in exact pixels: how many buttons fit, how wide they
 * are, where the arrows sit and how captions are shortened. Each test fills a TDocumentBarInput
 * and lets LayoutDocumentBar compute everything from it. Scrolling is a round trip:
 * ScrollDocumentBar turns a finished layout into a new first index, which the caller puts into
 * First for the next layout.
 */
#include "shell/core/window/DocumentBarLayout.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TDocumentBarInput Bottom(int width, int count) {
  TDocumentBarInput in;
  in.Width = width;
  in.Count = count;
  return in;
}

TEST(DocumentBarLayout, ButtonWidthsAndArrows) {
  struct Case {
    int width, count;
    int shown, w;
    bool arrows;
  };
  // The width shared out is 800 less 16 pixels at each end, also when no arrows show: 768 / 5 =
  // 153, 768 / 9 = 85 and 768 / 12 = 64, all rounded down.
  const Case cases[] = {
      {800, 5, 5, 153, false},
      {800, 1, 1, 160, false},   // capped
      {800, 12, 9, 85, true},
      {800, 40, 12, 64, true},   // 3,204 / 800 = 4 rows' worth: 60-pixel steps
      {20, 3, 1, 1, true},       // too short for its arrows: at least one pixel
  };
  for (const Case& c : cases) {
    const TDocumentBarLayout l = LayoutDocumentBar(Bottom(c.width, c.count));
    EXPECT_EQ(l.Shown, c.shown) << c.width << " " << c.count;
    EXPECT_EQ(l.ButtonWidth, c.w) << c.width << " " << c.count;
    EXPECT_EQ(l.ArrowsVisible, c.arrows) << c.width << " " << c.count;
    EXPECT_GE(l.ButtonWidth, 1);
  }
}

TEST(DocumentBarLayout, ArrowsScrollByShownLessOne) {
  TDocumentBarLayout l = LayoutDocumentBar(Bottom(800, 12));
  EXPECT_FALSE(l.BackEnabled);
  EXPECT_TRUE(l.ForwardEnabled);
  EXPECT_EQ(l.Back, (TRect{2, 2, 16, 24}));
  EXPECT_EQ(l.Forward, (TRect{784, 2, 798, 24}));
  // Buttons start where the back arrow ends: 16 + 85 = 101.
  EXPECT_EQ(l.Buttons.front(), (TRect{16, 2, 101, 24}));
  const int first = ScrollDocumentBar(l, 12, +1);
  EXPECT_EQ(first, 3);  // 8, clamped to 12 - 9
  TDocumentBarInput in = Bottom(800, 12);
  in.First = first;
  l = LayoutDocumentBar(in);
  EXPECT_TRUE(l.BackEnabled);
  EXPECT_FALSE(l.ForwardEnabled);
  // 3 - 8 would be negative, so the first index stops at 0.
  EXPECT_EQ(ScrollDocumentBar(l, 12, -1), 0);

  TDocumentBarInput wide = Bottom(800, 30);
  l = LayoutDocumentBar(wide);
  EXPECT_EQ(ScrollDocumentBar(l, 30, +1), l.Shown - 1);
}

TEST(DocumentBarLayout, ActiveButtonScrollsIntoView) {
  TDocumentBarInput in = Bottom(800, 12);
  in.Active = 11;
  in.BringActiveIntoView = true;
  // Nine buttons fit, so showing index 11 as the last one needs 11 - 9 + 1 = 3 as the first.
  // Further down, an active button left of the view becomes the first itself.
  EXPECT_EQ(LayoutDocumentBar(in).First, 3);
  in.First = 3;
  in.Active = 1;
  EXPECT_EQ(LayoutDocumentBar(in).First, 1);
  in.BringActiveIntoView = false;
  EXPECT_EQ(LayoutDocumentBar(in).First, 3);
}

TEST(DocumentBarLayout, TopBarHasItsBevel) {
  TDocumentBarInput in = Bottom(800, 2);
  in.Align = TDocumentBarAlign::Top;
  const TDocumentBarLayout l = LayoutDocumentBar(in);
  EXPECT_EQ(l.Thickness, 28);
  // Without arrows the row starts at 2, so the second button begins at 2 + 160 = 162. The bevel
  // moves the buttons down by two pixels and thickens the bar by as much.
  EXPECT_EQ(l.Buttons[1], (TRect{162, 4, 322, 26}));
  EXPECT_EQ(l.Buttons[1].Top, 4);
  EXPECT_EQ(LayoutDocumentBar(Bottom(800, 2)).Thickness, 26);
}

TEST(DocumentBarLayout, SideBar) {
  TDocumentBarInput in;
  in.Align = TDocumentBarAlign::Left;
  in.Height = 300;
  in.Count = 5;
  TDocumentBarLayout l = LayoutDocumentBar(in);
  EXPECT_EQ(l.Thickness, 114);
  EXPECT_FALSE(l.ArrowsVisible);
  // Shown is the room in the bar, not the five documents present: 13 rows of 22 pixels fit into
  // 300.
  EXPECT_EQ(l.Shown, 13);
  EXPECT_EQ(l.Buttons[2], (TRect{2, 48, 112, 70}));
  in.Count = 20;
  l = LayoutDocumentBar(in);
  EXPECT_TRUE(l.ArrowsVisible);
  EXPECT_EQ(l.Shown, 12);  // (300 - 34) / 22, 2 left over
  EXPECT_EQ(l.Back, (TRect{2, 4, 112, 19}));
  EXPECT_EQ(l.Buttons.front().Top, 19);
  EXPECT_EQ(l.Forward.Top, 19 + 12 * 22);
  EXPECT_EQ(l.Forward.Bottom, 300 - 2);
}

TEST(DocumentBarLayout, CaptionFitting) {
  // Ten pixels per byte, not per letter, which keeps the arithmetic below simple.
  const auto width = [](const std::string& s) { return static_cast<std::int32_t>(s.size()) * 10; };
  EXPECT_EQ(FitDocumentBarCaption("Short.rtf", 153, width), "Short.rtf");
  // 153 - 28 = 125: 13 characters are too many; cut to (153 - 38) / 10 = 11.
  EXPECT_EQ(FitDocumentBarCaption("LongerName.rtf", 153, width), "LongerName....");
  // A cut ending just after "&&" takes the escape and the character before.
  EXPECT_EQ(FitDocumentBarCaption("Reports A&&B long.rtf", 153, width), "Reports A...");
  // The accented letters take two bytes each in UTF-8, so these three letters fill five bytes.
  EXPECT_EQ(FitDocumentBarCaption("Été à Paris très long.rtf", 153, width).substr(0, 5), "Été");
}

}  // namespace
}  // namespace tavelmir
