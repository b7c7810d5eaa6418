/*
 * Replays metafile drawing operations on a canvas. Logical points pass through the world, page and
 * device transforms, are clamped to whole pixels, and lines and polygons are then clipped to the
 * visible area before the canvas draws them. Dc holds the current tools, mapping and position;
 * SaveDc and RestoreDc move it in step with the canvas's own saved states. Between BeginPath and
 * the call that ends the path, shapes collect in Path_ and PathClosed_ instead of being drawn,
 * while text and bitmaps are dropped. Records that break a limit or name a bad index throw
 * EBadRecord.
 */
#include "pictures/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Memory.h"
#include "foundation/Rounding.h"

namespace tavelmir {

namespace {

// Past this a coordinate can only be hostile; clamping keeps every later
// computation in range.
constexpr double kCoordinateLimit = 1 << 22;
// Limits how deep SaveDc may nest, and with it the states stacked on the canvas.
constexpr std::size_t kMaxSavedStates = 1024;
constexpr std::size_t kMaxPathFigures = 100000;
constexpr double kPi = 3.14159265358979323846;

std::int32_t ClampToCanvas(double v) {
  // NaN compares false with both limits, so std::clamp would hand it on to the rounding; it is
  // caught first. Infinities are left to the clamp, which turns them into plus or minus 4194304.
  if (!(v == v)) return 0;  // NaN
  v = std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
  return RoundHalfAwayToInt32(v);
}

// Sutherland-Hodgman against one edge of a rectangle.
template <typename Inside, typename Cut>
std::vector<TPoint> ClipEdge(const std::vector<TPoint>& in, Inside inside, Cut cut) {
  std::vector<TPoint> out;
  if (in.empty()) return out;
  // Starting from the last point makes the first pass handle the edge that closes the polygon.
  TPoint prev = in.back();
  bool prevIn = inside(prev);
  for (const TPoint& p : in) {
    const bool pIn = inside(p);
    // The cut point goes in before p, which keeps the outline in order both on entering and on
    // leaving.
    if (pIn != prevIn) out.push_back(cut(prev, p));
    if (pIn) out.push_back(p);
    prev = p;
    prevIn = pIn;
  }
  return out;
}

// Clips against the four sides in turn, each pass taking the result of the one before. For the
// triangle (-10,0), (10,0), (10,20) and a left side at 0, the first pass gives (0,10), (0,0),
// (10,0), (10,20). The result may be empty or have fewer than three points, which callers must
// check.
std::vector<TPoint> ClipPolygon(std::vector<TPoint> poly, const TRect& r) {
  // Only called for ends on opposite sides of x, so b.X and a.X differ and the division is
  // defined; atY relies on the same for Y.
  auto atX = [](TPoint a, TPoint b, std::int32_t x) {
    const double t = static_cast<double>(x - a.X) / (b.X - a.X);
    return TPoint{x, ClampToCanvas(a.Y + t * (b.Y - a.Y))};
  };
  auto atY = [](TPoint a, TPoint b, std::int32_t y) {
    const double t = static_cast<double>(y - a.Y) / (b.Y - a.Y);
    return TPoint{ClampToCanvas(a.X + t * (b.X - a.X)), y};
  };
  poly = ClipEdge(poly, [&](TPoint p) { return p.X >= r.Left; }, [&](TPoint a, TPoint b) { return atX(a, b, r.Left); });
  poly = ClipEdge(poly, [&](TPoint p) { return p.X <= r.Right; }, [&](TPoint a, TPoint b) { return atX(a, b, r.Right); });
  poly = ClipEdge(poly, [&](TPoint p) { return p.Y >= r.Top; }, [&](TPoint a, TPoint b) { return atY(a, b, r.Top); });
  poly = ClipEdge(poly, [&](TPoint p) { return p.Y <= r.Bottom; }, [&](TPoint a, TPoint b) { return atY(a, b, r.Bottom); });
  return poly;
}

// Liang-Barsky: the part of segment a-b inside r, if any.
bool ClipSegment(TPoint& a, TPoint& b, const TRect& r) {
  // t0 and t1 bound the visible part of the segment as fractions of its length. From (-10,0) to
  // (30,0) with sides at 0 and 20, the left side raises t0 to 0.25 and the right side lowers t1 to
  // 0.75, leaving (0,0) to (20,0).
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(a.X) - r.Left, static_cast<double>(r.Right) - a.X,
                       static_cast<double>(a.Y) - r.Top, static_cast<double>(r.Bottom) - a.Y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side: it is either wholly outside or not limited by it,
    // and dividing by p would fail.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const TPoint from = a;
  // An end that needs no cut is left untouched, not recomputed, because DrawPolyline compares it
  // with the original point to see whether the line goes on.
  if (t1 < 1) b = {ClampToCanvas(from.X + t1 * dx), ClampToCanvas(from.Y + t1 * dy)};
  if (t0 > 0) a = {ClampToCanvas(from.X + t0 * dx), ClampToCanvas(from.Y + t0 * dy)};
  return true;
}

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
}

// Only the low four bits choose the style; the bits above are ignored. The four broken styles all
// become Dot, and unlisted values draw solid.
TPenStyle CanvasPenStyle(std::uint32_t style) {
  switch (style & 0xF) {
    case 1: case 2: case 3: case 4: return TPenStyle::Dot;
    case 5: return TPenStyle::Null;
    default: return TPenStyle::Solid;
  }
}

}  // namespace

