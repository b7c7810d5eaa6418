/*
 * Drives the frame's timers and idle passes by a hand-moved clock, so no test waits for real time.
 * The fixture's command manager, timers and fake work share one millisecond counter: stamping a
 * command marks user activity, advancing the counter makes a pause, and each fake page costs time.
 * The fake's counters then show which work a tick let through. Smaller tests cover the auto-save,
 * panning, bitmap and status helpers, which need no frame.
 */
#include "shell/core/FrameTimers.h"

#include <gtest/gtest.h>

#include "foundation/services/MessageBox.h"
#include "platform/fake/FakeMessageDialog.h"
#include "shell/core/status/StatusProgress.h"

namespace tavelmir {
namespace {

// Plays the frame's work: the fields set the state the timers ask about, and the counters record
// what they started.
struct TFakeWork : TFrameWork {
  // Points to the test's clock and must be set before a page is built, because PaginateOnePage
  // advances the time through it.
  uint32_t* Now = nullptr;
  bool Active = true, Complete = false, ToEndOnce = false, Waiting = false, Panning = false;
  int Spelling = 0;
  int32_t Pages = 10;
  int Paginated = 0, Reformatted = 0, Updates = 0, Deferred = 0;
  uint32_t PageCost = 10;
  // Runs inside UpdateInterface, which lets a test call back into the timers in the middle of a
  // pass.
  std::function<void()> DuringUpdate;
  TMessageBoxes* Boxes = nullptr;
  bool HasActiveDocument() const override { return Active; }
  bool PaginationComplete() const override { return Complete; }
  bool PaginatedToEndOnce() const override { return ToEndOnce; }
  int32_t PageCount() const override { return Pages; }
  void PaginateOnePage() override {
    ++Paginated;
    *Now += PageCost;
  }
  void ReformatPending() override { ++Reformatted; }
  bool ReformatWaiting() const override { return Waiting; }
  bool IsPanning() const override { return Panning; }
  int SpellingState() const override { return Spelling; }
  bool InterfaceUpdateRequested() const override { return true; }
  void UpdateInterface() override {
    ++Updates;
    if (DuringUpdate) DuringUpdate();
  }
  bool ShowNextDeferredMessage() override { return Boxes && Boxes->ShowNextQueuedMessage(); }
};

class FrameTimersTest : public ::testing::Test {
 protected:
  uint32_t Now = 100000;
  TNullCommandEnvironment Env;
  // Members are built in the order declared, so Env has to precede Manager, and Manager and Work
  // have to precede Timers, which is constructed from both.
  TCommandManager Manager{Env, [this] { return Now; }};
  TFakeWork Work;
  TFrameTimers Timers{Manager, Work, [this] { return Now; }};
  void SetUp() override { Work.Now = &Now; }
};

TEST_F(FrameTimersTest, ContinuousTypingKeepsPaginationAndReformattingIdle) {
  // Each tick comes only 100 ms after the last stamp, too short a pause for either timer.
  for (int tick = 0; tick < 50; ++tick) {
    Manager.StampCommandTime();  // a key every 100 ms
    Now += 100;
    Timers.OnTimer(ftPagination);
    Timers.OnTimer(ftReformat);
  }
  EXPECT_EQ(Work.Paginated, 0);
  EXPECT_EQ(Work.Reformatted, 0);
  // This makes 400 ms since the last stamp, which is long enough for both.
  Now += 300;  // the user pauses
  Timers.OnTimer(ftPagination);
  Timers.OnTimer(ftReformat);
  EXPECT_GT(Work.Paginated, 0);
  // Waiting is still false here: a tick reformats without it, while HasWork below depends on it.
  EXPECT_EQ(Work.Reformatted, 1);
}

TEST_F(FrameTimersTest, PaginationSliceEndsAfterFiftyMilliseconds) {
  Manager.StampCommandTime();
  Now += 300;
  Work.PageCost = 20;
  Timers.OnTimer(ftPagination);
  EXPECT_EQ(Work.Paginated, 3);  // 0, 20, 40 ms in: the third page ends the slice at 60
}

TEST_F(FrameTimersTest, LongDocumentsPaginatedOnceAreNotPaginatedAgain) {
  // 400 pages is the limit, and it counts only once the end has been reached: 399 pages still
  // paginate, and so do 1000 that never got there.
  struct TCase {
    bool ToEndOnce;
    int32_t Pages;
    bool Paginates;
  } cases[] = {{true, 400, false}, {true, 399, true}, {false, 400, true}, {false, 1000, true}};
  for (const TCase& c : cases) {
    Work.ToEndOnce = c.ToEndOnce;
    Work.Pages = c.Pages;
    Work.Paginated = 0;
    // Stamping and then moving 300 ms gives each case the same pause, so only the page count and
    // the flag decide.
    Manager.StampCommandTime();
    Now += 300;
    Timers.OnTimer(ftPagination);
    EXPECT_EQ(Work.Paginated > 0, c.Paginates) << c.Pages << " pages, paginated once: " << c.ToEndOnce;
  }
}

TEST_F(FrameTimersTest, NothingRunsWhileStartingUp) {
  struct TStarting : TFakeWork {
    bool StartingUp() const override { return true; }
  } starting;
  // This object is not the fixture's Work, so SetUp did not give it the clock.
  starting.Now = &Now;
  TFrameTimers timers(Manager, starting, [this] { return Now; });
  // A second without a command would let pagination run, so start-up alone holds it back.
  Now += 1000;
  timers.OnTimer(ftPagination);
  timers.RunIdlePass();
  EXPECT_EQ(starting.Paginated, 0);
  EXPECT_EQ(starting.Updates, 0);
}

TEST(AutoSaveTimerTest, RestartsOnlyWhenTheMinutesChange) {
  TAutoSaveTimer timer;
  // The result is the new period in milliseconds, 5 * 60000 = 300000. No value means the running
  // timer is left as it is, since a restart would put off the next save; 0 means stop it.
  EXPECT_EQ(timer.Update(5), 300000);
  EXPECT_EQ(timer.Update(5), std::nullopt);
  EXPECT_EQ(timer.Update(10), 600000);
  EXPECT_TRUE(timer.Running());
  EXPECT_EQ(timer.Update(0), 0);
  EXPECT_FALSE(timer.Running());
}

TEST(PanningStepTest, StepsOneTwentiethOfTheDistance) {
  // The division truncates towards zero: from 500, 600 gives 100 / 20 = 5 and 480 gives -1, while
  // 516 and 484 give 0. Cursors less than 20 away therefore do not scroll in either direction.
  struct TCase {
    TPoint Cursor, Step;
  } cases[] = {
      {{600, 510}, {5, 0}}, {{480, 300}, {-1, -10}}, {{516, 484}, {0, 0}}, {{517, 500}, {0, 0}}, {{540, 500}, {2, 0}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PanningStep({500, 500}, c.Cursor), c.Step) << c.Cursor.X << "," << c.Cursor.Y;
}

TEST(ServiceBitmapTest, ShrinksToTheWidestPageAndHalvesItsHeight) {
  // The width drops from 1200 to the 816 needed and the height halves to 400; the next call can
  // only halve the height to 200. No value means nothing is left to shrink, as with a height of 1
  // when 1 is the minimum.
  auto first = ShrunkServiceBitmap({1200, 800}, 1, 816);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (TPoint{816, 400}));
  auto second = ShrunkServiceBitmap(*first, 1, 816);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (TPoint{816, 200}));
  EXPECT_EQ(ShrunkServiceBitmap({816, 1}, 1, 816), std::nullopt);
  EXPECT_EQ(ShrunkServiceBitmap({1200, 800}, 0, 0), (TPoint{0, 0}));
  EXPECT_EQ(ShrunkServiceBitmap({0, 0}, 0, 0), std::nullopt);
}

TEST_F(FrameTimersTest, TwoQueuedBoxesAppearOnTwoPasses) {
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  Work.Boxes = &boxes;
  // Queueing shows nothing by itself; each idle pass asks for one deferred message, so the second
  // box waits for the second pass.
  boxes.QueueMessageBox("first", mkWarning, kMsgOK, kNoOptionalMessage);
  boxes.QueueMessageBox("second", mkWarning, kMsgOK, kNoOptionalMessage);
  Timers.RunIdlePass();
  ASSERT_EQ(dialog.Requests.size(), 1u);
  Timers.RunIdlePass();
  EXPECT_EQ(dialog.Requests.size(), 2u);
}

TEST_F(FrameTimersTest, AnIdlePassDoesNotReenterItself) {
  Work.DuringUpdate = [this] { Timers.RunIdlePass(); };
  Timers.RunIdlePass();
  EXPECT_EQ(Work.Updates, 1);
  // The nested call did no update, and the guard is released when the outer pass ends, so this
  // later pass works again.
  Timers.RunIdlePass();
  EXPECT_EQ(Work.Updates, 2);
}

TEST(StatusProgressTest, NeverMovesBack) {
  TStatusProgress progress;
  progress.Start(100);
  std::vector<int32_t> shown;
  // With a total of 100 the position is a quarter of the work done: 8 gives 2 and 28 gives 7,
  // while 4 would give 1 and is held at 2.
  for (int32_t done : {8, 4, 28}) {
    progress.Step(done);
    shown.push_back(progress.Position());
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{2, 2, 7}));
}

