/*
 * Does exact set arithmetic on pixel regions and rasterises polygons into them. Bands stay sorted
 * from top to bottom without overlap, and none has an empty span list. Combine and FromPolygon
 * produce their bands in ascending row order and pass them to AppendBand, which drops empty ones
 * and merges equal neighbours. That gives a set of pixels a single representation, which the
 * member-wise operator== relies on.
 */
#include "platform/drawing/CanvasRegion.h"

#include <algorithm>
#include <cmath>

#include "foundation/Errors.h"

namespace tavelmir {

TRect IntersectRects(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

bool RectsMeet(const TRect& a, const TRect& b) { return !IntersectRects(a, b).IsEmpty(); }

namespace {

using TSpans = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A shared empty list, so that SpansAt can return a reference when no band covers the row.
const TSpans kNoSpans;

// Spans of the band that covers the row range starting at y, or none.
const TSpans& SpansAt(const std::vector<TRegion::TBand>& bands, std::int32_t y) {
  // Finds the first band ending below y, which needs the bands sorted. With bands [0, 10) and [20,
  // 30), y = 10 lands on the second, and the Top test then rejects it because y is in the gap.
  auto it = std::upper_bound(bands.begin(), bands.end(), y,
                             [](std::int32_t v, const TRegion::TBand& b) { return v < b.Bottom; });
  if (it != bands.end() && it->Top <= y) return it->Spans;
  return kNoSpans;
}

bool Covered(const TSpans& spans, std::int32_t x) {
  for (const auto& [l, r] : spans)
    if (x >= l && x < r) return true;
  return false;
}

// Rows of a polygon are rasterised one by one; a taller polygon is a caller's
// mistake that would otherwise take unbounded time.
constexpr std::int64_t kMaxPolygonRows = 1 << 20;

}  // namespace

TRegion::TRegion(const TRect& rect) {
  if (!rect.IsEmpty()) Bands_.push_back({rect.Top, rect.Bottom, {{rect.Left, rect.Right}}});
}

TRect TRegion::Bounds() const {
  if (Bands_.empty()) return {};
  // Reading the front and back spans relies on no band being empty. Top and bottom are final here,
  // since bands are sorted; left and right still need the scan.
  TRect r{Bands_.front().Spans.front().first, Bands_.front().Top, Bands_.front().Spans.back().second,
          Bands_.back().Bottom};
  for (const TBand& b : Bands_) {
    r.Left = std::min(r.Left, b.Spans.front().first);
    r.Right = std::max(r.Right, b.Spans.back().second);
  }
  return r;
}

bool TRegion::Contains(TPoint p) const { return Covered(SpansAt(Bands_, p.Y), p.X); }

// An empty rectangle becomes an empty region, so it meets nothing.
bool TRegion::Meets(const TRect& rect) const { return !Intersected(TRegion(rect)).IsEmpty(); }

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  for (const TBand& b : Bands_)
    for (const auto& [l, r] : b.Spans) out.push_back({l, b.Top, r, b.Bottom});
  return out;
}

// Compares with the last band only, so bands must arrive from top to bottom. Rows [0, 1) and [1,
// 2) with the same spans become one band [0, 2).
void TRegion::AppendBand(TBand band) {
  if (band.Spans.empty() || band.Bottom <= band.Top) return;
  if (!Bands_.empty() && Bands_.back().Bottom == band.Top && Bands_.back().Spans == band.Spans) {
    Bands_.back().Bottom = band.Bottom;
    return;
  }
  Bands_.push_back(std::move(band));
}

// Cuts the plane at the band edges of both regions, then cuts each strip at the span edges of
// both. Inside such a cell neither region changes, so testing its top-left pixel decides the whole
// cell. Subtracting [3, 5) from [0, 10) in one strip gives edges 0, 3, 5, 10 and keeps [0, 3) and
// [5, 10).
TRegion TRegion::Combine(const TRegion& a, const TRegion& b, TOp op) {
  std::vector<std::int32_t> ys;
  for (const TRegion* region : {&a, &b})
    for (const TBand& band : region->Bands_) {
      ys.push_back(band.Top);
      ys.push_back(band.Bottom);
    }
  std::sort(ys.begin(), ys.end());
  // Without duplicates, consecutive edges enclose at least one row.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  TRegion out;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const TSpans& sa = SpansAt(a.Bands_, ys[i]);
    const TSpans& sb = SpansAt(b.Bands_, ys[i]);
    std::vector<std::int32_t> xs;
    for (const TSpans* spans : {&sa, &sb})
      for (const auto& [l, r] : *spans) {
        xs.push_back(l);
        xs.push_back(r);
      }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    TBand band{ys[i], ys[i + 1], {}};
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
      const bool inA = Covered(sa, xs[k]);
      const bool inB = Covered(sb, xs[k]);
      bool in = false;
      switch (op) {
        case TOp::Union: in = inA || inB; break;
        case TOp::Intersect: in = inA && inB; break;
        case TOp::Subtract: in = inA && !inB; break;
        case TOp::Xor: in = inA != inB; break;
      }
      if (!in) continue;
      // Joins touching cells: the union of [0, 5) and [5, 9) must be the single span [0, 9), or
      // equal strips would fail to merge in AppendBand.
      if (!band.Spans.empty() && band.Spans.back().second == xs[k])
        band.Spans.back().second = xs[k + 1];
      else
        band.Spans.emplace_back(xs[k], xs[k + 1]);
    }
    out.AppendBand(std::move(band));
  }
  return out;
}