// This transform applies first, b second. Scaling by 2 and then moving by 10 takes 3 to 16; the
// other way round gives 26, so the order of a chain matters.
TXForm TXForm::Then(const TXForm& b) const {
  TXForm r;
  r.M11 = M11 * b.M11 + M12 * b.M21;
  r.M12 = M11 * b.M12 + M12 * b.M22;
  r.M21 = M21 * b.M11 + M22 * b.M21;
  r.M22 = M21 * b.M12 + M22 * b.M22;
  r.Dx = Dx * b.M11 + Dy * b.M21 + b.Dx;
  r.Dy = Dx * b.M12 + Dy * b.M22 + b.Dy;
  return r;
}

// CanvasDepth_ is read before the Save below, so the destructor undoes that Save too. BaseClip_ is
// taken after the target has narrowed the clip, which makes it the outer limit for the clip
// selections that follow.
TMetafilePlayer::TMetafilePlayer(TCanvas& canvas, const TRect& target, std::size_t handleCount)
    : Canvas_(canvas), Target_(target), CanvasDepth_(canvas.SavedStateCount()) {
  Objects_.resize(std::min<std::size_t>(handleCount, 65535));
  Canvas_.Save();
  Canvas_.IntersectClipRect(target);
  BaseClip_ = Canvas_.ClipRegion();
}

// Also takes back the saves that unmatched SaveDc calls left open, so the canvas returns to the
// depth at which the caller handed it over.
TMetafilePlayer::~TMetafilePlayer() {
  while (Canvas_.SavedStateCount() > CanvasDepth_) Canvas_.Restore();
}

// Keeps the first problem; later ones are often only consequences of it.
void TMetafilePlayer::NoteProblem(const std::string& problem) {
  if (Problem_.empty()) Problem_ = problem;
}

// ---- Objects

void TMetafilePlayer::CreateObject(const TMfObject& object) {
  // The lowest empty slot wins, so one freed by DeleteObject is used again before higher ones. The
  // order matters because later records name objects by slot index. When the table is full the
  // object is dropped and playing goes on.
  for (TMfObject& slot : Objects_)
    if (slot.Kind == TMfObjectKind::None) {
      slot = object;
      return;
    }
  NoteProblem("The metafile creates more objects than it declares");
}

// Here the record names the slot itself, and whatever was in it is replaced.
void TMetafilePlayer::SetObject(std::uint32_t index, const TMfObject& object) {
  if (index >= Objects_.size()) throw EBadRecord{};
  Objects_[index] = object;
}

void TMetafilePlayer::SelectObject(std::uint32_t index) {
  // The high bit marks a stock object: 0x80000005 selects stock id 5, the hollow brush, without
  // touching the table.
  if (index & 0x80000000u) return SelectStockObject(index & 0x7FFFFFFFu);
  if (index >= Objects_.size()) throw EBadRecord{};
  const TMfObject& o = Objects_[index];
  // The tool is copied into Dc, so deleting or replacing the slot later does not change what is
  // selected. An empty slot leaves the current tools as they are.
  switch (o.Kind) {
    case TMfObjectKind::Pen: Dc.Pen = o.Pen; break;
    case TMfObjectKind::Brush: Dc.Brush = o.Brush; break;
    case TMfObjectKind::Font: Dc.Font = o.Font; break;
    default: break;
  }
}

// Ids 0 to 4 are the solid brushes from white to black, 5 the hollow brush, 6 to 8 the pens. The
// font ids all reset to a default TMfFont; 9, 15 and unknown ids change nothing.
void TMetafilePlayer::SelectStockObject(std::uint32_t id) {
  static const TColor kBrushGreys[] = {kWhite, MakeColor(0xC0, 0xC0, 0xC0), MakeColor(0x80, 0x80, 0x80),
                                       MakeColor(0x40, 0x40, 0x40), kBlack};
  if (id <= 4) Dc.Brush = {0, kBrushGreys[id]};
  else if (id == 5) Dc.Brush = {1, kWhite};
  else if (id == 6) Dc.Pen = {0, 0, kWhite};
  else if (id == 7) Dc.Pen = {0, 0, kBlack};
  else if (id == 8) Dc.Pen = {5, 0, kBlack};
  else if (id >= 10 && id <= 17 && id != 15) Dc.Font = TMfFont{};
}

void TMetafilePlayer::DeleteObject(std::uint32_t index) {
  if (index >= Objects_.size()) throw EBadRecord{};
  Objects_[index] = TMfObject{};
}

// ---- Mapping

