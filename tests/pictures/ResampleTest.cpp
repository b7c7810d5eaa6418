/*
 * Checks picture resizing against numbers worked out by hand. Small bitmaps go through the smooth
 * (Mitchell) or fast (tent) resampler, and the destination's size, set before the call, decides
 * the scale. Some tests call the filter functions or the weight table builder directly, so a wrong
 * pixel can be traced to the filter, the table or the resampling itself. The switch between the
 * two filters is a global, which the last test puts back to false.
 */
#include "pictures/Resample.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

// Makes a picture one row high and as wide as the list. Values must lie in 0 to 255, since they
// become colour channels.
TBitmap GreyRow(std::initializer_list<int> values) {
  TBitmap b(static_cast<std::int32_t>(values.size()), 1, 24);
  int x = 0;
  for (int v : values) b.SetPixel(x++, 0, MakeColor(v, v, v));
  return b;
}

// Reading red alone is enough for rows made by GreyRow, where the three channels are equal.
std::vector<int> RedRow(const TBitmap& b, std::int32_t y) {
  std::vector<int> out;
  for (std::int32_t x = 0; x < b.Width(); ++x) out.push_back(RedOf(b.GetPixel(x, y)));
  return out;
}

TEST(ResampleFilters, MitchellAndTentAtWorkedDistances) {
  EXPECT_FLOAT_EQ(MitchellWeight(0.0f), 16.0f / 18.0f);
  // Single precision with the constants as written: 1/18 to about 1e-6.
  EXPECT_NEAR(MitchellWeight(1.0f), 1.0f / 18.0f, 1e-6f);
  EXPECT_NEAR(MitchellWeight(-1.0f), 1.0f / 18.0f, 1e-6f);
  EXPECT_LT(MitchellWeight(1.5f), 0.0f);
  EXPECT_EQ(MitchellWeight(2.0f), 0.0f);
  EXPECT_EQ(MitchellWeight(-3.0f), 0.0f);
  EXPECT_FLOAT_EQ(TentWeight(0.25f), 0.75f);
  EXPECT_FLOAT_EQ(TentWeight(-0.5f), 0.5f);
  EXPECT_EQ(TentWeight(1.0f), 0.0f);
  // The Mitchell weights at any offset sum to 1.
  for (float offset : {0.0f, 0.25f, 0.5f, 0.9f}) {
    // The filter is zero from distance 2 on, so for offsets from 0 to 0.9 the neighbours -2 to 3
    // include every one with a weight. A sum other than 1 would change the brightness of flat
    // areas.
    float sum = 0;
    for (int j = -2; j <= 3; ++j) sum += MitchellWeight(offset - static_cast<float>(j));
    EXPECT_NEAR(sum, 1.0f, 1e-6f) << offset;
  }
}

// At equal size the weights are 1/18, 16/18 and 1/18 in each direction. The centre keeps 180 x
// 16/18 x 16/18 = 142.2, a side neighbour gets 180 x 16/18 x 1/18 = 8.9, and a corner 180 / 324 =
// 0.56, which rounds to 1.
TEST(Resample, SameSizeSoftensBySixteenEighteenths) {
  TBitmap source(5, 5, 24);
  source.SetPixel(2, 2, MakeColor(180, 180, 180));
  TBitmap destination(5, 5, 24);
  ResampleSmooth(source, destination);
  const int expected[5][5] = {
      {0, 0, 0, 0, 0}, {0, 1, 9, 1, 0}, {0, 9, 142, 9, 0}, {0, 1, 9, 1, 0}, {0, 0, 0, 0, 0},
  };
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(RedOf(destination.GetPixel(x, y)), expected[y][x]) << x << "," << y;
}

TEST(Resample, EdgesReflectBeforeTheFirstPixelAndClampAfterTheLast) {
  // Pixel -1 reads pixel 1 (the bright one); pixel 3 reads pixel 2 (dark).
  TBitmap destination(3, 1, 24);
  // Column 0 takes 180/18 from both sides, giving 20. Column 1 keeps 180 x 16/18 = 160. Column 2
  // gets 10 from its left neighbour alone.
  ResampleSmooth(GreyRow({0, 180, 0}), destination);
  EXPECT_EQ(RedRow(destination, 0), (std::vector<int>{20, 160, 10}));
}

