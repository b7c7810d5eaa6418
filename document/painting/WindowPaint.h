#pragma once

// Painting of a document window into its backing image: the visible pages
// inside a one-pixel frame with a 4-pixel shadow, the space between them in
// the interpage colour, pagination of pages that come into view, and the
// repaint of a single line. Everything is limited to the update region,
// which the painter keeps and callers replace (never combine).

#include <cstdint>
#include <optional>

#include "document/painting/PagePaint.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

class TDocument;
class TParLine;
struct TCaretPos;

class TWindowPainter {
 public:
  // paintArea: the part of the backing image the view shows, in its pixels;
  // the view's scroll position maps onto its top-left corner.
  TWindowPainter(TDocument& document, TCanvas& backing, const TRect& paintArea,
                 const TPagePaintOptions& options = {});

  void SetUpdateRegion(const TRect& rect) { update_ = TRegion(rect); }
  void SetUpdateRegion(const TRegion& region) { update_ = region; }
  const TRegion& UpdateRegion() const { return update_; }

  // Paints the visible pages and the space around them within the update region.
  void PaintView();
  // Sets the update region to the whole paint area and paints.
  void Redraw();
  // Lays the whole document out again after options that change layout:
  // header/footer editing ends, every layout and page is dropped, the view
  // is painted again (paginating what comes into view).
  void ReformatAll();
  // One page alone with its frame and shadow, its top-left corner at `at`,
  // the rest of the paint area in the interpage colour (tools, previews of a page).
  void PaintSinglePage(int32_t pageIndex, TPoint at);
  // Repaints one laid-out line directly, clipped to it. When the caret
  // (CaretArea) meets the line, caretShown is cleared: the caller hides the
  // caret first.
  void RepaintLine(bool& caretShown, const TCaretPos& position);

  // The page's rectangle widened by its frame and shadow meets rect (window coordinates).
  bool PageIntersects(int32_t pageIndex, const TRect& rect) const;
  // The caret rectangle (extent coordinates) widened as painting treats it.
  static TRect CaretArea(const TRect& caret) {
    return {caret.Left - 10, caret.Top - 2, caret.Right + 10, caret.Bottom + 2};
  }
  // The caret's rectangle in extent coordinates; empty when there is none.
  TRect Caret;
  // Pages whose painting was asked of pagination in the last paint.
  int32_t PaginatedPages = 0;

 private:
  // Tells the document's window when this painter painted its backing image.
  void ShowPainted(const TRegion& area);
  TRect PageRectInWindow(int32_t pageIndex) const;
  // Paints a page, its frame and its shadow at `page`, taking them out of `background`.
  void PaintFramedPage(TPagePainter& painter, int32_t pageIndex, const TRect& page, const TRegion& update,
                       TRegion& background);

  TDocument& document_;
  TCanvas& canvas_;
  TRect paintArea_;
  TPagePaintOptions options_;
  TRegion update_;
};

// Paints one placed line into the document window's backing image now (a
// selection change, a reformatted line), hiding the caret when it meets the
// line. False when the window has no backing image.
bool RepaintWindowLine(TDocument& document, const TParLine& line);

}  // namespace tavelmir