TXForm TMetafilePlayer::PageToDevice() const {
  // The fixed modes turn their unit into millimetres and then into pixels: in mmLoMetric, at 4
  // pixels per millimetre, 250 units are 25 mm or 100 pixels. Their y scale is negative because y
  // grows upwards there and downwards on the canvas.
  double sx = 1, sy = 1;
  switch (Dc.MapMode) {
    case mmLoMetric: sx = PxPerMmX_ * 0.1, sy = -PxPerMmY_ * 0.1; break;
    case mmHiMetric: sx = PxPerMmX_ * 0.01, sy = -PxPerMmY_ * 0.01; break;
    case mmLoEnglish: sx = PxPerMmX_ * 0.254, sy = -PxPerMmY_ * 0.254; break;
    case mmHiEnglish: sx = PxPerMmX_ * 0.0254, sy = -PxPerMmY_ * 0.0254; break;
    case mmTwips: sx = PxPerMmX_ * 25.4 / 1440, sy = -PxPerMmY_ * 25.4 / 1440; break;
    case mmIsotropic:
    case mmAnisotropic:
      // A window extent of zero falls back to a scale of 1 instead of dividing by zero.
      sx = Dc.WindowExt.X != 0 ? Dc.ViewportExt.X / Dc.WindowExt.X : 1;
      sy = Dc.WindowExt.Y != 0 ? Dc.ViewportExt.Y / Dc.WindowExt.Y : 1;
      if (Dc.MapMode == mmIsotropic) {
        // Both axes take the smaller scale and keep their own sign, so the picture fits without
        // distortion or flipping: scales of 2 and -3 become 2 and -2.
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      break;
    default: break;
  }
  TXForm page;
  page.M11 = sx;
  page.M22 = sy;
  // Makes the window origin land on the viewport origin. With WindowOrg 100, scale 2 and
  // ViewportOrg 10 the shift is -190, and 100 maps to 200 - 190 = 10.
  page.Dx = Dc.ViewportOrg.X - Dc.WindowOrg.X * sx;
  page.Dy = Dc.ViewportOrg.Y - Dc.WindowOrg.Y * sy;
  return Dc.World.Then(page).Then(Device_);
}

TPointD TMetafilePlayer::ToDevice(TPointD logical) const { return PageToDevice().Apply(logical); }

TPoint TMetafilePlayer::ToCanvas(TPointD logical) const {
  const TPointD d = ToDevice(logical);
  return {ClampToCanvas(d.X), ClampToCanvas(d.Y)};
}

std::vector<TPoint> TMetafilePlayer::ToCanvas(const std::vector<TPointD>& points) const {
  // The mapping is built once for the whole list; it cannot change between the points.
  const TXForm t = PageToDevice();
  std::vector<TPoint> out;
  out.reserve(points.size());
  for (const TPointD& p : points) {
    const TPointD d = t.Apply(p);
    out.push_back({ClampToCanvas(d.X), ClampToCanvas(d.Y)});
  }
  return out;
}

// The length of one logical x unit in pixels. Taking both matrix terms keeps it right under
// rotation, and it is never negative even where the axis is mirrored.
double TMetafilePlayer::ScaleX() const {
  const TXForm t = PageToDevice();
  return std::hypot(t.M11, t.M12);
}

double TMetafilePlayer::ScaleY() const {
  const TXForm t = PageToDevice();
  return std::hypot(t.M21, t.M22);
}

// Sorts the mapped corners, since a negative scale can swap top and bottom. Only two corners are
// mapped, so under a rotated or sheared world this is not the outline of the shape.
TRect TMetafilePlayer::CanvasRect(TPointD a, TPointD b) const {
  const TPoint p = ToCanvas(a), q = ToCanvas(b);
  return {std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X), std::max(p.Y, q.Y)};
}