TRegion TRegion::United(const TRegion& other) const { return Combine(*this, other, TOp::Union); }
TRegion TRegion::Intersected(const TRegion& other) const { return Combine(*this, other, TOp::Intersect); }
TRegion TRegion::Subtracted(const TRegion& other) const { return Combine(*this, other, TOp::Subtract); }
TRegion TRegion::Xored(const TRegion& other) const { return Combine(*this, other, TOp::Xor); }

// Moving everything by the same amount keeps order, gaps and merges intact, so the bands need no
// rebuilding.
void TRegion::Offset(std::int32_t dx, std::int32_t dy) {
  for (TBand& b : Bands_) {
    b.Top += dy;
    b.Bottom += dy;
    for (auto& [l, r] : b.Spans) {
      l += dx;
      r += dx;
    }
  }
}

// Runs a scan line through the pixel centres of each row, sorts its crossings with the edges and
// fills between them by the chosen mode. Fewer than three points enclose nothing and give an empty
// region.
TRegion TRegion::FromPolygon(std::span<const TPoint> points, TFillMode mode) {
  TRegion out;
  if (points.size() < 3) return out;
  std::int32_t minY = points[0].Y, maxY = points[0].Y;
  for (const TPoint& p : points) {
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  if (static_cast<std::int64_t>(maxY) - minY > kMaxPolygonRows) throw EError("Polygon region is too large");

  struct TCrossing {
    double X;
    int Direction;
  };
  std::vector<TCrossing> crossings;
  for (std::int32_t y = minY; y < maxY; ++y) {
    // Vertices have whole coordinates, so a line at half a pixel never passes through one, and a
    // corner cannot be counted twice.
    const double cy = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TPoint& p = points[i];
      // The modulo joins the last point to the first, so callers need not close the polygon.
      const TPoint& q = points[(i + 1) % points.size()];
      // A horizontal edge never crosses the scan line, and would divide by zero below.
      if (p.Y == q.Y) continue;
      const bool down = q.Y > p.Y;
      const double y0 = down ? p.Y : q.Y, y1 = down ? q.Y : p.Y;
      if (cy < y0 || cy >= y1) continue;
      const double x = p.X + (cy - p.Y) * (q.X - p.X) / static_cast<double>(q.Y - p.Y);
      crossings.push_back({x, down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(), [](const TCrossing& l, const TCrossing& r) { return l.X < r.X; });
    TBand band{y, y + 1, {}};
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].Direction;
      // For directions +1, +1, -1, -1 the winding sums are 1, 2, 1, so all three gaps are filled;
      // Alternate fills only the first and third.
      const bool inside = mode == TFillMode::Alternate ? (i % 2 == 0) : winding != 0;
      if (!inside) continue;
      // Pixel x is inside when its centre x + 0.5 lies in [left, right).
      const auto left = static_cast<std::int32_t>(std::ceil(crossings[i].X - 0.5));
      // Crossings at 0.5 and 3.5 give 0 and 3, so pixels 0 to 2 are set.
      const auto right = static_cast<std::int32_t>(std::ceil(crossings[i + 1].X - 0.5));
      if (right <= left) continue;
      // Rounding can make neighbouring spans touch; joining them keeps the list disjoint and in
      // its one form.
      if (!band.Spans.empty() && band.Spans.back().second >= left)
        band.Spans.back().second = std::max(band.Spans.back().second, right);
      else
        band.Spans.emplace_back(left, right);
    }
    out.AppendBand(std::move(band));
  }
  return out;
}

}  // namespace tavelmir
