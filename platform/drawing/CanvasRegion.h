#pragma once

// A clip or fill region: a set of pixels kept as horizontal bands of disjoint
// spans, so that unions, differences and exclusive-or combine exactly.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

class TRegion {
 public:
  struct TBand {
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> Spans;  // [left, right), sorted, disjoint
    friend bool operator==(const TBand&, const TBand&) = default;
  };

  TRegion() = default;
  explicit TRegion(const TRect& rect);

  // The pixels whose centres lie inside the polygon.
  static TRegion FromPolygon(std::span<const TPoint> points, TFillMode mode);

  bool IsEmpty() const { return Bands_.empty(); }
  TRect Bounds() const;
  bool Contains(TPoint p) const;
  bool Meets(const TRect& rect) const;
  // The region as disjoint rectangles, top to bottom, left to right.
  std::vector<TRect> Rects() const;
  const std::vector<TBand>& Bands() const { return Bands_; }

  TRegion United(const TRegion& other) const;
  TRegion Intersected(const TRegion& other) const;
  TRegion Subtracted(const TRegion& other) const;
  TRegion Xored(const TRegion& other) const;
  void Offset(std::int32_t dx, std::int32_t dy);

  friend bool operator==(const TRegion&, const TRegion&) = default;

 private:
  enum class TOp { Union, Intersect, Subtract, Xor };
  static TRegion Combine(const TRegion& a, const TRegion& b, TOp op);
  void AppendBand(TBand band);

  std::vector<TBand> Bands_;
};

}  // namespace tavelmir
