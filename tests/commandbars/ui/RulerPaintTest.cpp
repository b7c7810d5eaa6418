// The rulers painted into an image: each marker's pixels where the geometry
// puts them, greyed where the selection's values differ.

#include <QImage>

#include <gtest/gtest.h>

#include "tests/commandbars/RulerStates.h"

#include "commandbars/core/Ruler.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {
namespace {

TRulerState LetterState() { return test::LetterRulerState({30, 0}); }

constexpr TRulerColors kColors{0xC0C0C0, 0x808080, 0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000};

struct TPainted {
  QImage Image;
  TRulerGeometry Geometry;
  TColor At(int x, int y) const { return Image.pixel(x, y) & 0xFFFFFF; }
};

TPainted Paint(const TRulerState& state) {
  TRuler ruler(false);
  ruler.Size = {900, 24};
  ruler.Update(state);
  TPainted out{QImage(900, 24, QImage::Format_RGB32), ruler.Geometry()};
  auto canvas = CreateImageCanvas(out.Image);
  ruler.Paint(*canvas, kColors);
  return out;
}

// QImage keeps 0xRRGGBB; our colours are 0xBBGGRR.
TColor Q(TColor ours) { return ((ours & 0xFF) << 16) | (ours & 0xFF00) | ((ours >> 16) & 0xFF); }

TEST(RulerPaint, MarkersTicksAndStopsStandWhereTheGeometryPutsThem) {
  TRulerState s = LetterState();
  s.Common[psFirstIndent] = 720;  // first line half an inch in
  s.Common[psRightIndent] = 1440;
  s.Tabs = {PackTabStop(2880, tkLeft, tlNone)};
  s.CaretFormat = s.Common;
  const TPainted p = Paint(s);
  const int left = p.Geometry.Text.Left, right = p.Geometry.Text.Right, bottom = p.Geometry.Box.Bottom;
  ASSERT_EQ(left, 150);
  // The first-line marker's top edge, 2 pixels down, 48 pixels in.
  for (int x = left + 48 - 4; x <= left + 48 + 4; ++x) EXPECT_EQ(p.At(x, 2), Q(0x000000)) << x;
  EXPECT_EQ(p.At(left + 48, 3), Q(0xC0C0C0));  // its face
  // The left marker's tip stands on the text's left edge, its box below.
  EXPECT_EQ(p.At(left, bottom - 8), Q(0x000000));
  EXPECT_EQ(p.At(left - 4, bottom + 5), Q(0x000000));
  // The right marker one inch in from the right.
  EXPECT_EQ(p.At(right - 96, bottom - 8), Q(0x000000));
  // The left stop at two inches: its stem and foot in the tab colour.
  EXPECT_EQ(p.At(left + 192, bottom - 6), Q(0x0000FF));
  EXPECT_EQ(p.At(left + 192 + 5, bottom - 1), Q(0x0000FF));
  // Minor ticks every 12 pixels across the middle of the box, the middle one long.
  const int middle = (p.Geometry.Box.Top + p.Geometry.Box.Bottom) / 2;
  EXPECT_EQ(p.At(left + 12, middle), Q(0x000000));
  EXPECT_EQ(p.At(left + 6, middle), Q(0xFFFFFF));
  EXPECT_EQ(p.At(left + 48, middle - 2), Q(0x000000));
  EXPECT_EQ(p.At(left + 12, middle - 2), Q(0xFFFFFF));
  // Margins in the margin colour, the tab selector's cell in the background colour.
  EXPECT_EQ(p.At(100, middle), Q(0x808080));
  EXPECT_EQ(p.At(1, 1), Q(0xC0C0C0));
}

TEST(RulerPaint, MixedIndentsShowTheCaretParagraphsGreyedAndMixedTablesNoStops) {
  TRulerState s = LetterState();
  s.Common[psFirstIndent] = kMixed;
  s.Common[psTabTable] = kMixed;
  s.TabsMixed = true;
  s.Tabs = {PackTabStop(2880, tkLeft, tlNone)};
  s.CaretFormat[psFirstIndent] = 720;
  const TPainted p = Paint(s);
  const int left = p.Geometry.Text.Left, bottom = p.Geometry.Box.Bottom;
  EXPECT_EQ(p.At(left + 48, 2), Q(0x808080));
  EXPECT_EQ(p.At(left, bottom - 8), Q(0x808080));
  EXPECT_NE(p.At(left + 192, bottom - 6), Q(0x0000FF));
  EXPECT_NE(p.At(left + 192 + 5, bottom - 1), Q(0x0000FF));
}

TEST(RulerPaint, TheVerticalRulerTurnsItsLabels) {
  TRulerState s = LetterState();
  s.TextOrigin = {0, 0};
  TRuler ruler(true);
  ruler.Size = {24, 1100};
  ruler.Update(s);
  QImage image(24, 1100, QImage::Format_RGB32);
  auto canvas = CreateImageCanvas(image);
  ruler.Paint(*canvas, kColors);
  // Around the label "1", an inch below the top margin: the upright stroke lies across.
  int top = 1100, bottomInk = -1, leftInk = 24, rightInk = -1;
  const int at = 96 + 96;
  for (int y = at - 8; y <= at + 8; ++y)
    for (int x = 0; x < 24; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0) {
        top = std::min(top, y), bottomInk = std::max(bottomInk, y);
        leftInk = std::min(leftInk, x), rightInk = std::max(rightInk, x);
      }
  ASSERT_GE(bottomInk, 0);
  EXPECT_GT(rightInk - leftInk, bottomInk - top);
}

}  // namespace
}  // namespace tavelmir
