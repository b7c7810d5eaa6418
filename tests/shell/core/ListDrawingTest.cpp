/*
 * Draws list items onto a recording canvas and checks the calls made: order, rectangles and
 * colours. Colours hold red in the low byte and blue in the high byte, so 0x0000FF is red.
 */
#include "shell/core/ListDrawing.h"

#include <gtest/gtest.h>

#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

TEST(ListDrawingTest, ColorItemsShowAFramedSwatchThenTheirText) {
  TRecordingCanvas canvas;
  TListItemView item;
  item.Index = 6;
  item.Object = 6;  // red
  item.Text = U"Red";
  const TRect rect{0, 20, 150, 36};
  DrawColorListItem(canvas, rect, item, 0x123456);
  const auto fills = canvas.CallsOf(TCanvasCallKind::FillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].Rect, rect);
  // The swatch is a square inset by 1 from the 16 high item: 1 to 15 across and 21 to 35 down.
  EXPECT_EQ(fills[1].Rect, (TRect{1, 21, 15, 35}));
  EXPECT_EQ(fills[1].Color, 0x0000FFu);
  const auto frames = canvas.CallsOf(TCanvasCallKind::FrameRect);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Color, kBlack);
  const auto texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  // The text starts 7 past a square as wide as the item is high.
  EXPECT_EQ(texts[0].Origin.X, 16 + 7);
  EXPECT_EQ(canvas.Brush().Style, TBrushStyle::Solid);

  // Automatic takes the palette's colour; the empty box is only filled.
  TRecordingCanvas automatic;
  item.Object = 0;
  DrawColorListItem(automatic, rect, item, 0x123456);
  EXPECT_EQ(automatic.CallsOf(TCanvasCallKind::FillRect)[1].Color, 0x123456u);
  TRecordingCanvas empty;
  item.Index = -1;
  DrawColorListItem(empty, rect, item, 0);
  // Index -1 is the empty box: one background fill, with no swatch, frame or text.
  EXPECT_EQ(empty.DrawingCalls().size(), 1u);
}

TEST(ListDrawingTest, StandardColorsStoreBlueInTheHighByte) {
  EXPECT_EQ(StandardListColor(2, 0), 0xFF0000u);  // blue
  EXPECT_EQ(StandardListColor(16, 0), 0xC0C0C0u);
  // 16 is the last standard colour here; 17 falls back to the colour passed in, as Automatic does.
  EXPECT_EQ(StandardListColor(17, 7), 7u);
}

TEST(ListDrawingTest, UnderlineItemsDrawTheirSampleInTheTextColour) {
  TRecordingCanvas canvas;
  TListItemView item;
  item.Index = 1;
  item.Object = 1;
  item.TextColor = 0x00FF00;
  DrawUnderlineListItem(canvas, {0, 0, 100, 16}, item);
  const auto calls = canvas.DrawingCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::FillRect);
  // Call 0 is the background fill, so only the calls after it must use the text colour and keep
  // the left margin of 4.
  for (size_t i = 1; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].Color, 0x00FF00u);
    EXPECT_GE(calls[i].Rect.Left, 4);
  }
}

}  // namespace
}  // namespace tavelmir
