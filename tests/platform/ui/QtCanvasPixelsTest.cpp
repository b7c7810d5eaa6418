/*
 * Draws on the Qt canvas and checks the resulting pixels. Most tests start from a small white
 * canvas, perform one kind of operation and probe points just inside and just outside its expected
 * edge. Others compare a whole picture with one painted by Qt directly, or look at the image or
 * bitmap that the canvas was given to draw into. Since clip, font, back colour and mode persist on
 * a canvas, each test builds its own.
 */
#include "platform/qt/QtCanvas.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "pictures/GifImage.h"

#include <string>
#include <utility>
#include <vector>

namespace tavelmir {
namespace {

// Coordinates are pixels of the image, which match canvas units only while the image has a density
// of 1.
TColor PixelAt(const TQtCanvas& canvas, int x, int y) { return FromQColor(canvas.Image().pixelColor(x, y)); }

TEST(QtCanvasPixels, FilledRectangleCoversExactlyItsHalfOpenArea) {
  TQtCanvas canvas({20, 20});
  canvas.FillRect({2, 3, 6, 8}, 0x0000FF);
  EXPECT_EQ(PixelAt(canvas, 2, 3), 0x0000FFu);
  // The last pixel covered: x runs from 2 to 5 and y from 3 to 7, with 6 and 8 already outside.
  EXPECT_EQ(PixelAt(canvas, 5, 7), 0x0000FFu);
  EXPECT_EQ(PixelAt(canvas, 6, 7), kWhite);
  EXPECT_EQ(PixelAt(canvas, 5, 8), kWhite);
  EXPECT_EQ(PixelAt(canvas, 1, 3), kWhite);
}

TEST(QtCanvasPixels, LinesLeaveTheirEndPixelOut) {
  TQtCanvas canvas({20, 20});
  canvas.SelectPen({kBlack, 1, TPenStyle::Solid});
  canvas.Line({1, 1}, {8, 1});
  canvas.Line({1, 5}, {5, 9});
  EXPECT_EQ(PixelAt(canvas, 1, 1), kBlack);
  EXPECT_EQ(PixelAt(canvas, 7, 1), kBlack);
  EXPECT_EQ(PixelAt(canvas, 8, 1), kWhite);
  // The diagonal from (1, 5) to (5, 9) stops one step short, so (4, 8) is its last pixel.
  EXPECT_EQ(PixelAt(canvas, 4, 8), kBlack);
  EXPECT_EQ(PixelAt(canvas, 5, 9), kWhite);
}

TEST(QtCanvasPixels, ClipRegionLimitsDrawing) {
  TQtCanvas canvas({20, 20});
  canvas.IntersectClipRect({0, 0, 10, 10});
  canvas.ExcludeClipRect({4, 4, 6, 6});
  canvas.FillRect({0, 0, 20, 20}, kBlack);
  EXPECT_EQ(PixelAt(canvas, 3, 3), kBlack);
  EXPECT_EQ(PixelAt(canvas, 4, 4), kWhite);
  EXPECT_EQ(PixelAt(canvas, 12, 3), kWhite);
  // No region at all means no clipping, so the pixel refused above can now be painted.
  canvas.SetClipRegion(std::nullopt);
  canvas.FillRect({12, 3, 13, 4}, kBlack);
  EXPECT_EQ(PixelAt(canvas, 12, 3), kBlack);
}

// Left edges of the columns that carry ink, one per glyph.
std::vector<int> InkStarts(const TQtCanvas& canvas) {
  // A column counts as ink if one of its pixels is darker than mid-grey, so faint smoothing at
  // glyph edges is ignored. A start is noted where ink follows a blank column: ink in columns 12,
  // 13 and 37 gives 12 and 37. Glyphs that touch would count as one.
  std::vector<int> starts;
  bool inInk = false;
  for (int x = 0; x < canvas.Image().width(); ++x) {
    bool ink = false;
    for (int y = 0; y < canvas.Image().height() && !ink; ++y) ink = qGray(canvas.Image().pixel(x, y)) < 128;
    if (ink && !inInk) starts.push_back(x);
    inInk = ink;
  }
  return starts;
}

TEST(QtCanvasPixels, TextLandsAtTheAdvancesGiven) {
  TQtCanvas canvas({200, 40});
  canvas.SelectFont({"Liberation Sans", 24, TFontSizeUnit::Pixels, false, false, 0});
  canvas.SetBackMode(TBackMode::Transparent);
  // Three equal letters have equal space before their ink, so the distance between ink starts is
  // exactly the advance. The last advance moves nothing that can be seen.
  const std::int32_t advances[] = {25, 40, 10};
  canvas.TextOut({10, 5}, U"III", advances);
  const std::vector<int> starts = InkStarts(canvas);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[1] - starts[0], 25);
  EXPECT_EQ(starts[2] - starts[1], 40);
  // The ink may begin a little right of the origin, because a glyph has blank space at its side.
  EXPECT_GE(starts[0], 10);
  EXPECT_LT(starts[0], 10 + 25);
}

// A run paints what Qt paints for its characters drawn one by one at the
// same advances: plain letters, a character the face lacks (drawn by a
// fall-back face), a soft hyphen and a combining mark, bold and italic.
TEST(QtCanvasPixels, ARunPaintsWhatQtPaintsForItsCharactersOneByOne) {
  struct {
    std::u32string Text;
    bool Bold, Italic;
  } cases[] = {
      {U"Typed by hand, 12.5%", false, false},
      {U"caf\u00e9 \u2013 \u201cquoted\u201d", true, false},
      {U"a\u4e2db\u00adc", false, true},
      {U"e\u0301x\u00a0y", false, false},
  };
  for (const auto& c : cases) {
    TQtCanvas canvas({400, 40});
    TFontDesc font;
    font.Size = 18;
    font.Bold = c.Bold;
    font.Italic = c.Italic;
    canvas.SelectFont(font);
    canvas.SetBackMode(TBackMode::Transparent);
    std::vector<std::int32_t> advances = canvas.MeasureAdvances(c.Text);
    for (auto& a : advances) a += 1;  // positions of our own, not the face's
    canvas.TextOut({4, 6}, c.Text, advances);

    QImage expected(400, 40, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      // The painter lives in its own block so that it has finished with the image before the
      // comparison.
      QPainter painter(&expected);
      painter.setFont(ToQFont(font, expected));
      painter.setPen(Qt::black);
      double x = 4;
      for (size_t i = 0; i < c.Text.size(); ++i) {
        // Qt places text by its baseline and TextOut by the top of the cell, so the ascent is
        // added to y = 6.
        painter.drawText(QPointF(x, 6 + canvas.FontMetrics().Ascent), QString::fromUcs4(&c.Text[i], 1));
        x += advances[i];
      }
    }
    EXPECT_EQ(canvas.Image(), expected) << c.Bold << c.Italic << c.Text.size();
  }
}

TEST(QtCanvasPixels, OpaqueTextFillsItsCellWithTheBackColour) {
  TQtCanvas canvas({100, 40});
  canvas.SelectFont({"Liberation Sans", 20, TFontSizeUnit::Pixels, false, false, 0});
  canvas.SetBackColor(0x00FF00);
  const std::int32_t advances[] = {30};
  canvas.TextOut({5, 5}, U".", advances);
  EXPECT_EQ(PixelAt(canvas, 6, 6), 0x00FF00u);
  // The cell starts at x = 5 and is 30 wide, so 34 is its last column. No back mode is set here:
  // opaque is what a new canvas starts with.
  EXPECT_EQ(PixelAt(canvas, 34, 6), 0x00FF00u);
  EXPECT_EQ(PixelAt(canvas, 35, 6), kWhite);
}

TEST(QtCanvasPixels, InversionFlipsEveryColourBitAndTwiceRestores) {
  TQtCanvas canvas({10, 10});
  canvas.FillRect({0, 0, 5, 10}, 0x0000FF);
  canvas.InvertRect({0, 0, 10, 5});
  // Flipping all 24 bits turns 0x0000FF into 0xFFFF00, and white into black.
  EXPECT_EQ(PixelAt(canvas, 1, 1), 0xFFFF00u);
  EXPECT_EQ(PixelAt(canvas, 7, 1), kBlack);
  EXPECT_EQ(PixelAt(canvas, 7, 7), kWhite);
  canvas.InvertRect({0, 0, 10, 5});
  EXPECT_EQ(PixelAt(canvas, 1, 1), 0x0000FFu);
}

TEST(QtCanvasPixels, XorBlitOfABitmapIsUndoneByASecondOne) {
  TQtCanvas canvas({8, 8});
  canvas.FillRect({0, 0, 8, 8}, 0x336699);
  TBitmap icon(2, 2, 24);
  icon.Fill(0x0F0F0F);
  canvas.DrawBitmap({3, 3, 5, 5}, icon, {0, 0, 2, 2}, TRasterOp::Xor);
  // The result is 0x3C6996; applying the same mask again cancels it.
  EXPECT_EQ(PixelAt(canvas, 3, 3), 0x336699u ^ 0x0F0F0Fu);
  EXPECT_EQ(PixelAt(canvas, 5, 5), 0x336699u);
  canvas.DrawBitmap({3, 3, 5, 5}, icon, {0, 0, 2, 2}, TRasterOp::Xor);
  EXPECT_EQ(PixelAt(canvas, 3, 3), 0x336699u);
}

TEST(QtCanvasPixels, TransparentBlitLeavesOutTheTransparentColour) {
  TBitmap sprite(2, 2, 8);
  sprite.Palette() = {0x00FF00, 0x0000FF};
  // Index 1 goes on one diagonal; the two pixels left at index 0 have the transparent colour.
  sprite.SetIndex(1, 0, 1);
  sprite.SetIndex(0, 1, 1);
  sprite.Transparent = true;
  sprite.TransparentColor = 0x00FF00;
  TQtCanvas canvas({8, 8});
  canvas.FillRect({0, 0, 8, 8}, 0x336699);
  canvas.DrawBitmap({2, 2, 6, 6}, sprite, {0, 0, 2, 2}, TRasterOp::Transparent);
  EXPECT_EQ(PixelAt(canvas, 2, 2), 0x336699u);  // stretched twice: the clear quarter
  EXPECT_EQ(PixelAt(canvas, 3, 3), 0x336699u);
  // Each source pixel becomes a two-by-two block: (1, 0) covers x 4-5 and y 2-3, and (0, 1) covers
  // x 2-3 and y 4-5.
  EXPECT_EQ(PixelAt(canvas, 4, 2), 0x0000FFu);
  EXPECT_EQ(PixelAt(canvas, 2, 5), 0x0000FFu);
  EXPECT_EQ(PixelAt(canvas, 5, 5), 0x336699u);
  // A transparent GIF drawn over white is its flattening over white.
  TGIFImage gif;
  gif.AddFrame(sprite);
  TMemory saved;
  gif.SaveToStream(saved);
  TGIFImage loaded;
  loaded.LoadFromMemory(saved);
  // Transparency has to survive saving and loading, or the comparison below would not test it.
  ASSERT_TRUE(loaded.IsTransparent());
  TQtCanvas page({4, 4});
  page.FillRect({0, 0, 4, 4}, kWhite);
  loaded.Draw(page, {1, 1});
  const TBitmap flat = loaded.FlattenedOver(kWhite);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(page, 1 + x, 1 + y), flat.GetPixel(x, y)) << x << "," << y;
}

