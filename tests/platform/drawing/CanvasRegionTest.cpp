/*
 * Pins down region arithmetic by comparing whole rectangle lists, so both the covered area and its
 * split into bands must match. Polygons go through the same region type, which turns them into
 * rows of spans. The cases also cover empty input, touching edges and a height that does not fit.
 */
#include "platform/drawing/CanvasRegion.h"

#include <gtest/gtest.h>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

using Rects = std::vector<TRect>;

TEST(CanvasRegion, CombinesRectanglesExactly) {
  const TRegion a({0, 0, 10, 10});
  const TRegion b({5, 5, 15, 15});
  EXPECT_EQ(a.Intersected(b).Rects(), (Rects{{5, 5, 10, 10}}));
  EXPECT_EQ(a.Subtracted(b).Rects(), (Rects{{0, 0, 10, 5}, {0, 5, 5, 10}}));
  // Rows 0 to 5 hold only a, rows 10 to 15 only b. In rows 5 to 10 the spans 0-10 and 5-15 merge
  // into 0-15.
  EXPECT_EQ(a.United(b).Rects(), (Rects{{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}));
  EXPECT_EQ(a.Xored(b).Rects(), (Rects{{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}));
  EXPECT_EQ(a.United(b).Bounds(), (TRect{0, 0, 15, 15}));
}

TEST(CanvasRegion, XorOfAFrameAndItsCornersLeavesTheCornersOut) {
  // Selection handles combine squares and edges with XOR: where two overlap the pixel flips back.
  const TRegion edge({0, 0, 20, 1});
  const TRegion square({0, 0, 6, 6});
  const TRegion both = edge.Xored(square);
  EXPECT_FALSE(both.Contains({2, 0}));
  EXPECT_TRUE(both.Contains({2, 1}));
  EXPECT_TRUE(both.Contains({10, 0}));
}

TEST(CanvasRegion, EmptyRectanglesMakeEmptyRegions) {
  EXPECT_TRUE(TRegion({5, 5, 5, 10}).IsEmpty());
  EXPECT_TRUE(TRegion({0, 0, 4, 4}).Subtracted(TRegion({0, 0, 4, 4})).IsEmpty());
  // Right and bottom edges are exclusive: both rectangles have an edge at x = 4 but share no
  // pixel.
  EXPECT_FALSE(TRegion({0, 0, 4, 4}).Meets({4, 0, 8, 4}));
  EXPECT_TRUE(TRegion({0, 0, 4, 4}).Meets({3, 3, 8, 8}));
}

TEST(CanvasRegion, PolygonCoversPixelsWhoseCentresLieInside) {
  const TPoint square[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  EXPECT_EQ(TRegion::FromPolygon(square, TFillMode::Alternate).Rects(), (Rects{{0, 0, 4, 3}}));

  // A slanted left side, as the italic selection uses.
  const TPoint slanted[] = {{2, 0}, {10, 0}, {10, 4}, {0, 4}};
  const TRegion r = TRegion::FromPolygon(slanted, TFillMode::Alternate);
  // The side runs from x = 2 to x = 0 over four rows. At the first row's centre, y = 0.5, it
  // stands at 1.75, so pixel 2 is the first whose centre lies inside.
  EXPECT_EQ(r.Bands().front().Spans.front().first, 2);
  EXPECT_EQ(r.Bands().back().Spans.front().first, 0);
  EXPECT_EQ(r.Bounds(), (TRect{0, 0, 10, 4}));
}

TEST(CanvasRegion, AlternateAndWindingDifferOnAnOverlappingStar) {
  // Two overlapping squares drawn as one polygon path in the same direction.
  const TPoint path[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
  const TRegion alternate = TRegion::FromPolygon(path, TFillMode::Alternate);
  const TRegion winding = TRegion::FromPolygon(path, TFillMode::Winding);
  // The point lies in both squares: two crossings are even, so Alternate leaves it out, while a
  // winding number of 2 is not zero.
  EXPECT_FALSE(alternate.Contains({4, 4}));
  EXPECT_TRUE(winding.Contains({4, 4}));
}

TEST(CanvasRegion, RefusesAPolygonTooTallToRasterise) {
  // The height of 4000000000 rows does not fit a signed 32-bit integer.
  const TPoint huge[] = {{0, -2000000000}, {10, 0}, {0, 2000000000}};
  EXPECT_THROW(TRegion::FromPolygon(huge, TFillMode::Alternate), EError);
}

}  // namespace
}  // namespace tavelmir
