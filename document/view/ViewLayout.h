#pragma once

#include <cstdint>

#include "document/layout/Page.h"

namespace tavelmir {

class TDocument;
class TParLine;

// The view geometry that the page grid and the caret own: where the pages lie
// in the view, where the caret is, and how the view scrolls to show a
// rectangle. Their subsystems install the real one.
class TViewLayout {
 public:
  virtual ~TViewLayout() = default;
  // Lays the page grid out again: page rectangles and the document extent.
  virtual void LayoutPageGrid(TDocument& document) = 0;
  // The same after pages were only added or rebuilt at the end (pagination):
  // a layout may then place just those.
  virtual void LayoutAddedPages(TDocument& document) { LayoutPageGrid(document); }
  // The caret's rectangle relative to its page's top-left, in zoomed pixels.
  virtual bool GetCaretRect(const TDocument& document, int32_t& page, TRect& rect) = 0;
  virtual void ScrollToRect(TDocument& document, const TRect& rect) = 0;
  // Paints one line into the window's image now (a selection change); the
  // line is on a visible page.
  virtual void RepaintLine(TDocument&, TParLine&) {}
};

// Keeps the page rectangles and the extent as they are; the caret's
// rectangle and the scrolling are those of caret placement (Caret.cpp).
class TNullViewLayout : public TViewLayout {
 public:
  void LayoutPageGrid(TDocument&) override {}
  bool GetCaretRect(const TDocument& document, int32_t& page, TRect& rect) override;
  void ScrollToRect(TDocument& document, const TRect& rect) override;
};

}  // namespace tavelmir
