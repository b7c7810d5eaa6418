#include "document/painting/PageSamples.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

constexpr TPageSampleColors kColors{kWhite, kBlack, 0x808080, 0x0000FF};

TPageParams Letter() {
  TPageParams p;
  SetDefaultPageParams(p);
  return p;
}

// One-pixel rows filled in a colour: their y and extent.
std::vector<TRect> Rows(const TRecordingCanvas& canvas, TColor color) {
  std::vector<TRect> out;
  for (const TCanvasCall& c : canvas.CallsOf(TCanvasCallKind::FillRect))
    if (c.Color == color && c.Rect.Height() == 1) out.push_back(c.Rect);
  return out;
}

// Letter in 120 x 150: 128 twips a pixel, the page 95 x 123 at (12, 13), its
// text from x 26 to 93 and from y 24, 101 pixels high.
TEST(PageSamples, WholeTextIsBlackLinesWithShortParagraphEnds) {
  TRecordingCanvas canvas;
  canvas.SelectBrush({0x00FF00});
  const TPageParams page = Letter();
  DrawPageSample(canvas, {0, 0, 120, 150}, page, nullptr, nullptr, 0, kSampleFrame, {}, kColors);
  const auto fills = canvas.CallsOf(TCanvasCallKind::FillRect);
  ASSERT_GE(fills.size(), 2u);
  EXPECT_EQ(fills[0].Rect, (TRect{0, 0, 120, 150}));
  EXPECT_EQ(fills[0].Color, 0x00FF00u);
  EXPECT_EQ(fills[1].Rect, (TRect{12, 13, 107, 136}));
  const auto rows = Rows(canvas, kBlack);
  ASSERT_EQ(rows.size(), 51u);
  EXPECT_EQ(rows[0], (TRect{26, 24, 93, 25}));
  EXPECT_EQ(rows[2], (TRect{26, 28, 87, 29}));  // offset 4 of every 6: a paragraph's last line
  EXPECT_EQ(rows[50].Top, 124);
  const auto frames = canvas.CallsOf(TCanvasCallKind::FrameRect);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Rect, (TRect{11, 12, 108, 137}));
  EXPECT_EQ(canvas.SavedStateCount(), 0u);
  EXPECT_EQ(canvas.ClipRegion(), std::nullopt);
}

TEST(PageSamples, PortionsSplitTheTextIntoGreyAndBlackBlocks) {
  const TPageParams page = Letter();
  TRecordingCanvas from;
  DrawPageSample(from, {0, 0, 120, 150}, page, nullptr, nullptr, 1, 0, {}, kColors);
  auto grey = Rows(from, 0x808080), black = Rows(from, kBlack);
  ASSERT_EQ(grey.size(), 11u);  // 22 rows from y 24
  EXPECT_EQ(grey.back().Top, 44);
  EXPECT_EQ(black.front().Top, 48);
  EXPECT_EQ(black.back().Top, 122);  // 76 rows
  TRecordingCanvas middle;
  DrawPageSample(middle, {0, 0, 120, 150}, page, nullptr, nullptr, 3, 0, {}, kColors);
  grey = Rows(middle, 0x808080);
  black = Rows(middle, kBlack);
  EXPECT_EQ(grey.size(), 22u);
  EXPECT_EQ(black.front().Top, 48);
  EXPECT_EQ(black.back().Top, 98);  // 52 rows: three fifths less 8
  EXPECT_EQ(grey[11].Top, 102);
}