// Applies Device_ alone, for points that are already past the world and page mapping.
TRect TMetafilePlayer::ReferenceRect(TPointD a, TPointD b) const {
  const TPointD p = Device_.Apply(a), q = Device_.Apply(b);
  const std::int32_t x1 = ClampToCanvas(p.X), y1 = ClampToCanvas(p.Y), x2 = ClampToCanvas(q.X), y2 = ClampToCanvas(q.Y);
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// ---- States

void TMetafilePlayer::SaveDc() {
  // Checked before either stack grows, so Saved_ and the canvas's states stay paired.
  if (Saved_.size() >= kMaxSavedStates) throw EBadRecord{};
  Saved_.push_back({Dc});
  Canvas_.Save();
}

// A negative value counts levels back from the top, a positive one names a saved state counted
// from 1. With five states saved, -2 pops two, while 2 pops 5 - 2 + 1 = 4 and brings back the
// second. Zero and numbers above the stack size throw.
void TMetafilePlayer::RestoreDc(std::int32_t relative) {
  std::size_t count;
  if (relative < 0)
    count = relative == INT32_MIN ? Saved_.size() : static_cast<std::size_t>(-relative);
  else if (relative > 0 && static_cast<std::size_t>(relative) <= Saved_.size())
    count = Saved_.size() - static_cast<std::size_t>(relative) + 1;
  else
    throw EBadRecord{};
  // Going back too far stops at the oldest state, so the canvas save made by the constructor is
  // not popped here.
  count = std::min(count, Saved_.size());
  for (std::size_t i = 0; i < count; ++i) {
    Dc = Saved_.back().Dc;
    Saved_.pop_back();
    Canvas_.Restore();
  }
}

void TMetafilePlayer::IntersectClip(TPointD a, TPointD b) { Canvas_.IntersectClipRect(CanvasRect(a, b)); }
void TMetafilePlayer::ExcludeClip(TPointD a, TPointD b) { Canvas_.ExcludeClipRect(CanvasRect(a, b)); }
// Returns to the target area, not to the whole canvas, so a metafile cannot draw outside its
// place.
void TMetafilePlayer::ResetClip() { Canvas_.SetClipRegion(BaseClip_); }

void TMetafilePlayer::SelectClipRects(const std::vector<TRect>& rects, std::uint32_t mode) {
  TRegion region;
  for (const TRect& r : rects) region = region.United(TRegion(r));
  const TRegion base = BaseClip_ ? *BaseClip_ : TRegion(Canvas_.Bounds());
  const TRegion current = Canvas_.ClipRegion() ? *Canvas_.ClipRegion() : base;
  TRegion result;
  // Modes 2, 3 and 5 could reach outside the target, so they are cut with base; 1 and 4 can only
  // shrink the current region. Mode 5 without rectangles removes the metafile's own clipping.
  switch (mode) {
    case 1: result = current.Intersected(region); break;
    case 2: result = current.United(region).Intersected(base); break;
    case 3: result = current.Xored(region).Intersected(base); break;
    case 4: result = current.Subtracted(region); break;
    case 5: result = rects.empty() ? base : region.Intersected(base); break;
    default: throw EBadRecord{};
  }
  Canvas_.SetClipRegion(result);
}

// ---- Tools

void TMetafilePlayer::ApplyPen() {
  TPen pen;
  pen.Color = Dc.Pen.Color;
  pen.Style = CanvasPenStyle(Dc.Pen.Style);
  // A pen has one width but the axes may scale differently, so the mean is used: width 3 at scales
  // 2 and 4 gives 9 pixels. The lower limit of 1 keeps a pen of width 0 visible.
  const double scale = (ScaleX() + ScaleY()) / 2;
  const double width = std::clamp(Dc.Pen.Width * scale, 1.0, 1000.0);
  pen.Width = RoundHalfAwayToInt32(width);
  Canvas_.SelectPen(pen);
}

void TMetafilePlayer::ApplyBrush() {
  TBrush brush;
  brush.Color = Dc.Brush.Color;
  brush.Style = BrushVisible() ? TBrushStyle::Solid : TBrushStyle::Null;
  Canvas_.SelectBrush(brush);
}

// Selects the current font at magnify times its size and returns the size in pixels that was
// really set. At a scale of 1.5 a height of -20 gives 30 pixels and a height of 20 gives 25.5; a
// height of 0 means 12 pixels at any scale.
double TMetafilePlayer::ApplyFont(double magnify) {
  TFontDesc font;
  double px = std::fabs(Dc.Font.Height) * ScaleY();
  // A positive height is the cell's; the em is about 85 % of it.
  if (Dc.Font.Height > 0) px *= 0.85;
  if (Dc.Font.Height == 0) px = 12;
  // In eighths of a pixel: a size rounded to whole pixels would make the
  // text of a small rendering (the screen's) a few per cent smaller or
  // larger than the same drawing at print resolution.
  font.Size = RoundHalfAwayToInt32(std::clamp(px * magnify, 1.0, 1000.0) * kLayoutUnitsPerPixel);
  font.Unit = TFontSizeUnit::LayoutUnits;
  font.Bold = Dc.Font.Weight >= 600;
  font.Italic = Dc.Font.Italic;
  font.Charset = Dc.Font.Charset;
  font.Family = MetafileFontFamily(Dc.Font.Face);
  Canvas_.SelectFont(font);
  return font.PixelSize();
}

std::vector<std::int32_t> TMetafilePlayer::TextAdvances(std::u32string_view text) {
  // Measured at eight times the size and placed by their running sum, so
  // that whole-pixel advances do not add up to a wider or narrower line at
  // a low resolution than at a high one.
  const double large = ApplyFont(8);
  const std::vector<std::int32_t> measured = Canvas_.MeasureAdvances(text);
  // The ratio comes from the sizes really set, because the upper limit can cut the large one: a
  // 200-pixel font stops at 1000, a ratio of 5 and not 8. This second call also leaves the normal
  // size selected for drawing.
  const double magnify = large / ApplyFont();
  std::vector<std::int32_t> advances;
  advances.reserve(measured.size());
  std::int64_t sum = 0;
  std::int32_t previous = 0;
  for (std::int32_t a : measured) {
    sum += a;
    // Rounds the running sum, not the single advance. Three measured advances of 36 at ratio 8 end
    // at 4.5, 9 and 13.5, rounded to 5, 9 and 14, so the advances are 5, 4 and 5; rounding each
    // alone would give 15 in total.
    const std::int32_t next = ClampToCanvas(static_cast<double>(sum) / magnify);
    advances.push_back(next - previous);
    previous = next;
  }
  return advances;
}

// The visible bounds, widened so that the edges which clipping adds are stroked out of sight. The
// margin comes from the pen selected on the canvas, so it fits a stroke only once ApplyPen has
// run.
TRect TMetafilePlayer::Reach() const {
  const TRect visible = Canvas_.VisibleRegion().Bounds();
  const std::int32_t margin = Canvas_.Pen().Width + 2;
  return {visible.Left - margin, visible.Top - margin, visible.Right + margin, visible.Bottom + margin};
}

void TMetafilePlayer::DrawPolygon(std::vector<TPoint> points) {
  const TRect reach = Reach();
  // Reach adds a margin on both sides even to an empty region, so emptiness shows as a width of
  // two margins, 6 pixels for a pen of width 1, and not as zero.
  if (reach.Width() <= 2 * (Canvas_.Pen().Width + 2)) return;  // nothing visible
  points = ClipPolygon(std::move(points), reach);
  if (points.size() >= 3) Canvas_.Polygon(points, Dc.Winding ? TFillMode::Winding : TFillMode::Alternate);
}

// Clips segment by segment but joins those that connect, so that a line within reach goes to the
// canvas in one call and a line that leaves and returns becomes several.
void TMetafilePlayer::DrawPolyline(const std::vector<TPoint>& points) {
  const TRect reach = Reach();
  std::vector<TPoint> run;
  auto flush = [&] {
    if (run.size() >= 2) Canvas_.Polyline(run);
    run.clear();
  };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    TPoint a = points[i], b = points[i + 1];
    if (!ClipSegment(a, b, reach)) {
      flush();
      continue;
    }
    if (run.empty() || !(run.back() == a)) {
      flush();
      run.push_back(a);
    }
    run.push_back(b);
    // The end was cut, so the line leaves the reach here and the next visible segment must start a
    // new run.
    if (!(b == points[i + 1])) flush();
  }
  flush();
}

