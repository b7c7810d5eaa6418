/*
 * Paints a window's view into its backing canvas in one pass: the loop walks pages from the first
 * visible one, builds those that do not exist yet, and draws each with frame and shadow. Each
 * drawn page is cut out of a background region, and what is left of it is filled last, so page
 * pixels are not painted over. Document coordinates become canvas coordinates by subtracting the
 * scroll position and adding the paint area's corner. The single-line repaint takes its own clip
 * from the line and does not consult the update region.
 */
#include "document/painting/WindowPaint.h"

#include <algorithm>

#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "foundation/drawing/DrawingRoutines.h"

namespace tavelmir {

namespace {

TRect Widened(const TRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {r.Left - left, r.Top - top, r.Right + right, r.Bottom + bottom};
}

}  // namespace

// The update region starts as the whole paint area, so a painter that is never given one paints
// everything. The vertical bounds in the copied options are overwritten, whatever the caller put
// there.
TWindowPainter::TWindowPainter(TDocument& document, TCanvas& backing, const TRect& paintArea,
                               const TPagePaintOptions& options)
    : document_(document), canvas_(backing), paintArea_(paintArea), options_(options), update_(paintArea) {
  options_.PaintAreaTop = paintArea.Top;
  options_.PaintAreaBottom = paintArea.Bottom;
}

// With the paint area starting at x 20 and a horizontal scroll of 100, a page at 150 in the
// document lands at 20 - 100 + 150 = 70.
TRect TWindowPainter::PageRectInWindow(int32_t pageIndex) const {
  TRect rect;
  document_.GetPageRect(pageIndex, rect);
  return rect.Offset(paintArea_.Left - document_.ScrollPos.X, paintArea_.Top - document_.ScrollPos.Y);
}

// Left and top grow by the 1-pixel frame; right and bottom by 5, the frame plus the 4-pixel
// shadow.
bool TWindowPainter::PageIntersects(int32_t pageIndex, const TRect& rect) const {
  return RectsMeet(Widened(PageRectInWindow(pageIndex), 1, 1, 5, 5), rect);
}

void TWindowPainter::Redraw() {
  SetUpdateRegion(paintArea_);
  PaintView();
}

void TWindowPainter::PaintView() {
  if (paintArea_.IsEmpty()) return;
  TSwitchGuard live(document_, TDocSwitch::ViewLive, TSwitchGuard::TValue::Off);
  const TRegion update = update_.Intersected(TRegion(paintArea_));
  // Starts as the whole paint area; PaintFramedPage takes each page out of it, and the remainder
  // is the space between pages.
  TRegion background(paintArea_);
  const TColor interpage = SchemeColor(seInterpageSpace);
  TPagePainter painter(document_, canvas_, options_);
  PaginatedPages = 0;

  const int32_t first = document_.GetFirstVisiblePage();
  const int32_t visibleBottom = document_.ScrollPos.Y + paintArea_.Height();
  // The loop has no bound of its own and ends only through the breaks below.
  for (int32_t i = first;; ++i) {
    if (i > first && document_.Switch(TDocSwitch::PaintFirstPageOnly)) break;
    TRect cell;
    document_.GetPageRect(i, cell);
    // Both values are in document coordinates, so no window offset is applied. The 10000 limit
    // ends the walk even if page rectangles never pass the bottom of the view.
    if (cell.Top > visibleBottom || i > first + 10000) break;
    if (i >= document_.PageCount()) {
      if (document_.Switch(TDocSwitch::AllPagesBuilt)) break;
      const int32_t before = document_.PageCount();
      {
        TSwitchGuard paginating(document_, TDocSwitch::ViewPainting, TSwitchGuard::TValue::On);
        // Cleared just before paginating, so that finding it set afterwards means this very call
        // led to another paint.
        TSwitchGuard changed(document_, TDocSwitch::PaintAgain, TSwitchGuard::TValue::Off);
        document_.Paginate(before, i, before);
        if (document_.Switch(TDocSwitch::PaintAgain)) return;  // re-zoomed meanwhile: that redraw painted the view
      }
      PaginatedPages += document_.PageCount() - before;
      if (document_.PageCount() != before) {
        // The page grid is laid out again before PageRectInWindow(i) is read below; the rectangle
        // in cell dates from before the new pages existed.
        document_.ViewLayout().LayoutPageGrid(document_);
        document_.Host().RequestInterfaceUpdate();
      }
      // Pagination may end before reaching page i, for example when the text runs out; indexing
      // Pages would then go out of range.
      if (i >= document_.PageCount()) break;
    }
    PaintFramedPage(painter, i, PageRectInWindow(i), update, background);
  }
  const TRegion rest = background.Intersected(update);
  if (!rest.IsEmpty()) canvas_.FillRegion(rest, interpage);
  document_.SetSwitch(TDocSwitch::PaintedOnce, true);
  ShowPainted(update);
}

// Painting into a canvas other than the window's own backing image is not reported to it.
void TWindowPainter::ShowPainted(const TRegion& area) {
  if (TDocumentWindow* window = document_.Window(); window && window->BackingCanvas() == &canvas_)
    window->BackingPainted(area);
}

// Frame and shadow leave the background even where the update region misses them, so the later
// fill cannot cover them. The index must belong to a built page, because it is not checked here.
void TWindowPainter::PaintFramedPage(TPagePainter& painter, int32_t pageIndex, const TRect& page,
                                     const TRegion& update, TRegion& background) {
  const TColor frame = SchemeColor(sePageBorderAndShadow);
  const TRect framed = Widened(page, 1, 1, 1, 1);
  ExcludeRectFromRegion(framed, background);
  if (update.Meets(page)) painter.Paint(*document_.Pages[static_cast<size_t>(pageIndex)], page.Left, page.Top, update);
  TCanvasStateGuard guard(canvas_);
  canvas_.SetClipRegion(update);
  canvas_.FrameRect(framed, frame);
  // For a page at 100,100 to 200,200 the frame spans 99 to 201. The lower strip runs x 103 to 205,
  // y 201 to 205, and the right strip x 201 to 205, y 103 to 201. They meet without overlapping,
  // and the corner belongs to the lower one.
  const TRect shadows[] = {{framed.Left + 4, framed.Bottom, framed.Right + 4, framed.Bottom + 4},
                           {framed.Right, framed.Top + 4, framed.Right + 4, framed.Bottom}};
  for (const TRect& s : shadows) {
    if (update.Meets(s)) canvas_.FillRect(s, frame);
    ExcludeRectFromRegion(s, background);
  }
}

void TWindowPainter::ReformatAll() {
  document_.ForgetLayout();
  Redraw();
}

// The scroll position plays no part here: the page sits at the given canvas point, with its zoomed
// size taken from its section.
void TWindowPainter::PaintSinglePage(int32_t pageIndex, TPoint at) {
  if (pageIndex < 0 || pageIndex >= document_.PageCount()) return;
  const TRegion update = update_.Intersected(TRegion(paintArea_));
  TRegion background(paintArea_);
  TPagePainter painter(document_, canvas_, options_);
  const TSection& section = document_.GetPageSectionOf(document_.GetSectionOfPage(pageIndex));
  PaintFramedPage(painter, pageIndex, RectOfSize(at.X, at.Y, section.Page.PageWidthZoomed, section.Page.PageHeightZoomed),
                  update, background);
  const TRegion rest = background.Intersected(update);
  if (!rest.IsEmpty()) canvas_.FillRegion(rest, SchemeColor(seInterpageSpace));
}

// Positions that name no paragraph, line or page are ignored silently. The caret flag is only ever
// cleared here, so one flag can be carried through several calls.
void TWindowPainter::RepaintLine(bool& caretShown, const TCaretPos& position) {
  if (position.Paragraph < 0 || position.Paragraph >= document_.ParagraphCount()) return;
  TParagraph& paragraph = document_.Paragraph(position.Paragraph);
  if (position.Line < 0 || position.Line >= paragraph.GetLineCount()) return;
  TParLine& line = *paragraph.Lines[static_cast<size_t>(position.Line)];
  TPage* page = line.Page;
  if (page == nullptr) return;
  const std::vector<TParLine*>& lines = page->Lines;
  const uint8_t part = document_.GetTextPart(position.Paragraph);
  // The first line's ink may reach into the second: that one is painted first.
  if (line.Overflows && lines.size() > 1 && lines[0] == &line && lines[1] && lines[1]->Paragraph &&
      document_.GetTextPart(lines[1]->Paragraph->Index) == part && lines[1]->Column == line.Column) {
    // In the nested call the line is no longer the first of its page, so this goes one level deep.
    TCaretPos second = position;
    second.Paragraph = lines[1]->Paragraph->Index;
    second.Line = lines[1]->LineIndex;
    RepaintLine(caretShown, second);
  }
  if (!PageIntersects(page->PageIndex, paintArea_)) return;
  // Only the last line of a page, outside columns and outside headers and footers, may have its
  // strip extended, as no line of the page follows it there.
  const bool extend = line.Overflows && line.Column < 0 && !lines.empty() && lines.back() == &line &&
                      part != tpHeadersFooters;
  const TRect pageRect = PageRectInWindow(page->PageIndex);
  TPagePainter painter(document_, canvas_, options_);
  // The strip reaches down to the next line's top and no further: a row more
  // would clear the top of the next line, which is not painted again.
  TRect rect = IntersectRects(painter.LineRect(*page, line, pageRect.Left, pageRect.Top, extend), paintArea_);
  if (rect.IsEmpty()) return;
  if (caretShown && !Caret.IsEmpty()) {
    // The caret is moved by the same offset as the pages, so that both rectangles are compared in
    // canvas coordinates.
    const TRect caret = CaretArea(Caret).Offset(paintArea_.Left - document_.ScrollPos.X,
                                                paintArea_.Top - document_.ScrollPos.Y);
    if (RectsMeet(caret, rect)) caretShown = false;
  }
  TCanvasStateGuard guard(canvas_);
  canvas_.SetClipRegion(TRegion(rect));
  painter.PaintLine(*page, line, pageRect.Left, pageRect.Top, extend);
  document_.SetSwitch(TDocSwitch::PaintedOnce, true);
  ShowPainted(TRegion(rect));
}

// True means that a canvas and a paragraph were found, not that pixels changed: RepaintLine can
// still return early for a line outside the paint area.
bool RepaintWindowLine(TDocument& document, const TParLine& line) {
  TDocumentWindow* window = document.Window();
  TCanvas* canvas = window ? window->BackingCanvas() : nullptr;
  if (canvas == nullptr || line.Paragraph == nullptr) return false;
  TWindowPainter painter(document, *canvas, window->PaintArea());
  bool caretShown = true;
  TCaretPos at;
  at.Paragraph = line.Paragraph->Index;
  at.Line = line.LineIndex;
  painter.RepaintLine(caretShown, at);
  if (!caretShown) window->HideTextCaret();
  return true;
}

}  // namespace tavelmir
