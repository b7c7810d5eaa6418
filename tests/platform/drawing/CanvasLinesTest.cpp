/*
 * Checks the exact pixels, in drawing order, for lines, polylines, pens and focus rectangles. A
 * line omits its end point, which lets a polyline join its segments without repeating a corner.
 * The dotted pen and the focus rectangle keep every second pixel of such a path.
 */
#include "platform/drawing/CanvasLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelmir {
namespace {

using Points = std::vector<TPoint>;

TEST(CanvasLines, LinesLeaveTheirLastPointOut) {
  struct Case {
    TPoint From, To;
    Points Expected;
  };
  // A tie stays with the earlier row or column: toward (4,-2), x = 1 is at -0.5 and stays on row
  // 0.
  const Case cases[] = {
      {{0, 0}, {5, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {{5, 0}, {0, 0}, {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
      {{2, 1}, {2, 4}, {{2, 1}, {2, 2}, {2, 3}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{0, 0}, {4, -2}, {{0, 0}, {1, 0}, {2, -1}, {3, -1}}},
      {{0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
      {{7, 7}, {7, 7}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinePixels(c.From, c.To), c.Expected) << c.From.X << "," << c.From.Y << " -> " << c.To.X << "," << c.To.Y;
  }
}

TEST(CanvasLines, PolylineSegmentsJoinWithoutDrawingAPointTwice) {
  const TPoint points[] = {{0, 0}, {2, 0}, {2, 2}};
  EXPECT_EQ(PolylinePixels(points), (Points{{0, 0}, {1, 0}, {2, 0}, {2, 1}}));
}

TEST(CanvasLines, DottedPenSetsEverySecondPixelAlongThePolyline) {
  const TPoint points[] = {{0, 0}, {3, 0}, {3, 3}};
  // The full path is (0,0) (1,0) (2,0) (3,0) (3,1) (3,2); the alternation carries on round the
  // corner, so (3,0) stays unset.
  EXPECT_EQ(PenPixels(points, TPenStyle::Dot), (Points{{0, 0}, {2, 0}, {3, 1}}));
  EXPECT_TRUE(PenPixels(points, TPenStyle::Null).empty());
}

TEST(CanvasLines, FocusRectDotsEverySecondBorderPixel) {
  const Points dots = FocusRectPixels({0, 0, 4, 3});
  // Border clockwise: (0,0) (1,0) (2,0) (3,0) (3,1) (3,2) (2,2) (1,2) (0,2) (0,1)
  EXPECT_EQ(dots, (Points{{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}));
  // Left equals right, so there is no border.
  EXPECT_TRUE(FocusRectPixels({5, 5, 5, 9}).empty());
}

}  // namespace
}  // namespace tavelmir
