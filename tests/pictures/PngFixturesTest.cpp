// PNG files written by another program (ImageMagick, tools/make-png-fixtures.sh)
// in every colour type and bit depth, checked against the values they were
// made from; and our own output checked by that program when it is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pictures/PngImage.h"
#include "support/ExternalTools.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// The formulas of tools/make-png-fixtures.sh.
int Red(int x, int y) { return (60 * x + 20 * y) % 256; }
// Over the 5 x 3 pixels this stays between 35 and 255 and Blue between 11 and 251, so neither
// needs the modulo that Red does: at 4,2 Red is 280 and wraps to 24.
int Green(int x, int y) { return 255 - 50 * x - 10 * y; }
int Blue(int x, int y) { return 30 * x * y + 11; }
// x + 5 * y numbers the pixels from 0 to 14, and as 37 is odd, each gets a level of its own. A
// swapped or shifted pixel therefore shows.
int Grey(int x, int y) { return (37 * (x + 5 * y)) % 256; }
// The level tables are indexed by row first, [y][x].
const int kLevels1[3][5] = {{0, 1, 0, 1, 1}, {1, 0, 0, 1, 0}, {1, 1, 1, 0, 0}};
const int kLevels2[3][5] = {{0, 1, 2, 3, 0}, {3, 2, 1, 0, 1}, {2, 2, 3, 3, 1}};
const int kLevels4[3][5] = {{0, 3, 6, 9, 12}, {15, 1, 4, 7, 10}, {13, 2, 5, 8, 11}};

enum class TExpect { Levels1, Levels2, Levels4, Grey, GreyGamma1, Rgb };

struct TFixture {
  const char* name;
  // Depth of the bitmap after loading, not of the file: 2 bits become 4, 16-bit samples become 8,
  // and an alpha channel adds nothing.
  int bitCount;
  TExpect expect;
  bool indexesAreLevels;  // grey files: the pixel values are known, not only colours
};

// Palette files have the last field false because the program that wrote them was free to order
// the palette; only the colours that come out of it are known.
const TFixture kFixtures[] = {
    {"grey-1", 1, TExpect::Levels1, true},
    {"grey-2", 4, TExpect::Levels2, true},
    {"grey-4", 4, TExpect::Levels4, true},
    {"grey-8", 8, TExpect::Grey, true},
    {"grey-16", 8, TExpect::Grey, true},
    {"greyalpha-8", 8, TExpect::Grey, true},
    {"greyalpha-16", 8, TExpect::Grey, true},
    {"rgb-8", 24, TExpect::Rgb, false},
    {"rgb-16", 24, TExpect::Rgb, false},
    {"rgba-8", 24, TExpect::Rgb, false},
    {"rgba-16", 24, TExpect::Rgb, false},
    {"palette-1", 1, TExpect::Levels1, false},
    {"palette-2", 4, TExpect::Levels2, false},
    {"palette-4", 4, TExpect::Rgb, false},
    {"palette-8", 8, TExpect::Rgb, false},
    {"grey-1-interlaced", 1, TExpect::Levels1, true},
    {"grey-2-interlaced", 4, TExpect::Levels2, true},
    {"rgb-8-interlaced", 24, TExpect::Rgb, false},
    {"palette-4-interlaced", 4, TExpect::Rgb, false},
    {"rgba-16-interlaced", 24, TExpect::Rgb, false},
    {"grey-8-gamma1", 8, TExpect::GreyGamma1, true},
};

std::string FixturePath(const char* name) { return test::FixturesDir() + "/png/" + name + ".png"; }

TColor ExpectedColor(TExpect expect, int x, int y) {
  auto grey = [](int v) { return MakeColor(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)); };
  switch (expect) {
    case TExpect::Levels1: return grey(255 * kLevels1[y][x]);
    // Levels are spread over 0 to 255: 255 / 3 = 85 for each step of two bits, and 255 / 15 = 17
    // for each step of four.
    case TExpect::Levels2: return grey(85 * kLevels2[y][x]);
    case TExpect::Levels4: return grey(17 * kLevels4[y][x]);
    case TExpect::Grey: return grey(Grey(x, y));
    case TExpect::GreyGamma1:
      // A file gamma of 1 means linear samples, which are raised to 1 / 2.2 for display. The
      // sample 37 at 1,0 becomes 106.
      return grey(static_cast<int>(std::nearbyint(std::pow(Grey(x, y) / 255.0, 1 / 2.2) * 255)));
    case TExpect::Rgb:
      return MakeColor(static_cast<std::uint8_t>(Red(x, y)), static_cast<std::uint8_t>(Green(x, y)),
                       static_cast<std::uint8_t>(Blue(x, y)));
  }
  return 0;
}

