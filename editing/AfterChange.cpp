// The after-change step of the undo list: brings layout, caret, selection
// and screen up to date after an edit, undo or redo.

#include <algorithm>

#include "document/model/Document.h"
#include "document/painting/WindowPaint.h"
#include "editing/OperationManager.h"

namespace tavelmir {

namespace {

bool CaretVisibleAt(TDocument& document, int32_t paragraph, int32_t offset) {
  const TCaretPos saved = document.Caret;
  TSwitchGuard unclamped(document, TDocSwitch::ScrollUnclamped, TSwitchGuard::TValue::On);
  document.Caret.Paragraph = paragraph;
  document.Caret.Offset = std::clamp(offset, 0, std::max(0, document.Paragraph(paragraph).TextLength() - 1));
  document.Caret.LineHint = 0;
  document.LocatePosition(document.Caret, 0);
  document.UpdateCaretShape();
  document.CalcCaretPoint();
  const bool visible = document.IsCaretVisible();
  document.Caret = saved;
  return visible;
}

void InstallSelection(TDocument& document, const TEditChangeInfo& change) {
  TSwitchGuard quiet(document, TDocSwitch::SelectionQuiet, TSwitchGuard::TValue::On);
  document.SetSelection(change.SelStartParagraph, change.SelStartOffset, change.SelEndParagraph, change.SelEndOffset,
                        3);
}

// A selection ending at or after `first` ends before it; one starting there is none.
TDocRange CutBefore(const TDocument& document, const TDocRange& range, int32_t first) {
  if (IsRangeEmpty(range) || range.Start.Paragraph >= first) return TDocRange{};
  TDocRange cut = range;
  if (cut.End.Paragraph >= first) {
    cut.End = TCaretPos{};
    cut.End.Paragraph = first - 1;
    cut.End.Offset = document.Paragraph(first - 1).TextLength();
  }
  return cut;
}

}  // namespace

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
    if (page > last + 1) break;
    if (page + 1 < d.GetFirstVisiblePage()) continue;
    if (CaretVisibleAt(d, p, 0)) return true;
  }
  return false;
}

void TOperationManager::RepaintLines() {
  TDocumentWindow* window = document_.Window();
  TCanvas* canvas = window ? window->BackingCanvas() : nullptr;
  for (const auto& [paragraph, lineIndex] : redrawLines_) {
    if (paragraph < 0 || paragraph >= document_.ParagraphCount()) continue;
    TParagraph& par = document_.Paragraph(paragraph);
    if (lineIndex < 0 || lineIndex >= par.GetLineCount()) continue;
    TParLine& line = *par.Lines[static_cast<size_t>(lineIndex)];
    if (!line.Page) continue;
    if (canvas) {
      TWindowPainter painter(document_, *canvas, window->PaintArea());
      bool caretShown = true;
      TCaretPos at;
      at.Paragraph = paragraph;
      at.Line = lineIndex;
      painter.RepaintLine(caretShown, at);
      if (!caretShown) window->HideTextCaret();
    } else {
      document_.ViewLayout().RepaintLine(document_, line);
    }
  }
}

void TOperationManager::RepaintPages(int32_t firstPage, int32_t lastPage, int32_t firstParagraph) {
  TDocumentWindow* window = document_.Window();
  if (!window) return;
  window->HideTextCaret();
  window->CancelMouseTracking();
  TCanvas* canvas = window->BackingCanvas();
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
  painter.SetUpdateRegion(region);
  painter.PaintView();
  if (document_.Switch(TDocSwitch::ViewLive)) window->ShowCaretWhenIdle();
}