// ---- Figures

void TMetafilePlayer::AddFigure(std::vector<TPoint> figure, bool closed) {
  if (figure.empty()) return;
  if (Path_.size() >= kMaxPathFigures) throw EBadRecord{};
  Path_.push_back(std::move(figure));
  PathClosed_.push_back(closed);
}

void TMetafilePlayer::FillFigures(const std::vector<std::vector<TPoint>>& figures) {
  if (!BrushVisible() || figures.empty()) return;
  if (figures.size() == 1) {
    // The null pen keeps the fill from drawing an outline, and the guard puts the caller's tools
    // back afterwards.
    TCanvasStateGuard guard(Canvas_);
    Canvas_.SelectPen({kBlack, 1, TPenStyle::Null});
    ApplyBrush();
    DrawPolygon(figures.front());
    return;
  }
  // Holes need the figures combined, which only a region does; clip first so
  // that the region never spans more than the visible part.
  TRect visible = Canvas_.VisibleRegion().Bounds();
  if (visible.IsEmpty()) return;
  // One pixel more on each side keeps the edges made by clipping outside the visible part.
  visible = {visible.Left - 1, visible.Top - 1, visible.Right + 1, visible.Bottom + 1};
  TRegion region;
  for (const std::vector<TPoint>& f : figures) {
    const std::vector<TPoint> clipped = ClipPolygon(f, visible);
    if (clipped.size() < 3) continue;
    const TRegion part = TRegion::FromPolygon(clipped, TFillMode::Winding);
    // With Winding set, a square inside another merges with it; otherwise the XOR cuts it out and
    // leaves a ring.
    region = Dc.Winding ? region.United(part) : region.Xored(part);
  }
  if (!region.IsEmpty()) Canvas_.FillRegion(region, Dc.Brush.Color);
}

// Draws each figure as a line with the current pen. The line is copied because closing it, or
// widening a single point to one pixel, appends a point. A figure without an entry in closed
// counts as open.
void TMetafilePlayer::StrokeFigures(const std::vector<std::vector<TPoint>>& figures, const std::vector<bool>& closed) {
  if (!PenVisible()) return;
  ApplyPen();
  for (std::size_t i = 0; i < figures.size(); ++i) {
    std::vector<TPoint> line = figures[i];
    if (line.empty()) continue;
    if (i < closed.size() && closed[i] && line.size() > 1)
      line.push_back(line.front());
    // The end point, which lines leave out, as the platform's pens draw it.
    if (line.size() == 1) line.push_back({line[0].X + 1, line[0].Y});
    DrawPolyline(line);
  }
}

// ---- Drawing

void TMetafilePlayer::MoveTo(TPointD p) {
  Dc.Position = p;
  // In a path a move starts a new open figure with this one point, which PolylineTo then extends.
  if (InPath_) AddFigure({ToCanvas(p)}, false);
}

void TMetafilePlayer::LineTo(TPointD p) { PolylineTo({p}); }

// Neither reads nor moves the current position, unlike PolylineTo.
void TMetafilePlayer::Polyline(const std::vector<TPointD>& points) {
  if (points.empty()) return;
  if (InPath_) return AddFigure(ToCanvas(points), false);
  if (!PenVisible() || points.size() < 2) return;
  ApplyPen();
  DrawPolyline(ToCanvas(points));
}

