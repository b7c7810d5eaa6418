#include "foundation/Rounding.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

TEST(FloatRounding, HalvesAwayFromZeroOrToEven) {
  struct TCase {
    double value;
    int32_t away, even;
  } const cases[] = {{0.5, 1, 0}, {1.5, 2, 2}, {2.5, 3, 2}, {-0.5, -1, 0}, {-2.5, -3, -2},
                     {2.4999, 2, 2}, {-1.6, -2, -2}, {7.0, 7, 7}};
  for (const TCase& c : cases) {
    EXPECT_EQ(RoundHalfAwayToInt32(c.value), c.away) << c.value;
    EXPECT_EQ(RoundHalfAwayToInt64(c.value), c.away) << c.value;
    EXPECT_EQ(RoundHalfAway(c.value), c.away) << c.value;
    EXPECT_EQ(RoundHalfEvenToInt32(c.value), c.even) << c.value;
    EXPECT_EQ(RoundHalfEven(c.value), c.even) << c.value;
  }
}

TEST(MulDiv, WorkedValuesOfUnitsProgressAndPictures) {
  struct Case {
    int32_t a, b, c, expected;
  };
  const Case cases[] = {
      {1440, 25400, 144000, 254},  // 1 inch in hundredths of a centimetre
      {1440, 100, 1440, 100},      // in hundredths of an inch
      {1440, 100, 200, 720},       // in tenths of points (x 10 gives hundredths)
      {1440, 600, 1440, 600},      // in hundredths of a pica
      {254, 1440, 254, 1440},      // and back
      {8, 25, 100, 2},             // progress bar: 8 of 100 -> 2 of 25
      {4, 25, 100, 1},
      {28, 25, 100, 7},
      {1, 15, 3, 5},               // 2-bit PNG samples widened to 4 bits
      {3, 15, 3, 15},
      {1, 255, 3, 85},             // grey ramp of depth 2
      {107, 1, 5, 21},             // 10.7 pt -> 21 half-points
      {10, 7, 4, 18},              // 17.5: halves away from zero
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, 2, -3},
      {5, 1, -2, -3},
      {-5, -1, -2, -3},
      {-5, -1, 2, 3},
      {7, 1, 3, 2},                // 2.33
      {8, 1, 3, 3},                // 2.67
      {0, 5, 7, 0},
      {96, 10, 100, 10},           // 9.6 pixels per inch at 10 %
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
       std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},  // 64-bit product
      {std::numeric_limits<int32_t>::min(), 1, 2, -1073741824},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " x " << c.b << " / " << c.c;
}

TEST(MulDiv, DivisionByZeroAndOverflowGiveMinusOne) {
  EXPECT_EQ(MulDiv(10, 20, 0), -1);
  EXPECT_EQ(MulDiv(0, 20, 0), -1);
  EXPECT_EQ(MulDiv(std::numeric_limits<int32_t>::max(), 2, 1), -1);
  EXPECT_EQ(MulDiv(std::numeric_limits<int32_t>::min(), 1, 1), -1);
  EXPECT_EQ(MulDiv(std::numeric_limits<int32_t>::min(), -1, 1), -1);
}

TEST(DelphiRound, HalvesGoToEven) {
  struct Case {
    double value;
    int64_t expected;
  };
  const Case cases[] = {
      {0.5, 0},   {1.5, 2},     {2.5, 2},     {3.5, 4},     {-0.5, 0},  {-1.5, -2},
      {-2.5, -2}, {2.4999, 2},  {2.5001, 3},  {-2.5001, -3}, {0.0, 0},  {7.0, 7},
      {25.4, 25}, {25.5, 26},   {24.5, 24},   {63.5, 64},   {190.5, 190},  // pictures: twips x 2540 / 1440
      {-0.49999999999999994, 0}, {4503599627370497.0, 4503599627370497},
  };
  for (const Case& c : cases) EXPECT_EQ(DelphiRound(c.value), c.expected) << c.value;
}

