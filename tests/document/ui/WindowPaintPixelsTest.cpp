// The window painted onto a real image: repainting only the changed lines
// gives the same pixels as painting the whole window again, and pictures
// show their pixels on their pages.

#include <gtest/gtest.h>

#include "../PagePaintFixture.h"
#include "document/layout/ParLine.h"
#include "document/painting/WindowPaint.h"
#include "platform/qt/QtCanvas.h"
#include "support/ImageDifference.h"

namespace tavelmir {
namespace {

using test::DifferingArea;

class WindowPaintPixels : public ::testing::Test {
 protected:
  void SetUp() override { painted.Build({"First paragraph of text", "ab\x08" "cd", "Third one"}); }

  QImage PaintAll() {
    TQtCanvas canvas{TSize{900, 1200}};
    TWindowPainter window(painted.Doc, canvas, {0, 0, 900, 1200});
    window.PaintView();
    return canvas.Image().copy();
  }

  test::TPaintedDocument painted;
};

TEST_F(WindowPaintPixels, RepaintedLinesMatchAWholeRepaint) {
  TDocument& doc = painted.Doc;
  TQtCanvas canvas{TSize{900, 1200}};
  TWindowPainter window(doc, canvas, {0, 0, 900, 1200});
  window.PaintView();
  ASSERT_EQ(canvas.Image(), PaintAll());

  for (int32_t paragraph : {0, 1, 2}) {
    SCOPED_TRACE(paragraph);
    // Change a character in place (the fake font's widths keep the layout)
    // and scribble over the line, as a stale image would show it.
    TParagraph& p = doc.Paragraph(paragraph);
    p.Text.Data[0] = 'Z';
    for (int32_t i = 0; i < p.Runs.Size; ++i)
      if (p.Runs.Data[i] >= 'A') {
        p.Runs.Data[i] = 'Z';
        break;
      }
    const TParLine& line = *p.Lines[0];
    TRect page;
    doc.GetPageRect(0, page);
    canvas.FillRect(RectOfSize(page.Left + 50, page.Top + line.Top, 200, line.Height), MakeColor(255, 0, 0));
    bool caretShown = false;
    TCaretPos pos;
    pos.Paragraph = paragraph;
    window.RepaintLine(caretShown, pos);
    EXPECT_EQ(DifferingArea(canvas.Image(), PaintAll()), QRect());
  }
}

TEST_F(WindowPaintPixels, PicturesShowTheirPixelsOnThePage) {
  TDocument& doc = painted.Doc;
  const QImage image = PaintAll();
  TRect page;
  doc.GetPageRect(0, page);
  const TParLine& line = *doc.Paragraph(1).Lines[0];
  // The blue picture: 192 x 96 pixels right of two characters, its bottom on the baseline.
  const int x = page.Left + doc.Section(0).Page.LeftMarginZoomed + 16 + 96;
  const int y = page.Top + line.Top + line.GetPixelHeight() - 60;
  EXPECT_EQ(image.pixelColor(x, y), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(page.Left + 3, page.Top + 3), QColor(255, 255, 255));
}

}  // namespace
}  // namespace tavelmir
