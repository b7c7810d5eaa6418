#pragma once

// The marks that the special-symbols mode shows for in-text codes (return
// and tab arrows, optional hyphens, bookmark brackets, note number boxes),
// the captions of page, column and section breaks, the number text of
// automatically numbered notes and the paragraph attribute icons. Glyphs are
// unzoomed pixel rectangles, returned as data and then filled.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document/painting/LinePaintContext.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

// The return arrow of a line break, centred in its cell (the character's x,
// the run's ascent above the baseline, zoomed 11 pixels wide).
std::vector<TRect> ReturnArrowRects(const TRect& cell);
// The tab arrow, centred in the tab's cell (its advance, the ascent from the run top).
std::vector<TRect> TabArrowRects(const TRect& cell);
// The optional-hyphen glyph: a stem at x from top, height high, with a tick
// right of its top and one left of its bottom.
std::vector<TRect> OptionalHyphenRects(int32_t x, int32_t top, int32_t height);
// The bracket of a bookmark's begin ("[", one pixel left of the boundary) or
// end ("]", four pixels left of it): 5 pixels wide, strokes 2 pixels thick.
std::vector<TRect> BookmarkBracketRects(int32_t boundaryX, int32_t top, int32_t height, bool begin);
void FillMarkRects(TCanvas& canvas, std::span<const TRect> rects, TColor color);

// The dotted box around a note number character. For an inactive paragraph
// the text and back colours are the complements of `textColor` and of the
// page background while it is drawn. Restores the canvas's state.
void DrawNoteNumberBox(TCanvas& canvas, const TRect& box, const TPaintColors& colors, TColor textColor,
                       bool inactive);

// A code character's width spread over a note number's characters, one pixel
// at a time from the first, wrapping round.
std::vector<int32_t> SpreadNoteWidths(int32_t width, int32_t count);
// The number text at (x, top): spread over the code's width when `spread`
// (symbol numbering with more than one character), else at natural widths.
void DrawNoteNumberText(TCanvas& canvas, std::u32string_view text, int32_t x, int32_t top, int32_t codeWidth,
                        bool spread);

// Caption indexes of the break names: 0 page break, 1 column break, 2 + the
// section's break kind.
inline constexpr int kPageBreakCaption = 0;
inline constexpr int kColumnBreakCaption = 1;
inline constexpr int kSectionBreakCaption = 2;

struct TBreakCaptionLayout {
  int32_t BoxWidth = 0;
  int32_t TextX = 0;
  int32_t LineY = 0;
  int32_t LeftFrom = 0, LeftTo = 0;    // inclusive
  int32_t RightFrom = 0, RightTo = 0;  // inclusive
  int32_t DotStep = 2;
  int32_t LineCount = 1;               // section breaks have two, 2 pixels apart
};
// x0 and cellWidth are the break character's x and zoomed advance, text the
// caption's extent, top the caption's top and onePixel the zoomed pixel.
TBreakCaptionLayout LayoutBreakCaption(int caption, int32_t x0, int32_t cellWidth, TSize text, int32_t top,
                                       int32_t onePixel);
// Draws the caption standing on baselineY in captionFont. Restores the canvas's state.
void DrawBreakCaption(TCanvas& canvas, const TPaintColors& colors, int caption, int32_t x0, int32_t cellWidth,
                      int32_t baselineY, const TFontDesc& captionFont, int32_t onePixel, bool inactive);

// The three paragraph attribute icons (keep with next, keep lines together,
// page break before), 12 x 10 each one above the other, already inverted for
// drawing with XOR: ink white on black.
const TBitmap& ParFormatAttributeIcons();
inline constexpr int32_t kParIconWidth = 12;
inline constexpr int32_t kParIconHeight = 10;

struct TParIconPlacement {
  int Icon = 0;
  TRect Dest;
};
// Where the icons of a paragraph's first line go. firstCharX is the zoomed x
// of the line's first character from the text origin; iconTop the strip y of
// the icons' top. Other lines get none.
std::vector<TParIconPlacement> ParAttributeIconPlacements(const TParFormat& format, int32_t lineIndex,
                                                          const TStripGeometry& strip, int32_t firstCharX,
                                                          int32_t iconTop, int32_t zoomPercent);
void DrawParAttributeIcons(TCanvas& canvas, std::span<const TParIconPlacement> icons);

}  // namespace tavelmir
