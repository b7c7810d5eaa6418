/*
 * Tests drawing helpers mostly through what they ask of a canvas: they draw on a TRecordingCanvas,
 * and the recorded calls are compared along with their colours and the pen, clip or modes in
 * force. Helpers that return points or rectangles are compared directly, and bitmap helpers by
 * their pixels. Several tests also check that the canvas gets its own state back afterwards. Where
 * one canvas serves several drawings, ClearCalls separates them. The metafile test installs a
 * recording canvas factory before it draws.
 */
#include "foundation/drawing/DrawingRoutines.h"

#include <gtest/gtest.h>

#include "platform/drawing/CanvasFactory.h"
#include "platform/drawing/CanvasLines.h"
#include "platform/fake/RecordingCanvas.h"
#include "platform/fake/RecordingCanvasFactory.h"

namespace tavelmir {
namespace {

using Points = std::vector<TPoint>;

// Keeps the pixels in the order they were recorded, so comparing the result checks the drawing
// order as well as the set.
std::vector<std::pair<TPoint, TColor>> PixelsSet(const TRecordingCanvas& canvas) {
  std::vector<std::pair<TPoint, TColor>> out;
  for (const TCanvasCall& c : canvas.CallsOf(TCanvasCallKind::SetPixel)) out.emplace_back(c.Origin, c.Color);
  return out;
}

TEST(DrawingRoutines, ClipRectToStopsAfterAnEmptyHorizontalIntersection) {
  TRect r{10, 10, 20, 20};
  EXPECT_FALSE(ClipRectTo(r, {30, 0, 40, 40}));
  // The columns 10 to 20 and 30 to 40 do not meet, so the function returns before it touches the
  // rows.
  EXPECT_EQ(r.Top, 10);
  EXPECT_EQ(r.Bottom, 20);

  TRect s{10, 10, 20, 20};
  // The larger left and top and the smaller right and bottom win: left 15, top 10, right 20,
  // bottom 12.
  EXPECT_TRUE(ClipRectTo(s, {15, 0, 40, 12}));
  EXPECT_EQ(s, (TRect{15, 10, 20, 12}));
  TRect t{10, 10, 20, 20};
  EXPECT_FALSE(ClipRectTo(t, {0, 30, 40, 40}));

  TRegion region({0, 0, 10, 10});
  ExcludeRectFromRegion({0, 0, 10, 5}, region);
  EXPECT_EQ(region.Rects(), (std::vector<TRect>{{0, 5, 10, 10}}));
}

TEST(DrawingRoutines, DotLinesSetTheirPixels) {
  TRecordingCanvas canvas;
  // The end coordinate is included if a step lands on it: steps of 2 up to 5 stop at 4, while
  // steps of 3 up to 6 set pixel 6 too.
  DrawDotLineH2(canvas, 0, 5, 1, 7);
  DrawDotLineH3(canvas, 0, 6, 2, 8);
  const auto pixels = PixelsSet(canvas);
  const std::vector<std::pair<TPoint, TColor>> expected = {{{0, 7}, 1}, {{2, 7}, 1}, {{4, 7}, 1},
                                                           {{0, 8}, 2}, {{3, 8}, 2}, {{6, 8}, 2}};
  EXPECT_EQ(pixels, expected);
}

TEST(DrawingRoutines, TwoToneLineDrawsWholePatternsFromEachStepStart) {
  TRecordingCanvas canvas;
  DrawTwoToneDotLineH(canvas, 0, 9, 0xA, 0xB, 3);
  const auto pixels = PixelsSet(canvas);
  ASSERT_EQ(pixels.size(), 10u);
  // The second colour comes first in the pattern, and the five entries repeat from each step
  // start, here x = 0 and x = 5.
  const TColor pattern[] = {0xB, 0xA, 0xB, 0xA, 0xA};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(pixels[i].first, (TPoint{i, 3}));
    EXPECT_EQ(pixels[i].second, pattern[i % 5]);
  }
  canvas.ClearCalls();
  // The end, 5, is itself a step start, so a whole pattern is drawn from it and the line runs on
  // to y = 9.
  DrawTwoToneDotLineV(canvas, 4, 0, 0xA, 0xB, 5);  // step starts 0 and 5
  EXPECT_EQ(PixelsSet(canvas).size(), 10u);
  EXPECT_EQ(PixelsSet(canvas)[9].first, (TPoint{4, 9}));