// The outer Mitchell columns show the edge rules: column 0 counts the 90 twice at 1/18, giving 10,
// and column 3 gets 80 + 5 = 85 because the pixel past the end repeats the last one.
TEST(Resample, WorkedEnlargements) {
  struct Case {
    const char* name;
    bool fast;
    std::vector<int> expected;
  } cases[] = {
      {"tent is linear interpolation", true, {0, 30, 60, 90}},
      // Output columns 1 and 2 sit at 1/3 and 2/3 of the source.
      {"mitchell, corner-aligned", false, {10, 26, 59, 85}},
  };
  for (const Case& c : cases) {
    TBitmap destination(4, 1, 24);
    if (c.fast)
      ResampleFast(GreyRow({0, 90}), destination);
    else
      ResampleSmooth(GreyRow({0, 90}), destination);
    EXPECT_EQ(RedRow(destination, 0), c.expected) << c.name;
  }
}

// The source rises by 90 a pixel both ways and output steps are 1/3 of a pixel, so each step adds
// 30.
TEST(Resample, FastEnlargementInterpolatesInBothDirections) {
  TBitmap source(2, 2, 24);
  source.SetPixel(0, 0, MakeColor(0, 0, 0));
  source.SetPixel(1, 0, MakeColor(90, 0, 0));
  source.SetPixel(0, 1, MakeColor(90, 0, 0));
  source.SetPixel(1, 1, MakeColor(180, 0, 0));
  TBitmap destination(4, 4, 24);
  ResampleFast(source, destination);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(RedOf(destination.GetPixel(x, y)), 30 * x + 30 * y) << x << "," << y;
}

// Every neighbour index has to fall back to pixel 0 here. Three different channel values reveal a
// swap that grey would hide.
TEST(Resample, OnePixelSourceRepeatsAndChannelsKeepTheirOrder) {
  TBitmap source(1, 1, 24);
  source.SetPixel(0, 0, MakeColor(200, 100, 50));
  TBitmap destination(7, 5, 24);
  ResampleSmooth(source, destination);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(destination.GetPixel(x, y), MakeColor(200, 100, 50));
}

TEST(Resample, SharpEdgesClampInsteadOfWrapping) {
  // Must hold the same values as the row given to ResampleSmooth below, because the expected sums
  // are computed from it.
  const std::vector<int> source = {0, 0, 0, 255, 255, 255};
  TBitmap destination(13, 1, 24);
  ResampleSmooth(GreyRow({0, 0, 0, 255, 255, 255}), destination);
  const std::vector<int> row = RedRow(destination, 0);
  // Size, filter and support match what the smooth resampler uses for this width, so the sums show
  // each pixel before clamping and rounding.
  const auto lists = BuildResampleWeights(6, 13, MitchellWeight, 2.0f);
  int below = 0, above = 0;
  for (std::size_t x = 0; x < 13; ++x) {
    float sum = 0;
    for (const TResampleWeight& w : lists[x].Weights) sum += static_cast<float>(source[static_cast<std::size_t>(w.Index)]) * w.Weight;
    if (sum < 0) {
      ++below;
      EXPECT_EQ(row[x], 0) << x;
    } else if (sum > 255) {
      ++above;
      EXPECT_EQ(row[x], 255) << x;
    } else {
      EXPECT_EQ(row[x], static_cast<int>(std::nearbyint(sum))) << x;
    }
  }
  // Without an overshoot on both sides, the clamping branches above would pass without having run.
  EXPECT_GT(below, 0);
  EXPECT_GT(above, 0);
}

