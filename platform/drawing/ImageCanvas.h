#pragma once

// Drawing for the user-interface code over its Qt images: a canvas that
// draws into a QImage and the conversions the forms need. Plain C++ over
// forward declarations; the user interface includes Qt's headers itself.
// Implemented by platform/qt/QtCanvas.

#include <memory>

#include "platform/drawing/Canvas.h"

class QColor;
class QImage;
class QRect;
class QRegion;

namespace tavelmir {

// A canvas drawing into the caller's image, which must outlive it. Images of
// other formats than 32-bit RGB or 24-bit BGR are converted in place first.
std::unique_ptr<TCanvas> CreateImageCanvas(QImage& image);

QColor ToQColor(TColor color);
QRect ToQRect(const TRect& rect);
QRegion ToQRegion(const TRegion& region);
// A copy of the bitmap's pixels as a 32-bit image.
QImage ToQImage(const TBitmap& bitmap);
// A 24-bit bitmap of the image's pixels.
TBitmap FromQImage(const QImage& image);

}  // namespace tavelmir