void TMetafilePlayer::PolylineTo(const std::vector<TPointD>& points) {
  if (points.empty()) return;
  if (InPath_) {
    // An empty path or a closed last figure has nothing to extend, so a new figure starts at the
    // current position. The empty test must come first, as back() needs an element.
    if (Path_.empty() || PathClosed_.back()) AddFigure({ToCanvas(Dc.Position)}, false);
    const std::vector<TPoint> mapped = ToCanvas(points);
    Path_.back().insert(Path_.back().end(), mapped.begin(), mapped.end());
  } else if (PenVisible()) {
    std::vector<TPointD> line{Dc.Position};
    line.insert(line.end(), points.begin(), points.end());
    ApplyPen();
    DrawPolyline(ToCanvas(line));
  }
  // The position moves even if the pen is invisible, because later calls continue from it. It is
  // kept in logical units, so a later change of mapping applies to it.
  Dc.Position = points.back();
}

// Flattens the curves into short lines. Neighbouring curves share an end point, so n curves need
// 3n + 1 controls: 7 controls make 2 curves and 1 + 2 * 12 = 25 points. Controls left over at the
// end are ignored.
void TMetafilePlayer::PolyBezier(const std::vector<TPointD>& points, bool fromCurrent) {
  std::vector<TPointD> controls;
  if (fromCurrent) controls.push_back(Dc.Position);
  controls.insert(controls.end(), points.begin(), points.end());
  if (controls.size() < 4) return;
  std::vector<TPointD> flat{controls[0]};
  constexpr int kSteps = 12;
  for (std::size_t i = 0; i + 3 < controls.size(); i += 3) {
    const TPointD p0 = controls[i], p1 = controls[i + 1], p2 = controls[i + 2], p3 = controls[i + 3];
    for (int s = 1; s <= kSteps; ++s) {
      const double t = static_cast<double>(s) / kSteps, u = 1 - t;
      flat.push_back({u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
                      u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y});
    }
  }
  if (fromCurrent) {
    // PolylineTo supplies the current position itself; keeping it here would enter the start point
    // twice.
    flat.erase(flat.begin());
    PolylineTo(flat);
  } else {
    Polyline(flat);
  }
}

void TMetafilePlayer::Polygon(const std::vector<TPointD>& points) {
  if (points.size() < 2) return;
  if (InPath_) return AddFigure(ToCanvas(points), true);
  // The pen has to be selected before DrawPolygon, which takes its clipping margin from it.
  ApplyPen();
  if (!PenVisible()) Canvas_.SelectPen({kBlack, 1, TPenStyle::Null});
  ApplyBrush();
  DrawPolygon(ToCanvas(points));
}

void TMetafilePlayer::PolyPolygon(const std::vector<std::vector<TPointD>>& polygons) {
  std::vector<std::vector<TPoint>> figures;
  for (const auto& p : polygons)
    if (p.size() >= 2) figures.push_back(ToCanvas(p));
  if (InPath_) {
    for (auto& f : figures) AddFigure(std::move(f), true);
    return;
  }
  // The figures are filled together so that holes come out, and outlined afterwards so that the
  // fill does not cover the inner half of the lines.
  FillFigures(figures);
  StrokeFigures(figures, std::vector<bool>(figures.size(), true));
}

void TMetafilePlayer::PolyPolyline(const std::vector<std::vector<TPointD>>& lines) {
  for (const auto& l : lines) Polyline(l);
}

void TMetafilePlayer::Rectangle(TPointD a, TPointD b) {
  const bool axisAligned = Dc.World.M12 == 0 && Dc.World.M21 == 0;
  // CanvasRect can only describe an upright box, so a rotated or sheared world needs all four
  // corners mapped; a path needs them as points anyway.
  if (InPath_ || !axisAligned) return Polygon({a, {b.X, a.Y}, b, {a.X, b.Y}});
  ApplyPen();
  if (!PenVisible()) Canvas_.SelectPen({kBlack, 1, TPenStyle::Null});
  ApplyBrush();
  // Edges beyond the reach do not show; cutting them keeps the canvas's work bounded.
  const TRect rect = CanvasRect(a, b);
  Canvas_.Rectangle(Inside(rect, Reach()) ? rect : IntersectRects(rect, Reach()));
}

void TMetafilePlayer::RoundRect(TPointD a, TPointD b, TPointD /*corner*/) {
  // Corners drawn square until the picture formats draw them round;
  // documents use rounded rectangles rarely.
  Rectangle(a, b);
}

