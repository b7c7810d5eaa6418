/*
 * Decides what the frame window does on each timer tick and in the idle pass, and does the work
 * through TFrameWork. OnTimer and RunIdlePass both return at once while the program starts, ends
 * or handles an emergency; OnTimer also does so during printing. For pagination and reformatting,
 * HasWork leaves out the idle waits, so a timer waiting for the user to pause still counts as
 * having work.
 */
#include "shell/core/FrameTimers.h"

#include <cstdlib>

namespace tavelmir {

std::optional<TPoint> ShrunkServiceBitmap(TPoint current, int documentCount, int32_t widestPage) {
  if (documentCount == 0) {
    if (current.X < 1 && current.Y < 1) return std::nullopt;
    return TPoint{0, 0};
  }
  if (current.X <= widestPage && current.Y <= 1) return std::nullopt;
  // The height halves on each call until it is at most 1: 1200 by 800 with a widest page of 900
  // becomes 900 by 400, then 900 by 200.
  return TPoint{widestPage, current.Y / 2};
}

// A distance of 100 by 10 gives a step of 5 by 0. From 17 to 19 pixels the step still truncates to
// 0, so movement starts at 20.
TPoint PanningStep(TPoint anchor, TPoint cursor) {
  const int32_t dx = cursor.X - anchor.X;
  const int32_t dy = cursor.Y - anchor.Y;
  if (std::abs(dx) <= 16 && std::abs(dy) <= 16) return {};
  // Truncation towards zero, as the step is taken per tick.
  auto step = [](int32_t d) { return std::abs(d) > 16 ? static_cast<int32_t>(0.05 * d) : 0; };
  return {step(dx), step(dy)};
}

std::optional<int32_t> TAutoSaveTimer::Update(int32_t minutes) {
  // InForce starts at -1, so a first call with 0 minutes still returns a period of 0, which stops
  // the timer; 5 minutes give 300000.
  if (minutes == InForce) return std::nullopt;
  InForce = minutes;
  Period = minutes > 0 ? minutes * 60000 : 0;
  return Period;
}

bool TFrameTimers::Quiet() const {
  return Work.IsTerminating() || Work.EmergencyInProgress() || Work.StartingUp();
}

bool TFrameTimers::PaginationWaits() const {
  // A document that was once paginated to its end is not paginated again in the background while
  // it has 400 pages or more.
  const bool keepPages = Work.PaginatedToEndOnce() && Work.PageCount() >= kKeepPaginatedPages;
  return !Work.PaginationComplete() && !keepPages;
}

void TFrameTimers::Paginate() {
  if (!Work.HasActiveDocument() || Work.ActiveViewBusy()) return;
  if (PaginationWaits() && Manager.HasBeenIdleFor(kBackgroundPauseMs)) {
    Work.BeginStatusSave();
    const uint32_t start = Clock();
    try {
      // At least one page is built per tick, however long it takes; further ones follow only until
      // 50 ms have gone.
      do {
        Work.PaginateOnePage();
      } while (!Work.PaginationComplete() && Clock() - start < kSliceMs);
    } catch (...) {
      Work.EndStatusSave();
      throw;
    }
    Work.EndStatusSave();
  }
  // The page-count fields follow the count once it has rested.
  if (Work.PageCount() != FieldsPageCount && Manager.HasBeenIdleFor(kPageCountFieldPauseMs)) {
    Work.UpdatePageCountFields();
    FieldsPageCount = Work.PageCount();
  }
}

bool TFrameTimers::HasWork(int id) const {
  switch (id) {
    case ftPagination:
      // The outdated field count keeps the timer alive through the three seconds of rest that
      // Paginate waits for.
      return Work.HasActiveDocument() && (PaginationWaits() || Work.PageCount() != FieldsPageCount);
    case ftReformat:
      return Work.HasActiveDocument() && Work.ReformatWaiting();
    case ftSpellCheck:
    case ftSpellIcon:
      return Work.SpellingState() != 0;
    case ftPanning:
      return Work.IsPanning();
    case ftBookmarkTabs:
      return Work.HasActiveDocument() && Work.ShowsBookmarkTabs();
    case ftHelpPlacement:
      return Work.ShowsHelpWindow();
    default:
      return true;
  }
}

void TFrameTimers::OnTimer(int id) {
  // A print run's prompts pump messages: no tick may touch the document laid out for the printer.
  if (Quiet() || Work.IsPrinting()) return;
  switch (id) {
    case ftPagination:
      Paginate();
      break;
    case ftCaches:
      Work.PurgeCaches();
      break;
    case ftServiceBitmap:
      if (auto size = ShrunkServiceBitmap(Work.ServiceBitmapSize(), Work.DocumentCount(), Work.WidestPagePixels()))
        Work.SetServiceBitmapSize(*size);
      break;
    case ftReformat:
      if (Work.HasActiveDocument() && !Work.ActiveViewBusy() && Manager.HasBeenIdleFor(kBackgroundPauseMs))
        Work.ReformatPending();
      break;
    case ftStatusMessage:
      if (!Work.IsLoadingDocument()) Work.CancelStatusMessage();
      break;
    case ftAutoSave:
      Work.AutoSaveAll();
      break;
    case ftSpellCheck:
      Work.SpellCheckStep();
      break;
    case ftSpellIcon:
      if (Work.HasActiveDocument()) {
        IconPhase = static_cast<uint8_t>((IconPhase + 1) % 6);
        if (Work.SpellingState() == 5) Work.RequestInterfaceUpdate();
      }
      break;
    case ftPanning:
      if (Work.IsPanning()) {
        const TPoint step = PanningStep(Work.PanningAnchor(), Work.CursorPos());
        if (step.X != 0 || step.Y != 0) Work.PanBy(step);
      }
      break;
    case ftBookmarkTabs:
      if (Work.HasActiveDocument()) Work.RefreshBookmarkTabs();
      break;
    default:
      break;
  }
}

void TFrameTimers::RunIdlePass() {
  if (InIdlePass || Quiet() || !Work.IsMainForm()) return;
  InIdlePass = true;
  // Lowers the flag on leaving by any path; left up after an exception, it would block every later
  // idle pass.
  struct TLeave {
    bool& Flag;
    ~TLeave() { Flag = false; }
  } leave{InIdlePass};
  if (Work.InterfaceUpdateRequested() && !Work.IsPrinting()) {
    Work.UpdateShownInterface();
    // What changed may want the document's colours; nothing else does.
    Work.SelectDocumentColors();
  }
  if (Work.ShowTipsRequested()) Work.ShowTips();
  if (!Work.InTray() && Manager.HasBeenIdleFor(200)) Work.RemoveTrayIcon();
  // One deferred box per pass.
  if (!ShowingDeferredMessage) {
    ShowingDeferredMessage = true;
    struct TDone {
      bool& Flag;
      ~TDone() { Flag = false; }
    } done{ShowingDeferredMessage};
    Work.ShowNextDeferredMessage();
  }
}

}  // namespace tavelmir
