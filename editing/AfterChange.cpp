// The after-change step of the undo list: brings layout, caret, selection
// and screen up to date after an edit, undo or redo.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/painting/PagePaint.h"
#include "document/painting/WindowPaint.h"
#include "editing/OperationManager.h"
#include "foundation/drawing/DrawingRoutines.h"

namespace tavelmir {

namespace {

// Tries a position by really putting the caret there. Only Caret is restored afterwards; the
// caret's shape and point stay those of the tried position, so a caller must compute them again,
// as UpdateAfterChange does.
bool CaretVisibleAt(TDocument& document, int32_t paragraph, int32_t offset) {
  const TCaretPos saved = document.Caret;
  TSwitchGuard unclamped(document, TDocSwitch::ScrollUnclamped, TSwitchGuard::TValue::On);
  document.Caret.Paragraph = paragraph;
  // An offset past the end moves to the paragraph's last character, and an empty paragraph gives
  // 0.
  document.Caret.Offset = std::clamp(offset, 0, std::max(0, document.Paragraph(paragraph).TextLength() - 1));
  document.Caret.LineHint = 0;
  document.LocatePosition(document.Caret, 0);
  document.UpdateCaretShape();
  document.CalcCaretPoint();
  const bool visible = document.IsCaretVisible();
  document.Caret = saved;
  return visible;
}

// Sets the selection under SelectionQuiet; the callers here do the painting themselves, either by
// a whole redraw or by repainting the ranges that changed.
void InstallSelection(TDocument& document, const TEditChangeInfo& change) {
  TSwitchGuard quiet(document, TDocSwitch::SelectionQuiet, TSwitchGuard::TValue::On);
  document.SetSelection(change.SelStartParagraph, change.SelStartOffset, change.SelEndParagraph, change.SelEndOffset,
                        3);
}

// A selection ending at or after `first` ends before it; one starting there is none.
TDocRange CutBefore(const TDocument& document, const TDocRange& range, int32_t first) {
  // Past this test the range starts before `first`, so `first - 1` is a valid paragraph. A range
  // over paragraphs 3 to 7 cut at 5 ends at the end of paragraph 4.
  if (IsRangeEmpty(range) || range.Start.Paragraph >= first) return TDocRange{};
  TDocRange cut = range;
  if (cut.End.Paragraph >= first) {
    cut.End = TCaretPos{};
    cut.End.Paragraph = first - 1;
    cut.End.Offset = document.Paragraph(first - 1).TextLength();
  }
  return cut;
}

// A body line in view: the line object, its serial, its strip in the window.
struct TShownLine {
  // In a list taken before a layout this pointer may no longer lead to a live line. MoveShownLines
  // uses it there only as a key and never reads through it.
  const TParLine* Line;
  // Tells an unchanged line from one laid out anew at the same address.
  uint64_t Serial;
  TRect Rect;
};

// The body lines of the visible pages in page order; false where the view
// holds what moving strips of lines cannot carry: columns, notes, ink
// reaching outside a line, pages of different sizes.
bool CollectShownLines(TDocument& d, TCanvas& canvas, const TRect& area, std::vector<TShownLine>& out) {
  out.clear();
  if (d.HasMixedPageSizes()) return false;
  const int32_t last = std::min(d.GetLastVisiblePage(), d.PageCount() - 1);
  TPagePainter painter(d, canvas);
  for (int32_t i = std::max(0, d.GetFirstVisiblePage()); i <= last; ++i) {
    TPage& page = *d.Pages[static_cast<size_t>(i)];
    TRect rect;
    d.GetPageRect(i, rect);
    // From view to window coordinates: a page at 1100 with the view scrolled to 900 starts 200
    // below the top of the paint area.
    const int32_t x = area.Left + rect.Left - d.ScrollPos.X, y = area.Top + rect.Top - d.ScrollPos.Y;
    for (const TParLine* line : page.Lines) {
      if (!line || !line->Paragraph || d.GetTextPart(line->Paragraph->Index) == tpHeadersFooters) continue;
      // The lines gathered so far stay in `out` on this return, so a caller must discard them on
      // false.
      if (line->Column >= 0 || line->Overflows || line->Footnote != THandleTable::kNull ||
          line->Endnote != THandleTable::kNull)
        return false;
      out.push_back({line, line->Serial, painter.LineRect(page, *line, x, y, false)});
    }
  }
  return true;
}

// Lines after the changed paragraphs that were in view and only moved are
// the same line objects with the same text: their pixels are copied to where
// the lines stand now, strip by strip. Returns the window area so filled,
// which needs no painting.
TRegion MoveShownLines(TDocument& d, TCanvas& canvas, const TRect& area, const std::vector<TShownLine>& before,
                       int32_t firstParagraph) {
  TRegion kept;
  std::vector<TShownLine> now;
  // An empty result means nothing was moved, and the caller then paints the whole changed region.
  if (before.empty() || !CollectShownLines(d, canvas, area, now)) return kept;
  std::unordered_map<const TParLine*, size_t> old;
  for (size_t i = 0; i < before.size(); ++i) old.emplace(before[i].Line, i);
  struct TStrip {
    TRect From, To;
    size_t Last;
    int32_t FirstHeight, LastHeight;
  };
  std::vector<TStrip> strips;
  for (const TShownLine& line : now) {
    // The changed paragraph itself and those before it are left out; only what follows it can have
    // moved unchanged.
    if (line.Line->Paragraph->Index <= firstParagraph) continue;
    const auto it = old.find(line.Line);
    if (it == old.end()) continue;
    const TShownLine& was = before[it->second];
    // A line that changed its width, height or horizontal place cannot be carried by a vertical
    // copy.
    if (was.Serial != line.Serial || was.Rect.Left != line.Rect.Left || was.Rect.Right != line.Rect.Right ||
        was.Rect.Height() != line.Rect.Height())
      continue;
    // Joins lines that were neighbours, still are, and moved by the same distance. Lines at
    // 100-120 and 120-140 now standing at 140-160 and 160-180 become one strip moving 40 down.
    // Longer strips matter because the end lines of each are painted again anyway.
    if (!strips.empty()) {
      TStrip& s = strips.back();
      if (s.Last + 1 == it->second && s.From.Bottom == was.Rect.Top && s.To.Bottom == line.Rect.Top &&
          s.To.Top - s.From.Top == line.Rect.Top - was.Rect.Top) {
        s.From.Bottom = was.Rect.Bottom;
        s.To.Bottom = line.Rect.Bottom;
        s.Last = it->second;
        s.LastHeight = line.Rect.Height();
        continue;
      }
    }
    strips.push_back({was.Rect, line.Rect, it->second, line.Rect.Height(), line.Rect.Height()});
  }
  // Strips moving down are copied bottom first, up top first, so none reads
  // pixels another has overwritten.
  std::stable_sort(strips.begin(), strips.end(), [](const TStrip& a, const TStrip& b) {
    // Strips moving up or standing still come before those moving down, which lets each group have
    // its own order.
    const int32_t da = a.To.Top - a.From.Top, db = b.To.Top - b.From.Top;
    if ((da > 0) != (db > 0)) return da < db;
    return da > 0 ? a.To.Top > b.To.Top : a.To.Top < b.To.Top;
  });
  TCanvasStateGuard guard(canvas);
  // Keeps the copies inside the paint area of the window's image.
  canvas.SetClipRegion(TRegion(area));
  for (const TStrip& s : strips) {
    const int32_t dy = s.To.Top - s.From.Top;
    // A strip's first and last lines are painted again, and the rows of the
    // moved lines next to them: a line's ink reaches a row or two across its
    // box (round letters, accents), and a line painted again gets its
    // neighbours' ink only from neighbours painted with it.
    constexpr int32_t kInkRows = 2;
    // Three 20-pixel lines now at 140-200 leave 162-178 to copy. A strip of one or two such lines
    // leaves nothing and is simply painted.
    const TRect inner{s.To.Left, s.To.Top + s.FirstHeight + kInkRows, s.To.Right,
                      s.To.Bottom - s.LastHeight - kInkRows};
    if (inner.IsEmpty()) continue;
    // Only what was in view is there to copy, and only into the view.
    const TRect to = IntersectRects(IntersectRects(inner, area), IntersectRects(inner.Offset(0, -dy), area).Offset(0, dy));
    // Source and target are both clipped. In an area from 0 to 600, a target of 10-50 moved down
    // by 40 came from -30 to 10; only 0-10 was in the image, so only 40-50 can be filled.
    if (to.IsEmpty()) continue;
    const TRect from = to.Offset(0, -dy);
    // A strip that has not moved needs no copy but still counts as kept, which spares painting it.
    if (dy != 0) {
      if (kept.Meets(from)) continue;  // a strip copied before has replaced these pixels
      canvas.CopyFrom({to.Left, to.Top}, canvas, from);
    }
    kept = kept.United(TRegion(to));
  }
  return kept;
}

}  // namespace

// Tests both ends first, then the start of each paragraph strictly between them, for a selection
// whose ends lie outside the view. The range must be normalized, as the loop runs from Start to
// End.
bool TOperationManager::IsSelectionVisible(const TDocRange& s) {
  TDocument& d = document_;
  if (CaretVisibleAt(d, s.Start.Paragraph, s.Start.Offset) || CaretVisibleAt(d, s.End.Paragraph, s.End.Offset))
    return true;
  const int32_t last = std::min(d.GetLastVisiblePage(), std::max(0, d.PageCount() - 1));
  if (d.PageCount() <= last) d.Paginate(d.PageCount(), last, d.PageCount());
  for (int32_t p = s.Start.Paragraph + 1; p <= s.End.Paragraph - 1 && p < d.ParagraphCount(); ++p) {
    const TParagraph& par = d.Paragraph(p);
    if (!par.IsOnPage()) continue;
    const int32_t page = par.Lines.front()->Page->PageIndex;
    // A coarse test by page, with one page of slack on either side, before the exact one, which
    // has to place the caret. Paragraphs follow the page order, so the first one beyond the slack
    // ends the search.
    if (page > last + 1) break;
    if (page + 1 < d.GetFirstVisiblePage()) continue;
    if (CaretVisibleAt(d, p, 0)) return true;
  }
  return false;
}

// The entries are paragraph and line numbers noted during the edit, and the layout since then may
// have removed those lines or taken them off their page. Such entries are skipped. The view layout
// paints a line only when RepaintWindowLine did not.
void TOperationManager::RepaintLines() {
  for (const auto& [paragraph, lineIndex] : redrawLines_) {
    if (paragraph < 0 || paragraph >= document_.ParagraphCount()) continue;
    TParagraph& par = document_.Paragraph(paragraph);
    if (lineIndex < 0 || lineIndex >= par.GetLineCount()) continue;
    TParLine& line = *par.Lines[static_cast<size_t>(lineIndex)];
    if (!line.Page) continue;
    if (!RepaintWindowLine(document_, line)) document_.ViewLayout().RepaintLine(document_, line);
  }
}

// Paints from the changed paragraph, or from the top of firstPage, down to the end of lastPage.
// `kept` holds window areas already correct from MoveShownLines; they are taken out of the update
// region.
void TOperationManager::RepaintPages(int32_t firstPage, int32_t lastPage, int32_t firstParagraph, const TRegion& kept) {
  TDocumentWindow* window = document_.Window();
  if (!window) return;
  window->HideTextCaret();
  window->CancelMouseTracking();
  TCanvas* canvas = window->BackingCanvas();
  // Without a backing image, or with a page that does not exist, there is no region to work out,
  // so the whole window is redrawn.
  if (!canvas || firstPage < 0 || firstPage >= document_.PageCount()) {
    window->Redraw();
    return;
  }
  // The pages from the first changed one down to the last visible, as one
  // update region in window coordinates.
  TRect first, last;
  document_.GetPageRect(firstPage, first);
  document_.GetPageRect(std::clamp(lastPage, firstPage, document_.PageCount() - 1), last);
  const TRect area = window->PaintArea();
  // The first page from the changed paragraph's first line on.
  int32_t top = first.Top - 1;
  if (firstParagraph >= 0 && firstParagraph < document_.ParagraphCount()) {
    const TParagraph& p = document_.Paragraph(firstParagraph);
    if (p.IsOnPage() && p.Lines.front()->Page->PageIndex == firstPage) top = first.Top + p.Lines.front()->Top;
  }
  const TRect region{area.Left, std::max(area.Top, top - document_.ScrollPos.Y + area.Top), area.Right,
                     std::min(area.Bottom, last.Bottom - document_.ScrollPos.Y + area.Top + 6)};
  TWindowPainter painter(document_, *canvas, area);
  painter.SetUpdateRegion(TRegion(region).Subtracted(kept));
  painter.PaintView();
  // The moved lines' strips changed in the image too.
  if (!kept.IsEmpty()) window->BackingPainted(kept);
  // UpdateAfterChange calls this with ViewLive off, so the caret stays hidden here until that
  // method has finished painting.
  if (document_.Switch(TDocSwitch::ViewLive)) window->ShowCaretWhenIdle();
}

// Works in a fixed order: note the old view, lay out, settle caret and selection, scroll, paint,
// then show the caret. Each stage may set change.FullRefresh, which replaces the partial painting
// by one redraw, and adjusts `change` in place for the stages after it.
void TOperationManager::UpdateAfterChange(TDocument& d, TEditChangeInfo& change) {
  TDocumentWindow* window = d.Window();
  d.SetSwitch(TDocSwitch::FullRelayout, true);
  TSwitchPushesGuard flags(d);
  flags.Off(TDocSwitch::ViewLive);
  // SetScrollPos then only stores the new position. The comparison with oldScroll further down
  // decides whether the window is redrawn.
  flags.On(TDocSwitch::ScrollStoresOnly);
  flags.On(TDocSwitch::AfterChangeRunning);

  // The old view has to be noted before Paginate, which can change the pages and their rectangles.
  const TPoint oldScroll = d.ScrollPos;
  const int32_t oldFirst = d.GetFirstVisiblePage();
  const int32_t oldLast = std::min(d.GetLastVisiblePage(), std::max(0, d.PageCount() - 1));
  TRect oldFirstRect, oldLastRect;
  if (oldFirst < d.PageCount()) d.GetPageRect(oldFirst, oldFirstRect);
  if (oldLast < d.PageCount()) d.GetPageRect(oldLast, oldLastRect);
  const int32_t oldZoom = d.Zoom;
  d.Host().BeginStatusSave();
  // The lines in view before the change, for moving those that only move.
  std::vector<TShownLine> shown;
  TCanvas* backing = window ? window->BackingCanvas() : nullptr;
  // CollectShownLines comes last in the condition, so lines are gathered only when they could be
  // moved: a backing image, a known changed paragraph, no header or footer being edited and no
  // selection. A partial list from a failed collection is cleared.
  if (backing && !change.FullRefresh && change.FirstParagraph != kMixed && !d.HeaderFooterField() &&
      !d.Switch(TDocSwitch::SectionBoundsStale) && IsRangeEmpty(d.Selection) &&
      !CollectShownLines(d, *backing, window->PaintArea(), shown))
    shown.clear();

  // Layout.
  if (change.FirstParagraph != kMixed && change.FirstParagraph < d.ParagraphCount()) {
    if (d.GetTextPart(change.FirstParagraph) == tpMain) {
      TSection& section = d.GetSectionOfParagraph(change.FirstParagraph);
      // In such a section the change is widened to the section's first paragraph, so the selection
      // and repaint steps below treat all its columns as changed.
      if (section.Params.ColumnCount > 1 && (section.Params.BreakKind == 0 || section.Params.LineBetween == 1))
        change.FirstParagraph = section.FirstParagraph;
    }
    int32_t page;
    if (change.FirstPage == kMixed) {
      change.FullRefresh = true;
      page = 0;
    } else {
      // Layout starts one page before the change, since the edit may let text move back there: a
      // change on page 5 starts at 4, one on page 0 at 0.
      page = std::max(change.FirstPage - 1, 0);
    }
    d.Paginate(page, page, page);
    // Those lines are painted with the pages, so their noted numbers, which the layout may have
    // made stale, are not needed.
    RemoveRedrawLinesFrom(change.FirstParagraph);
  } else if (change.FullRefresh) {
    change.FirstParagraph = kMixed;
    d.Paginate(0, 0, 0);
  }

  // Caret and selection.
  TCaretPos caret = d.Caret;
  const bool caretInStories = change.CaretParagraph >= 0 && change.CaretParagraph < d.ParagraphCount() &&
                              d.GetTextPart(change.CaretParagraph) == tpHeadersFooters;
  // Without an open header or footer field the caret cannot go into its text, so the present caret
  // and selection are kept and everything is redrawn.
  if (!d.HeaderFooterField() && caretInStories) {
    change.SetSelection(d.Selection);
    change.FullRefresh = true;
  } else if (d.HeaderFooterField() && !caretInStories) {
    // The opposite case: the change leads back to the main text, so the field is closed and its
    // page's header and footer removed, to be built again. The selection is dropped with it.
    caret.Paragraph = change.CaretParagraph;
    caret.Offset = change.CaretOffset;
    change.SetSelection(TDocRange{});
    const int32_t page = d.HeaderFooterPage;
    if (page >= 0 && page < d.PageCount()) d.Pages[static_cast<size_t>(page)]->RemoveHeaderFooter();
    d.SetHeaderFooterField(nullptr);
    d.RestartBackgroundSpellCheck();
  } else {
    caret.Paragraph = change.CaretParagraph;
    caret.Offset = change.CaretOffset;
    caret.LineHint = change.CaretLineHint;
  }
  // The recorded position may lie beyond the text as it is now.
  caret.Paragraph = std::clamp(caret.Paragraph, 0, d.ParagraphCount() - 1);
  caret.Offset = std::clamp(caret.Offset, 0, std::max(0, d.Paragraph(caret.Paragraph).TextLength() - 1));

  bool scroll = true;
  {
    TSwitchGuard noRepaint(d, TDocSwitch::PageCountNoRepaint, TSwitchGuard::TValue::On);
    const bool selectionInStories = change.HasSelection() && change.SelStartParagraph < d.ParagraphCount() &&
                                    d.GetTextPart(change.SelStartParagraph) == tpHeadersFooters;
    // The view stays where it is if asked to, or if any part of the new selection can already be
    // seen. Otherwise the caret position is replaced by the start of the selection, so that the
    // scroll below shows it.
    if (d.Switch(TDocSwitch::KeepView) || selectionInStories) {
      scroll = false;
    } else if (change.HasSelection() && (change.SelStartParagraph != change.SelEndParagraph ||
                                         change.SelStartOffset != change.SelEndOffset)) {
      TDocRange s;
      s.Start.Paragraph = change.SelStartParagraph;
      s.Start.Offset = change.SelStartOffset;
      s.End.Paragraph = change.SelEndParagraph;
      s.End.Offset = change.SelEndOffset;
      // A selection may have been recorded backwards; IsSelectionVisible and the jump to its start
      // need Start to come first.
      NormalizeRange(s);
      if (IsSelectionVisible(s)) {
        scroll = false;
      } else {
        caret.Paragraph = s.Start.Paragraph;
        caret.Offset = s.Start.Offset;
        caret.LineHint = TCaretPos::kLaterLine;
      }
    }
    if (d.HeaderFooterField() && (change.FullRefresh || change.FirstParagraph != kMixed)) {
      // The refresh works on the document's caret and may move it, so the caret is put in before
      // and read back after.
      d.Caret = caret;
      d.RefreshHeaderFooterEditing();
      caret = d.Caret;
      change.FullRefresh = true;
    }
    d.Caret = caret;
    d.LocatePosition(d.Caret, 0);
  }
  if (window) {
    window->HideTextCaret();
    window->DestroyCaretOverlay();
  }
  // The visibility tests may have left the shape and point of a tried position, so both are
  // computed again before scrolling.
  d.UpdateCaretShape();
  d.CalcCaretPoint();
  if (scroll) d.ScrollCaretIntoView(d.Switch(TDocSwitch::CaretMovedByKeyboard) ? 2 : 0);

  // After a scroll the pixels in the image no longer match the line positions, so neither moved
  // strips nor single lines can be used.
  if (d.ScrollPos.X != oldScroll.X || d.ScrollPos.Y != oldScroll.Y) change.FullRefresh = true;
  const bool hasSelection = change.HasSelection();
  // A copy, because InstallSelection replaces d.Selection and the painting below needs both.
  const TDocRange oldSelection = d.Selection;

  // Painting.
  if (change.FullRefresh) {
    if (hasSelection) InstallSelection(d, change);
    if (window) window->Redraw();
  } else {
    if (!redrawLines_.empty()) {
      // Without changed paragraphs the selection goes in before the lines are painted, so that
      // they show it. With them it must wait until the missing pages are built below.
      if (hasSelection && change.FirstParagraph == kMixed) InstallSelection(d, change);
      RepaintLines();
      if (hasSelection && change.FirstParagraph == kMixed) {
        d.RepaintRange(d.Selection);
        if (!SameRange(d.Selection, oldSelection)) d.RepaintRange(oldSelection);
      }
    }
    if (change.FirstParagraph != kMixed) {
      // The layout may have stopped short of the bottom of the view. If page 3 was the last
      // visible and only 4 pages exist, page 4 is built as well, without a redraw of its own.
      if (d.PageCount() <= oldLast + 1 && !d.Switch(TDocSwitch::AllPagesBuilt)) {
        TSwitchGuard noRepaint(d, TDocSwitch::PageCountNoRepaint, TSwitchGuard::TValue::On);
        d.Paginate(d.PageCount(), oldLast + 1, d.PageCount());
      }
      if (hasSelection) InstallSelection(d, change);
      const int32_t newFirst = d.GetFirstVisiblePage();
      const int32_t newLast = std::min(d.GetLastVisiblePage(), std::max(0, d.PageCount() - 1));
      TRect firstRect, lastRect;
      if (newFirst < d.PageCount()) d.GetPageRect(newFirst, firstRect);
      if (newLast < d.PageCount()) d.GetPageRect(newLast, lastRect);
      // An unchanged zoom is enough; after a zoom change the visible pages must be the same ones
      // in the same places.
      const bool geometryKept = d.Zoom == oldZoom || (newFirst == oldFirst && newLast == oldLast &&
                                                      firstRect == oldFirstRect && lastRect == oldLastRect);
      if (geometryKept && !d.HasMixedPageSizes()) {
        // RepaintPages starts at the changed paragraph, so a selection change above it is painted
        // separately. Both selections are cut there for the comparison and the real one is then
        // put back. With a change at paragraph 5, an old selection over 3 to 7 and none now,
        // paragraphs 3 and 4 are repainted.
        if (hasSelection && (!IsRangeEmpty(oldSelection) || !IsRangeEmpty(d.Selection)) &&
            (oldSelection.Start.Paragraph < change.FirstParagraph || d.Selection.Start.Paragraph < change.FirstParagraph)) {
          const TDocRange now = d.Selection;
          d.Selection = CutBefore(d, now, change.FirstParagraph);
          d.RepaintSelectionChange(CutBefore(d, oldSelection, change.FirstParagraph));
          d.Selection = now;
        }
        int32_t from = change.FirstPage;
        const TParagraph& first = d.Paragraph(change.FirstParagraph);
        // The layout may have pulled the paragraph back: recorded on page 5 but now starting on
        // page 4, painting begins at 4.
        if (d.GetTextPart(change.FirstParagraph) == tpMain && first.IsOnPage() &&
            first.Lines.front()->Page->PageIndex < from)
          from = first.Lines.front()->Page->PageIndex;
        TRegion kept;
        // A selection changes how lines look without changing the lines themselves, so pixels are
        // moved only when there was none before and is none now.
        if (backing && IsRangeEmpty(oldSelection) && IsRangeEmpty(d.Selection) && d.Zoom == oldZoom)
          kept = MoveShownLines(d, *backing, window->PaintArea(), shown, change.FirstParagraph);
        RepaintPages(std::max(from, 0), newLast, change.FirstParagraph, kept);
      } else if (window) {
        window->Redraw();
      }
    }
  }

  // The switches return to their former state before SetCaret, so the caret is placed in a view
  // that is live again if it was so before. KeepView then stops SetCaret from undoing the decision
  // not to scroll.
  flags.PopAll();
  d.Host().EndStatusSave();
  {
    const TCaretPos placed = d.Caret;
    if (!scroll) {
      TSwitchGuard keep(d, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
      d.SetCaret(placed, 0);
    } else {
      d.SetCaret(placed, 0);
    }
  }
  d.SetSwitch(TDocSwitch::KeepTypingFormat, false);
  d.Host().RequestInterfaceUpdate();
  // The noted lines belong to this change alone; the list and its set are emptied together so that
  // the next edit starts with neither.
  redrawLines_.clear();
  redrawLineSet_.clear();
}

}  // namespace tavelmir
