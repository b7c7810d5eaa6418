#pragma once

// How the picture control paints: a picture shown at any size other than its
// own is scaled through the resampler, never stretched by the device.

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

class TCanvas;
class TGraphic;

// The client area when stretching; otherwise the picture's own size, centred
// in the client area or at its top-left corner.
TRect PictureControlRect(TSize client, TSize picture, bool stretch, bool center);

// Draws the picture into the rectangle. A bitmap picture is converted to
// 24 bits in place the first time it is scaled. A rectangle narrower or lower
// than 2 pixels shows the picture at its own size, clipped by the caller.
void PaintPictureControl(TCanvas& canvas, TGraphic* graphic, const TRect& rect);

}  // namespace tavelmir
