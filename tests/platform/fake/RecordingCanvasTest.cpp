/*
 * Exercises drawing support that needs no real screen: a canvas that logs its calls, the guard
 * that restores canvas state, the replaceable canvas factory and the in-memory bitmap. Drawing
 * goes to the recording canvas, and the tests read back its call list or compare its state as one
 * value. The factory is shared by the whole process, so a test that swaps it must put it back.
 */
#include "platform/fake/RecordingCanvas.h"

#include <gtest/gtest.h>

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/fake/RecordingCanvasFactory.h"
#include "foundation/Errors.h"

namespace tavelmir {
namespace {

TEST(RecordingCanvas, RecordsTextWithItsAdvancesAndColour) {
  TRecordingCanvas canvas;
  canvas.SetTextColor(0x0000FF);
  const std::int32_t advances[] = {7, 3, 9};
  canvas.TextOut({10, 20}, U"abc", advances);
  canvas.TextOut({0, 0}, U"xy");  // natural widths of the stand-in font: half of 16 px

  const auto texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, U"abc");
  EXPECT_EQ(texts[0].Advances, (std::vector<std::int32_t>{7, 3, 9}));
  EXPECT_EQ(texts[0].Origin, (TPoint{10, 20}));
  EXPECT_EQ(texts[0].Color, 0x0000FFu);
  EXPECT_EQ(texts[1].Advances, (std::vector<std::int32_t>{8, 8}));
}

TEST(RecordingCanvas, ShortAdvanceListsAreCompletedWithNaturalWidths) {
  TRecordingCanvas canvas;
  const std::int32_t advances[] = {2};
  canvas.TextOut({0, 0}, U"abc", advances);
  EXPECT_EQ(canvas.CallsOf(TCanvasCallKind::Text)[0].Advances, (std::vector<std::int32_t>{2, 8, 8}));
}

TEST(CanvasStateGuard, RestoresClipToolsAndColoursOnEveryExit) {
  TRecordingCanvas canvas({200, 100});
  canvas.SelectFont({"Liberation Serif", 12, TFontSizeUnit::Pixels, false, false, 0});
  canvas.SetTextColor(0x123456);
  const TCanvasState before = canvas.State();
  try {
    // The throw below unwinds this scope, so the guard's destructor has already run when the
    // handler is entered.
    TCanvasStateGuard guard(canvas);
    canvas.IntersectClipRect({10, 10, 50, 50});
    canvas.ExcludeClipRect({20, 20, 30, 30});
    canvas.SelectPen({0xFF, 3, TPenStyle::Dot});
    canvas.SelectBrush({0xAA, TBrushStyle::Solid});
    canvas.SelectFont({"Liberation Sans", 80, TFontSizeUnit::LayoutUnits, true, true, 2});
    canvas.SetTextColor(0);
    canvas.SetBackMode(TBackMode::Transparent);
    // The point lies in the excluded hole 20-30, while (15, 15) is inside the clip but outside the
    // hole.
    EXPECT_FALSE(canvas.ClipRegion()->Contains({25, 25}));
    EXPECT_TRUE(canvas.ClipRegion()->Contains({15, 15}));
    throw EError("painting failed");
  } catch (const EError&) {
  }
  EXPECT_EQ(canvas.State(), before);
  EXPECT_EQ(canvas.SavedStateCount(), 0u);
}

TEST(CanvasFactory, ScopeInstallsAndPutsBackTheFactory) {
  TCanvasFactory& original = GetCanvasFactory();
  {
    TRecordingCanvasFactory factory;
    // Declared after the factory, so it is destroyed first and the global reference does not
    // outlive the factory it names.
    TCanvasFactoryScope scope(factory);
    auto canvas = GetCanvasFactory().CreateImageCanvas({30, 20});
    EXPECT_EQ(canvas->Size(), (TSize{30, 20}));
    EXPECT_EQ(factory.Created.size(), 1u);
  }
  EXPECT_EQ(&GetCanvasFactory(), &original);
  // The null factory's canvases keep state and draw nothing.
  auto canvas = GetCanvasFactory().CreateImageCanvas({4, 4});
  canvas->FillRect({0, 0, 4, 4}, 0);
  EXPECT_EQ(canvas->ReadPixels({0, 0, 1, 1}).GetPixel(0, 0), kWhite);
}

TEST(Bitmap, StoresPixelsThroughPaletteOrAsColours) {
  TBitmap mono(9, 2, 1);
  // Nine one-bit pixels need two bytes, and rows are padded to a multiple of four.
  EXPECT_EQ(mono.Stride(), 4u);
  mono.SetPixel(8, 1, kWhite);
  EXPECT_EQ(mono.GetIndex(8, 1), 1u);
  EXPECT_EQ(mono.GetPixel(7, 1), kBlack);

  TBitmap nibbles(3, 1, 4);
  nibbles.SetIndex(1, 0, 0xA);
  // Pixels 0 and 1 share one byte, so writing one must leave the other half alone.
  EXPECT_EQ(nibbles.GetIndex(0, 0), 0u);
  EXPECT_EQ(nibbles.GetIndex(1, 0), 0xAu);

  TBitmap rgb(2, 2, 24);
  rgb.SetPixel(1, 1, MakeColor(1, 2, 3));
  // Pixel 1 starts at byte 3 of its row, three bytes per pixel.
  EXPECT_EQ(rgb.Row(1)[3], 3);  // blue first, as in a BMP file
  EXPECT_EQ(rgb.GetPixel(1, 1), MakeColor(1, 2, 3));
  EXPECT_EQ(rgb.ConvertedTo(32).GetPixel(1, 1), MakeColor(1, 2, 3));
}

TEST(Bitmap, RefusesBadDepthsAndSizes) {
  EXPECT_THROW(TBitmap(1, 1, 16), EError);
  EXPECT_THROW(TBitmap(-1, 1, 24), EError);
  // This would take 40000000000 bytes, more than 32-bit arithmetic can hold.
  EXPECT_THROW(TBitmap(100000, 100000, 32), EError);
}

}  // namespace
}  // namespace tavelmir
