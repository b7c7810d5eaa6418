/*
 * Turns marks, break captions and paragraph icons into rectangles or layout records, and draws
 * them in separate functions. The geometry functions touch no canvas, so a caller computes first
 * and then passes the result to a drawing function. Break captions do both in one call: the font
 * is selected, the text measured, the layout computed and then the text and dotted lines drawn.
 * The paragraph icons come from one shared bitmap that is built on first use and drawn with XOR.
 */
#include "document/painting/ControlMarks.h"

#include <algorithm>
#include <string>

#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/Rounding.h"
#include "foundation/text/UiTexts.h"

namespace tavelmir {

namespace {

struct TGlyphRect {
  int32_t X, Y, W, H;
};

// The rectangles are relative to the glyph's top left corner, which lands on (x, y); their order
// is kept.
std::vector<TRect> Place(int32_t x, int32_t y, std::span<const TGlyphRect> rects) {
  std::vector<TRect> out;
  out.reserve(rects.size());
  for (const TGlyphRect& r : rects) out.push_back(RectOfSize(x + r.X, y + r.Y, r.W, r.H));
  return out;
}

// Each byte becomes one code point, so the input must be ASCII: no code page is applied.
std::u32string Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// A mixed slot counts as off, so a mark needs a definite non-zero value.
bool On(int32_t slot) { return slot != 0 && slot != kMixed; }

}  // namespace

// A cell narrower than the 11 pixel box gives a negative offset, so the arrow sticks out of it: a
// width of 21 starts the glyph 5 pixels in, a width of 7 starts it 2 pixels before the cell.
std::vector<TRect> ReturnArrowRects(const TRect& cell) {
  // The rectangles overlap where the head crosses the shaft, which is harmless for a solid fill
  // but would leave holes if they were inverted one by one.
  static constexpr TGlyphRect kArrow[] = {{0, 4, 9, 1}, {1, 3, 2, 3}, {2, 2, 2, 5}, {9, 0, 1, 4}};
  return Place(cell.Left + (cell.Width() - 11) / 2, cell.Top + (cell.Height() - 7) / 2, kArrow);
}

std::vector<TRect> TabArrowRects(const TRect& cell) {
  // The head narrows from 5 rows to 3 and then to 1, all centred on row 2, where the shaft runs.
  static constexpr TGlyphRect kArrow[] = {{0, 2, 6, 1}, {6, 0, 2, 5}, {8, 1, 2, 3}, {9, 2, 3, 1}};
  return Place(cell.Left + (cell.Width() - 10) / 2, cell.Top + (cell.Height() - 5) / 2, kArrow);
}

// With x 10, top 5 and height 8 the stem covers rows 5 to 12, the upper tick lies on row 4 at
// columns 11 to 13 and the lower one on row 12 at columns 7 to 9.
std::vector<TRect> OptionalHyphenRects(int32_t x, int32_t top, int32_t height) {
  if (height <= 0) return {};
  return {RectOfSize(x, top, 1, height), RectOfSize(x + 1, top - 1, 3, 1), RectOfSize(x - 3, top + height - 1, 3, 1)};
}

// For boundary 20 a begin bracket covers columns 19 to 23 and an end bracket 16 to 20. Both stems
// fall on columns 19 and 20, so the two kinds differ only in the way their arms point.
std::vector<TRect> BookmarkBracketRects(int32_t boundaryX, int32_t top, int32_t height, bool begin) {
  if (height <= 0) return {};
  const int32_t x = begin ? boundaryX - 1 : boundaryX - 4;
  const int32_t stem = begin ? x : x + 3;
  return {RectOfSize(stem, top, 2, height), RectOfSize(x, top, 5, 2), RectOfSize(x, top + height - 2, 5, 2)};
}

void FillMarkRects(TCanvas& canvas, std::span<const TRect> rects, TColor color) {
  for (const TRect& r : rects) canvas.FillRect(r, color);
}

void DrawNoteNumberBox(TCanvas& canvas, const TRect& box, const TPaintColors& colors, TColor textColor,
                       bool inactive) {
  if (box.IsEmpty()) return;
  TCanvasStateGuard guard(canvas);
  if (inactive) {
    // The complement also flips the bits above the 24 colour bits, so the mask clears them again.
    canvas.SetTextColor(~textColor & 0xFFFFFF);
    canvas.SetBackColor(~colors.PageBackground & 0xFFFFFF);
  }
  canvas.DrawFocusRect(box);
}

// The widths add up to exactly the given width: 10 over 3 characters gives 4, 3, 3. A count of
// zero or less gives an empty list, and a width of zero or less gives zeros.
std::vector<int32_t> SpreadNoteWidths(int32_t width, int32_t count) {
  std::vector<int32_t> widths(static_cast<size_t>(std::max(0, count)), 0);
  // The empty test must come before the division below, which would otherwise divide by a zero
  // count.
  if (widths.empty() || width <= 0) return widths;
  const int32_t each = width / count, extra = width % count;
  for (int32_t i = 0; i < count; ++i) widths[static_cast<size_t>(i)] = each + (i < extra ? 1 : 0);
  return widths;
}

void DrawNoteNumberText(TCanvas& canvas, std::u32string_view text, int32_t x, int32_t top, int32_t codeWidth,
                        bool spread) {
  if (text.empty()) return;
  if (spread && text.size() > 1) {
    const std::vector<int32_t> widths = SpreadNoteWidths(codeWidth, static_cast<int32_t>(text.size()));
    canvas.TextOut({x, top}, text, widths);
    return;
  }
  canvas.TextOut({x, top}, text);
}

TBreakCaptionLayout LayoutBreakCaption(int caption, int32_t x0, int32_t cellWidth, TSize text, int32_t top,
                                       int32_t onePixel) {
  TBreakCaptionLayout l;
  // The extra 30 pixels keep at least 15 on each side of the text. A cell of 100 with text 60 wide
  // gives sides of 20, so from x0 0 the lines run 0 to 19 and 81 to 100.
  l.BoxWidth = std::max(cellWidth, text.Width + 30);
  const int32_t side = (l.BoxWidth - text.Width) / 2;
  l.TextX = x0 + side;
  l.LineY = top + text.Height / 2 - std::max(1, onePixel) / 2;
  l.LeftFrom = x0;
  l.LeftTo = x0 + side - 1;
  l.RightFrom = x0 + side + text.Width + 1;
  l.RightTo = x0 + l.BoxWidth;
  l.DotStep = caption == kPageBreakCaption ? 2 : 3;
  l.LineCount = caption >= kSectionBreakCaption ? 2 : 1;
  return l;
}

void DrawBreakCaption(TCanvas& canvas, const TPaintColors& colors, int caption, int32_t x0, int32_t cellWidth,
                      int32_t baselineY, const TFontDesc& captionFont, int32_t onePixel, bool inactive) {
  // An index outside the name table draws nothing.
  if (caption < 0 || caption >= static_cast<int>(BreakNames.size())) return;
  TCanvasStateGuard guard(canvas);
  const std::u32string text = Widen(BreakNames[static_cast<size_t>(caption)]);
  canvas.SelectFont(captionFont);
  const TSize extent = canvas.TextExtent(text);
  // The ascent is that of the caption font, so the font must be selected before this.
  const int32_t top = baselineY - canvas.FontMetrics().Ascent;
  const TBreakCaptionLayout l = LayoutBreakCaption(caption, x0, cellWidth, extent, top, onePixel);
  const TColor grey = colors.Adapt(0xC0C0C0);
  canvas.SetBackMode(TBackMode::Transparent);
  canvas.SetTextColor(inactive ? grey : colors.AutoText);
  canvas.TextOut({l.TextX, top}, text);
  const TColor dots = inactive ? grey : colors.SpecialSymbol;
  for (int32_t n = 0; n < l.LineCount; ++n) {
    const int32_t y = l.LineY + 2 * n;
    auto line = l.DotStep == 2 ? DrawDotLineH2 : DrawDotLineH3;
    line(canvas, l.LeftFrom, l.LeftTo, dots, y);
    line(canvas, l.RightFrom, l.RightTo, dots, y);
  }
}

namespace {

// Our own icons, one row of text per pixel row: '#' is ink.
constexpr const char* kIconRows[3 * kParIconHeight] = {
    // keep with next: two lines joined by a link
    "############", "#..........#", "############", ".....##.....", ".....##.....",
    ".....##.....", ".....##.....", "############", "#..........#", "############",
    // keep lines together: a bracket holding three lines
    "###.........", "#...#######.", "#...........", "#...#######.", "#...........",
    "#...#######.", "#...........", "#...#######.", "#...........", "###.........",
    // page break before: a page corner with a dashed line above it
    "##.##.##.##.", "............", "#######.....", "#.....##....", "#......##...",
    "#.......#...", "#.......#...", "#.......#...", "#.......#...", "#########...",
};

TBitmap BuildParIcons() {
  TBitmap bitmap(kParIconWidth, 3 * kParIconHeight, 24);
  // Under XOR black leaves the target as it is and white inverts it, so only the ink shows.
  bitmap.Fill(kBlack);
  for (int32_t y = 0; y < 3 * kParIconHeight; ++y)
    for (int32_t x = 0; x < kParIconWidth; ++x)
      if (kIconRows[y][x] == '#') bitmap.SetPixel(x, y, kWhite);
  return bitmap;
}

}  // namespace

const TBitmap& ParFormatAttributeIcons() {
  static const TBitmap icons = BuildParIcons();
  return icons;
}

std::vector<TParIconPlacement> ParAttributeIconPlacements(const TParFormat& format, int32_t lineIndex,
                                                          const TStripGeometry& strip, int32_t firstCharX,
                                                          int32_t iconTop, int32_t zoomPercent) {
  std::vector<TParIconPlacement> icons;
  if (lineIndex != 0) return icons;
  const int32_t w = ApplyZoom(kParIconWidth, zoomPercent);
  const int32_t h = ApplyZoom(kParIconHeight, zoomPercent);
  // The row starts 24 zoomed pixels left of the text, and further left when the first character
  // hangs out before the text origin. At zoom 100 with origin 100, no cut and firstCharX -20 the
  // first icon is at 56.
  int32_t x = strip.TextOrigin - ApplyZoom(24, zoomPercent) - strip.CutX + std::min(0, firstCharX);
  // The order must match the rows of the icon bitmap, because the index is stored as the icon's
  // number.
  const int slots[3] = {psKeepNext, psKeepTogether, psPageBreakBefore};
  for (int icon = 0; icon < 3; ++icon) {
    if (!On(format[slots[icon]])) continue;
    icons.push_back({icon, RectOfSize(x, iconTop, w, h)});
    // The step is taken only after an icon is placed, so icons that are off leave no gap. They
    // fill leftwards, one pixel apart.
    x -= w + 1;
  }
  return icons;
}

void DrawParAttributeIcons(TCanvas& canvas, std::span<const TParIconPlacement> icons) {
  const TBitmap& bitmap = ParFormatAttributeIcons();
  for (const TParIconPlacement& p : icons) {
    const TRect source = RectOfSize(0, p.Icon * kParIconHeight, kParIconWidth, kParIconHeight);
    canvas.DrawBitmap(p.Dest, bitmap, source, TRasterOp::Xor);
  }
}

}  // namespace tavelmir