  canvas.ClearCalls();
  // Each step of five sets two pixels, the second one 2 below the start, which gives 2 and 7.
  DrawDotPairsV(canvas, 1, 0, 0xC, 5);
  const auto pairs = PixelsSet(canvas);
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[1].first, (TPoint{1, 2}));
  EXPECT_EQ(pairs[3].first, (TPoint{1, 7}));
}

TEST(DrawingRoutines, SpellingLineZigzagsOnTheOriginsParity) {
  // Height follows the distance from the origin, not from the start: with origin 0, multiples of 4
  // give 49 and the even numbers between them 51. The end point is appended even if the zigzag
  // already stops there, hence (20, 49) twice.
  EXPECT_EQ(SpellingLinePoints(10, 20, 0, 50),
            (Points{{10, 51}, {12, 49}, {14, 51}, {16, 49}, {18, 51}, {20, 49}, {20, 49}}));
  // An odd start against an even origin steps onto the origin's parity at once.
  EXPECT_EQ(SpellingLinePoints(11, 15, 0, 50), (Points{{11, 50}, {12, 49}, {14, 51}, {15, 50}}));
  // Words drawn one after the other with one origin share their squiggle.
  const Points a = SpellingLinePoints(0, 8, 0, 50);
  const Points b = SpellingLinePoints(9, 16, 0, 50);
  // The first word reaches x = 8 at the top and the second goes on to x = 10 at the bottom, as one
  // unbroken line would.
  EXPECT_EQ(a[4], (TPoint{8, 49}));
  EXPECT_EQ(b[1], (TPoint{10, 51}));

  TRecordingCanvas canvas;
  // A pen unlike the one the line needs shows both that the drawing uses its own pen and that this
  // one is put back.
  canvas.SelectPen({0x111111, 3, TPenStyle::Dot});
  DrawSpellingLine(canvas, 10, 20, 0x0000FF, 0, 50);
  const auto lines = canvas.CallsOf(TCanvasCallKind::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].State.Pen, (TPen{0x0000FF, 1, TPenStyle::Solid}));
  EXPECT_EQ(canvas.Pen(), (TPen{0x111111, 3, TPenStyle::Dot}));
}

TEST(DrawingRoutines, WaveRunsFromPeriodToPeriodInsideItsBand) {
  // The start, 7, drops back to 6, a multiple of the period 6 counted from origin 0, and the
  // points run on to 24, past the end at 20. Apexes are half a period, 3, apart, so waves with the
  // same period and origin line up.
  const TWave wave{7, 20, 1, 1, 6, 0, 30};
  EXPECT_EQ(WavePoints(wave), (Points{{6, 31}, {9, 29}, {12, 31}, {15, 29}, {18, 31}, {21, 29}, {24, 31}}));
  EXPECT_EQ(WaveBand(wave).Top, 30 - 2 - 1 - 1);
  EXPECT_EQ(WaveBand(wave).Bottom, 30 + 2 + 1 + 2);

  // Thick waves split each apex in two, a pen width apart, toward the centre.
  const Points thick = WavePoints({0, 5, 3, 4, 10, 0, 50});
  // The apex at 0 becomes the points -1 and 1, and the one at 5 begins at 4. Heights lie 3 either
  // side of 50.
  EXPECT_EQ(thick.front(), (TPoint{-1, 53}));
  EXPECT_EQ(thick[1], (TPoint{1, 53}));
  EXPECT_EQ(thick[2], (TPoint{4, 47}));

  // A period that cannot advance draws nothing instead of looping.
  EXPECT_TRUE(WavePoints({0, 100, 1, 1, 0, 0, 10}).empty());
  // 1 is the smallest whole period above zero and must still give points.
  EXPECT_FALSE(WavePoints({0, 3, 1, 1, 1, 0, 10}).empty());

  TRecordingCanvas canvas({100, 100});
  DrawWave(canvas, wave, 0xFF);
  const auto lines = canvas.CallsOf(TCanvasCallKind::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].State.Clip.has_value());
  // The clip has the rows of WaveBand, 26 to 35, across the full width of the canvas, and it is
  // gone again after the drawing.
  EXPECT_EQ(lines[0].State.Clip->Bounds(), (TRect{0, 26, 100, 35}));
  EXPECT_FALSE(canvas.ClipRegion().has_value());
}