TEST(StatusSaveTest, NestedSavesRestoreAtTheOutermostEnd) {
  TStatusSave save;
  save.Begin(1, "Loading");
  // Only the outermost Begin stores mode and text, so the inner pair leaves "Loading" to be
  // restored.
  save.Begin(2, "inner");
  EXPECT_FALSE(save.End());
  EXPECT_TRUE(save.End());
  EXPECT_EQ(save.SavedMode, 1);
  EXPECT_EQ(save.SavedText, "Loading");
  // An End without a Begin reports nothing to restore.
  EXPECT_FALSE(save.End());
}

TEST(FrameTimersTableTest, NoTimerRunsFasterThanFifteenMilliseconds) {
  for (const TFrameTimerSpec& spec : kWindowTimers) EXPECT_GE(spec.PeriodMs, kMinTimerPeriodMs) << spec.Id;
}

// An idle frame has no timer with work: pagination only until the pages and
// their count fields are done, reformatting only while paragraphs wait,
// panning and spelling only while they run.
TEST_F(FrameTimersTest, OnlyTimersWithWorkAreKeptRunning) {
  EXPECT_TRUE(Timers.HasWork(ftPagination));  // pages to build
  Work.Complete = true;
  EXPECT_TRUE(Timers.HasWork(ftPagination)) << "the page-count fields are still to follow";
  Now += kPageCountFieldPauseMs;
  // With the pages complete and the pause over, this tick settles the count fields for 10 pages. A
  // page count of 11 then differs from the settled one and brings the work back.
  Timers.OnTimer(ftPagination);
  EXPECT_FALSE(Timers.HasWork(ftPagination));
  Work.Pages = 11;  // an edit added a page
  EXPECT_TRUE(Timers.HasWork(ftPagination));
  Work.Active = false;
  EXPECT_FALSE(Timers.HasWork(ftPagination));
  Work.Active = true;

  struct TCase {
    int Id;
    bool TFakeWork::*Flag;
  } const flags[] = {{ftReformat, &TFakeWork::Waiting}, {ftPanning, &TFakeWork::Panning}};
  for (const TCase& c : flags) {
    EXPECT_FALSE(Timers.HasWork(c.Id)) << c.Id;
    Work.*c.Flag = true;
    EXPECT_TRUE(Timers.HasWork(c.Id)) << c.Id;
    Work.*c.Flag = false;
  }
  // The int{} conversions give the list a single element type. One spelling state keeps both
  // timers going.
  for (int id : {int{ftSpellCheck}, int{ftSpellIcon}}) {
    EXPECT_FALSE(Timers.HasWork(id));
    Work.Spelling = 1;
    EXPECT_TRUE(Timers.HasWork(id));
    Work.Spelling = 0;
  }
  EXPECT_FALSE(Timers.HasWork(ftBookmarkTabs));
  EXPECT_FALSE(Timers.HasWork(ftHelpPlacement));
  EXPECT_TRUE(Timers.HasWork(ftCaches));
}

}  // namespace
}  // namespace tavelmir
