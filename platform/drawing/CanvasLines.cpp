/*
 * Turns lines into explicit pixel lists using integer arithmetic alone. LinePixels does the
 * stepping, PolylinePixels chains its results, and the pen and focus-rectangle functions thin
 * those chains to every second pixel. Since a segment omits its end point, a joint enters the
 * chain once and the dot rhythm carries on around corners.
 */
#include "platform/drawing/CanvasLines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace tavelmir {

std::vector<TPoint> LinePixels(TPoint from, TPoint to) {
  std::vector<TPoint> out;
  // Widened before subtracting, because the difference of two 32-bit coordinates may not fit in 32
  // bits.
  const std::int64_t dx = static_cast<std::int64_t>(to.X) - from.X;
  const std::int64_t dy = static_cast<std::int64_t>(to.Y) - from.Y;
  // Zero when both points coincide; the loop then never runs, so the division by 2n is never
  // reached.
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    // Nearest pixel to the exact point, halves toward the start: floor((2 i d + n - 1) / 2n)
    // for a positive offset, mirrored for a negative one.
    auto step = [&](std::int64_t d) {
      const std::int64_t a = std::llabs(d);
      // From (0, 0) to (4, 2), n is 4 and y runs 0, 0, 1, 1: at i = 1 the exact 0.5 gives 7 / 8 =
      // 0.
      const std::int64_t v = (2 * i * a + n - 1) / (2 * n);
      return d < 0 ? -v : v;
    };
    out.push_back({static_cast<std::int32_t>(from.X + step(dx)), static_cast<std::int32_t>(from.Y + step(dy))});
  }
  return out;
}

std::vector<TPoint> PolylinePixels(std::span<const TPoint> points) {
  std::vector<TPoint> out;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    std::vector<TPoint> segment = LinePixels(points[i], points[i + 1]);
    out.insert(out.end(), segment.begin(), segment.end());
  }
  return out;
}

std::vector<TPoint> PenPixels(std::span<const TPoint> points, TPenStyle style) {
  if (style == TPenStyle::Null) return {};
  std::vector<TPoint> all = PolylinePixels(points);
  if (style == TPenStyle::Solid) return all;
  std::vector<TPoint> dots;
  for (std::size_t i = 0; i < all.size(); i += 2) dots.push_back(all[i]);
  return dots;
}

std::vector<TPoint> FocusRectPixels(const TRect& rect) {
  if (rect.IsEmpty()) return {};
  const std::int32_t r = rect.Right - 1, b = rect.Bottom - 1;
  std::vector<TPoint> border;
  // A closed path around a one-pixel-thick rectangle would run out and back over the same pixels,
  // so one line is used and its omitted end point added again.
  if (rect.Width() == 1 || rect.Height() == 1) {
    border = LinePixels({rect.Left, rect.Top}, {r, b});
    border.push_back({r, b});
  } else {
    // Going back to the first corner closes the frame: 3 by 3 gives 8 border pixels, and the dots
    // fall on the four corners.
    const TPoint corners[] = {{rect.Left, rect.Top}, {r, rect.Top}, {r, b}, {rect.Left, b}, {rect.Left, rect.Top}};
    border = PolylinePixels(corners);
  }
  std::vector<TPoint> dots;
  for (std::size_t i = 0; i < border.size(); i += 2) dots.push_back(border[i]);
  return dots;
}

}  // namespace tavelmir
