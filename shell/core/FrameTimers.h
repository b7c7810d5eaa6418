// The frame window's background work: what each timer does when it fires
// and what the idle pass does between messages. The decisions live here,
// free of any toolkit, and read time only through the command manager's
// idle clock, so tests drive them with a fake clock. The frame owns the
// real timers and calls OnTimer and RunIdlePass.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/drawing/CanvasTypes.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

// Timer ids and periods. No period is below 15 ms: panning runs every 15 ms
// and moves 0.05 of the pointer's distance per tick.
enum TFrameTimerId : int {
  ftPagination = 1,
  ftCaches = 2,
  ftServiceBitmap = 4,
  ftReformat = 5,
  ftStatusMessage = 6,
  ftAutoSave = 9,
  ftSpellCheck = 14,
  ftSpellIcon = 15,
  ftPanning = 16,
  ftBookmarkTabs = 17,
  ftHelpPlacement = 100,
};
struct TFrameTimerSpec {
  int Id;
  int32_t PeriodMs;
};
// The timers started with the frame's window.
inline constexpr TFrameTimerSpec kWindowTimers[] = {
    {ftPagination, 100}, {ftCaches, 15000}, {ftServiceBitmap, 60000}, {ftReformat, 100}, {ftSpellCheck, 30},
    {ftSpellIcon, 300},  {ftPanning, 15},   {ftBookmarkTabs, 200},    {ftHelpPlacement, 100},
};
// The timers that run only while they have work (HasWork); the others tick
// seldom (caches, the service bitmap) or are started by their own settings.
inline constexpr int kWorkTimers[] = {ftPagination, ftReformat,     ftSpellCheck,   ftSpellIcon,
                                      ftPanning,    ftBookmarkTabs, ftHelpPlacement};
inline constexpr int32_t kMinTimerPeriodMs = 15;
inline constexpr int32_t kStatusMessageMs = 5000;
inline constexpr uint32_t kBackgroundPauseMs = 300;
inline constexpr uint32_t kSliceMs = 50;
inline constexpr uint32_t kPageCountFieldPauseMs = 3000;
inline constexpr int32_t kKeepPaginatedPages = 400;

// What the timers and the idle pass work on; each answer is that of a
// program without the part until the part is there.
class TFrameWork {
 public:
  virtual ~TFrameWork() = default;
  virtual bool IsTerminating() const { return false; }
  virtual bool EmergencyInProgress() const { return false; }
  virtual bool StartingUp() const { return false; }
  virtual bool IsMainForm() const { return true; }

  // The active document: there, its view busy, its pagination.
  virtual bool HasActiveDocument() const { return false; }
  virtual bool ActiveViewBusy() const { return false; }
  virtual bool PaginationComplete() const { return true; }
  virtual bool PaginatedToEndOnce() const { return false; }
  virtual int32_t PageCount() const { return 0; }
  // Builds one more page.
  virtual void PaginateOnePage() {}
  virtual void UpdatePageCountFields() {}
  virtual void BeginStatusSave() {}
  virtual void EndStatusSave() {}
  virtual void ReformatPending() {}
  virtual bool ReformatWaiting() const { return false; }
  virtual bool IsPrinting() const { return false; }
  virtual void SelectDocumentColors() {}
  virtual void PurgeCaches() {}
  virtual bool IsLoadingDocument() const { return false; }
  virtual void CancelStatusMessage() {}
  virtual void AutoSaveAll() {}
  virtual void SpellCheckStep() {}
  virtual int SpellingState() const { return 0; }
  virtual void RequestInterfaceUpdate() {}
  virtual void RefreshBookmarkTabs() {}
  virtual bool ShowsBookmarkTabs() const { return false; }
  virtual bool ShowsHelpWindow() const { return false; }

  // The service bitmap and the widest page over the open documents (pixels).
  virtual int DocumentCount() const { return 0; }
  virtual TPoint ServiceBitmapSize() const { return {}; }
  virtual int32_t WidestPagePixels() const { return 0; }
  virtual void SetServiceBitmapSize(TPoint) {}

  // Panning of the active document window.
  virtual bool IsPanning() const { return false; }
  virtual TPoint PanningAnchor() const { return {}; }
  virtual TPoint CursorPos() const { return {}; }
  virtual void PanBy(TPoint) {}

  // Idle pass steps.
  virtual bool InterfaceUpdateRequested() const { return false; }
  virtual void UpdateInterface() {}
  // The idle pass's update: what is always in view; the rest may wait until shown.
  virtual void UpdateShownInterface() { UpdateInterface(); }
  virtual bool ShowTipsRequested() const { return false; }
  virtual void ShowTips() {}
  virtual bool InTray() const { return false; }
  virtual void RemoveTrayIcon() {}
  // Shows the first deferred message box; false when none waits.
  virtual bool ShowNextDeferredMessage() { return false; }
};

// The width and height the service bitmap shrinks to once a minute, or
// nothing when it stays: released without documents, else the widest page
// by half its height.
std::optional<TPoint> ShrunkServiceBitmap(TPoint current, int documentCount, int32_t widestPage);
// One panning tick: 0.05 of the distance on each axis that is more than 16
// pixels away, when either is.
TPoint PanningStep(TPoint anchor, TPoint cursor);

// Timer 9: restarted when the "AutoSave" minutes change.
class TAutoSaveTimer {
 public:
  // The period to start the timer with (0: stopped), or nothing when the
  // minutes in force did not change.
  std::optional<int32_t> Update(int32_t minutes);
  bool Running() const { return Period > 0; }
  int32_t PeriodMs() const { return Period; }

 private:
  int32_t InForce = -1;
  int32_t Period = 0;
};

class TFrameTimers {
 public:
  // clock: the same ticks as the manager's idle clock, for the slice limits.
  TFrameTimers(TCommandManager& manager, TFrameWork& work, TTickClock clock = SteadyTickCount)
      : Manager(manager), Work(work), Clock(std::move(clock)) {}

  void OnTimer(int id);
  // One idle pass; a pass that starts while another runs (a box shown
  // from it pumps messages) does nothing.
  void RunIdlePass();
  // Whether the timer has anything to do now; the frame stops a timer of
  // kWorkTimers that has not, so that an idle frame does not wake up.
  bool HasWork(int id) const;
  uint8_t SpellIconPhase() const { return IconPhase; }

 private:
  bool Quiet() const;
  bool PaginationWaits() const;
  void Paginate();

  TCommandManager& Manager;
  TFrameWork& Work;
  TTickClock Clock;
  uint8_t IconPhase = 0;
  // The page count the page-count fields were last updated for.
  int32_t FieldsPageCount = -1;
  bool InIdlePass = false;
  bool ShowingDeferredMessage = false;
};

}  // namespace tavelmir