// 48 points, one every 7.5 degrees, without repeating the first, since Polygon closes the figure.
// The corners may come in any order.
std::vector<TPointD> TMetafilePlayer::EllipsePoints(TPointD a, TPointD b) const {
  const double cx = (a.X + b.X) / 2, cy = (a.Y + b.Y) / 2, rx = std::fabs(b.X - a.X) / 2, ry = std::fabs(b.Y - a.Y) / 2;
  std::vector<TPointD> points;
  constexpr int kSteps = 48;
  for (int i = 0; i < kSteps; ++i) {
    const double t = 2 * kPi * i / kSteps;
    points.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  return points;
}

void TMetafilePlayer::Ellipse(TPointD a, TPointD b) {
  const bool axisAligned = Dc.World.M12 == 0 && Dc.World.M21 == 0;
  // An ellipse that sticks out of the reach becomes a polygon: cutting its box, as Rectangle does,
  // would squeeze the shape, whereas a polygon can be clipped.
  if (InPath_ || !axisAligned || !Inside(CanvasRect(a, b), Reach())) return Polygon(EllipsePoints(a, b));
  ApplyPen();
  if (!PenVisible()) Canvas_.SelectPen({kBlack, 1, TPenStyle::Null});
  ApplyBrush();
  Canvas_.Ellipse(CanvasRect(a, b));
}

std::vector<TPointD> TMetafilePlayer::ArcPoints(TPointD a, TPointD b, TPointD start, TPointD end) const {
  const double cx = (a.X + b.X) / 2, cy = (a.Y + b.Y) / 2;
  // The tiny lower limit keeps a box without width or height from dividing by zero in the angles
  // below.
  const double rx = std::max(std::fabs(b.X - a.X) / 2, 1e-9), ry = std::max(std::fabs(b.Y - a.Y) / 2, 1e-9);
  // Dividing by the radii turns the ellipse into a circle, and the minus sign makes angles grow
  // counter-clockwise while y points down. The arc runs that way from start to end: from the right
  // to the top is a quarter turn, 12 steps and 13 points.
  const double a0 = std::atan2(-(start.Y - cy) / ry, (start.X - cx) / rx);
  double a1 = std::atan2(-(end.Y - cy) / ry, (end.X - cx) / rx);
  // The end must lie ahead of the start. If both have the same angle this gives a full turn.
  if (a1 <= a0) a1 += 2 * kPi;
  std::vector<TPointD> points;
  const int steps = std::max(2, static_cast<int>((a1 - a0) / (2 * kPi) * 48));
  for (int i = 0; i <= steps; ++i) {
    const double t = a0 + (a1 - a0) * i / steps;
    points.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
  }
  return points;
}

void TMetafilePlayer::Arc(TPointD a, TPointD b, TPointD start, TPointD end, TArcKind kind) {
  std::vector<TPointD> points = ArcPoints(a, b, start, end);
  if (kind == TArcKind::Arc) return Polyline(points);
  if (kind == TArcKind::Pie) points.push_back({(a.X + b.X) / 2, (a.Y + b.Y) / 2});
  // Polygon closes the outline: through the centre for a pie, otherwise by the straight chord
  // between the ends.
  Polygon(points);
}

void TMetafilePlayer::Text(TPointD at, std::u32string_view text, const std::vector<double>& dx,
                           std::uint32_t options, const TPointD* rectA, const TPointD* rectB) {
  constexpr std::uint32_t kUpdateCp = 1, kOpaque = 2, kClipped = 4;
  if (InPath_) return;
  if (text.size() > 8192) text = text.substr(0, 8192);
  const bool updateCp = (Dc.TextAlign & kUpdateCp) != 0;
  // In this mode the given point is ignored: text starts at the current position and moves it at
  // the end.
  const TPointD reference = updateCp ? Dc.Position : at;
  ApplyFont();
  Canvas_.SetTextColor(Dc.TextColor);
  Canvas_.SetBackColor(Dc.BackColor);
  Canvas_.SetBackMode(Dc.Opaque ? TBackMode::Opaque : TBackMode::Transparent);

  std::vector<std::int32_t> advances;
  const double sx = ScaleX();
  if (!dx.empty()) {
    double sum = 0;
    std::int32_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The given distances are summed before rounding, as in TextAdvances: 10, 10 and 10 at scale
      // 0.25 end at 3, 5 and 8, so the advances are 3, 2 and 3. Characters without a distance get
      // 0.
      sum += i < dx.size() ? dx[i] : 0;
      const std::int32_t next = ClampToCanvas(sum * sx);
      advances.push_back(next - previous);
      previous = next;
    }
  } else {
    advances = TextAdvances(text);
  }
  std::int64_t width = 0;
  for (std::int32_t a : advances) width += a;
  // Keeps the sum within 32 bits for the casts below.
  width = std::clamp<std::int64_t>(width, -(1 << 24), 1 << 24);
  const TFontMetrics metrics = Canvas_.FontMetrics();
  TPoint origin = ToCanvas(reference);
  // Moves the origin from the reference point to the left end of the text: 2 aligns right, 6
  // centres. The next switch does the same for the top, with 8 for the bottom and 24 for the
  // baseline.
  switch (Dc.TextAlign & 6) {
    case 2: origin.X -= static_cast<std::int32_t>(width); break;
    case 6: origin.X -= static_cast<std::int32_t>(width / 2); break;
    default: break;
  }
  switch (Dc.TextAlign & 24) {
    case 8: origin.Y -= metrics.Height(); break;
    case 24: origin.Y -= metrics.Ascent; break;
    default: break;
  }
  TRect rect;
  const bool hasRect = rectA != nullptr && rectB != nullptr;
  if (hasRect) rect = CanvasRect(*rectA, *rectB);
  // The background goes down before the text, or it would cover it.
  if (hasRect && (options & kOpaque)) Canvas_.FillRect(rect, Dc.BackColor);
  if (!text.empty()) Canvas_.TextOut(origin, text, advances, hasRect && (options & kClipped) ? &rect : nullptr);
  // Converts the width back to logical units; right-aligned text moves the position to the left. A
  // scale of zero would divide by zero, so the position then stays.
  if (updateCp && sx > 0) Dc.Position.X += ((Dc.TextAlign & 6) == 2 ? -1 : 1) * static_cast<double>(width) / sx;
}