// When shrinking, many source pixels feed one output pixel. Their weights still have to add up to
// about 1, or a flat colour would drift; the tolerance of 1 leaves room for rounding.
TEST(Resample, ReducingKeepsAFlatPictureFlat) {
  TBitmap source(37, 23, 24);
  source.Fill(MakeColor(100, 150, 200));
  for (bool fast : {false, true}) {
    TBitmap destination(5, 4, 24);
    if (fast)
      ResampleFast(source, destination);
    else
      ResampleSmooth(source, destination);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const TColor c = destination.GetPixel(x, y);
        EXPECT_NEAR(RedOf(c), 100, 1);
        EXPECT_NEAR(GreenOf(c), 150, 1);
        EXPECT_NEAR(BlueOf(c), 200, 1);
      }
  }
}

TEST(Resample, WeightListsStayWithinTheirRoomAndTheSource) {
  for (std::int32_t source : {1, 2, 3, 7, 40}) {
    for (std::int32_t destination : {1, 2, 3, 9, 41, 100}) {
      for (bool fast : {false, true}) {
        const float support = fast ? 1.0f : 2.0f;
        // Filter and support belong together: the tent reaches 1 pixel and Mitchell 2.
        const auto lists = BuildResampleWeights(source, destination, fast ? TentWeight : MitchellWeight, support);
        ASSERT_EQ(lists.size(), static_cast<std::size_t>(destination));
        for (const TResampleWeightList& list : lists) {
          EXPECT_EQ(list.Count, static_cast<std::int32_t>(list.Weights.size()));
          EXPECT_GT(list.Count, 0);
          for (const TResampleWeight& w : list.Weights) {
            EXPECT_GE(w.Index, 0);
            EXPECT_LT(w.Index, source);
            EXPECT_NE(w.Weight, 0.0f);
          }
        }
      }
    }
  }
}

// Corner alignment divides by the destination size less one, which is zero here. The columns 0,
// 40, 80, 120, 160 and 200 average to 100.
TEST(Resample, OnePixelDestinationAveragesWithoutDividingByZero) {
  TBitmap source(6, 4, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) source.SetPixel(x, y, MakeColor(static_cast<std::uint8_t>(40 * x), 90, 90));
  for (bool fast : {false, true}) {
    TBitmap destination(1, 1, 24);
    if (fast)
      ResampleFast(source, destination);
    else
      ResampleSmooth(source, destination);
    EXPECT_EQ(RedOf(destination.GetPixel(0, 0)), 100) << fast;
    EXPECT_NEAR(GreenOf(destination.GetPixel(0, 0)), 90, 1) << fast;
  }
  // One dimension of 1 beside an ordinary one: the width collapses while the height goes from 4 to
  // 3.
  TBitmap column(1, 3, 24);
  ResampleSmooth(source, column);
  EXPECT_NEAR(GreenOf(column.GetPixel(0, 1)), 90, 1);
}

TEST(Resample, RefusesOtherDepthsAndIgnoresEmptyPictures) {
  TBitmap palette(4, 4, 8), destination(2, 2, 24);
  EXPECT_THROW(ResampleSmooth(palette, destination), EError);
  EXPECT_THROW(ResampleSmooth(destination, palette), EError);
  // A known colour shows that an empty source leaves the destination untouched.
  destination.Fill(MakeColor(1, 2, 3));
  ResampleSmooth(TBitmap(0, 0, 24), destination);
  EXPECT_EQ(destination.GetPixel(1, 1), MakeColor(1, 2, 3));
}

TEST(Resample, FastResamplingSwitchesTheFilter) {
  TBitmap source = GreyRow({0, 90});
  TBitmap viaSwitch(4, 1, 24), fast(4, 1, 24), smooth(4, 1, 24);
  ResampleFast(source, fast);
  ResampleSmooth(source, smooth);
  FastResampling = true;
  ResampleBitmap(source, viaSwitch);
  // Reset ahead of the comparisons, since the global would otherwise carry over into whatever runs
  // next; the second call also needs it false.
  FastResampling = false;
  EXPECT_EQ(viaSwitch, fast);
  ResampleBitmap(source, viaSwitch);
  EXPECT_EQ(viaSwitch, smooth);
}

}  // namespace
}  // namespace tavelmir