TEST(DrawingRoutines, DashedFrameCarriesItsPatternAroundTheCorners) {
  // 10 x 4: the border walk is 10 + 3 + 9 + 2 = 24 pixels.
  const std::vector<TRect> dashes = DashedFrameRects({0, 0, 10, 4});
  // The pattern is four pixels on and four off, so dashes start at 0, 8 and 16. The dash at 8
  // turns the corner and needs two rectangles. 24 is a multiple of 8, so the pattern closes
  // without a seam.
  const std::vector<TRect> expected = {
      {0, 0, 4, 1},                // pixels 0-3 of the top
      {8, 0, 10, 1}, {9, 1, 10, 3},  // pixels 8-11: the top's end and down the right
      {2, 3, 6, 4},                // pixels 16-19 along the bottom, right to left (x 5..2)
  };
  EXPECT_EQ(dashes, expected);
  // Pixels at negative coordinates are cut, the rest keeps its place in the pattern.
  const std::vector<TRect> cut = DashedFrameRects({-2, 0, 10, 4});
  // The first dash covers x = -2 to 1; cutting the negative part leaves 0 and 1 rather than
  // starting a new dash at 0.
  EXPECT_EQ(cut.front(), (TRect{0, 0, 2, 1}));
}

TEST(DrawingRoutines, EtchedLineIsShadowAboveHighlight) {
  TRecordingCanvas canvas;
  DrawEtchedLineH(canvas, 5, 50, 10);
  const auto lines = canvas.CallsOf(TCanvasCallKind::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Points, (Points{{5, 10}, {50, 10}}));
  EXPECT_EQ(lines[0].Color, SystemColors().ButtonShadow);
  EXPECT_EQ(lines[1].Points, (Points{{5, 11}, {50, 11}}));
  EXPECT_EQ(lines[1].Color, SystemColors().ButtonHighlight);
}

