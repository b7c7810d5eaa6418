#include "foundation/PaperSizes.h"

#include <gtest/gtest.h>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

TEST(PaperSizes, FindPaperSizeInEitherOrientationWithinTolerance) {
  struct {
    int32_t width, height;
    int expected;
  } cases[] = {
      {12240, 15840, 0},   // US Letter
      {15840, 12240, 0},   // US Letter, landscape
      {11905 + 20, 16838 - 20, 9},  // A4 at the edge of the tolerance
      {11905 + 25, 16838, 35},      // too far off A4
      {16838, 11905, 9},
      {9360, 5220, 18},    // 6 3/4 envelope, landscape
      {1, 1, 35},
      {-1, -1, 35},        // the custom row never matches
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(FindPaperSize(c.width, c.height), c.expected);
  }
}

TEST(PaperSizes, FindEnvelopeSizeSearchesEnvelopesOnly) {
  EXPECT_EQ(FindEnvelopeSize(9360, 5220), 18);
  EXPECT_EQ(FindEnvelopeSize(6236, 12472), 31);
  EXPECT_EQ(FindEnvelopeSize(11905, 16838), -1);  // A4 is a sheet
  EXPECT_EQ(FindEnvelopeSize(12240, 15840), -1);
}

TEST(PaperSizes, PaperCodeOfFoundSize) {
  EXPECT_EQ(GetPaperSizeCode(11905, 16838), 9);
  EXPECT_EQ(GetPaperSizeCode(24480, 31680), 0);  // C sheet has no code
  EXPECT_EQ(GetPaperSizeCode(100, 100), 0);
}

TEST(PaperSizes, NameSwapsMarkedNumbersInLandscape) {
  EXPECT_EQ(GetPaperSizeName(9), "A4 Sheet, 210 x 297 mm");
  EXPECT_EQ(GetPaperSizeName(9, TPaperOrientation::Landscape), "A4 Sheet, 297 x 210 mm");
  EXPECT_EQ(GetPaperSizeName(0, TPaperOrientation::Landscape), "US Letter, 11 x 8 1/2 in");
  EXPECT_EQ(GetPaperSizeName(35, TPaperOrientation::Landscape), "custom");
  EXPECT_THROW(GetPaperSizeName(36), EError);
  EXPECT_THROW(GetPaperSizeName(-1), EError);
}

}  // namespace
}  // namespace tavelmir
