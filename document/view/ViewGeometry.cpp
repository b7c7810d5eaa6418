/*
 * Places the pages of a document in a grid of equal cells and handles scrolling, page lookup by
 * scroll position and the dropping of layout. Layout chooses columns and rows, stores them with
 * the extent in the document, and then has CalcPageRect turn page indexes into cells from those
 * stored values. Page rectangles are in zoomed document pixels, the same space as ScrollPos. Pages
 * carry a stamp of the grid they were placed in, so a later call can place just the new ones.
 */
#include "document/view/ViewGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "document/model/Document.h"
#include "document/painting/WindowPaint.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

constexpr int32_t kGap = 10;

// Stamps are shared by every grid so that a page never carries one that a
// later layout object could take for its own.
uint64_t g_lastGridStamp = 0;

int32_t PaintWidth(const TDocument& d) { return d.Window() ? d.Window()->ClientWidth() : 0; }
int32_t PaintHeight(const TDocument& d) { return d.Window() ? d.Window()->ClientHeight() : 0; }

}  // namespace

void TPageGridLayout::Layout(TDocument& document, TPagesToPlace pages) {
  if (document.Switch(TDocSwitch::Background)) return;
  // The largest page sets the cell size, so pages of different sizes still line up in rows and
  // columns.
  const int32_t cw = document.LargestPage.WidthZoomed;
  const int32_t ch = document.LargestPage.HeightZoomed;
  const int32_t w = PaintWidth(document);
  const int32_t h = PaintHeight(document);

  const int32_t savedCount = document.ViewPageCount;
  int32_t count = std::max(savedCount, 0);
  int32_t across;
  if (document.FitMode == fmTextWidth || document.FitMode == fmWholePage) {
    across = 1;
  } else if (document.FitMode == fmTwoPages) {
    across = 2;
    ++count;  // the first page stands in the right-hand cell
  } else {
    // A window 1000 wide with cells of 400 gives 990 / 410, so two columns. A window too narrow
    // for one cell gives 0, which is raised to 1 below.
    across = std::max((w - kGap) / (cw + kGap), 0);
  }
  across = std::min(across, count);
  int32_t extentWidth;
  if (across <= 0) {
    extentWidth = cw + 2 * kGap;
    across = 1;
  } else {
    extentWidth = std::max(w, (cw + kGap) * across + kGap);
  }
  // Rounds up, so 5 cells in 2 columns take 3 rows.
  const int32_t rows = (count + across - 1) / across;
  int32_t extentHeight = (ch + kGap) * rows + kGap;
  extentWidth = std::max(extentWidth, w);
  extentHeight = std::max(extentHeight, h);
  // These three must be set before the loop below, because CalcPageRect reads them.
  document.GridAcross = across;
  document.GridRows = rows;
  document.Extent = TRect{0, 0, extentWidth, extentHeight};

  // The cells' offsets, as CalcPageRect takes them.
  const TCells cells{cw,
                     ch,
                     across,
                     document.Extent.Width() - (cw + kGap) * (across - 1) - cw,
                     document.Extent.Height() - (ch + kGap) * (rows - 1) - ch,
                     document.Zoom,
                     document.FitMode};
  // Any change of cell size, columns, free space, zoom or fit mode makes earlier placements stale,
  // so a new stamp is taken and all pages are placed again.
  if (pages == TPagesToPlace::All || !(cells == cells_) || stamp_ == 0) {
    cells_ = cells;
    stamp_ = ++g_lastGridStamp;
    pages = TPagesToPlace::All;
  }
  // Pagination replaces pages from some page to the end only, so the pages
  // not yet placed are a run at the end.
  for (int32_t i = static_cast<int32_t>(document.Pages.size()) - 1; i >= 0; --i) {
    TPage& page = *document.Pages[static_cast<size_t>(i)];
    if (pages == TPagesToPlace::NotYetPlaced && page.GridStamp == stamp_) break;
    page.GridStamp = stamp_;
    TRect rect;
    document.CalcPageRect(i, rect);
    const TSection* section = page.GetSection();
    const TPageParams& params = section ? document.GetPageSectionOf(*section).Page : document.Section(0).Page;
    const int32_t pw = params.PageWidthZoomed, ph = params.PageHeightZoomed;
    // A page smaller than the cell is centred in it: 300 wide in a cell of 400 starts 50 further
    // right.
    rect.Left += (cw - pw) / 2;
    rect.Right = rect.Left + pw;
    rect.Top += (ch - ph) / 2;
    rect.Bottom = rect.Top + ph;
    page.Rect = rect;
  }

  TPoint scroll = document.ScrollPos;
  // A smaller extent can leave the old scroll position beyond its end, so it is pulled back into
  // range before the scroll bars are set.
  scroll.X = std::max(std::min(scroll.X, extentWidth - w), 0);
  scroll.Y = std::max(std::min(scroll.Y, extentHeight - h), 0);
  if (!(scroll == document.ScrollPos)) document.SetScrollPos(scroll);
  if (TDocumentWindow* window = document.Window())
    window->SetScrollBars(document.ScrollPos, extentWidth, extentHeight);
  document.ViewPageCount = savedCount;
  if (document.Switch(TDocSwitch::ViewLive) && document.Window()) document.Window()->RecreateCaret();
}

void TPageGridLayout::RepaintLine(TDocument& document, TParLine& line) { RepaintWindowLine(document, line); }

