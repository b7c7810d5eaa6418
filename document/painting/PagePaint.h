#pragma once

// Painting of one page: background, margin borders, header and footer laid
// out for this page, the body lines in their columns with the separators,
// the pictures standing in the lines, and while headers and footers are
// edited their captions and dashed frames. Pages are painted straight onto
// the target (the window's backing image, a preview bitmap, a printer), so
// repainting one line gives exactly what painting its page gives there.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/drawing/Canvas.h"

namespace tavelmir {

class TDocument;
class TPage;
class TParLine;
class TLinePaintFonts;

// Paint every body line of the page.
inline constexpr int32_t kPaintAllParagraphs = static_cast<int32_t>(0x80000000u);

struct TPagePaintOptions {
  bool ShowMarginBorders = false;  // View show-flag "MarginBorders"
  int32_t MarkTypes = 31;          // View option SpecSymbTypes
  // The window's paint area in target coordinates: lines wholly above it are skipped.
  int32_t PaintAreaTop = INT32_MIN;
  int32_t PaintAreaBottom = INT32_MAX;
};

class TPagePainter {
 public:
  TPagePainter(TDocument& document, TCanvas& canvas, const TPagePaintOptions& options = {});
  ~TPagePainter();
  TPagePainter(const TPagePainter&) = delete;
  TPagePainter& operator=(const TPagePainter&) = delete;

  // Paints the page with its top-left corner at (x, y); on screen only what
  // meets the update region (none: everything). From a paragraph on, body
  // lines start with the line before that paragraph's first line on the page.
  void Paint(TPage& page, int32_t x, int32_t y, const std::optional<TRegion>& update = std::nullopt,
             int32_t firstParagraph = kPaintAllParagraphs);
  // Paints one placed line on the page at (x, y): its strip is cleared to the
  // page background, the margin borders crossing it drawn again, the line
  // and its pictures painted. The caller clips.
  void PaintLine(TPage& page, TParLine& line, int32_t x, int32_t y, bool extendLastLine = false);
  // The line's strip on the page at (x, y), as PaintLine covers it.
  TRect LineRect(const TPage& page, const TParLine& line, int32_t x, int32_t y, bool extendLastLine = false) const;

 private:
  void PaintBackground(const TPage& page, int32_t x, int32_t y, const TRect& area);
  void PaintMarginBorders(const TPage& page, int32_t x, int32_t y, const TRect& area);
  void PaintColumnSeparators(const TPage& page, int32_t x, int32_t y);
  void PaintStory(TPage& page, bool footer, int32_t x, int32_t y, const std::optional<TRegion>& update);
  void PaintCaption(const TPage& page, bool footer, int32_t x, int32_t y, int32_t at);
  // A neighbour's ink drawn again into another line's strip leaves out the
  // selection: that strip is the other line's.
  void DrawLine(TPage& page, TParLine& line, int32_t x, int32_t y, bool extendLastLine, bool neighbour = false);
  // The line's selected characters, in line indexes; none when the line shows no selection.
  std::optional<std::pair<int32_t, int32_t>> SelectedSpan(const TPage& page, const TParLine& line) const;
  bool Offscreen() const;

  TDocument& document_;
  TCanvas& canvas_;
  TPagePaintOptions options_;
  std::unique_ptr<TLinePaintFonts> fonts_;
};

}  // namespace tavelmir
