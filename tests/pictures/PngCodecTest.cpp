#include "pictures/PngCodec.h"

#include <gtest/gtest.h>

#include <random>

#include "pictures/PictureError.h"

namespace tavelmir {
namespace {

TEST(PngFilters, PaethPicksTheNearestNeighbour) {
  EXPECT_EQ(PaethPredictor(10, 20, 10), 20);  // p = 20: b is exact
  EXPECT_EQ(PaethPredictor(20, 10, 10), 20);  // p = 20: a is exact
  EXPECT_EQ(PaethPredictor(10, 10, 10), 10);
  EXPECT_EQ(PaethPredictor(100, 50, 200), 50);  // p = -50: b nearest
  EXPECT_EQ(PaethPredictor(5, 9, 7), 7);   // p = 7: c exact
  EXPECT_EQ(PaethPredictor(8, 8, 0), 8);   // a on a tie with b
}

TEST(PngFilters, EveryFilterUndoesExactly) {
  std::mt19937 random(7);
  for (std::size_t step : {1u, 2u, 3u, 4u, 6u, 8u}) {
    for (std::size_t length : {1u, 5u, 31u}) {
      std::vector<std::uint8_t> row(length), prior(length), filtered(length);
      for (auto& b : row) b = static_cast<std::uint8_t>(random());
      for (auto& b : prior) b = static_cast<std::uint8_t>(random());
      for (int f = 0; f < 5; ++f) {
        FilterPngRow(static_cast<TPngFilter>(f), row.data(), prior.data(), length, step, filtered.data());
        UnfilterPngRow(static_cast<std::uint8_t>(f), filtered.data(), prior.data(), length, step);
        EXPECT_EQ(filtered, row) << "filter " << f << " step " << step << " length " << length;
      }
    }
  }
}

TEST(PngFilters, UnknownFilterTypeIsRefused) {
  std::uint8_t row[4] = {}, prior[4] = {};
  EXPECT_THROW(UnfilterPngRow(5, row, prior, 4, 1), EInvalidPicture);
}

TEST(PngFilters, ChoiceCountsRunsOfFiveEqualBytes) {
  std::vector<std::uint8_t> candidates[5];
  const std::vector<std::uint8_t> zeros(12, 0);
  // A ramp: Sub turns it into equal steps, None keeps no run.
  std::vector<std::uint8_t> ramp(12);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(3 * i);
  const std::uint8_t all = 0x1F;
  EXPECT_EQ(ChoosePngFilter(all, ramp.data(), zeros.data(), ramp.size(), 1, candidates), TPngFilter::Sub);
  // Only None allowed: None without scoring.
  EXPECT_EQ(ChoosePngFilter(0x01, ramp.data(), zeros.data(), ramp.size(), 1, candidates), TPngFilter::None);
  // A flat row scores the same under every filter: the earliest in the set wins.
  const std::vector<std::uint8_t> flat(12, 9);
  EXPECT_EQ(ChoosePngFilter(all, flat.data(), zeros.data(), flat.size(), 1, candidates), TPngFilter::None);
  // Without None, Up (the row itself over a zero row) beats Sub's single odd byte.
  EXPECT_EQ(ChoosePngFilter(0x1E, flat.data(), zeros.data(), flat.size(), 1, candidates), TPngFilter::Up);
  // No run of five anywhere, and short rows: None even when not in the set.
  const std::vector<std::uint8_t> noisy = {1, 200, 3, 77, 5, 150, 7, 8, 250, 10, 11, 99};
  EXPECT_EQ(ChoosePngFilter(0x1E, noisy.data(), zeros.data(), noisy.size(), 1, candidates), TPngFilter::None);
  EXPECT_EQ(ChoosePngFilter(0x1E, flat.data(), zeros.data(), 4, 1, candidates), TPngFilter::None);
}

TEST(PngHeader, RowSizesAndPasses) {
  TPngHeader h;
  h.Width = 5;
  h.Height = 3;
  struct Case {
    std::uint8_t type, depth;
    std::uint64_t rowBytes;
    std::size_t step;
  } cases[] = {
      {kPngGrey, 1, 1, 1},      {kPngGrey, 2, 2, 1},      {kPngPalette, 4, 3, 1},  {kPngGrey, 16, 10, 2},
      {kPngRgb, 8, 15, 3},      {kPngRgb, 16, 30, 6},     {kPngGreyAlpha, 8, 10, 2}, {kPngRgbAlpha, 16, 40, 8},
  };
  for (const Case& c : cases) {
    h.ColorType = c.type;
    h.BitDepth = c.depth;
    EXPECT_EQ(PngRowBytes(h, h.Width), c.rowBytes) << int(c.type) << "/" << int(c.depth);
    EXPECT_EQ(PngFilterStep(h), c.step) << int(c.type) << "/" << int(c.depth);
  }
  // 5 x 3 interlaced: passes 1, 2, 4, 5, 6 and 7 have pixels, pass 3 none.
  const std::uint32_t expected[7][2] = {{1, 1}, {1, 1}, {0, 0}, {1, 1}, {3, 1}, {2, 2}, {5, 1}};
  for (int p = 0; p < 7; ++p) {
    const TAdam7Pass& pass = kAdam7Passes[p];
    const std::uint32_t w = Adam7PassSize(5, pass.StartX, pass.StepX), hh = Adam7PassSize(3, pass.StartY, pass.StepY);
    EXPECT_EQ(w == 0 || hh == 0 ? 0 : w, expected[p][0]) << p;
  }
}

TEST(PngHeader, RefusesWhatPngDoesNotAllow) {
  struct Case {
    std::uint32_t w, h;
    std::uint8_t depth, type, interlace;
  } bad[] = {
      {0, 1, 8, 0, 0}, {1, 0, 8, 0, 0}, {0x80000000u, 1, 8, 0, 0}, {1, 1, 8, 5, 0},
      {1, 1, 4, 2, 0}, {1, 1, 16, 3, 0}, {1, 1, 3, 0, 0},          {1, 1, 8, 0, 2},
  };
  for (const Case& c : bad) {
    TPngHeader h{c.w, c.h, c.depth, c.type, 0, 0, c.interlace};
    EXPECT_THROW(CheckPngHeader(h), EInvalidPicture) << c.w << " " << c.h << " " << int(c.depth) << " " << int(c.type);
  }
}

}  // namespace
}  // namespace tavelmir
