/*
 * Turns drawn cursor shapes into Qt cursors and sets them on widgets by number. The first test
 * compares a converted shape with its source pixel by pixel; the second goes through the manager
 * to a control that wraps a real widget.
 */
#include "foundation/ui/CursorImages.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>
#include <QWidget>

namespace tavelmir {
namespace {

TEST(CursorImages, ShapesBecomeBitmapAndMaskWithTheirHotSpot) {
  const TCursorShape shape = MakeCursorShape(3);  // select line: a mirrored arrow
  const QCursor cursor = ToQCursor(shape);
  EXPECT_EQ(cursor.hotSpot(), QPoint(shape.HotSpot.X, shape.HotSpot.Y));
  const QImage bits = cursor.bitmap().toImage();
  const QImage mask = cursor.mask().toImage();
  ASSERT_EQ(bits.size(), QSize(32, 32));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const TCursorPixel p = shape.At(x, y);
      // Set bits of a QBitmap are black, so a dark mask pixel is an opaque one.
      const bool opaque = qGray(mask.pixel(x, y)) < 128;
      EXPECT_EQ(opaque, p == TCursorPixel::Black || p == TCursorPixel::White) << x << "," << y;
    }
}

TEST(CursorImages, ControlsShowInstalledCursorsByNumber) {
  TQtCursorPlatform platform;
  TCursorManager manager(platform);
  QWidget widget;
  TWidgetCursorControl control(widget, platform);
  manager.SetControlCursor(control, 11);
  EXPECT_EQ(widget.cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(platform.Current(), 11);
  // Number 11 above gave a bitmap, while -4 gives a standard Qt shape.
  manager.SetControlCursor(control, -4);
  EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);
}

}  // namespace
}  // namespace tavelmir