TEST(DrawingRoutines, UnderlineSamplesDrawTheirSegments) {
  // Fills lists the expected segments from left to right, the last one cut at the right edge. Kind
  // 7 is 8 on and 4 off, so its third dash, 24 to 32, ends at 30. Kind 9 adds a dot of 2 between
  // gaps of 2 and repeats every 12 pixels; kind 10 has two dots and repeats every 18. Kind 39 is
  // 12 on and 8 off. Kind 5 draws no fills.
  struct Case {
    std::int32_t Kind;
    std::vector<TRect> Fills;
  };
  // Rect 0..30 wide, rows 0..10: middle row 5.
  const Case cases[] = {
      {1, {{0, 5, 30, 6}}},
      {6, {{0, 5, 30, 7}}},
      {3, {{0, 4, 30, 5}, {0, 6, 30, 7}}},
      {7, {{0, 5, 8, 6}, {12, 5, 20, 6}, {24, 5, 30, 6}}},
      {23, {{0, 5, 8, 7}, {12, 5, 20, 7}, {24, 5, 30, 7}}},
      {9, {{0, 5, 8, 6}, {10, 5, 12, 6}, {14, 5, 22, 6}, {24, 5, 26, 6}, {28, 5, 30, 6}}},
      {10, {{0, 5, 8, 6}, {10, 5, 12, 6}, {14, 5, 16, 6}, {18, 5, 26, 6}, {28, 5, 30, 6}}},
      {39, {{0, 5, 12, 6}, {20, 5, 30, 6}}},
      {5, {}},
  };
  for (const Case& c : cases) {
    TRecordingCanvas canvas;
    canvas.SelectBrush({0x00AA00, TBrushStyle::Solid});
    DrawUnderlineSample(canvas, {0, 0, 30, 10}, c.Kind, TSampleAlignment::Left);
    std::vector<TRect> fills;
    for (const TCanvasCall& call : canvas.CallsOf(TCanvasCallKind::FillRect)) {
      fills.push_back(call.Rect);
      // The sample takes its colour from the brush that the caller selected.
      EXPECT_EQ(call.Color, 0x00AA00u);
    }
    EXPECT_EQ(fills, c.Fills) << "kind " << c.Kind;
    // A sample must leave neither a saved state nor a clip behind on the caller's canvas.
    EXPECT_EQ(canvas.SavedStateCount(), 0u);
    EXPECT_FALSE(canvas.ClipRegion().has_value());
  }
  // Kind 4: 2 of every 4 pixels.
  TRecordingCanvas dotted;
  // Nine pixels hold segments starting at 0, 4 and 8.
  DrawUnderlineSample(dotted, {0, 0, 9, 10}, 4, TSampleAlignment::Left);
  EXPECT_EQ(dotted.CallsOf(TCanvasCallKind::FillRect).size(), 3u);
}

TEST(DrawingRoutines, UnderlineSamplesOfTextAndWaves) {
  TRecordingCanvas canvas;
  canvas.SelectBrush({0x0000CC, TBrushStyle::Solid});
  canvas.SelectFont({"Liberation Sans", 10, TFontSizeUnit::Pixels, false, false, 0});
  DrawUnderlineSample(canvas, {0, 0, 100, 20}, 0, TSampleAlignment::Centered);
  const auto texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, U"(None)");
  // "(None)" has 6 characters of 5 pixels, so 30 of the 100 are used and the text starts at 35.
  // Vertically it is raised by half the font height of 10 from the middle row 10.
  EXPECT_EQ(texts[0].Origin, (TPoint{(100 - 6 * 5) / 2, 10 - 5}));
  EXPECT_EQ(texts[0].Color, 0x0000CCu);
  // The transparent mode holds only while the text is drawn; the next check finds the canvas
  // opaque again.
  EXPECT_EQ(texts[0].State.BackMode, TBackMode::Transparent);
  EXPECT_EQ(canvas.BackMode(), TBackMode::Opaque);

  canvas.ClearCalls();
  DrawUnderlineSample(canvas, {0, 0, 100, 20}, 2, TSampleAlignment::Left);
  EXPECT_EQ(canvas.CallsOf(TCanvasCallKind::Text)[0].Origin.X, 0);

  canvas.ClearCalls();
  DrawUnderlineSample(canvas, {0, 0, 100, 20}, 27, TSampleAlignment::Left);
  auto waves = canvas.CallsOf(TCanvasCallKind::Polyline);
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_EQ(waves[0].State.Pen.Width, 2);
  EXPECT_EQ(waves[0].Points.front(), (TPoint{0, 11}));

  canvas.ClearCalls();
  DrawUnderlineSample(canvas, {0, 0, 100, 20}, 43, TSampleAlignment::Left);
  waves = canvas.CallsOf(TCanvasCallKind::Polyline);
  ASSERT_EQ(waves.size(), 2u);
  // A double wave has its centres 2 above and 2 below the middle row 10, and each starts 1 below
  // its own centre.
  EXPECT_EQ(waves[0].Points.front().Y, 8 + 1);
  EXPECT_EQ(waves[1].Points.front().Y, 12 + 1);
}

