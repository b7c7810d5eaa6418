/*
 * Turns cursor shapes into Qt cursors, keeps them by number and puts them on widgets. The widget
 * control looks a number up only when it is set, so a shape has to be installed before that.
 */
#include "foundation/ui/CursorImages.h"

#include <QBitmap>
#include <QImage>

namespace tavelmir {

QCursor ToQCursor(const TCursorShape& shape) {
  constexpr int n = TCursorShape::kSize;
  QImage bits(n, n, QImage::Format_Mono);
  QImage mask(n, n, QImage::Format_Mono);
  bits.setColor(0, qRgb(255, 255, 255));
  bits.setColor(1, qRgb(0, 0, 0));
  mask.setColor(0, qRgb(255, 255, 255));
  mask.setColor(1, qRgb(0, 0, 0));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const TCursorPixel p = shape.At(x, y);
      // Qt reads the bit pair of a pixel: 1 and 1 is black, 0 and 1 white, 0 and 0 transparent, 1
      // and 0 inverting.
      bits.setPixel(x, y, p == TCursorPixel::Black || p == TCursorPixel::Invert ? 1 : 0);
      mask.setPixel(x, y, p == TCursorPixel::Black || p == TCursorPixel::White ? 1 : 0);
    }
  return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), shape.HotSpot.X, shape.HotSpot.Y);
}

void TQtCursorPlatform::InstallCursor(int number, const TCursorShape& shape) { Installed_[number] = ToQCursor(shape); }

QCursor TQtCursorPlatform::CursorOf(int number) const {
  // An installed shape wins over the standard cursor of the same number; an unknown number gets
  // the arrow.
  if (auto it = Installed_.find(number); it != Installed_.end()) return it->second;
  switch (number) {
    case -4: return QCursor(Qt::IBeamCursor);
    case -11: return QCursor(Qt::WaitCursor);
    case -21: return QCursor(Qt::PointingHandCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

void TWidgetCursorControl::SetCursorNumber(int number) {
  // The pointer turns null when the widget is destroyed, so a late call does nothing.
  if (Widget_) Widget_->setCursor(Platform_.CursorOf(number));
}

}  // namespace tavelmir