void TOperationManager::UpdateAfterChange(TDocument& d, TEditChangeInfo& change) {
  TDocumentWindow* window = d.Window();
  d.SetSwitch(TDocSwitch::FullRelayout, true);
  TSwitchPushesGuard flags(d);
  flags.Off(TDocSwitch::ViewLive);
  flags.On(TDocSwitch::ScrollStoresOnly);
  flags.On(TDocSwitch::AfterChangeRunning);

  const TPoint oldScroll = d.ScrollPos;
  const int32_t oldFirst = d.GetFirstVisiblePage();
  const int32_t oldLast = std::min(d.GetLastVisiblePage(), std::max(0, d.PageCount() - 1));
  TRect oldFirstRect, oldLastRect;
  if (oldFirst < d.PageCount()) d.GetPageRect(oldFirst, oldFirstRect);
  if (oldLast < d.PageCount()) d.GetPageRect(oldLast, oldLastRect);
  const int32_t oldZoom = d.Zoom;
  d.Host().BeginStatusSave();

  // Layout.
  if (change.FirstParagraph != kMixed && change.FirstParagraph < d.ParagraphCount()) {
    if (d.GetTextPart(change.FirstParagraph) == tpMain) {
      TSection& section = d.GetSectionOfParagraph(change.FirstParagraph);
      if (section.Params.ColumnCount > 1 && (section.Params.BreakKind == 0 || section.Params.LineBetween == 1))
        change.FirstParagraph = section.FirstParagraph;
    }
    int32_t page;
    if (change.FirstPage == kMixed) {
      change.FullRefresh = true;
      page = 0;
    } else {
      page = std::max(change.FirstPage - 1, 0);
    }
    d.Paginate(page, page, page);
    RemoveRedrawLinesFrom(change.FirstParagraph);
  } else if (change.FullRefresh) {
    change.FirstParagraph = kMixed;
    d.Paginate(0, 0, 0);
  }

  // Caret and selection.
  TCaretPos caret = d.Caret;
  const bool caretInStories = change.CaretParagraph >= 0 && change.CaretParagraph < d.ParagraphCount() &&
                              d.GetTextPart(change.CaretParagraph) == tpHeadersFooters;
  if (!d.HeaderFooterField() && caretInStories) {
    change.SetSelection(d.Selection);
    change.FullRefresh = true;
  } else if (d.HeaderFooterField() && !caretInStories) {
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
  caret.Paragraph = std::clamp(caret.Paragraph, 0, d.ParagraphCount() - 1);
  caret.Offset = std::clamp(caret.Offset, 0, std::max(0, d.Paragraph(caret.Paragraph).TextLength() - 1));

  bool scroll = true;
  {
    TSwitchGuard noRepaint(d, TDocSwitch::PageCountNoRepaint, TSwitchGuard::TValue::On);
    const bool selectionInStories = change.HasSelection() && change.SelStartParagraph < d.ParagraphCount() &&
                                    d.GetTextPart(change.SelStartParagraph) == tpHeadersFooters;
    if (d.Switch(TDocSwitch::KeepView) || selectionInStories) {
      scroll = false;
    } else if (change.HasSelection() && (change.SelStartParagraph != change.SelEndParagraph ||
                                         change.SelStartOffset != change.SelEndOffset)) {
      TDocRange s;
      s.Start.Paragraph = change.SelStartParagraph;
      s.Start.Offset = change.SelStartOffset;
      s.End.Paragraph = change.SelEndParagraph;
      s.End.Offset = change.SelEndOffset;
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
  d.UpdateCaretShape();
  d.CalcCaretPoint();
  if (scroll) d.ScrollCaretIntoView(d.Switch(TDocSwitch::CaretMovedByKeyboard) ? 2 : 0);

  if (d.ScrollPos.X != oldScroll.X || d.ScrollPos.Y != oldScroll.Y) change.FullRefresh = true;
  const bool hasSelection = change.HasSelection();
  const TDocRange oldSelection = d.Selection;

  // Painting.
  if (change.FullRefresh) {
    if (hasSelection) InstallSelection(d, change);
    if (window) window->Redraw();
  } else {
    if (!redrawLines_.empty()) {
      if (hasSelection && change.FirstParagraph == kMixed) InstallSelection(d, change);
      RepaintLines();
      if (hasSelection && change.FirstParagraph == kMixed) {
        d.RepaintRange(d.Selection);
        if (!SameRange(d.Selection, oldSelection)) d.RepaintRange(oldSelection);
      }
    }
    if (change.FirstParagraph != kMixed) {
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
      const bool geometryKept = d.Zoom == oldZoom || (newFirst == oldFirst && newLast == oldLast &&
                                                      firstRect == oldFirstRect && lastRect == oldLastRect);
      if (geometryKept && !d.HasMixedPageSizes()) {
        if (hasSelection && (!IsRangeEmpty(oldSelection) || !IsRangeEmpty(d.Selection)) &&
            (oldSelection.Start.Paragraph < change.FirstParagraph || d.Selection.Start.Paragraph < change.FirstParagraph)) {
          const TDocRange now = d.Selection;
          d.Selection = CutBefore(d, now, change.FirstParagraph);
          d.RepaintSelectionChange(CutBefore(d, oldSelection, change.FirstParagraph));
          d.Selection = now;
        }
        int32_t from = change.FirstPage;
        const TParagraph& first = d.Paragraph(change.FirstParagraph);
        if (d.GetTextPart(change.FirstParagraph) == tpMain && first.IsOnPage() &&
            first.Lines.front()->Page->PageIndex < from)
          from = first.Lines.front()->Page->PageIndex;
        RepaintPages(std::max(from, 0), newLast, change.FirstParagraph);
      } else if (window) {
        window->Redraw();
      }
    }
  }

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
  redrawLines_.clear();
  redrawLineSet_.clear();
}

}  // namespace tavelmir