TEST(PageSamples, MirroredMarginsShowFacingPagesWithInsideNumbersInside) {
  TPageParams page = Letter();
  page.LeftMargin = 2880;  // 1.5 cm wider inside
  page.MirrorMargins = 1;
  const TPageNumberSample inside{1, 3};
  TRecordingCanvas canvas;
  DrawPageSample(canvas, {0, 0, 200, 150}, page, nullptr, &inside, 0, 0, {}, kColors);
  // Two pages: s = max(24480 / 165, 15840 / 125) = 148, pages 82 x 107 with a 10-pixel gap.
  std::vector<TRect> pages, numbers;
  for (const TCanvasCall& c : canvas.CallsOf(TCanvasCallKind::FillRect)) {
    if (c.Color == kWhite && c.Rect.Width() == 82) pages.push_back(c.Rect);
    if (c.Color == kBlack && c.Rect.Width() == 2 && c.Rect.Height() == 3) numbers.push_back(c.Rect);
  }
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].Left, pages[0].Right + 10);
  ASSERT_EQ(numbers.size(), 2u);
  // Left page: margins swapped, the number at its right margin; right page: at its left margin.
  EXPECT_EQ(numbers[0].Right, pages[0].Right - 2880 / 148);
  EXPECT_EQ(numbers[1].Left, pages[1].Left + 2880 / 148);
  // In the bottom margin.
  EXPECT_GT(numbers[0].Top, pages[0].Bottom - 1440 / 148);
}

TEST(PageSamples, ColumnsGetTheirOwnLinesAndSeparators) {
  const TPageParams page = Letter();
  TSectionParams columns;
  columns.ColumnCount = 2;
  columns.ColumnSpacing = 720;
  columns.LineBetween = 1;
  TRecordingCanvas canvas;
  DrawPageSample(canvas, {0, 0, 120, 150}, page, &columns, nullptr, 0, 0, {}, kColors);
  const auto rows = Rows(canvas, kBlack);
  ASSERT_EQ(rows.size(), 102u);  // two columns, no shortened lines
  EXPECT_EQ(rows[0], (TRect{26, 24, 26 + 3960 / 128, 25}));  // 3,960-twip columns 720 apart
  EXPECT_EQ(rows[1].Left, 26 + 4680 / 128);
  std::vector<TRect> separators;
  for (const TCanvasCall& c : canvas.CallsOf(TCanvasCallKind::FillRect))
    if (c.Rect.Width() == 1 && c.Rect.Height() > 1) separators.push_back(c.Rect);
  ASSERT_EQ(separators.size(), 1u);
  EXPECT_EQ(separators[0], (TRect{26 + 4320 / 128, 24, 27 + 4320 / 128, 125}));

  // A selection with mixed columns shows no text.
  columns.ColumnCount = kMixed;
  TRecordingCanvas mixed;
  DrawPageSample(mixed, {0, 0, 120, 150}, page, &columns, nullptr, 0, 0, {}, kColors);
  EXPECT_TRUE(Rows(mixed, kBlack).empty());
}

TEST(PageSamples, EnvelopeShowsAddressesAndStampUnlessTheReturnAddressIsOmitted) {
  TPageParams envelope;
  SetDefaultPageParams(envelope);
  envelope.PageWidth = 13680;
  envelope.PageHeight = 5940;
  TEnvelopeSample settings;
  TRecordingCanvas canvas;
  DrawPageSample(canvas, {0, 0, 200, 120}, envelope, nullptr, nullptr, 0, kSampleEnvelope, settings, kColors);
  const size_t withReturn = Rows(canvas, kBlack).size();
  settings.OmitReturnAddress = true;
  TRecordingCanvas omitted;
  DrawPageSample(omitted, {0, 0, 200, 120}, envelope, nullptr, nullptr, 0, kSampleEnvelope, settings, kColors);
  const auto rows = Rows(omitted, kBlack);
  EXPECT_LT(rows.size(), withReturn);
  // Delivery lines every 3 pixels, half the envelope wide.
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1].Top - rows[0].Top, 3);
  bool stamp = false;
  for (const TCanvasCall& c : omitted.CallsOf(TCanvasCallKind::FillRect))
    stamp = stamp || (c.Color == kBlack && c.Rect.Width() == c.Rect.Height() && c.Rect.Width() > 5);
  EXPECT_TRUE(stamp);
}

}  // namespace
}  // namespace tavelmir
