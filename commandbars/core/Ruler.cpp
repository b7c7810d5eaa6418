/*
 * Draws a page ruler and turns mouse work on it into new margins, indents, tab stops and column
 * widths. Update takes in a snapshot of the view, and Geometry works out the rectangles from it
 * afresh at each call, so painting and hit testing agree on where things stand. MouseDown asks
 * HitTest what lies under the pointer and sets a drag mode, MouseMove edits the ruler's own copies
 * and the guide, and MouseUp passes the result to a callback. Lengths are kept in twips and become
 * pixels through the state's resolution and zoom. After a finished or cancelled drag the next
 * Update replaces the edited copy.
 */
#include "commandbars/core/Ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/Rounding.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {
namespace {

// MajorStep is in hundredths of the unit, so 3600 means a number every 36 units. The two pixel
// minimums decide when RulerScaleFor must thin out numbers or ticks; LongMiddle lets the tick
// halfway between two major places be drawn longer.
struct TScaleRow {
  int32_t MajorStep, MinMajorPx, Subdivisions, MinMinorPx;
  bool LongMiddle;
};
constexpr TScaleRow kRows[] = {
    {100, 16, 4, 6, true}, {100, 16, 8, 6, true}, {3600, 20, 6, 6, false}, {600, 16, 6, 6, false}, {2000, 16, 10, 6, true}};

// A unit outside 0 to 4 takes the millimetre row, matching the default branch of UnitTwips; the
// two must fall back alike or step and unit length would not belong together.
const TScaleRow& RowOf(int32_t unit) { return kRows[unit >= 0 && unit <= 4 ? unit : ruMm]; }

// 144000 is 1440 twips an inch times 100 percent: 1440 twips at 96 dpi and zoom 100 give 96
// pixels. The result stays unrounded so that callers round once, at the end.
double PxOf(double twips, int32_t zoom, int32_t dpi) { return twips * dpi * zoom / 144000.0; }

// Tab marker width, height and hot spot by kind.
struct TTabShape {
  // Hot is the column of the shape that stands on the tab position; painting subtracts it from x
  // to get the marker's left edge.
  int32_t W, H, Hot;
};
// Indexed by tab kind, so callers cap the kind at 4 before looking here.
constexpr TTabShape kTabShapes[] = {{6, 6, 0}, {8, 6, 3}, {6, 6, 4}, {8, 6, 3}, {2, 6, 0}};

// The indent markers, drawn by us: '#' frame, '.' face, ' ' left as it is.
constexpr const char* kFirstLineBox[] = {"#########", "#.......#", "#.......#", "#.......#",
                                         " #.....# ", "  #...#  ", "   #.#   ", "    #    "};
constexpr const char* kLeftRightBox[] = {"    #    ", "   #.#   ", "  #...#  ", " #.....# ",
                                         "#.......#", "#.......#", "#.......#", "#########"};
constexpr const char* kAdvancedLeftBox[] = {"#########", "#.......#", "#.......#",
                                            "#.......#", "#.......#", "#########"};

// N is the number of rows in the drawing, and each row ends at its string's closing zero, so a
// drawing may have any size. One character is one pixel whatever the resolution.
template <size_t N>
void DrawMarker(TCanvas& canvas, const char* const (&art)[N], int32_t x, int32_t y, bool grayed) {
  const TColor frame = grayed ? 0x808080 : 0x000000;
  const TColor face = grayed ? 0xE0E0E0 : 0xC0C0C0;
  for (size_t row = 0; row < N; ++row)
    for (int32_t col = 0; art[row][col] != 0; ++col) {
      const char c = art[row][col];
      if (c == ' ') continue;
      canvas.SetPixel({x + col, y + static_cast<int32_t>(row)}, c == '#' ? frame : face);
    }
}

// Takes the marker's top left corner, not its hot spot. A kind without a case of its own is drawn
// as a plain bar two pixels wide.
void DrawTab(TCanvas& canvas, uint8_t kind, int32_t x, int32_t y, TColor color) {
  const TTabShape& s = kTabShapes[std::min<uint8_t>(kind, 4)];
  const int32_t w = s.W, h = s.H;
  switch (kind) {
    case tkLeft:
      canvas.FillRect({x, y, x + 2, y + h}, color);
      canvas.FillRect({x + 2, y + h - 2, x + w, y + h}, color);
      break;
    case tkCenter:
      canvas.FillRect({x + 3, y, x + 5, y + h - 2}, color);
      canvas.FillRect({x, y + h - 2, x + w, y + h}, color);
      break;
    case tkRight:
      canvas.FillRect({x + 4, y, x + 6, y + h}, color);
      canvas.FillRect({x, y + h - 2, x + 4, y + h}, color);
      break;
    case tkDecimal:
      canvas.FillRect({x + 3, y, x + 5, y + h - 2}, color);
      canvas.FillRect({x, y + h - 2, x + w, y + h}, color);
      canvas.FillRect({x + 6, y + 1, x + 8, y + 3}, color);
      break;
    default: canvas.FillRect({x, y, x + 2, y + h}, color); break;
  }
}

// Part of the test that decides whether Update repaints: a page field that is not compared here
// could change without the ruler following.
bool SamePage(const TPageParams& a, const TPageParams& b) {
  return a.PageWidth == b.PageWidth && a.PageHeight == b.PageHeight && a.LeftMargin == b.LeftMargin &&
         a.RightMargin == b.RightMargin && a.TopMargin == b.TopMargin && a.BottomMargin == b.BottomMargin &&
         a.MirrorMargins == b.MirrorMargins && a.TextWidth == b.TextWidth && a.HeaderDistance == b.HeaderDistance &&
         a.FooterDistance == b.FooterDistance;
}

// Starts every field at kMixed so that MouseUp can fill in just the dragged margin and the other
// fields stay marked as not set.
TPageParams UnsetPage() {
  TPageParams p;
  for (int32_t* field : {&p.PageWidth, &p.PageHeight, &p.LeftMargin, &p.RightMargin, &p.TopMargin, &p.BottomMargin,
                         &p.MirrorMargins, &p.TextWidth, &p.HeaderDistance, &p.FooterDistance})
    *field = kMixed;
  return p;
}

// Right and bottom edges are outside, so two rectangles that share an edge never both claim the
// same pixel.
bool Inside(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

}  // namespace

// One value for the whole process, shared by all rulers. It is returned by reference because
// MouseDown steps it on, while Paint and AddTabAt read it.
uint8_t& NewTabKind() {
  static uint8_t kind = tkLeft;
  return kind;
}

// Swaps the side margins on odd page indexes of a mirrored layout: 1800 and 1440 become 1440 and
// 1800 at index 1. Calling it twice on the same page undoes the swap.
void ShowPageSide(TPageParams& page, int32_t pageIndex) {
  if (page.MirrorMargins != 0 && (pageIndex & 1) != 0) std::swap(page.LeftMargin, page.RightMargin);
}

// Compares what each direction draws from, so sideways scrolling or a changed indent does not
// repaint the vertical ruler, and a changed header height does not repaint the horizontal one.
bool RulerStatesDiffer(const TRulerState& a, const TRulerState& b, bool vertical) {
  if (!SamePage(a.Page, b.Page) || a.PageIndex != b.PageIndex || a.Zoom != b.Zoom || a.Dpi != b.Dpi ||
      a.Unit != b.Unit || a.Band != b.Band)
    return true;
  if (vertical)
    return a.PageRect.Top != b.PageRect.Top || a.PageRect.Bottom != b.PageRect.Bottom || a.Scroll.Y != b.Scroll.Y ||
           a.TextOrigin.Y != b.TextOrigin.Y || a.HeaderHeightPx != b.HeaderHeightPx ||
           a.FooterHeightPx != b.FooterHeightPx;
  return a.PageRect.Left != b.PageRect.Left || a.PageRect.Right != b.PageRect.Right || a.Scroll.X != b.Scroll.X ||
         a.TextOrigin.X != b.TextOrigin.X || !(a.Common == b.Common) || !(a.CaretFormat == b.CaretFormat) ||
         a.Tabs != b.Tabs || a.TabsMixed != b.TabsMixed || a.DefaultTab != b.DefaultTab ||
         a.ColumnIndex != b.ColumnIndex || !SameColumns(a.Columns, b.Columns) ||
         a.Columns.LineBetween != b.Columns.LineBetween;
}

// Twips in one unit: 1440 for an inch, about 566.9 for a centimetre and, as the default, about
// 56.7 for a millimetre.
double UnitTwips(int32_t unit) {
  switch (unit) {
    case ruCm: return 1440.0 / 2.54;
    case ruInch: return 1440.0;
    case ruPoint: return 20.0;
    case ruPica: return 240.0;
    default: return 144.0 / 2.54;
  }
}

// Picks the number spacing first, then the ticks. With a step of 100, a 1440-twip unit, 96 dpi and
// zoom 10, numbers would stand 9.6 pixels apart; that is under 16, so the step doubles to 200 and
// they stand 19.2 apart.
TRulerScale RulerScaleFor(int32_t unit, int32_t zoom, int32_t dpi) {
  const TScaleRow& row = RowOf(unit);
  const double hundredth = UnitTwips(unit) / 100.0;
  TRulerScale scale;
  scale.MajorStep = row.MajorStep;
  // Doubling stops at the longest step a page could need.
  while (PxOf(scale.MajorStep * hundredth, zoom, dpi) < row.MinMajorPx && scale.MajorStep < (1 << 24))
    scale.MajorStep *= 2;
  scale.MajorPx = PxOf(scale.MajorStep * hundredth, zoom, dpi);
  int32_t sub = row.Subdivisions;
  for (;;) {
    // Ticks divide the row's own step, not the doubled one, and Paint places them by the same
    // rule; the two have to change together.
    scale.MinorPx = PxOf(row.MajorStep * hundredth / sub, zoom, dpi);
    if (sub < 2 || scale.MinorPx >= row.MinMinorPx) break;
    // Coarser divisions that still suit the unit: 8 goes to 4, 2, 1; 6 to 2, 1; 10 to 5, 2, 1. A
    // step 28.8 pixels long in 8 parts gives 3.6 pixels, under the minimum of 6, so it drops to 4
    // parts of 7.2.
    sub = (sub == 4 || sub == 6) ? 2 : sub == 8 ? 4 : sub / 2;
  }
  scale.Subdivisions = sub;
  // A single part means there is no room for ticks; Paint skips them when Subdivisions is below 2.
  if (sub < 2) scale.MinorPx = 0;
  return scale;
}

// Rounds to half a tick of the row's full subdivision, so the grid does not depend on the zoom. A
// 1440-twip unit in 8 parts has a grid of 90 twips, and 700 becomes 720. `stay` is a value that
// may lie off the grid, usually where the drag began: with a stay of 695 the same 700 returns 695,
// as that is nearer. Pass kMixed when there is no such value.
int32_t SnapToScale(int32_t raw, int32_t stay, int32_t unit) {
  const TScaleRow& row = RowOf(unit);
  const double step = row.MajorStep * UnitTwips(unit) / 100.0 / row.Subdivisions * 0.5;
  const auto snapped = RoundHalfAwayToInt32(RoundHalfAway(raw / step) * step);
  // Widened to 64 bits so that the differences cannot overflow; on a tie the grid wins.
  if (stay != kMixed && std::abs(static_cast<int64_t>(stay) - raw) < std::abs(static_cast<int64_t>(snapped) - raw))
    return stay;
  return snapped;
}

TRulerColors RulerColorsOf(const TColorScheme& scheme) {
  TRulerColors c;
  c.Background = scheme.GetColor(6);
  c.Margin = scheme.GetColor(7);
  c.Text = scheme.GetColor(8);
  c.Ticks = scheme.GetColor(9);
  c.Tab = scheme.GetColor(10);
  c.MovedTab = scheme.GetColor(11);
  c.NewTab = scheme.GetColor(12);
  return c;
}

// Distances only: callers add the left or top edge they measure from.
int32_t TRuler::Px(int32_t twips) const { return ScaledTwipsToPixels(twips, state_.Dpi, state_.Zoom); }

// The inverse of Px, up to rounding: 96 pixels at 96 dpi and zoom 100 give 1440 twips. The divisor
// is kept at 1 or more so an unset resolution or zoom cannot divide by zero, and the product is
// 64-bit because 15000 pixels times 144000 already exceeds 32 bits.
int32_t TRuler::Twips(int32_t pixels) const {
  const int64_t d = int64_t{std::max(1, state_.Dpi)} * std::max(1, state_.Zoom);
  return static_cast<int32_t>(DivRoundHalfUp(int64_t{pixels} * 144000, d));
}

// Returns whether the ruler has to be painted again. During a drag the snapshot is not taken over,
// since state_ then holds margins or columns that the document does not have yet.
bool TRuler::Update(const TRulerState& fresh) {
  if (mode_ != 0) {
    // The drag keeps its own state; only the view's scrolling follows.
    const bool moved = !(state_.Scroll == fresh.Scroll);
    state_.Scroll = fresh.Scroll;
    return moved;
  }
  // A cleared painted_ forces the snapshot in even if it looks equal; MouseUp and CancelMode rely
  // on this to get rid of values left by a drag.
  if (painted_ && !RulerStatesDiffer(state_, fresh, vertical_)) return false;
  state_ = fresh;
  painted_ = true;
  return true;
}

// Works from state_, so while a margin or column is dragged each call gives the moved layout. The
// text rectangle is set from the full margins before those are trimmed; the order matters, as
// trimming first would push the text edges outwards.
TRulerGeometry TRuler::Geometry() const {
  TRulerGeometry g;
  const TPageParams& page = state_.Page;
  if (!vertical_) {
    const int32_t left = state_.PageRect.Left + state_.TextOrigin.X - state_.Scroll.X;
    const int32_t top = ScaleToScreenDpi(5);
    g.Box = {left, top, left + Px(page.PageWidth), top + ScaleToScreenDpi(13)};
    g.LeftMargin = {g.Box.Left, g.Box.Top, g.Box.Left + Px(page.LeftMargin), g.Box.Bottom};
    g.RightMargin = {g.Box.Right - Px(page.RightMargin), g.Box.Top, g.Box.Right, g.Box.Bottom};
    g.Text = {g.LeftMargin.Right, g.Box.Top, g.RightMargin.Left, g.Box.Bottom};
    // Takes three pixels off the margin next to the text. That strip is what HitTest reports as
    // the draggable margin line; without it there would be nothing to grab between margin and
    // text.
    if (g.LeftMargin.Right > g.LeftMargin.Left) g.LeftMargin.Right = std::max(g.LeftMargin.Left, g.LeftMargin.Right - 3);
    if (g.RightMargin.Right > g.RightMargin.Left) g.RightMargin.Left = std::min(g.RightMargin.Right, g.RightMargin.Left + 3);
    g.ColumnArea = {g.Text.Left, 0, g.Text.Right, Size.Height};
    // Reaches to the page's right edge, so a tab dragged past the text into the right margin is
    // not counted as pulled off the ruler.
    g.TabArea = {g.Text.Left, 0, g.RightMargin.Right, Size.Height};
    g.ColWidth = page.TextWidth;
    if (state_.ColumnIndex >= 0) {
      TColumnInfo info;
      GetColumnGeometry(state_.Columns, page, state_.ColumnIndex, info);
      g.ColLeft = Px(info.Start);
      // Measured from the text's right edge back to the column's right edge, which is how the
      // right indent marker uses it.
      g.ColRight = Px(page.TextWidth - info.Start - info.Width);
      g.ColWidth = info.Width;
    }
    return g;
  }
  const int32_t top = state_.PageRect.Top + state_.TextOrigin.Y - state_.Scroll.Y;
  const int32_t left = ScaleToScreenDpi(5);
  g.Box = {left, top, left + ScaleToScreenDpi(14), top + Px(page.PageHeight)};
  int32_t topEnd = g.Box.Top + Px(page.TopMargin);
  int32_t bottomStart = g.Box.Top + Px(page.PageHeight - page.BottomMargin);
  // The header's text area runs from the header distance to the lower of the header's end and the
  // top margin. With a distance of 48 pixels, a header of 60 and a top margin of 96, it ends at
  // 108.
  if (state_.Band == TRulerBand::Header) {
    topEnd = g.Box.Top + Px(page.HeaderDistance);
    bottomStart = g.Box.Top + std::max(Px(page.HeaderDistance) + state_.HeaderHeightPx, Px(page.TopMargin));
  } else if (state_.Band == TRulerBand::Footer) {
    // The mirror case: the area starts at the higher of the footer's top and the bottom margin's
    // edge, and ends at the footer distance.
    topEnd = g.Box.Top + std::min(Px(page.PageHeight - page.FooterDistance) - state_.FooterHeightPx,
                                  Px(page.PageHeight - page.BottomMargin));
    bottomStart = g.Box.Top + Px(page.PageHeight - page.FooterDistance);
  }
  // The limits here and below keep the rectangles from turning inside out when margins or bands
  // overlap; the text area then shrinks to nothing.
  g.TopMargin = {g.Box.Left, g.Box.Top, g.Box.Right, std::max(g.Box.Top, topEnd)};
  g.BottomMargin = {g.Box.Left, std::min(bottomStart, g.Box.Bottom), g.Box.Right, g.Box.Bottom};
  g.Text = {g.Box.Left, g.TopMargin.Bottom, g.Box.Right, std::max(g.TopMargin.Bottom, g.BottomMargin.Top)};
  if (g.TopMargin.Bottom > g.TopMargin.Top) g.TopMargin.Bottom = std::max(g.TopMargin.Top, g.TopMargin.Bottom - 3);
  if (g.BottomMargin.Bottom > g.BottomMargin.Top)
    g.BottomMargin.Top = std::min(g.BottomMargin.Bottom, g.BottomMargin.Top + 3);
  return g;
}

// Gives 0 for a column count below 2 or above kMaxColumns, so the loops over gaps never ask for a
// column beyond the count.
int32_t TRuler::GapCount() const {
  const int32_t n = state_.Columns.ColumnCount;
  return n >= 2 && n <= kMaxColumns ? n - 1 : 0;
}

// From the end of column i to the start of column i + 1, so i must be below GapCount().
TRect TRuler::GapRect(int32_t i, const TRulerGeometry& g) const {
  TColumnInfo a, b;
  GetColumnGeometry(state_.Columns, state_.Page, i, a);
  GetColumnGeometry(state_.Columns, state_.Page, i + 1, b);
  return {g.Text.Left + Px(a.Start + a.Width), g.Box.Top, g.Text.Left + Px(b.Start), g.Box.Bottom};
}

// Falls back to the caret paragraph's format when the selection disagrees. The left markers need
// both the first line and the left indent to be common, because the first line's place is their
// sum; the right marker depends on its own value alone.
const TParFormat& TRuler::IndentFormat(int marker) const {
  const TParFormat& c = state_.Common;
  const bool mixed = marker == 3 ? c[psRightIndent] == kMixed : (c[psFirstIndent] == kMixed || c[psLeftIndent] == kMixed);
  return mixed ? state_.CaretFormat : c;
}

// While an indent is dragged every marker is placed from workFormat_. The first line indent is
// relative to the left one: left 720 and first line -360 put its marker 360 twips into the column.
// Markers 1 and 2 share one place.
int32_t TRuler::IndentMarkerX(int marker, const TRulerGeometry& g) const {
  const TParFormat& f = (mode_ == 2) ? workFormat_ : IndentFormat(marker);
  switch (marker) {
    case 0: return g.Text.Left + g.ColLeft + Px(f[psLeftIndent] + f[psFirstIndent]);
    case 3: return g.Text.Right - g.ColRight - Px(f[psRightIndent]);
    default: return g.Text.Left + g.ColLeft + Px(f[psLeftIndent]);
  }
}

void TRuler::Paint(TCanvas& canvas, const TRulerColors& colors) {
  const TRulerGeometry g = Geometry();
  const TRulerScale scale = Scale();
  const TScaleRow& row = RowOf(state_.Unit);
  TCanvasStateGuard keep(canvas);
  canvas.FillRect({0, 0, Size.Width, Size.Height}, colors.Background);
  if (!vertical_) {
    const int32_t cell = ScaleToScreenDpi(kTabSelectorSide);
    const int32_t l = ScaleToScreenDpi(3), t = ScaleToScreenDpi(7) / 2, side = ScaleToScreenDpi(17);
    canvas.FrameRect({l, t, l + side, t + side}, colors.Margin);
    canvas.FillRect({l + 1, t + 1, l + side - 1, t + 2}, colors.Text);
    canvas.FillRect({l + 1, t + 1, l + 2, t + side - 1}, colors.Text);
    const TTabShape& s = kTabShapes[std::min<uint8_t>(NewTabKind(), 4)];
    DrawTab(canvas, NewTabKind(), (cell - s.W) / 2, (cell - s.H) / 2, colors.Tab);
    // From here on nothing is drawn over the tab selector's cell, even when the page is scrolled
    // beneath it. The selector itself is therefore drawn before this.
    canvas.IntersectClipRect({cell, 0, Size.Width, Size.Height});
    canvas.FillRect(g.LeftMargin, colors.Margin);
    canvas.FillRect(g.RightMargin, colors.Margin);
  } else {
    canvas.FillRect(g.TopMargin, colors.Margin);
    canvas.FillRect(g.BottomMargin, colors.Margin);
  }
  canvas.FillRect(g.Text, colors.Text);

  // Labels and ticks from the zero point both ways, within the page.
  TFontDesc font;
  font.Family = "Arial";
  // Seven points turned into pixels, so 9 at 96 dpi.
  font.Size = MulDiv(7, state_.Dpi, 72);
  canvas.SelectFont(font);
  canvas.SetTextColor(colors.Ticks);
  canvas.SetBackMode(TBackMode::Transparent);
  const double hundredth = UnitTwips(state_.Unit) / 100.0;
  int32_t zero, lowLimit, highLimit;
  if (!vertical_) {
    // Horizontal numbers count from the left edge of the current column, not of the page.
    zero = g.Text.Left + g.ColLeft;
    lowLimit = g.Box.Left;
    highLimit = g.Box.Right;
  } else {
    const TPageParams& p = state_.Page;
    int32_t zeroTwips = p.TopMargin;
    if (state_.Band == TRulerBand::Header) zeroTwips = p.HeaderDistance;
    // The footer's zero is its upper edge, which is the higher of the bottom margin line and the
    // top of the footer's content, as in Geometry.
    if (state_.Band == TRulerBand::Footer)
      zeroTwips = p.PageHeight - std::max(p.BottomMargin, Twips(state_.FooterHeightPx) + p.FooterDistance);
    zero = g.Box.Top + Px(zeroTwips);
    lowLimit = g.Box.Top;
    highLimit = g.Box.Bottom;
  }
  // Each place is worked out from the zero point and rounded once. Adding a rounded step over and
  // over would let the error grow along the page.
  const auto at = [&](double hundredths) {
    return RoundHalfAwayToInt32(PxOf(hundredths * hundredth, state_.Zoom, state_.Dpi));
  };
  const int32_t across = vertical_ ? (g.Box.Left + g.Box.Right) / 2 : (g.Box.Top + g.Box.Bottom) / 2;
  for (int dir : {1, -1}) {
    // Starts at 1, so the zero point carries no number, and the numbers rise in both directions.
    for (int k = 1;; ++k) {
      const int32_t pos = zero + dir * at(double(k) * scale.MajorStep);
      if (pos < lowLimit || pos >= highLimit) break;
      // From hundredths back to whole units: a step of 3600 labels the second place 72.
      const std::string label = std::to_string(int64_t{k} * scale.MajorStep / 100);
      const std::u32string text(label.begin(), label.end());
      const TSize extent = canvas.TextExtent(text);
      if (!vertical_) {
        canvas.TextOut({pos - extent.Width / 2, across - extent.Height / 2}, text);
      } else {
        // Turned a quarter left: drawn flat where it goes, read back, put back turned.
        const TRect flat{across - extent.Width / 2, pos - extent.Height / 2, across - extent.Width / 2 + extent.Width,
                         pos - extent.Height / 2 + extent.Height};
        const TBitmap under = canvas.ReadPixels(flat);
        // A colour other than the tick colour marks the background, so the pixels that belong to
        // the text can be told apart when read back.
        canvas.FillRect(flat, 0x000001);
        canvas.TextOut({flat.Left, flat.Top}, text);
        const TBitmap drawn = canvas.ReadPixels(flat);
        // Puts back what the flat text covered before the turned text goes on; doing this later
        // would wipe part of the turned label.
        canvas.DrawBitmap(flat, under, {0, 0, under.Width(), under.Height()});
        // A pixel at column x and row y of the flat text lands at cx + y, cy - x, so the label
        // reads from bottom to top and stays centred on its place.
        const int32_t cx = across - extent.Height / 2, cy = pos + extent.Width / 2;
        for (int32_t y = 0; y < drawn.Height(); ++y)
          for (int32_t x = 0; x < drawn.Width(); ++x)
            if (drawn.GetPixel(x, y) != 0x000001) canvas.SetPixel({cx + y, cy - x}, drawn.GetPixel(x, y));
      }
    }
  }
  if (scale.Subdivisions >= 2) {
    for (int dir : {1, -1}) {
      for (int k = 1;; ++k) {
        // These are the places of the row's major steps, which are left free of ticks.
        if (k % scale.Subdivisions == 0) continue;
        const int32_t pos = zero + dir * at(double(k) * row.MajorStep / scale.Subdivisions);
        if (pos < lowLimit || pos >= highLimit) break;
        // With 4 parts the ticks at 2, 6, 10 and so on are long. An odd number of parts has no
        // middle, so all its ticks stay short.
        const bool middle = row.LongMiddle && scale.Subdivisions % 2 == 0 && k % scale.Subdivisions == scale.Subdivisions / 2;
        const int32_t len = middle ? 5 : 2;
        if (!vertical_)
          canvas.FillRect({pos, across - len / 2, pos + 1, across - len / 2 + len}, colors.Ticks);
        else
          canvas.FillRect({across - len / 2, pos, across - len / 2 + len, pos + 1}, colors.Ticks);
      }
    }
  }
  // Columns, indents and tabs belong to the horizontal ruler alone.
  if (vertical_) return;

  // Column gaps.
  const TSectionParams& cols = state_.Columns;
  {
    for (int32_t i = 0; i < GapCount(); ++i) {
      const TRect gap = GapRect(i, g);
      canvas.FillRect(gap, colors.Margin);
      // The edges are limited to the gap itself, so a gap under two pixels wide does not spill
      // into the columns.
      canvas.FillRect({gap.Left, gap.Top, std::min(gap.Right, gap.Left + 2), gap.Bottom}, colors.Background);
      canvas.FillRect({std::max(gap.Left, gap.Right - 2), gap.Top, gap.Right, gap.Bottom}, colors.Background);
      // The dotted grip appears only for columns of unequal width, the same condition under which
      // HitTest offers area 19 for resizing.
      if (!cols.EqualWidth && gap.Width() > 7) {
        const int32_t gx = (gap.Left + gap.Right) / 2 - 3, gy = (gap.Top + gap.Bottom) / 2 - 3;
        for (int32_t y = 0; y < 7; y += 2)
          for (int32_t x = 0; x < 7; x += 2) canvas.SetPixel({gx + x, gy + y}, colors.Text);
      }
    }
  }
  // Indent markers: the drag's starting place grey, its moving place plain.
  const TParFormat& c = state_.Common;
  const bool firstMixed = c[psFirstIndent] == kMixed || c[psLeftIndent] == kMixed;
  const bool rightMixed = c[psRightIndent] == kMixed;
  const int32_t bottom = g.Box.Bottom;
  // Called with false it draws the markers where the document has them, with true where the drag
  // has brought them. For the first, mode_ is set to 0 for a moment because IndentMarkerX would
  // otherwise read workFormat_; it is restored before the grey tests, which need the real mode.
  const auto markers = [&](bool dragging) {
    const int32_t mode = mode_;
    if (!dragging) mode_ = 0;
    const int32_t x0 = IndentMarkerX(0, g), x1 = IndentMarkerX(1, g), x3 = IndentMarkerX(3, g);
    mode_ = mode;
    const bool greyLeft = !dragging && (firstMixed || mode_ == 2);
    const bool greyRight = !dragging && (rightMixed || mode_ == 2);
    // The drawings are 9 pixels wide with their point in column 4, hence the shift of 4. Those of
    // 8 rows end at the box's lower edge, and the extra left box hangs below it.
    DrawMarker(canvas, kFirstLineBox, x0 - 4, ScaleToScreenDpi(2), greyLeft);
    DrawMarker(canvas, kLeftRightBox, x1 - 4, bottom - 8, greyLeft);
    DrawMarker(canvas, kAdvancedLeftBox, x1 - 4, bottom, greyLeft);
    DrawMarker(canvas, kLeftRightBox, x3 - 4, bottom - 8, greyRight);
  };
  markers(false);
  if (mode_ == 2) markers(true);
  // Tab stops; none when the paragraphs' tables differ.
  if (!state_.TabsMixed) {
    for (int32_t i = 0; i < static_cast<int32_t>(state_.Tabs.size()); ++i) {
      const TTabStop stop = state_.Tabs[static_cast<size_t>(i)];
      const uint8_t kind = std::min<uint8_t>(TabStopKind(stop), 4);
      const TTabShape& s = kTabShapes[kind];
      // The table in state_ is unchanged during a drag, so the old place is shown in the moved
      // colour and the new one is drawn on top, unless the tab has been pulled off.
      const bool dragged = mode_ == 3 && i == tabIndex_;
      DrawTab(canvas, kind, g.Text.Left + g.ColLeft + Px(TabStopPosition(stop)) - s.Hot, bottom - s.H,
              dragged ? colors.MovedTab : colors.Tab);
      if (dragged && !tabRemoved_)
        DrawTab(canvas, kind, g.Text.Left + g.ColLeft + Px(tabCurrent_) - s.Hot, bottom - s.H, colors.Tab);
    }
    // Default stops after the last one, as ticks under the box.
    int32_t last = 0;
    for (TTabStop stop : state_.Tabs) last = std::max(last, TabStopPosition(stop));
    if (state_.DefaultTab > 0)
      for (int32_t pos = (last / state_.DefaultTab + 1) * state_.DefaultTab; pos < g.ColWidth; pos += state_.DefaultTab) {
        const int32_t x = g.Text.Left + g.ColLeft + Px(pos);
        canvas.FillRect({x, bottom, x + 1, bottom + 2}, colors.Margin);
      }
  }
  if (preview_) {
    const TTabShape& s = kTabShapes[std::min<uint8_t>(NewTabKind(), 4)];
    DrawTab(canvas, NewTabKind(), g.Text.Left + g.ColLeft + Px(previewPos_) - s.Hot, bottom - s.H, colors.NewTab);
  }
}

// Tests from the broad areas to the small ones. A column gap replaces the margin or text area
// found before it, and the indent markers and then the tabs return at once, so the small things
// win where they overlap. The area numbers are shared with MouseDown, DoubleClick and Hint, and
// have to be changed in all of them together.
TRulerHit TRuler::HitTest(TPoint p) const {
  TRulerHit hit;
  const TRulerGeometry g = Geometry();
  if (vertical_) {
    if (Inside(g.TopMargin, p)) hit.Area = 13;
    else if (Inside(g.BottomMargin, p)) hit.Area = 15;
    else if (Inside(g.Text, p)) hit.Area = 4;
    else if (p.Y >= g.Text.Top - 3 && p.Y < g.Text.Top) hit.Area = 14, hit.Offset = p.Y - g.Text.Top;
    else if (p.Y >= g.Text.Bottom && p.Y < g.Text.Bottom + 3) hit.Area = 16, hit.Offset = p.Y - g.Text.Bottom;
    return hit;
  }
  const int32_t cell = ScaleToScreenDpi(kTabSelectorSide);
  if (p.X < cell && p.Y < cell) {
    hit.Area = 1;
    return hit;
  }
  if (Inside(g.LeftMargin, p)) hit.Area = 2;
  else if (Inside(g.RightMargin, p)) hit.Area = 6;
  else if (p.X >= g.Text.Left && p.X < g.Text.Right) hit.Area = Inside(g.Text, p) ? 4 : 12;
  else if (p.X >= g.Text.Left - 3 && p.X < g.Text.Left) hit.Area = 3, hit.Offset = p.X - g.Text.Left;
  else if (p.X >= g.Text.Right && p.X < g.Text.Right + 3) hit.Area = 5, hit.Offset = p.X - g.Text.Right;
  const TSectionParams& cols = state_.Columns;
  {
    for (int32_t i = 0; i < GapCount(); ++i) {
      TRect gap = GapRect(i, g);
      // Widened by two pixels so that the gap's edges can be caught from just outside it. The
      // strips for 18 and 20 are exactly these added pixels, and the offsets are taken from the
      // gap's real edges.
      gap.Left -= 2;
      gap.Right += 2;
      if (!Inside(gap, p)) continue;
      hit.Column = i;
      const int32_t centre = (gap.Left + gap.Right) / 2;
      if (p.X < gap.Left + 2) hit.Area = 18, hit.Offset = p.X - gap.Left - 2;
      else if (p.X >= gap.Right - 2) hit.Area = 20, hit.Offset = p.X - gap.Right + 2;
      else if (!cols.EqualWidth && std::abs(p.X - centre) <= 4 && p.Y >= gap.Top + 2 && p.Y < gap.Bottom - 2)
        hit.Area = 19, hit.Offset = p.X - centre;
      else hit.Area = 17;
      break;
    }
  }
  const int32_t bottom = g.Box.Bottom, first = ScaleToScreenDpi(2);
  // Nine pixels across with x in the middle, the width of the drawn markers.
  const auto within = [&](int32_t x, int32_t top, int32_t height) {
    return p.X >= x - 4 && p.X < x + 5 && p.Y >= top && p.Y < top + height;
  };
  const int32_t x0 = IndentMarkerX(0, g), x1 = IndentMarkerX(1, g), x3 = IndentMarkerX(3, g);
  // The last two values are column and tab: -1 and kMixed stand for none. The first line marker is
  // tried first, so it wins over the others where they meet.
  if (within(x0, first, 6)) return {7, p.X - x0, -1, kMixed};
  if (within(x1, bottom - 6, 6)) return {8, p.X - x1, -1, kMixed};
  if (within(x1, bottom, 6)) return {9, p.X - x1, -1, kMixed};
  if (within(x3, bottom - 6, 6)) return {10, p.X - x3, -1, kMixed};
  if (!state_.TabsMixed)
    for (int32_t i = 0; i < static_cast<int32_t>(state_.Tabs.size()); ++i) {
      const TTabStop stop = state_.Tabs[static_cast<size_t>(i)];
      const TTabShape& s = kTabShapes[std::min<uint8_t>(TabStopKind(stop), 4)];
      const int32_t x = g.Text.Left + g.ColLeft + Px(TabStopPosition(stop)) - s.Hot;
      if (p.X >= x && p.X < x + s.W && p.Y >= bottom - s.H && p.Y < bottom) return {11, p.X - x, -1, i};
    }
  return hit;
}

// Without a FormatTwips callback the guide shows the bare number of twips.
void TRuler::ShowGuide(int32_t position, int32_t value) {
  guideShown_ = true;
  guidePos_ = position;
  guideText_ = FormatTwips ? FormatTwips(value) : std::to_string(value);
}

// Builds a new table and hands it to ApplyTabs, leaving state_ alone; the tab shows up once a
// later Update brings it. When the paragraphs' tables differ it starts from an empty table, so the
// new stop is the only one passed on.
void TRuler::AddTabAt(TPoint p, const TRulerGeometry& g) {
  if (!state_.TabsMixed && state_.Tabs.size() >= static_cast<size_t>(TTabTable::kMaxStops)) {
    if (Warn)
      Warn("The Number of Tab Positions in a Tab Table cannot exceed " + std::to_string(TTabTable::kMaxStops) + ".");
    return;
  }
  TTabTable table;
  if (!state_.TabsMixed) table.Stops = state_.Tabs;
  const int32_t pos = SnapToScale(Twips(p.X - g.Text.Left - g.ColLeft), kMixed, state_.Unit);
  // A stop has to lie after the column's left edge, no further than its width, and not on an
  // existing stop.
  if (pos <= 0 || pos > g.ColWidth || table.HasTabAt(pos)) return;
  table.AddTab(PackTabStop(pos, NewTabKind(), tlNone));
  table.Sort();
  if (ApplyTabs) ApplyTabs(table);
}

// Starts at most one drag and records its starting values. Mode 1 moves a margin, 2 an indent, 3 a
// tab, 4 the edge of a column gap and 5 the border between two column widths; 0 means no drag.
void TRuler::MouseDown(TPoint p) {
  const TRulerGeometry g = Geometry();
  preview_ = false;
  const TRulerHit hit = HitTest(p);
  grab_ = hit.Offset;
  marginGrab_ = 0;
  guideText_.clear();
  const TPageParams& page = state_.Page;
  switch (hit.Area) {
    case 1:
      NewTabKind() = static_cast<uint8_t>((NewTabKind() + 1) % 5);
      if (TabKindChanged) TabKindChanged();
      return;
    case 3: case 5: case 14: case 16: {
      mode_ = 1;
      // 0 left, 1 right, 2 top, 3 bottom. MouseMove and MouseUp index their field arrays in this
      // same order.
      marginKind_ = hit.Area == 3 ? 0 : hit.Area == 5 ? 1 : hit.Area == 14 ? 2 : 3;
      const int32_t values[] = {page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin};
      const int32_t grabs[] = {g.Text.Left - g.Box.Left, g.Box.Right - g.Text.Right, g.Text.Top - g.Box.Top,
                               g.Box.Bottom - g.Text.Bottom};
      marginStart_ = marginCurrent_ = values[marginKind_];
      // The drawn distance from the page edge at the press. MouseMove adds only the movement since
      // then to the margin, which also holds in a header or footer, where the line is not at the
      // page margin's own place.
      marginGrab_ = grabs[marginKind_];
      const int32_t at = marginKind_ == 0 ? g.Text.Left : marginKind_ == 1 ? g.Text.Right
                         : marginKind_ == 2 ? g.Text.Top : g.Text.Bottom;
      ShowGuide(at, marginStart_);
      return;
    }
    case 4:
      if (!vertical_) AddTabAt(p, g);
      return;
    case 7: case 8: case 9: case 10:
      mode_ = 2;
      // 0 is the first line, 1 the left indent alone, 2 the left indent together with the first
      // line, and 3 the right indent.
      marker_ = hit.Area - 7;
      startFormat_ = IndentFormat(marker_);
      workFormat_ = startFormat_;
      ShowGuide(IndentMarkerX(marker_, g), 0);
      return;
    case 11:
      mode_ = 3;
      tabIndex_ = hit.Tab;
      tabStart_ = tabCurrent_ = TabStopPosition(state_.Tabs[static_cast<size_t>(hit.Tab)]);
      tabRemoved_ = false;
      ShowGuide(g.Text.Left + g.ColLeft + Px(tabStart_), tabStart_);
      return;
    case 18: case 19: case 20: {
      mode_ = hit.Area == 19 ? 5 : 4;
      columnRight_ = hit.Area == 20;
      column_ = hit.Column;
      TColumnInfo a, b;
      GetColumnGeometry(state_.Columns, page, column_, a);
      GetColumnGeometry(state_.Columns, page, column_ + 1, b);
      colWidth_ = newWidth_ = a.Width;
      // Each pair keeps the value at the press and the current one; MouseUp compares them to tell
      // whether anything changed.
      colSpacing_ = curSpacing_ = b.Start - a.Start - a.Width;
      nextWidth_ = newNext_ = b.Width;
      ShowGuide(g.Text.Left + Px(mode_ == 5 ? a.Start + a.Width + colSpacing_ / 2 : columnRight_ ? b.Start : a.Start + a.Width),
                colSpacing_);
      return;
    }
    default: return;
  }
}

// Does nothing outside a drag. Margins and columns are changed in state_ itself so that Geometry
// shows them at once, while indents go to workFormat_ and tabs to tabCurrent_.
void TRuler::MouseMove(TPoint point) {
  if (mode_ == 0) return;
  const TRulerGeometry g = Geometry();
  // Keeps a margin line from jumping to the pointer: caught at an offset of -2, a pointer at 98
  // puts the line at 100.
  const int32_t pos = (vertical_ ? point.Y : point.X) - grab_;
  TPageParams& page = state_.Page;
  switch (mode_) {
    case 1: {
      // Distance from the page's edge to the dragged line; a pointer beyond the edge gives a
      // negative one, and the margin becomes 0.
      const int32_t b = marginKind_ == 0 ? pos - g.Box.Left : marginKind_ == 1 ? g.Box.Right - pos
                        : marginKind_ == 2 ? pos - g.Box.Top : g.Box.Bottom - pos;
      int32_t value = 0;
      if (b >= 0)
        value = marginGrab_ != 0 ? SnapToScale(marginStart_ + Twips(b - marginGrab_), marginStart_, state_.Unit)
                                 : SnapToScale(Twips(b), marginStart_, state_.Unit);
      // A margin may take up to 40 percent of the page in its direction, 4896 twips of a page
      // 12240 wide.
      const int32_t limit = static_cast<int32_t>(int64_t{marginKind_ < 2 ? page.PageWidth : page.PageHeight} * 40 / 100);
      value = std::clamp(value, 0, limit);
      int32_t* field[] = {&page.LeftMargin, &page.RightMargin, &page.TopMargin, &page.BottomMargin};
      *field[marginKind_] = value;
      marginCurrent_ = value;
      // The text width and the columns must follow the margin before Geometry is called again, or
      // the guide would be placed from old values.
      page.TextWidth = page.PageWidth - page.LeftMargin - page.RightMargin;
      FitColumnWidthsToText(state_.Columns, page);
      const TRulerGeometry after = Geometry();
      const int32_t at = marginKind_ == 0 ? after.Text.Left : marginKind_ == 1 ? after.Text.Right
                         : marginKind_ == 2 ? after.Text.Top : after.Text.Bottom;
      ShowGuide(at, value);
      break;
    }
    case 2: {
      const int32_t t = Twips(pos - g.Text.Left - g.ColLeft);
      const int32_t sl = startFormat_[psLeftIndent], sf = startFormat_[psFirstIndent], sr = startFormat_[psRightIndent];
      if (marker_ == 0) {
        // Snaps the marker's place in the column, then makes it relative to the left indent again.
        // The two limits below hold that place between the left margin's depth and the column's
        // width.
        int32_t v = SnapToScale(t, sl + sf, state_.Unit) - sl;
        if (sl + v > g.ColWidth) v = g.ColWidth - sl;
        else if (sl + v < -page.LeftMargin) v = -(sl + page.LeftMargin);
        workFormat_[psFirstIndent] = v;
        ShowGuide(g.Text.Left + g.ColLeft + Px(sl + v), v);
      } else if (marker_ <= 2) {
        const int32_t v = std::clamp(SnapToScale(t, sl, state_.Unit), -page.LeftMargin, g.ColWidth);
        // The left marker alone keeps the first line where it stands.
        if (marker_ == 1)
          workFormat_[psFirstIndent] = workFormat_[psLeftIndent] + workFormat_[psFirstIndent] - v;
        workFormat_[psLeftIndent] = v;
        ShowGuide(g.Text.Left + g.ColLeft + Px(v), v);
      } else {
        // The right indent grows towards the left, so it is measured from the column's right edge.
        const int32_t v = std::clamp(SnapToScale(g.ColWidth - t, sr, state_.Unit), -page.RightMargin, g.ColWidth);
        workFormat_[psRightIndent] = v;
        ShowGuide(g.Text.Right - g.ColRight - Px(v), v);
      }
      break;
    }
    case 3: {
      const TPoint p{vertical_ ? point.X : pos, vertical_ ? pos : point.Y};
      const int32_t at = SnapToScale(Twips(pos - g.Text.Left - g.ColLeft), tabStart_, state_.Unit);
      // TabArea spans the ruler's full height; leaving it, or going to the column's start or
      // before, marks the tab for removal. Coming back before the release clears the mark.
      if (Inside(g.TabArea, p) && at > 0) {
        TTabTable table;
        table.Stops = state_.Tabs;
        const int there = table.IndexOfPosition(at);
        // A place held by another stop is refused, and the tab stays at its last free place.
        if (there == -1 || there == tabIndex_) tabCurrent_ = at;
        tabRemoved_ = false;
        ShowGuide(g.Text.Left + g.ColLeft + Px(tabCurrent_), tabCurrent_);
      } else {
        tabRemoved_ = true;
        HideGuide();
      }
      break;
    }
    case 4: {
      TColumnInfo a;
      GetColumnGeometry(state_.Columns, page, column_, a);
      const int32_t t = Twips(pos - g.Text.Left);
      int32_t s;
      if (state_.Columns.EqualWidth) {
        const TRulerScale sc = Scale();
        // Half a tick of the scale now on show, so unlike SnapToScale it follows the zoom. It is
        // kept at 1 or more because the search below divides by it.
        const int32_t step = std::max<int32_t>(
            1, static_cast<int32_t>(sc.MajorStep * UnitTwips(state_.Unit) / 100.0) / (sc.Subdivisions * 2));
        // Equal columns: the spacing whose dragged edge lands nearest the pointer.
        const int32_t n = std::max<int32_t>(1, state_.Columns.ColumnCount);
        s = curSpacing_;
        int64_t best = -1;
        // Tries every spacing from the full text width down to 0. With two columns on 9360 twips,
        // a spacing of 720 makes each 4320 wide, with the gap's edges at 4320 and 5040.
        for (int32_t k = page.TextWidth / step; k >= 0; --k) {
          const int32_t sp = k * step;
          const int32_t width = (page.TextWidth - sp * (n - 1)) / n;
          const int32_t edge = column_ * (width + sp) + (columnRight_ ? width + sp : width);
          const int64_t d = std::abs(int64_t{edge} - t);
          // On equal distance the current spacing wins, so the gap does not flip between two
          // equally good values.
          if (best < 0 || d < best || (d == best && sp == curSpacing_)) best = d, s = sp;
        }
      } else if (!columnRight_) {
        // The next column's start stays fixed here: what the gap gains this column loses. The gap
        // is held to four fifths of the two together before snapping, 3456 of 3600 + 720.
        const int32_t nextStart = a.Start + colWidth_ + colSpacing_;
        s = std::clamp(nextStart - t, 0, (colWidth_ + colSpacing_) * 4 / 5);
        s = SnapToScale(s, colSpacing_, state_.Unit);
        if (s != curSpacing_) {
          state_.Columns.Columns[column_].Width = colWidth_ + colSpacing_ - s;
          state_.Columns.Columns[column_].Spacing = s;
        }
      } else {
        // The other edge works the same way against the next column, whose right end stays in
        // place.
        s = std::clamp(t - a.Start - colWidth_, 0, (colSpacing_ + nextWidth_) * 4 / 5);
        s = SnapToScale(s, colSpacing_, state_.Unit);
        if (s != curSpacing_) {
          state_.Columns.Columns[column_].Spacing = s;
          state_.Columns.Columns[column_ + 1].Width = colSpacing_ + nextWidth_ - s;
        }
      }
      if (s != curSpacing_) {
        curSpacing_ = s;
        // Equal columns have their shared spacing set first and the widths worked out from it;
        // unequal ones were already changed above.
        if (state_.Columns.EqualWidth) {
          state_.Columns.ColumnSpacing = s;
          SetEqualColumnWidths(state_.Columns, page);
        }
        TColumnInfo na, nb;
        GetColumnGeometry(state_.Columns, page, column_, na);
        GetColumnGeometry(state_.Columns, page, column_ + 1, nb);
        ShowGuide(g.Text.Left + Px(columnRight_ ? nb.Start : na.Start + na.Width), s);
      }
      break;
    }
    case 5: {
      TColumnInfo a;
      GetColumnGeometry(state_.Columns, page, column_, a);
      // The grip sits in the middle of the gap, so half the spacing comes off to get the column's
      // own width.
      int32_t w = Twips(pos - g.Text.Left) - colSpacing_ / 2 - a.Start;
      // No narrower than 720 twips, unless the column already was when the drag began; then its
      // starting width is the floor.
      w = std::max(w, std::min(720, colWidth_));
      w = SnapToScale(w, colWidth_, state_.Unit);
      // Leaves the next column 720 twips: widths of 4320 and 2160 allow at most 5760. If the next
      // one was narrower to begin with, this column may not grow at all.
      w = std::min(w, std::max(colWidth_ + nextWidth_ - 720, colWidth_));
      // Snapping may step under the floor again: the floor holds.
      w = std::max(w, std::min(720, colWidth_));
      if (w != newWidth_) {
        newWidth_ = w;
        // The two widths always add up to what they were, so the columns after them do not move.
        newNext_ = colWidth_ + nextWidth_ - w;
        state_.Columns.Columns[column_].Width = newWidth_;
        state_.Columns.Columns[column_ + 1].Width = newNext_;
        ShowGuide(g.Text.Left + Px(a.Start + w + colSpacing_ / 2), w);
        // Shows both widths; it has to come after ShowGuide, which sets the text to the first one
        // alone.
        guideText_ = FormatTwips ? FormatTwips(newWidth_) + "     " + FormatTwips(newNext_) : guideText_;
      }
      break;
    }
    default: break;
  }
}

// Ends the drag and passes on a change only if the value differs from the start or a tab was
// pulled off, except for indents, which are passed on every time.
void TRuler::MouseUp(TPoint) {
  const int32_t mode = mode_;
  if (mode == 0) return;
  // Cleared before the callbacks run, since an Update made from inside one would otherwise be
  // treated as part of the drag and its snapshot ignored.
  mode_ = 0;
  HideGuide();
  switch (mode) {
    case 1:
      if (marginCurrent_ != marginStart_) {
        TPageParams change = UnsetPage();
        int32_t kind = marginKind_;
        // A mirrored odd page shows its right (outside) margin on the left.
        if (kind < 2 && MirroredOdd()) kind = 1 - kind;
        int32_t* field[] = {&change.LeftMargin, &change.RightMargin, &change.TopMargin, &change.BottomMargin};
        *field[kind] = marginCurrent_;
        painted_ = false;
        if (ApplyMargins) ApplyMargins(change);
      }
      break;
    case 2: {
      // Only the dragged side is filled in, the rest stays mixed. The three left markers pass both
      // indents, as moving one can change the other.
      TParFormat change = MixedParFormat();
      if (marker_ == 3) {
        change[psRightIndent] = workFormat_[psRightIndent];
      } else {
        change[psFirstIndent] = workFormat_[psFirstIndent];
        change[psLeftIndent] = workFormat_[psLeftIndent];
      }
      painted_ = false;
      if (ApplyIndents) ApplyIndents(change);
      break;
    }
    case 3:
      if (tabRemoved_ || tabCurrent_ != tabStart_) {
        TTabTable table;
        table.Stops = state_.Tabs;
        const TTabStop dragged = table.Stops[static_cast<size_t>(tabIndex_)];
        // The old stop is taken out before the new one is added, which keeps its kind and leader.
        // tabIndex_ still fits because no snapshot replaces the table during a drag.
        table.Stops.erase(table.Stops.begin() + tabIndex_);
        if (!tabRemoved_) {
          TTabStopInfo info;
          UnpackTabStop(dragged, info);
          table.Stops.push_back(PackTabStop(tabCurrent_, info.Kind, info.Leader));
        }
        // The moved stop was added at the end, whatever its position.
        table.Sort();
        painted_ = false;
        if (ApplyTabs) ApplyTabs(table);
      } else {
        painted_ = false;
      }
      break;
    case 4:
    case 5:
      if ((mode == 4 && curSpacing_ != colSpacing_) || (mode == 5 && newWidth_ != colWidth_)) {
        TSectionParams change = state_.Columns;
        change.BreakKind = 255;
        painted_ = false;
        if (ApplyColumns) ApplyColumns(change);
      } else {
        painted_ = false;
      }
      break;
    default: break;
  }
}

// Drops the drag without calling any Apply callback, so the document stays as it was.
void TRuler::CancelMode() {
  preview_ = false;
  if (mode_ != 0) {
    mode_ = 0;
    painted_ = false;  // the next update shows the document again
  }
  HideGuide();
}

void TRuler::DoubleClick(TPoint p) {
  if (!RunCommand) return;
  const TRulerHit hit = HitTest(p);
  // Clicks on the tab selector already step the tab kind, so a double click there opens nothing.
  if (hit.Area == 1) return;
  // On the vertical ruler the text area passes this by and ends at the last command, as the
  // margins do.
  if (!vertical_ && (hit.Area == 4 || hit.Area == 11 || hit.Area == 12)) return RunCommand(209100);
  if (hit.Area >= 7 && hit.Area <= 10) return RunCommand(9000);
  if (hit.Area >= 17 && hit.Area <= 20) return RunCommand(15600);
  RunCommand(260);
}

// Returns whether the preview appeared, vanished or moved, and so whether to repaint. It snaps and
// checks the range as AddTabAt does, so the preview stands where a click would put the tab.
bool TRuler::Hover(TPoint p) {
  if (vertical_ || mode_ != 0) return false;
  const TRulerGeometry g = Geometry();
  const bool was = preview_;
  const int32_t old = previewPos_;
  preview_ = false;
  // Area 4 rules out the places where a column gap, an indent marker or a tab lies over the text.
  if (Inside(g.Text, p) && HitTest(p).Area == 4) {
    const int32_t pos = SnapToScale(Twips(p.X - g.Text.Left - g.ColLeft), kMixed, state_.Unit);
    TTabTable table;
    table.Stops = state_.Tabs;
    if (pos > 0 && pos <= g.ColWidth && !table.HasTabAt(pos)) {
      preview_ = true;
      previewPos_ = pos;
    }
  }
  return preview_ != was || (preview_ && previewPos_ != old);
}

void TRuler::Leave() { preview_ = false; }

std::string TRuler::Hint(TPoint p) const {
  const TRulerHit hit = HitTest(p);
  const auto fmt = [&](int32_t twips) { return FormatTwips ? FormatTwips(twips) : std::to_string(twips); };
  const bool odd = (state_.PageIndex & 1) != 0, mirror = state_.Page.MirrorMargins != 0;
  const TParFormat& c = state_.Common;
  switch (hit.Area) {
    case 1: return "Tab selector switch";
    case 2:
      // On an odd page of a mirrored layout the margin shown on the left is the outside one; the
      // right margin's texts are the other way round.
      return std::string(mirror ? (odd ? "Page outside margin (" : "Page inside margin (") : "Page left margin (") +
             fmt(state_.Page.LeftMargin) + ")";
    case 3: return mirror ? (odd ? "Change page outside margin" : "Change page inside margin") : "Change page left margin";
    // Empty unless Hover has set a preview, so the text names the place where the preview stands.
    case 4: return preview_ ? "Add new tab position: " + fmt(previewPos_) : std::string();
    case 5: return mirror ? (odd ? "Change page inside margin" : "Change page outside margin") : "Change page right margin";
    case 6:
      return std::string(mirror ? (odd ? "Page inside margin (" : "Page outside margin (") : "Page right margin (") +
             fmt(state_.Page.RightMargin) + ")";
    case 7: {
      // The sign chooses the word and the number is shown without it: -360 reads as an outdent of
      // 360. In a mixed selection the value is the caret paragraph's, and the added text says so.
      const int32_t v = IndentFormat(0)[psFirstIndent];
      std::string text = (v < 0 ? "First line outdent (" : "First line indent (") + fmt(std::abs(v)) + ")";
      if (c[psFirstIndent] == kMixed)
        text += " (selected paragraphs have not the same value of first line indent/outdent each)";
      return text;
    }
    case 8: case 9: {
      std::string text = "Left indent (" + fmt(IndentFormat(1)[psLeftIndent]) + ")";
      if (c[psLeftIndent] == kMixed) text += " (selected paragraphs have not the same value of left indent each)";
      return text;
    }
    case 10: {
      std::string text = "Right indent (" + fmt(IndentFormat(3)[psRightIndent]) + ")";
      if (c[psRightIndent] == kMixed) text += " (selected paragraphs have not the same value of right indent each)";
      return text;
    }
    case 11: return "Tab position (" + fmt(TabStopPosition(state_.Tabs[static_cast<size_t>(hit.Tab)])) + ")";
    case 13: return "Top margin (" + fmt(state_.Page.TopMargin) + ")";
    case 14: return "Change top margin";
    case 15: return "Bottom margin (" + fmt(state_.Page.BottomMargin) + ")";
    case 16: return "Change bottom margin";
    case 17: {
      TColumnInfo a, b;
      GetColumnGeometry(state_.Columns, state_.Page, hit.Column, a);
      GetColumnGeometry(state_.Columns, state_.Page, hit.Column + 1, b);
      return "Column spacing: " + fmt(b.Start - a.Start - a.Width);
    }
    case 18: case 20: return "Change column spacing";
    case 19: return "Resize columns";
    default: return {};
  }
}

}  // namespace tavelmir
