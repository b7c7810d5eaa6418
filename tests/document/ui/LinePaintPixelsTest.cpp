// Line painting onto a real image with the installed fonts: the pixels of
// selection, highlight, an underline kind and a tab leader.

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "document/painting/LinePainter.h"
#include "document/painting/TabLeaders.h"
#include "platform/qt/QtCanvas.h"

namespace tavelmir {
namespace {

TColor PixelAt(const TQtCanvas& canvas, int x, int y) { return FromQColor(canvas.Image().pixelColor(x, y)); }

bool RowHasInk(const TQtCanvas& canvas, int y, int x1, int x2) {
  for (int x = x1; x < x2; ++x)
    if (qGray(canvas.Image().pixel(x, y)) < 160) return true;
  return false;
}

class LinePaintPixels : public ::testing::Test {
 protected:
  LinePaintPixels() {
    InitFormatDefaults();
    Para().ClearContent();
  }
  TParagraph& Para() { return doc.Paragraph(0); }

  void Finish() {
    Para().EnsureParagraphMark();
    line.CharCount = Para().TextLength();
    line.RunLength = Para().Runs.Size;
    request.Strip.TextOrigin = 10;
    for (int32_t i = 0; i <= line.CharCount; ++i) request.Strip.CharX.push_back(i * 12);
    request.StripHeight = 24;
    request.Metrics = {0, 18, 18, 6, 0};
  }

  void Paint() {
    TCanvasLineFonts fonts(canvas);
    TLinePainter painter(canvas, fonts);
    painter.Paint(Para(), line, request);
  }

  TDocument doc;
  TParLine line{&doc.Paragraph(0)};
  TLinePaintRequest request;
  TQtCanvas canvas{TSize{200, 40}};
};

TEST_F(LinePaintPixels, HighlightFillsBehindTheTextAndSelectionInvertsIt) {
  Para().AppendSlot(csHighlight, 7);  // yellow
  Para().AppendText("iiii");
  Para().AppendSlot(csHighlight, 0);
  Para().AppendText("iiii");
  Finish();
  request.Selection = std::pair{4, 6};
  Paint();
  // Highlight over the first four cells (x 10..58), full height of the text.
  EXPECT_EQ(PixelAt(canvas, 11, 1), 0x00FFFFu);
  EXPECT_EQ(PixelAt(canvas, 57, 22), 0x00FFFFu);
  EXPECT_EQ(PixelAt(canvas, 59, 30), kWhite);
  // Selection over cells 4 and 5 (x 58..82): white turned black, the whole strip.
  EXPECT_EQ(PixelAt(canvas, 58, 0), kBlack);
  EXPECT_EQ(PixelAt(canvas, 81, 23), kBlack);
  EXPECT_EQ(PixelAt(canvas, 82, 0), kWhite);
  EXPECT_EQ(PixelAt(canvas, 58, 24), kWhite);
}

TEST_F(LinePaintPixels, DoubleUnderlineShowsTwoRowsBelowTheBaseline) {
  Para().AppendSlot(csUnderline, 3);
  Para().AppendText("    ");  // spaces: only the underline carries ink
  Finish();
  Paint();
  // The default 12-pt font at 96 dpi; its ascent decides the rows.
  TCanvasLineFonts fonts(canvas);
  const TPaintFont font = fonts.ScreenFont(FormatDefaults().Char, 24, 100);
  const int32_t top = 18 - font.Ascent;
  const TUnderlineShape shape = UnderlineShape(ukDouble, font.Ascent, false, top + font.Ascent, 10, 58, 10);
  ASSERT_EQ(shape.Bands.size(), 2u);
  for (const TRect& band : shape.Bands) {
    EXPECT_EQ(PixelAt(canvas, 12, band.Top), kBlack);
    EXPECT_EQ(PixelAt(canvas, 57, band.Bottom - 1), kBlack);
  }
  EXPECT_EQ(PixelAt(canvas, 12, shape.Bands[0].Bottom), kWhite);  // the gap between them
  EXPECT_EQ(PixelAt(canvas, 58, shape.Bands[0].Top), kWhite);     // the paragraph mark is not underlined
}

TEST_F(LinePaintPixels, DotLeaderFillsTheTabCellFlushRight) {
  TQtCanvas image({200, 30});
  image.SelectFont({"Liberation Sans", 16, TFontSizeUnit::Pixels, false, false, 0});
  image.SetBackMode(TBackMode::Transparent);
  const int32_t dot = image.MeasureAdvances(U".").front();
  ASSERT_GT(dot, 0);
  DrawTabLeader(image, 20, 5, 100, 20, static_cast<uint8_t>(tlDots << 4), dot);
  // Ink in the cell, none left of it or after its end.
  bool ink = false;
  for (int y = 5; y < 25; ++y) ink = ink || RowHasInk(image, y, 20, 120);
  EXPECT_TRUE(ink);
  for (int y = 0; y < 30; ++y) {
    EXPECT_FALSE(RowHasInk(image, y, 0, 20 + 100 % dot)) << y;
    EXPECT_FALSE(RowHasInk(image, y, 121, 200)) << y;
  }
}

}  // namespace
}  // namespace tavelmir