void InstallPageGrid(TDocument& document) { document.SetViewLayout(std::make_unique<TPageGridLayout>()); }

void TDocument::CalcPageRect(int32_t index, TRect& rect) const {
  const int32_t cw = LargestPage.WidthZoomed;
  const int32_t ch = LargestPage.HeightZoomed;
  const int32_t across = std::max(GridAcross, 1);
  const int32_t rows = std::max(GridRows, 1);
  // With two pages side by side the first cell stays empty: page 0 takes cell 1 and page 1 begins
  // the second row.
  if (FitMode == fmTwoPages) ++index;
  // The space left over is split evenly. An extent 1000 wide with two cells of 400 leaves 190, so
  // the columns start at 95 and 505.
  const int32_t f = Extent.Width() - (cw + kGap) * (across - 1) - cw;
  const int32_t g = Extent.Height() - (ch + kGap) * (rows - 1) - ch;
  const int32_t left = (index % across) * (cw + kGap) + f / 2;
  const int32_t top = (index / across) * (ch + kGap) + g / 2;
  rect = TRect{left, top, left + cw, top + ch};
}

void TDocument::GetPageRect(int32_t index, TRect& rect) const {
  // A page that exists gives its own centred rectangle; another index gives the full cell it would
  // occupy.
  if (index >= 0 && index < static_cast<int32_t>(Pages.size()))
    rect = Pages[static_cast<size_t>(index)]->Rect;
  else
    CalcPageRect(index, rect);
}

int32_t TDocument::GetFirstVisiblePage() const {
  const int32_t r = LargestPage.HeightZoomed + kGap;
  if (r <= 0) return 0;
  int32_t row = ScrollPos.Y / r;
  // Less than 6 pixels into a row, the row above still counts as visible. With rows of 600, a
  // scroll position of 1203 gives row 1 instead of 2.
  if (row > 0 && ScrollPos.Y % r < 6) --row;
  return std::max(0, row * std::max(GridAcross, 1) - (FitMode == fmTwoPages ? 1 : 0));
}

int32_t TDocument::GetLastVisiblePage() const {
  const int32_t r = LargestPage.HeightZoomed + kGap;
  if (r <= 0) return 0;
  const int32_t h = PaintHeight(*this);
  // Rows of 600 in two columns, seen from 0 through a window 900 high, give page 3. The result is
  // not limited to the number of pages, so it can lie past the last one.
  return std::max(0, ((ScrollPos.Y + h) / r + 1) * std::max(GridAcross, 1) - (FitMode == fmTwoPages ? 1 : 0) - 1);
}

void TDocument::SetZoomMode(int32_t mode) {
  mode = std::clamp(mode, 0, 4);
  const bool changed = FitMode != mode;
  FitMode = static_cast<uint8_t>(mode);
  // Even in an unchanged mode the zoom is set again when the fitted value no longer matches the
  // current one.
  if (changed || CalcFitZoom() != Zoom) SetZoom(Zoom);
}

// Scrolling by less than 85 % of the window moves what is shown; more
// repaints it all.
void TDocument::ScrollVertTo(int32_t y) {
  const int32_t old = ScrollPos.Y;
  // The caret is an overlay at a place that depends on the scroll position, so it is hidden before
  // that position changes.
  if (window_) window_->HideTextCaret();
  ScrollPos.Y = y;
  if (!window_) return;
  // In a window 1000 high a step of 850 redraws and one of 849 shifts the image. The 64-bit
  // products keep large distances from overflowing.
  if (int64_t{std::abs(y - old)} * 100 >= int64_t{85} * window_->ClientHeight())
    window_->Redraw();
  else
    window_->ScrollView(0, old - y);
}

void TDocument::ScrollHorzTo(int32_t x) {
  const int32_t old = ScrollPos.X;
  if (window_) window_->HideTextCaret();
  ScrollPos.X = x;
  if (!window_) return;
  if (int64_t{std::abs(x - old)} * 100 >= int64_t{85} * window_->ClientWidth())
    window_->Redraw();
  else
    window_->ScrollView(old - x, 0);
}

void TDocument::FreePages() { Pages.clear(); }

void TDocument::FreeLayout() {
  for (int32_t i = ParagraphCount() - 1; i >= 0; --i) {
    // Failures are swallowed paragraph by paragraph here, whereas ClearParagraphLayouts lets them
    // reach its caller.
    try {
      Paragraph(i).ClearLayout();
    } catch (...) {
      // A damaged paragraph must not keep the rest from being dropped.
    }
  }
  for (size_t i = Pages.size(); i > 0; --i) {
    try {
      Pages[i - 1].reset();
    } catch (...) {
    }
  }
  Pages.clear();
}

void TDocument::ClearParagraphLayouts() {
  for (int32_t i = ParagraphCount() - 1; i >= 0; --i) Paragraph(i).ClearLayout();
}

void TDocument::ForgetLayout() {
  if (TDocumentWindow* window = Window()) window->HideTextCaret();
  // Header and footer editing ends here directly; the editing commands' own
  // toggle takes this over with the header and footer editing work.
  SetHeaderFooterField(nullptr);
  // Lines point to their pages, so the paragraph layouts go before the pages do.
  ClearParagraphLayouts();
  SetSwitch(TDocSwitch::FullRelayout, true);
  FreePages();
  // With the pages gone the document must no longer count as fully paginated.
  SetSwitch(TDocSwitch::AllPagesBuilt, false);
}

}  // namespace tavelmir