TEST(QtCanvasPixels, StretchBlitAndCopyBetweenCanvases) {
  TBitmap source(2, 1, 24);
  source.SetPixel(0, 0, kBlack);
  source.SetPixel(1, 0, 0x0000FF);
  TQtCanvas canvas({10, 10});
  canvas.DrawBitmap({0, 0, 4, 2}, source, {0, 0, 2, 1}, TRasterOp::Copy);
  EXPECT_EQ(PixelAt(canvas, 1, 1), kBlack);
  EXPECT_EQ(PixelAt(canvas, 2, 0), 0x0000FFu);
  EXPECT_EQ(PixelAt(canvas, 4, 0), kWhite);

  TQtCanvas target({10, 10});
  target.CopyFrom({5, 5}, canvas, {0, 0, 4, 2});
  EXPECT_EQ(PixelAt(target, 5, 5), kBlack);
  // The last pixel of the copied four-by-two area, taken from (3, 1) of the first canvas.
  EXPECT_EQ(PixelAt(target, 8, 6), 0x0000FFu);
}

// An image for a screen of twice the density: the canvas keeps its units,
// every operation covers the two-by-two device pixels of a canvas pixel, and
// text gets the device pixels' detail.
TEST(QtCanvasPixels, AnImageOfTwiceTheDensityKeepsTheCanvasUnits) {
  QImage image(80, 40, QImage::Format_RGB32);
  image.setDevicePixelRatio(2);
  image.fill(Qt::white);
  TQtCanvas canvas(image);
  EXPECT_EQ(canvas.Size().Width, 40);
  EXPECT_EQ(canvas.Size().Height, 20);
  // Reads the caller's image directly, in device pixels, which also shows that the canvas draws
  // into that image and not into a copy.
  const auto device = [&](int x, int y) { return FromQColor(image.pixelColor(x, y)); };
  canvas.FillRect({2, 3, 6, 8}, 0x0000FF);
  EXPECT_EQ(device(4, 6), 0x0000FFu);
  // The rectangle {2, 3, 6, 8} doubles to {4, 6, 12, 16}, so (11, 15) is its last device pixel.
  EXPECT_EQ(device(11, 15), 0x0000FFu);
  EXPECT_EQ(device(12, 15), kWhite);
  EXPECT_EQ(device(3, 6), kWhite);
  canvas.InvertRect({0, 0, 1, 1});
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(device(x, y), kBlack);
  EXPECT_EQ(device(2, 0), kWhite);
  EXPECT_EQ(canvas.ReadPixels({2, 3, 3, 4}).GetPixel(0, 0), 0x0000FFu);
  // A copy within the image moves device pixels, not canvas ones.
  canvas.CopyFrom({20, 10}, canvas, {2, 3, 6, 8});
  EXPECT_EQ(device(40, 20), 0x0000FFu);
  // Four by five canvas pixels are eight by ten device pixels, which from (40, 20) end at (47,
  // 29).
  EXPECT_EQ(device(47, 29), 0x0000FFu);
  EXPECT_EQ(device(48, 29), kWhite);
  // Sharp text: some ink edge falls between the two device pixels of a canvas pixel.
  canvas.FillRect({0, 0, 40, 20}, kWhite);
  canvas.SelectFont({"Liberation Sans", 14, TFontSizeUnit::Pixels, false, false, 0});
  canvas.SetBackMode(TBackMode::Transparent);
  const std::int32_t advances[] = {9, 9, 9};
  canvas.TextOut({2, 2}, U"sea", advances);
  // Steps through the device pixels in pairs, one pair per canvas pixel. ink counts pairs whose
  // left half differs from the blank bottom left corner, split those whose halves differ from each
  // other. Text merely enlarged from single density would have equal halves and leave split at 0.
  int split = 0, ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      ink += image.pixel(x, y) != image.pixel(0, 39);
      split += image.pixel(x, y) != image.pixel(x + 1, y);
    }
  EXPECT_GT(ink, 20);
  EXPECT_GT(split, ink / 4);
}

TEST(QtCanvasPixels, DrawsIntoTheBitsOfABitmap) {
  TBitmap bitmap(6, 4, 24);
  bitmap.Fill(kWhite);
  {
    // The canvas is gone before the bitmap is read, so the check holds whether pixels are written
    // at once or when the canvas is destroyed.
    TQtCanvas canvas(bitmap);
    canvas.FillRect({1, 1, 3, 3}, MakeColor(10, 20, 30));
    canvas.DrawFocusRect({0, 0, 6, 4});
  }
  EXPECT_EQ(bitmap.GetPixel(2, 2), MakeColor(10, 20, 30));
  // The focus frame is dotted: along the top edge the first pixel is painted and the second left
  // as it was.
  EXPECT_EQ(bitmap.GetPixel(0, 0), kBlack);
  EXPECT_EQ(bitmap.GetPixel(1, 0), kWhite);
}

}  // namespace
}  // namespace tavelmir
