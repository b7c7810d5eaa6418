/*
 * Converts between twips, pixels and zoom, and moves the view over the laid-out pages. The pixel
 * resolutions the conversions use are set in SetZoomAt, which settles the zoom first, then derives
 * the resolutions and section metrics, lays out the page grid and scrolls back to what was in
 * view. Scroll positions, page rectangles and Extent share one coordinate space, zoomed pixels
 * from the top-left of the grid, so a position is clamped against the current layout. Print
 * preview swaps two sets of marks, zoom and fit mode through the same zoom path.
 */
#include <algorithm>

#include "document/layout/RunFontSize.h"
#include "document/model/Document.h"
#include "foundation/Rounding.h"

namespace tavelmir {

// ---- Conversions

int32_t TDocument::TwipsToPixelsY(int32_t twips) const { return TwipsToPixels(twips, PixelsPerInchY); }
// A twip is 1/1440 inch. With a 96-pixel screen inch at 150 % zoom PixelsPerInchX is 144, so 1440
// twips give 144 pixels here but 96 from TwipsToScreenPixels, which ignores the zoom.
int32_t TDocument::TwipsToPixelsX(int32_t twips) const { return TwipsToPixels(twips, PixelsPerInchX); }
int32_t TDocument::TwipsToScreenPixels(int32_t twips) const { return TwipsToPixels(twips, ScreenPixelsPerInch); }

// The percentage comes on top of the zoom, which PixelsPerInchY already contains.
int32_t TDocument::ScaledTwipsToPixelsY(int32_t twips, int32_t percent) const {
  return ScaledTwipsToPixels(twips, PixelsPerInchY, percent);
}
int32_t TDocument::ScaledTwipsToPixelsX(int32_t twips, int32_t percent) const {
  return ScaledTwipsToPixels(twips, PixelsPerInchX, percent);
}
int32_t TDocument::ScaledTwipsToScreenPixels(int32_t twips, int32_t percent) const {
  return ScaledTwipsToPixels(twips, ScreenPixelsPerInch, percent);
}

int32_t TDocument::ScreenPixelsToTwips(int32_t pixels) const { return PixelsToTwips(pixels, ScreenPixelsPerInch); }
int32_t TDocument::PixelsToTwipsY(int32_t pixels) const { return PixelsToTwips(pixels, PixelsPerInchY); }
int32_t TDocument::ApplyZoomY(int32_t value) const { return ApplyZoom(value, Zoom); }
// Reads LayoutZoom, which SetZoomAt sets equal to Zoom. SetViewSettings changes Zoom alone, so the
// two axes can differ until the zoom is applied.
int32_t TDocument::ApplyZoomX(int32_t value) const { return ApplyZoom(value, LayoutZoom); }

int32_t TDocument::ScreenFontHeight(int32_t halfPoints) const {
  return HalfPointsToFontHeight(halfPoints, ScreenPixelsPerInch);
}
int32_t TDocument::ZoomedFontHeight(int32_t halfPoints) const {
  return RunFontHeight(halfPoints, ScreenPixelsPerInch, Zoom);
}

// ---- Zoom

int32_t TDocument::CalcFitZoom() {
  // Without a window or a fit mode the current Zoom is returned unclamped; the modes below also
  // fall back on it when the largest page has no size yet.
  if (!window_ || FitMode == fmNone) return Zoom;
  const int64_t cw = window_->ClientWidth();
  const int64_t ch = window_->ClientHeight();
  const int64_t pw = LargestPage.WidthPx;
  const int64_t ph = LargestPage.HeightPx;
  int64_t zoom = Zoom;
  auto limitByHeight = [&] {
    // Lowers the zoom only when the page would be too tall. For a 1020 x 620 window and an 800 x
    // 1100 page, the width allows 125 %, which makes the page 1375 high against 600 available, so
    // the zoom becomes 54. The switch goes on even if the width was the tighter limit.
    if (ph > 0 && ch - 20 < zoom * ph / 100) zoom = (ch - 20) * 100 / ph;
    SetSwitch(TDocSwitch::FitByPageHeight, true);
  };
  switch (FitMode) {
    case fmPageWidth:
      if (pw > 0) zoom = (cw - 20) * 100 / pw;
      SetSwitch(TDocSwitch::FitByPageHeight, false);
      break;
    case fmTextWidth: {
      const int32_t textPx = TwipsToScreenPixels(LargestPage.TextWidth);
      // The 40 pixels leave 20 on either side of the text, matching the 20 that ClampScrollPos
      // puts before it. A text width of 624 pixels in a 1040-pixel window gives 160 %.
      if (textPx > 0) zoom = MulDiv(static_cast<int32_t>(cw - 40), 100, textPx);
      SetSwitch(TDocSwitch::FitByPageHeight, false);
      break;
    }
    case fmWholePage:
      if (pw > 0) zoom = (cw - 20) * 100 / pw;
      limitByHeight();
      break;
    case fmTwoPages:
      if (pw > 0) zoom = (cw - 30) * 100 / (2 * pw);
      limitByHeight();
      break;
    default:
      break;
  }
  // A window narrower or lower than its margins makes the quotient zero or negative; the clamp
  // turns that into kMinZoom.
  return static_cast<int32_t>(std::clamp<int64_t>(zoom, kMinZoom, kMaxZoom));
}

// Measures what to keep in view with the old zoom and old page rectangles, so all of that must
// happen before Zoom changes. A valid anchor wins over the caret, and the caret over the visible
// text.
void TDocument::SetZoomAt(int32_t percent, const TZoomAnchor* anchor) {
  const int32_t oldZoom = std::max(Zoom, 1);
  const bool geometry = !Switch(TDocSwitch::NoWindowGeometry);

  // What must stay in view, in 100 % coordinates relative to its page.
  enum class TKeep { Nothing, Anchor, Rect } keep = TKeep::Nothing;
  int32_t keepPage = 0;
  TPoint keepPoint;
  TRect keepRect;
  const auto pageCount = static_cast<int32_t>(Pages.size());
  if (geometry) {
    if (anchor && anchor->Page >= 0 && anchor->Page < pageCount) {
      const TRect& page = Pages[anchor->Page]->Rect;
      keep = TKeep::Anchor;
      keepPage = anchor->Page;
      // Dividing by the old zoom makes the point independent of it. View point 300, scroll 100 and
      // page left 50 at 125 % give 350 * 100 / 125 = 280; at 200 % the point lies 560 into the
      // page, and the scroll is set so that it is again at view point 300.
      keepPoint.X = static_cast<int32_t>(int64_t{anchor->ViewPoint.X + ScrollPos.X - page.Left} * 100 / oldZoom);
      keepPoint.Y = static_cast<int32_t>(int64_t{anchor->ViewPoint.Y + ScrollPos.Y - page.Top} * 100 / oldZoom);
    } else {
      int32_t caretPage = 0;
      TRect caret;
      const int32_t cw = window_ ? window_->ClientWidth() : 0;
      const int32_t ch = window_ ? window_->ClientHeight() : 0;
      const bool haveCaret = viewLayout_->GetCaretRect(*this, caretPage, caret) && caretPage >= 0 &&
                             caretPage < pageCount;
      bool caretVisible = false;
      if (haveCaret) {
        const TRect& page = Pages[caretPage]->Rect;
        const int32_t top = page.Top + caret.Top, bottom = page.Top + caret.Bottom;
        const int32_t left = page.Left + caret.Left, right = page.Left + caret.Right;
        caretVisible = bottom > ScrollPos.Y && top < ScrollPos.Y + ch && right > ScrollPos.X && left < ScrollPos.X + cw;
      }
      // In a fit mode the caret is followed even from outside the view; at a free zoom only a
      // caret already in view is, so zooming does not jump to a distant one.
      if (haveCaret && (FitMode != fmNone || caretVisible)) {
        if (FitMode != fmNone) {
          // Widened so that the caret would come to the middle of the view.
          const int32_t grow = std::max(0, (ch - caret.Height()) / 2);
          // For a 600-pixel window and a 20-pixel caret, 290 are added at each end, making a
          // rectangle as high as the window.
          caret.Top -= grow;
          caret.Bottom += grow;
        }
        keep = TKeep::Rect;
        keepPage = caretPage;
        keepRect = caret;
      } else {
        for (int32_t p = 0; p < pageCount; ++p) {
          const TRect& page = Pages[p]->Rect;
          // Only the first page reaching below the top of the view is considered. If none of its
          // text is in view, nothing is kept and the old scroll position stands until something
          // else changes it.
          if (page.Bottom <= ScrollPos.Y) continue;
          TRect text = PageTextRect(p);
          text.Left = std::max(text.Left, ScrollPos.X) - page.Left;
          text.Top = std::max(text.Top, ScrollPos.Y) - page.Top;
          text.Right = std::min(text.Right, ScrollPos.X + cw) - page.Left;
          text.Bottom = std::min(text.Bottom, ScrollPos.Y + ch) - page.Top;
          if (text.Right > text.Left && text.Bottom > text.Top) {
            keep = TKeep::Rect;
            keepPage = p;
            keepRect = text;
          }
          break;
        }
      }
      if (keep == TKeep::Rect) {
        keepRect.Left = static_cast<int32_t>(int64_t{keepRect.Left} * 100 / oldZoom);
        keepRect.Top = static_cast<int32_t>(int64_t{keepRect.Top} * 100 / oldZoom);
        keepRect.Right = static_cast<int32_t>(int64_t{keepRect.Right} * 100 / oldZoom);
        keepRect.Bottom = static_cast<int32_t>(int64_t{keepRect.Bottom} * 100 / oldZoom);
      }
    }
  }

  Zoom = std::clamp(percent, kMinZoom, kMaxZoom);
  // Zoom already holds the clamped request, because CalcFitZoom returns it when no fit mode
  // applies. While printing or working in the background the request is used as it is, whatever
  // the window size.
  if (!Switch(TDocSwitch::PrintPainting) && !Switch(TDocSwitch::Background)) Zoom = CalcFitZoom();
  LayoutZoom = Zoom;
  ScreenPixelsPerInch = host_.ScreenPixelsPerInch();
  // Must follow the final choice of Zoom: 96 pixels per inch at 125 % become 120, and the twip
  // conversions depend on it.
  PixelsPerInchY = MulDiv(ScreenPixelsPerInch, Zoom, 100);
  PixelsPerInchX = PixelsPerInchY;
  UpdateSectionPixelMetrics();
  if (!geometry) return;

  if (window_) window_->HideTextCaret();
  {
    // Scrolling done during the layout only stores the position. The guard ends before the scroll
    // below, which may move the window's contents.
    TSwitchGuard quiet(*this, TDocSwitch::ScrollStoresOnly, TSwitchGuard::TValue::On);
    viewLayout_->LayoutPageGrid(*this);
  }

  // The rectangle is read afresh because the layout has moved the pages, and the index is checked
  // against the present page count.
  if (keep != TKeep::Nothing && keepPage < static_cast<int32_t>(Pages.size())) {
    const TRect& page = Pages[keepPage]->Rect;
    auto scale = [this](int32_t v) { return static_cast<int32_t>(int64_t{v} * Zoom / 100); };
    if (keep == TKeep::Anchor) {
      SetScrollPos({page.Left + scale(keepPoint.X) - anchor->ViewPoint.X,
                    page.Top + scale(keepPoint.Y) - anchor->ViewPoint.Y});
    } else {
      TRect rect{page.Left + scale(keepRect.Left), page.Top + scale(keepRect.Top), page.Left + scale(keepRect.Right),
                 page.Top + scale(keepRect.Bottom)};
      viewLayout_->ScrollToRect(*this, rect);
      // ScrollToRect may have chosen a horizontal position of its own; in this mode ClampScrollPos
      // computes X from the page margins again.
      if (FitMode == fmTextWidth) {
        TPoint p = ScrollPos;
        ClampScrollPos(p);
        SetScrollPos(p);
      }
    }
  }

  if (PrintPreview) {
    PreviewSettings.Zoom = Zoom;
    PreviewSettings.FitMode = FitMode;
  }
  if (window_ && Switch(TDocSwitch::ViewLive)) window_->RecreateCaret();
  if (window_ && !Switch(TDocSwitch::ZoomNoRedraw)) window_->Redraw();
}

// ---- Scrolling

TRect TDocument::PageTextRect(int32_t pageIndex) const {
  // An index outside the page list gives an empty rectangle. The result is in view coordinates,
  // not window ones, and a page without a section takes the first section's parameters.
  if (pageIndex < 0 || pageIndex >= static_cast<int32_t>(Pages.size())) return {};
  const TPage& page = *Pages[pageIndex];
  const TSection* section = page.GetSection();
  const TPageParams& params = section ? section->Page : sections_.front()->Page;
  TPageMargins margins;
  GetPageMargins(params, pageIndex, margins);
  return {page.Rect.Left + margins.LeftZoomed, page.Rect.Top + params.TopMarginZoomed,
          page.Rect.Right - margins.RightZoomed, page.Rect.Bottom - params.BottomMarginZoomed};
}

void TDocument::ClampScrollPos(TPoint& p) const {
  if (Switch(TDocSwitch::ScrollUnclamped)) return;
  const int32_t cw = window_ ? window_->ClientWidth() : 0;
  const int32_t ch = window_ ? window_->ClientHeight() : 0;
  if (FitMode == fmTextWidth && Caret.Page >= 0 && Caret.Page < static_cast<int32_t>(Pages.size())) {
    const TPage& page = *Pages[Caret.Page];
    const TSection* section = page.GetSection();
    const TPageParams& params = section ? section->Page : sections_.front()->Page;
    TPageMargins margins;
    GetPageMargins(params, Caret.Page, margins);
    // The incoming X is ignored. Taking off the centring offset gives pages of different widths
    // the same X: with a margin of 100, a 1000-wide page at 10 and an 800-wide one centred at 110
    // both give 90.
    p.X = page.Rect.Left + margins.LeftZoomed - (LargestPage.WidthZoomed - page.Rect.Width()) / 2 - 20;
  } else {
    p.X = std::clamp(p.X, 0, std::max(0, Extent.Width() - cw));
  }
  // When the extent is no higher than the window the upper limit is 0, so the view stays at the
  // top.
  p.Y = std::clamp(p.Y, 0, std::max(0, Extent.Height() - ch));
}

// Clamps first, so a request beyond the end that lands on the present position scrolls nothing.
void TDocument::SetScrollPos(TPoint position) {
  ClampScrollPos(position);
  if (!(position == ScrollPos)) {
    const TPoint old = ScrollPos;
    ScrollPos = position;
    if (!Switch(TDocSwitch::ScrollStoresOnly) && window_) {
      // One axis scrolls (moving or repainting what is shown); both repaint.
      ScrollPos = old;
      if (old.Y == position.Y) {
        ScrollHorzTo(position.X);
      } else if (old.X == position.X) {
        ScrollVertTo(position.Y);
      } else {
        ScrollPos = position;
        window_->Redraw();
      }
    }
  }
  if (!window_) return;
  // Runs even when the position is unchanged, since the extent may have changed and the scroll
  // bars show both.
  window_->SetScrollBars(ScrollPos, Extent.Width(), Extent.Height());
  if (Switch(TDocSwitch::ViewLive)) window_->RecreateCaret();
  host_.RequestInterfaceUpdate();
}

// Takes a snapshot of the visible pages before and after the layout and repaints only if they
// differ, so pages added below the view cause no flicker.
void TDocument::SetViewPageCount(int32_t count) {
  if (count == ViewPageCount) return;
  struct TVisible {
    int32_t First = -1, Last = -1;
    TRect FirstRect, LastRect;
    TPoint Scroll;
    bool operator==(const TVisible& o) const {
      return First == o.First && Last == o.Last && FirstRect.Left == o.FirstRect.Left &&
             FirstRect.Top == o.FirstRect.Top && LastRect.Left == o.LastRect.Left && LastRect.Top == o.LastRect.Top &&
             Scroll == o.Scroll;
    }
  };
  auto visible = [this] {
    TVisible v;
    v.Scroll = ScrollPos;
    const int32_t ch = window_ ? window_->ClientHeight() : 0;
    // Only the rows about the view can hold a visible page: each page lies in
    // its cell of the grid, whatever its own size.
    const int32_t margin = 2 * std::max(GridAcross, 1);
    // Two grid rows of slack on either side: with 3 pages across, 6 more pages are examined each
    // way.
    const int32_t first = std::max(GetFirstVisiblePage() - margin, 0);
    const int32_t last = std::min(GetLastVisiblePage() + margin, static_cast<int32_t>(Pages.size()) - 1);
    for (int32_t p = first; p <= last; ++p) {
      const TRect& r = Pages[p]->Rect;
      if (r.Bottom <= ScrollPos.Y || r.Top >= ScrollPos.Y + ch) continue;
      if (v.First < 0) {
        v.First = p;
        v.FirstRect = r;
      }
      v.Last = p;
      v.LastRect = r;
    }
    return v;
  };
  const TVisible before = visible();
  ViewPageCount = count;
  {
    TSwitchGuard quiet(*this, TDocSwitch::ScrollStoresOnly, TSwitchGuard::TValue::On);
    viewLayout_->LayoutAddedPages(*this);
  }
  // With mixed page sizes neither the switch nor an equal snapshot prevents the redraw.
  if (!HasMixedPageSizes() && (Switch(TDocSwitch::PageCountNoRepaint) || visible() == before)) return;
  if (window_) window_->Redraw();
  if (Switch(TDocSwitch::ViewPainting)) SetSwitch(TDocSwitch::PaintAgain, true);
}

// ---- Print preview and view settings

void TDocument::SetViewSettings(bool marks, int32_t zoom, uint8_t fitMode) {
  // Stores the values without applying them; the pixel resolutions and page rectangles stay those
  // of the old zoom until the zoom is set. An unknown fit mode becomes fmNone.
  SetSwitch(TDocSwitch::ShowMarks, marks);
  Zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  FitMode = fitMode <= fmTwoPages ? fitMode : static_cast<uint8_t>(fmNone);
}

// Besides saving the main view's settings, this puts the preview's in their place.
// RestoreViewSettings is the way back.
void TDocument::StoreViewSettings() {
  SavedView.Marks = Switch(TDocSwitch::ShowMarks);
  SavedView.Zoom = Zoom;
  SavedView.FitMode = FitMode;
  SetViewSettings(PreviewSettings.Marks, PreviewSettings.Zoom, PreviewSettings.FitMode);
}

void TDocument::RestoreViewSettings() { SetViewSettings(SavedView.Marks, SavedView.Zoom, SavedView.FitMode); }

void TDocument::SetPreviewMode(bool preview) {
  if (preview == PrintPreview) return;
  if (preview) {
    SavedView.Scroll = ScrollPos;
    StoreViewSettings();
  } else {
    RestoreViewSettings();
  }
  // Changed after the settings are swapped and before the zoom is applied: SetZoomAt copies the
  // zoom into PreviewSettings while this flag is on, so on leaving it must be off already or the
  // main view's zoom would replace the preview's.
  PrintPreview = preview;
  SetZoom(Zoom);
  if (window_) window_->ArrangeControls();
  // Extent must be up to date before the saved position is restored, because SetScrollPos clamps
  // to it.
  viewLayout_->LayoutPageGrid(*this);
  // Entering the preview updates the main text's fields and page fields once
  // the print preview work wires field evaluation in here.
  if (!preview) SetScrollPos(SavedView.Scroll);
  if (window_) window_->Redraw();
  host_.RequestInterfaceUpdate();
}

void TDocument::ScrollToDocumentStart() {
  if (FitMode != fmNone || ScrollPos.X != 0 || ScrollPos.Y != 0 || host_.IsStartingUp() || Pages.empty()) return;
  const TPage& page = *Pages[0];
  const TSection* section = page.GetSection();
  const TPageParams& params = section ? section->Page : sections_.front()->Page;
  TPageMargins margins;
  GetPageMargins(params, 0, margins);
  const int32_t l = margins.LeftZoomed, r = margins.RightZoomed, t = params.TopMarginZoomed;
  TRect rect;
  // Frames the top of the text with some margin. With all margins 100 and an 800-wide page at 0,0
  // the rectangle is 80 to 710 across and 120 to 170 down, reaching 10 pixels past the text's
  // right edge.
  rect.Left = page.Rect.Left + 4 * l / 5;
  rect.Top = page.Rect.Top + 6 * t / 5;
  rect.Right = rect.Left + l / 5 + page.Rect.Width() + l / 10 - l - r;
  rect.Bottom = rect.Top + t / 2;
  viewLayout_->ScrollToRect(*this, rect);
}

}  // namespace tavelmir
