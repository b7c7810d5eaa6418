#pragma once

// The pixels that one-pixel lines cover, computed apart from drawing so that
// every canvas paints the same pixels and tests can check them as data.
// Lines leave their last point out, as the document painters expect: a line
// from (0, 0) to (5, 0) covers x 0 to 4, and a polyline's segments join
// without drawing a shared point twice.

#include <span>
#include <vector>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

// The pixels from `from` up to but not including `to`, stepping along the
// longer axis; the shorter coordinate rounds to nearest, halves toward the start.
std::vector<TPoint> LinePixels(TPoint from, TPoint to);

// Every segment of the polyline, each without its end point.
std::vector<TPoint> PolylinePixels(std::span<const TPoint> points);

// The pixels a pen of the given style sets along the polyline: all of them for
// a solid pen, every second one (counted along the whole polyline) for a dotted
// pen, none for a null pen.
std::vector<TPoint> PenPixels(std::span<const TPoint> points, TPenStyle style);

// The dotted frame of a focus rectangle: every second pixel of its one-pixel
// border, clockwise from the top-left corner.
std::vector<TPoint> FocusRectPixels(const TRect& rect);

}  // namespace tavelmir