std::uint32_t ExpectedIndex(TExpect expect, int x, int y) {
  switch (expect) {
    case TExpect::Levels1: return static_cast<std::uint32_t>(kLevels1[y][x]);
    // A 2-bit level is stored as its bits repeated, which is five times the level: 2 becomes 10,
    // binary 1010.
    case TExpect::Levels2: return static_cast<std::uint32_t>(5 * kLevels2[y][x]);
    case TExpect::Levels4: return static_cast<std::uint32_t>(kLevels4[y][x]);
    // The gamma file lands here too. Its correction is applied to the palette, so the indexes are
    // still the samples of the file.
    default: return static_cast<std::uint32_t>(Grey(x, y));
  }
}

void ExpectFixturePixels(const TBitmap& bitmap, const TFixture& f) {
  // A wrong size leaves this helper at once, before pixels outside the bitmap are read; the caller
  // goes on with the next fixture.
  ASSERT_EQ(bitmap.Width(), 5) << f.name;
  ASSERT_EQ(bitmap.Height(), 3) << f.name;
  EXPECT_EQ(bitmap.BitCount(), f.bitCount) << f.name;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(bitmap.GetPixel(x, y), ExpectedColor(f.expect, x, y)) << f.name << " at " << x << "," << y;
      if (f.indexesAreLevels) {
        EXPECT_EQ(bitmap.GetIndex(x, y), ExpectedIndex(f.expect, x, y)) << f.name << " at " << x << "," << y;
      }
    }
}

TEST(PngFixtures, EveryColourTypeAndDepthReadsItsPixels) {
  for (const TFixture& f : kFixtures) {
    TPNGImage png;
    png.LoadFromFile(FixturePath(f.name));
    ExpectFixturePixels(png.Bitmap(), f);
  }
}

TEST(PngFixtures, TwoBitGreyBecomesFourBitsWithARepeatedRamp) {
  TPNGImage png;
  png.LoadFromFile(FixturePath("grey-2"));
  ASSERT_EQ(png.Bitmap().Palette().size(), 16u);
  for (std::size_t k = 0; k < 16; ++k) {
    // The ramp 0, 85, 170, 255 comes four times, so entry 5 * k holds the same grey as entry k.
    // That is what lets the repeated bits of a 2-bit level serve as an index.
    const auto v = static_cast<std::uint8_t>(85 * (k % 4));
    EXPECT_EQ(png.Bitmap().Palette()[k], MakeColor(v, v, v)) << k;
  }
}

TEST(PngFixtures, WhatWeWriteReadsBackIdentically) {
  for (const TFixture& f : kFixtures) {
    TPNGImage png;
    png.LoadFromFile(FixturePath(f.name));
    // The level may change only how the data is packed, so the same picture has to come back at
    // each of the four.
    for (std::uint8_t level = 0; level <= 3; ++level) {
      png.CompressionLevel = level;
      TMemory saved;
      png.SaveToStream(saved);
      TPNGImage again;
      again.LoadFromMemory(saved);
      EXPECT_EQ(again.Bitmap(), png.Bitmap()) << f.name << " level " << int(level);
    }
  }
}

using test::FindProgram;
using test::RunAndRead;

TEST(PngFixtures, AnotherReaderOpensWhatWeWrite) {
  const std::string identify = FindProgram("identify");
  // The program is optional, so a machine without it skips the test instead of failing it.
  if (identify.empty()) GTEST_SKIP() << "ImageMagick's identify is not installed";
  const std::string dir = test::MakeScratchDir("png-identify");
  for (const TFixture& f : kFixtures) {
    // A reader that prints raw samples would not show the corrected colours that ExpectedColor
    // gives.
    if (f.expect == TExpect::GreyGamma1) continue;  // its samples are stored gamma-encoded
    TPNGImage png;
    png.LoadFromFile(FixturePath(f.name));
    const std::string path = dir + "/" + f.name + ".png";
    png.SaveToFile(path);
    // Asks for the size and two pixels, the second being the last one of the picture. Error output
    // is joined to the answer, so that a complaint of the program makes the comparison fail and
    // appears in the message.
    const std::string answer = RunAndRead("'" + identify + "' -format '%w %h %[hex:p{1,0}] %[hex:p{4,2}]' '" + path + "' 2>&1");
    char expected[64];
    const TColor a = ExpectedColor(f.expect, 1, 0), b = ExpectedColor(f.expect, 4, 2);
    // For the rgb files this is "5 3 3CCD0B 1823FB": 60, 205, 11 at 1,0 and 24, 35, 251 at 4,2.
    std::snprintf(expected, sizeof expected, "5 3 %02X%02X%02X %02X%02X%02X", RedOf(a), GreenOf(a), BlueOf(a),
                  RedOf(b), GreenOf(b), BlueOf(b));
    EXPECT_EQ(answer, expected) << f.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavelmir
