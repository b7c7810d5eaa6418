/*
 * Checks the pure geometry of a document window: where the bars, rulers, tabs and page buttons lie
 * around the text area, how new windows cascade and how small a window may get. The layout cases
 * start from a view with everything shown and change one setting each. ArrangeControls and
 * CalcTextRect must agree on the text area, so both are compared with the same rectangle.
 */
#include "shell/core/window/DocumentWindowGeometry.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

// Turns a width and height into the right and bottom edges that TRect stores.
TRect Box(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

TDocumentWindowView AllShown() {
  TDocumentWindowView view;
  view.Ruler = view.VerRuler = view.Bookmarks = view.HasBookmarks = true;
  // 3 shows both bars; the case with 1 below keeps only the horizontal one.
  view.ScrollBars = 3;
  return view;
}

TEST(DocumentWindowGeometry, EveryControlAroundTheTextArea) {
  const TDocumentWindowMetrics metrics{16, 20, 24, 24};
  const TDocumentWindowLayout l = ArrangeControls({0, 0, 600, 400}, AllShown(), metrics);
  EXPECT_EQ(l.Tabs, Box(-1, 380, 602, 20));
  // The bar ends at 381, one pixel into the tabs that start at 380, hence 380 - 16 + 1 = 365.
  EXPECT_EQ(l.HorBar, Box(0, 365, 584, 16));
  EXPECT_EQ(l.VerBar, Box(584, 0, 16, 333));
  // 48 is three buttons of 16, and the vertical bar gives up that height. The button on the next
  // line is placed relative to this panel, not to the window.
  EXPECT_EQ(l.PagePanel, Box(584, 333, 16, 48));
  EXPECT_EQ(l.PageDownButton, Box(0, 16, 16, 16));
  EXPECT_EQ(l.Ruler, Box(0, 0, 584, 24));
  EXPECT_EQ(l.VerRuler, Box(0, 24, 24, 341));
  EXPECT_EQ(l.TextArea, (TRect{24, 24, 584, 365}));
  EXPECT_EQ(CalcTextRect({0, 0, 600, 400}, AllShown(), metrics), l.TextArea);
}

TEST(DocumentWindowGeometry, VisibilityRules) {
  const TDocumentWindowMetrics metrics{16, 20, 24, 24};
  const TRect client{0, 0, 600, 400};
  struct Case {
    const char* what;
    TDocumentWindowView view;
    bool tabs, hor, ver;
    TRect text;
  };
  TDocumentWindowView fitWidth = AllShown();
  fitWidth.FitMode = 1;
  TDocumentWindowView fitText = AllShown();
  fitText.FitMode = 2;
  TDocumentWindowView noBookmarks = AllShown();
  // Bookmarks stays on, so this shows that the option alone does not bring up the tabs.
  noBookmarks.HasBookmarks = false;
  TDocumentWindowView headers = AllShown();
  headers.EditingHeaders = true;
  TDocumentWindowView horOnly = AllShown();
  horOnly.ScrollBars = 1;
  TDocumentWindowView full = AllShown();
  full.FullScreen = true;
  TDocumentWindowView preview = AllShown();
  // The controls still count as visible here, yet the text takes the whole client area.
  preview.OffscreenPreview = true;
  const Case cases[] = {
      {"fit width hides the horizontal bar", fitWidth, true, false, true, {24, 24, 584, 380}},
      {"fit text width too", fitText, true, false, true, {24, 24, 584, 380}},
      {"no bookmarks, no tabs", noBookmarks, false, true, true, {24, 24, 584, 384}},
      {"header editing hides the tabs", headers, false, true, true, {24, 24, 584, 384}},
      {"horizontal only hides the page buttons", horOnly, true, true, false, {24, 24, 600, 365}},
      {"full screen", full, false, false, false, client},
      {"off-screen preview", preview, true, true, true, client},
  };
  for (const Case& c : cases) {
    const TDocumentWindowLayout l = ArrangeControls(client, c.view, metrics);
    EXPECT_EQ(l.TabsVisible, c.tabs) << c.what;
    EXPECT_EQ(l.HorBarVisible, c.hor) << c.what;
    EXPECT_EQ(l.VerBarVisible, c.ver) << c.what;
    EXPECT_EQ(l.TextArea, c.text) << c.what;
    EXPECT_EQ(CalcTextRect(client, c.view, metrics), c.text) << c.what;
  }
}

TEST(DocumentWindowGeometry, CascadeRestartsWhenTheFrameIsFull) {
  TWindowCascade cascade;
  EXPECT_EQ(cascade.Next(500, 400, 1, 30), (TRect{5, 5, 490, 390}));
  int restartedAt = 0;
  // Stops at the first restart; if none comes by window 10, restartedAt stays 0 and the last check
  // fails.
  for (int window = 2; window <= 10 && restartedAt == 0; ++window) {
    const TRect r = cascade.Next(500, 400, window, 30);
    if (r.Left == 5) restartedAt = window;
    else EXPECT_EQ(r.Left, 5 + 30 * (window - 1));
  }
  // 6 steps of 30 + 200 reach 380 < 400; the seventh reaches 410.
  EXPECT_EQ(restartedAt, 8);
}

TEST(DocumentWindowGeometry, MinimumSize) {
  // Width and height are raised to 100 separately, so the 300 is kept.
  EXPECT_EQ(LimitDocumentWindowSize({40, 300}), (TSize{100, 300}));
  EXPECT_EQ(LimitDocumentWindowSize({0, -5}), (TSize{100, 100}));
  EXPECT_EQ(LimitDocumentWindowSize({640, 480}), (TSize{640, 480}));
}

}  // namespace
}  // namespace tavelmir
