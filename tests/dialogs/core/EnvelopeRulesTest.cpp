#include <gtest/gtest.h>

#include "dialogs/core/EnvelopePrinting.h"
#include "dialogs/core/EnvelopeRules.h"
#include "foundation/PaperSizes.h"

namespace tavelmir {
namespace {

TEST(EnvelopeRules, TheTwelveFeedsPlaceTheEnvelopeOnThePage) {
  struct TCase {
    int Feed;
    bool FaceUp;
    bool Landscape;
    int32_t X, Y;
  } cases[] = {
      {0, false, false, 0, 0},  {0, true, false, 0, 0},  {1, false, false, 45, 0}, {1, true, false, 45, 0},
      {2, false, false, 91, 0}, {2, true, false, 91, 0}, {3, false, true, 0, 0},   {3, true, true, 0, 151},
      {4, false, true, 0, 75},  {4, true, true, 0, 75},  {5, false, true, 0, 151}, {5, true, true, 0, 0},
  };
  // A page of 300 x 400 pixels, an envelope of 209 x 249: halves round toward zero.
  for (const TCase& c : cases) {
    const TFeedPlacement p = FeedPlacement(c.Feed, c.FaceUp, 300, 400, 209, 249);
    EXPECT_EQ(p.Landscape, c.Landscape) << c.Feed << c.FaceUp;
    EXPECT_EQ(p.X, c.X) << c.Feed << c.FaceUp;
    EXPECT_EQ(p.Y, c.Y) << c.Feed << c.FaceUp;
  }
}

TEST(EnvelopeRules, TheSmallestPaperThatHoldsTheEnvelopeElseItsOwnSize) {
  const std::vector<TPaperSize> papers{{12240, 15840}, {16838, 11906}, {5940, 13680}, {11906, 16838}};
  const TPaperSize ten = PaperForEnvelope(papers, 13680, 5940);
  EXPECT_EQ(ten.Width, 5940);
  EXPECT_EQ(ten.Height, 13680);
  const TPaperSize c5 = PaperForEnvelope(papers, 12983, 9184);
  EXPECT_EQ(c5.Width, 12240);  // Letter is smaller than A4 and holds it
  EXPECT_EQ(c5.Height, 15840);
  const TPaperSize huge = PaperForEnvelope(papers, 31680, 20000);
  EXPECT_EQ(huge.Width, 20000);
  EXPECT_EQ(huge.Height, 31680);
}

TEST(EnvelopeRules, TheSheetIsTheSmallestPaperTurnedForTheStandingFeeds) {
  const std::vector<TPaperSize> papers{{12240, 15840}, {5940, 13680}, {11906, 16838}};
  const std::vector<TPaperSize> office{{11906, 16838}, {12240, 15840}};
  struct TCase {
    std::vector<TPaperSize> Papers;
    int32_t Width, Height;
    int Feed;
    TPrinterSheet Sheet;
  } cases[] = {
      {papers, 13680, 5940, 5, {13680, 5940, true}},   // "#10" paper, standing
      {papers, 13680, 5940, 0, {5940, 13680, false}},  // lying: the paper upright
      {papers, 9360, 5220, 3, {13680, 5940, true}},    // "#10" holds "6 3/4"
      {office, 9360, 5220, 3, {15840, 12240, true}},   // Letter is smaller than A4
      {office, 9360, 5220, 2, {12240, 15840, false}},
      {{}, 9360, 5220, 4, {9360, 5220, true}},  // no paper list (a PDF file): its own size
      {papers, 31680, 20000, 1, {20000, 31680, false}},
  };
  for (const TCase& c : cases) {
    const TPrinterSheet sheet = EnvelopeSheet(c.Papers, c.Width, c.Height, c.Feed);
    EXPECT_EQ(sheet, c.Sheet) << c.Width << " x " << c.Height << " feed " << c.Feed;
  }
}

TEST(EnvelopeRules, SizesAndDistances) {
  EXPECT_EQ(FindEnvelopeSize(9370, 5210), 18);  // "6 3/4", within 20 twips, turned
  EXPECT_EQ(FindEnvelopeSize(12983, 9184), 22);
  EXPECT_EQ(FindEnvelopeSize(10000, 7000), -1);
  EXPECT_EQ(GetPaperSizeName(22, TPaperOrientation::Landscape), "C5 Envelope, 229 x 162 mm");
  EXPECT_EQ(EnvelopeDistance(9360, 4000), 3744);
}

}  // namespace
}  // namespace tavelmir