TEST(DrawingRoutines, AdaptColorToBackground) {
  struct Case {
    TColor Color, Background, Expected;
  };
  // On a white page each channel comes back unchanged, because 255 less the channel's complement
  // is the channel: 255 - (255 - 12) is 12.
  const Case cases[] = {
      {kBlack, kWhite, kBlack},
      {kBlack, kBlack, kWhite},
      {kWhite, kBlack, kBlack},
      {MakeColor(12, 200, 77), kWhite, MakeColor(12, 200, 77)},
      {MakeColor(255, 0, 0), kWhite, MakeColor(255, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdaptColorToBackground(c.Color, c.Background), c.Expected) << std::hex << c.Color << " on "
                                                                         << c.Background;
  // Blue text on a dark blue page moves away from the background.
  const TColor adapted = AdaptColorToBackground(MakeColor(0, 0, 255), MakeColor(0, 0, 128));
  EXPECT_NE(adapted, MakeColor(0, 0, 128));
}

TEST(DrawingRoutines, AdaptColorCarriesTheExcessIntoASecondPass) {
  // Light grey page, pure red text. First pass: blue and green (b = 192 < c = 255,
  // b > 128) become 0 with an excess of 63 each; red (c = 0) keeps 192. The
  // excess of 126 asks for a second pass, which adds 126 more and takes what
  // it can, all 192, off the red channel.
  const TColor adapted = AdaptColorToBackground(MakeColor(255, 0, 0), MakeColor(0xC0, 0xC0, 0xC0));
  // Here b is the page's channel and c is 255 less the text's. The grey case below has c = 255 -
  // 64 = 191, so 192 - 191 leaves 1 in each channel with no excess.
  EXPECT_EQ(adapted, kBlack);
  // Without excess one pass decides: dark grey text on light grey.
  EXPECT_EQ(AdaptColorToBackground(MakeColor(0x40, 0x40, 0x40), MakeColor(0xC0, 0xC0, 0xC0)),
            MakeColor(0x01, 0x01, 0x01));
}

TEST(DrawingRoutines, CollectColorsBottomUpRightToLeft) {
  TBitmap bitmap(2, 2, 24);
  bitmap.SetPixel(0, 0, 1);
  bitmap.SetPixel(1, 0, 2);
  bitmap.SetPixel(0, 1, 3);
  bitmap.SetPixel(1, 1, 4);
  // The bottom row is read first, right to left, giving 4 and 3, then the top row gives 2 and 1.
  // Pixel (0, 0) is therefore the last entry, the one checked for white below.
  EXPECT_EQ(CollectColors(bitmap), (std::vector<TColor>{4, 3, 2, 1}));
  bitmap.Transparent = true;
  EXPECT_EQ(CollectColors(bitmap).back(), kWhite);
}

TEST(DrawingRoutines, ReduceBitmapToPaletteByColourCount) {
  TBitmap two(5, 3, 24);
  two.Fill(kWhite);
  two.SetPixel(2, 1, 0x0000FF);
  ASSERT_TRUE(ReduceBitmapToPalette(two));
  EXPECT_EQ(two.BitCount(), 1);
  EXPECT_EQ(two.GetPixel(2, 1), 0x0000FFu);
  EXPECT_EQ(two.GetPixel(0, 0), kWhite);

  TBitmap some(20, 1, 24);
  // The remainder gives ten distinct colours, too many for 1 bit but few enough for 4. Pixel 13
  // must still read back as 3.
  for (int x = 0; x < 20; ++x) some.SetPixel(x, 0, static_cast<TColor>(x % 10));
  ASSERT_TRUE(ReduceBitmapToPalette(some));
  EXPECT_EQ(some.BitCount(), 4);
  EXPECT_EQ(some.GetPixel(13, 0), 3u);

  TBitmap many(300, 1, 24);
  // All 300 values differ, more than the 256 entries an 8-bit palette can hold, so the call must
  // fail and leave the bitmap as it was.
  for (int x = 0; x < 300; ++x) many.SetPixel(x, 0, static_cast<TColor>(x * 1000));
  const TBitmap before = many;
  EXPECT_FALSE(ReduceBitmapToPalette(many));
  EXPECT_EQ(many, before);

  TBitmap transparent(2, 1, 24);
  transparent.SetPixel(0, 0, 0x00FF00);
  transparent.SetPixel(1, 0, kBlack);
  transparent.Transparent = true;
  transparent.TransparentColor = 0x00FF00;
  ASSERT_TRUE(ReduceBitmapToPalette(transparent));
  // The transparent pixel comes back as white, not as the green that marked it.
  EXPECT_EQ(transparent.GetPixel(0, 0), kWhite);
}

TEST(DrawingRoutines, RotateAndLighten) {
  // The turn is counter-clockwise: (x, y) goes to (y, width - 1 - x), with the width taken before
  // the turn, and the two sides swap.
  TBitmap bitmap(3, 2, 8);
  bitmap.SetIndex(2, 0, 7);
  bitmap.SetIndex(0, 1, 5);
  RotateBitmap90(bitmap);
  ASSERT_EQ(bitmap.Width(), 2);
  ASSERT_EQ(bitmap.Height(), 3);
  EXPECT_EQ(bitmap.GetIndex(0, 0), 7u);  // (2, 0) -> (0, 3 - 1 - 2)
  EXPECT_EQ(bitmap.GetIndex(1, 2), 5u);  // (0, 1) -> (1, 2)

  TBitmap rgb(1, 1, 24);
  rgb.SetPixel(0, 0, MakeColor(0, 255, 100));
  LightenBitmap(rgb);
  // Each channel moves seven tenths of the way to 255, with fractions cut: 0 gives 178, 100 gives
  // 208, and 255 cannot rise.
  EXPECT_EQ(rgb.GetPixel(0, 0), MakeColor(178, 255, 100 + 155 * 7 / 10));
}

// Remembers the rectangle it was asked to fill, so a test can see the size that was worked out for
// it.
class TStubPicture : public TPlayablePicture {
 public:
  TSize FrameSize() const override { return Frame; }
  void Play(TCanvas& canvas, const TRect& rect) override {
    Played = rect;
    canvas.FillRect({0, 0, 1, 1}, kBlack);
  }
  TSize Frame{2540, 1270};
  TRect Played;
};

TEST(DrawingRoutines, MetafileToBitmapTakesTheFrameAtScreenResolution) {
  TRecordingCanvasFactory factory;
  // Declared after the factory, so the scope ends before the factory it was given is destroyed.
  TCanvasFactoryScope scope(factory);
  TStubPicture picture;
  TBitmap bitmap;
  DrawMetafileToBitmap(picture, bitmap, {0, 0});
  EXPECT_EQ(picture.Played, (TRect{0, 0, 96, 48}));  // 25.4 x 12.7 mm at 96 dpi
  EXPECT_EQ(bitmap.Width(), 96);
  EXPECT_EQ(bitmap.BitCount(), 1);  // all white: reduced to a palette

  // A hundredth of a millimetre is far less than a pixel at 96 dpi, yet the bitmap must still be
  // one pixel wide.
  picture.Frame = {1, 1};
  DrawMetafileToBitmap(picture, bitmap, {0, 0});
  EXPECT_EQ(bitmap.Width(), 1);

  // A size other than {0, 0} replaces the picture's own frame, as the width of 10 read back below
  // shows.
  auto data = MetafileToBitmapData(picture, {10, 5});
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->Data[0], 'B');
  // In the BMP layout the file size is stored at offset 2 and the width at offset 18, both
  // little-endian.
  EXPECT_EQ(ReadIntegerLE(data->Data + 2), data->Size);
  EXPECT_EQ(ReadIntegerLE(data->Data + 18), 10);

  // At 96 dpi this frame would need about 75 million pixels a side, so the result is empty instead
  // of a bitmap.
  picture.Frame = {2000000000, 2000000000};
  EXPECT_FALSE(MetafileToBitmapData(picture, {0, 0}).has_value());
}

}  // namespace
}  // namespace tavelmir