TEST(DelphiRound, RejectsValuesWithoutAnInteger) {
  EXPECT_THROW(DelphiRound(std::nan("")), EError);
  EXPECT_THROW(DelphiRound(HUGE_VAL), EError);
  EXPECT_THROW(DelphiRound(1e19), EError);
  EXPECT_EQ(DelphiRound(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
}

TEST(PixelConversions, TwipsToScreenPixelsRoundHalfUp) {
  EXPECT_EQ(TwipsToPixels(720, 96), 48);
  EXPECT_EQ(TwipsToPixels(727, 96), 48);  // remainder 672 of 1440
  EXPECT_EQ(TwipsToPixels(728, 96), 49);  // remainder 768
  EXPECT_EQ(TwipsToPixels(15, 96), 1);    // exactly half
  EXPECT_EQ(TwipsToPixels(-728, 96), -48);  // negatives truncate toward zero
  EXPECT_EQ(PixelsToTwips(49, 96), 735);
  EXPECT_EQ(PixelsToTwips(1, 0), -1);
}

TEST(PixelConversions, ScaledAndZoomedValues) {
  // 1000 twips at 96 ppi and 150 %: 14,400,000 / 144,000 = 100 exactly.
  EXPECT_EQ(ScaledTwipsToPixels(1000, 96, 150), 100);
  // Remainder 72,000 rounds up, 71,999 does not.
  EXPECT_EQ(ScaledTwipsToPixels(1, 1, 72000), 1);
  EXPECT_EQ(ScaledTwipsToPixels(1, 1, 71999), 0);
  EXPECT_EQ(ApplyZoom(7, 150), 11);  // 10.5
  EXPECT_EQ(ApplyZoom(3, 83), 2);    // 2.49
  EXPECT_EQ(ApplyZoom(123457, 100), 123457);
}

TEST(PixelConversions, FontHeights) {
  EXPECT_EQ(HalfPointsToFontHeight(24, 96), -16);  // 12 pt at 96 ppi
  EXPECT_EQ(HalfPointsToFontHeight(23, 96), -15);  // 15.33
  EXPECT_EQ(HalfPointsToFontHeight(25, 96), -17);  // 16.67
  EXPECT_EQ(HalfPointsToFontHeight(3, 24), -1);    // 72 of 144 rounds up
  EXPECT_EQ(HalfPointsToFontHeight(3, 23), 0);     // 69 of 144 does not
  // 2 half-points at 10 % zoom (9.6 -> 10 ppi) is held at three pixels.
  EXPECT_EQ(HalfPointsToFontHeight(2, MulDiv(96, 10, 100), 3), -3);
}

TEST(LayoutUnits, WithoutFineLayout) {
  EXPECT_EQ(TwipsToLayoutUnits(-1), -15);
  EXPECT_EQ(TwipsToLayoutUnits(1), 8);
  EXPECT_EQ(TwipsToLayoutUnits(0), 0);
  EXPECT_EQ(LayoutUnitsToTwips(12), 2);
  EXPECT_EQ(LayoutUnitsToTwips(11), 1);
  EXPECT_EQ(LayoutUnitsToTwips(-15), -1);
  for (int32_t t = -50; t <= 50; ++t) EXPECT_EQ(LayoutUnitsToTwips(TwipsToLayoutUnits(t)), t) << t;
}

TEST(LayoutUnits, WithFineLayout) {
  EXPECT_EQ(TwipsToFineLayoutUnits(3, 200), 6);
  EXPECT_EQ(FineLayoutUnitsToTwips(5, 200), 3);  // 2.5 rounds half up
  EXPECT_EQ(TwipsToFineLayoutUnits(-1, 100), -1);
  EXPECT_EQ(FineLayoutUnitsToTwips(-7, 100), -7);
  EXPECT_EQ(TwipsToFineLayoutUnits(7, 0), 7);  // a missing factor reads as 100 %
}

}  // namespace
}  // namespace tavelmir