void TMetafilePlayer::Bitmap(TPointD a, TPointD b, const TBitmap& bitmap, TRect source, std::uint32_t rop) {
  if (InPath_ || bitmap.IsEmpty()) return;
  source = IntersectRects(source, {0, 0, bitmap.Width(), bitmap.Height()});
  if (source.IsEmpty()) return;
  TRect dest = CanvasRect(a, b);
  if (dest.IsEmpty()) return;
  const TRect reach = Reach();
  if (!Inside(dest, reach)) {
    // Only the part that can show, with the matching part of the source.
    const TRect cut = IntersectRects(dest, reach);
    if (cut.IsEmpty()) return;
    const double fx = static_cast<double>(source.Width()) / dest.Width(), fy = static_cast<double>(source.Height()) / dest.Height();
    // The start is rounded down and the end up, so source pixels that show only in part are kept.
    // With 100 source pixels over 400, a cut from 10 to 50 takes 2.5 to 12.5, that is 2 to 13.
    const TRect part{source.Left + static_cast<std::int32_t>(std::floor((cut.Left - dest.Left) * fx)),
                     source.Top + static_cast<std::int32_t>(std::floor((cut.Top - dest.Top) * fy)),
                     source.Left + static_cast<std::int32_t>(std::ceil((cut.Right - dest.Left) * fx)),
                     source.Top + static_cast<std::int32_t>(std::ceil((cut.Bottom - dest.Top) * fy))};
    source = IntersectRects(part, source);
    dest = cut;
    if (source.IsEmpty()) return;
  }
  constexpr std::uint32_t kSrcInvert = 0x00660046;
  // Only this code is drawn as XOR; all other raster operations are drawn as a plain copy.
  Canvas_.DrawBitmap(dest, bitmap, source, rop == kSrcInvert ? TRasterOp::Xor : TRasterOp::Copy);
}

void TMetafilePlayer::PatBlt(TPointD a, TPointD b, std::uint32_t rop) {
  if (InPath_) return;
  const TRect dest = CanvasRect(a, b);
  if (dest.IsEmpty()) return;
  // An operation not listed draws nothing, unlike in Bitmap, where an unknown one still copies.
  switch (rop) {
    case 0x00F00021: if (BrushVisible()) Canvas_.FillRect(dest, Dc.Brush.Color); break;  // PATCOPY
    case 0x00000042: Canvas_.FillRect(dest, kBlack); break;                                // BLACKNESS
    case 0x00FF0062: Canvas_.FillRect(dest, kWhite); break;                                // WHITENESS
    case 0x00550009: Canvas_.InvertRect(dest); break;                                      // DSTINVERT
    default: break;
  }
}

// ---- Paths

void TMetafilePlayer::BeginPath() {
  // A path that is still open is thrown away, not continued.
  InPath_ = true;
  Path_.clear();
  PathClosed_.clear();
}

void TMetafilePlayer::AbortPath() {
  InPath_ = false;
  Path_.clear();
  PathClosed_.clear();
}

void TMetafilePlayer::CloseFigure() {
  // Only marks the last figure; StrokeFigures draws the closing line, and the next PolylineTo
  // starts a new figure.
  if (!PathClosed_.empty()) PathClosed_.back() = true;
}

void TMetafilePlayer::FillPath() {
  // The points were mapped when they were added, so a mapping changed since then does not move
  // them; brush and fill mode are those of now.
  FillFigures(Path_);
  AbortPath();
}

void TMetafilePlayer::StrokePath() {
  StrokeFigures(Path_, PathClosed_);
  AbortPath();
}

void TMetafilePlayer::StrokeAndFillPath() {
  // The fill comes first so that the outline stays on top, and the path is dropped only after both
  // have used it.
  FillFigures(Path_);
  StrokeFigures(Path_, PathClosed_);
  AbortPath();
}

// ---- Records

std::int16_t TRecordReader::I16(std::size_t offset) const {
  Need(offset, 2);
  // The cast brings back the sign: the word 0xFFFF reads as -1.
  return static_cast<std::int16_t>(ReadWordLE(Data_ + offset));
}

std::int32_t TRecordReader::I32(std::size_t offset) const {
  Need(offset, 4);
  return ReadIntegerLE(Data_ + offset);
}

float TRecordReader::F32(std::size_t offset) const {
  const std::uint32_t bits = U32(offset);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  // NaN and infinity become 0, so they do not enter the transforms and spread to every point.
  return std::isfinite(f) ? f : 0.0f;
}

// Replaces common face names by families with a fixed counterpart. The comparison is exact,
// including case, and a name not in the table is passed on unchanged for the canvas to resolve.
std::string MetafileFontFamily(const std::string& face) {
  struct TAlias {
    const char* Face;
    const char* Family;
  };
  static const TAlias kAliases[] = {
      {"Arial", "Liberation Sans"},       {"Helvetica", "Liberation Sans"},  {"MS Sans Serif", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"}, {"MS Serif", "Liberation Serif"},
      {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},  {"Symbol", "Standard Symbols PS"},
  };
  if (face.empty() || face == "System") return "Liberation Sans";
  for (const TAlias& a : kAliases)
    if (face == a.Face) return a.Family;
  return face;
}

}  // namespace tavelmir
