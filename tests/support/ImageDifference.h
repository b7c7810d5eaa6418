#pragma once

#include <QImage>
#include <QRect>

namespace tavelmir::test {

// The bounding box of the pixels in which two images of one size differ, empty when none.
inline QRect DifferingArea(const QImage& a, const QImage& b) {
  QRect area;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 1, 1);
  return area;
}

}  // namespace tavelmir::test
