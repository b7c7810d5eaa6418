// The notice of new commands after an update, driven offscreen.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "commandbars/CustomizeToolbarsForm.h"
#include "commandbars/NewCommandsForm.h"
#include "commandbars/ToolbarButtonImages.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {
namespace {

// What the notice showed, read while it was open, before its Close button was clicked.
struct TSeenNotice {
  bool Shown = false;
  bool Modal = false;
  QString Title, CloseText;
  int CurrentRow = -1, RowHeight = 0;
  std::vector<int32_t> Commands;
  QStringList Texts;
};

// Runs `body`, reading and closing any notice that opens meanwhile.
TSeenNotice WatchNotice(const std::function<void()>& body) {
  TSeenNotice seen;
  QTimer watch;
  // The notice is modal, so `body` does not return until it is closed. The reading has to happen
  // from a timer that ticks inside the dialog's own event loop.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TNewCommandsForm*>(QApplication::activeModalWidget());
    // Ticks before the notice opens, or while some other modal widget is active, change nothing:
    // qobject_cast yields null for both.
    if (!form || !form->isVisible()) return;
    seen.Shown = true;
    seen.Modal = form->isModal();
    seen.Title = form->windowTitle();
    seen.CloseText = form->CloseButton()->text();
    seen.CurrentRow = form->List()->currentRow();
    seen.RowHeight = form->List()->sizeHintForRow(0);
    for (int row = 0; row < form->List()->count(); ++row) {
      seen.Commands.push_back(form->List()->item(row)->data(Qt::UserRole).toInt());
      seen.Texts << form->List()->item(row)->text();
    }
    // Clicked last, since closing lets `body` go on and the form's list must be read before that.
    // A second notice within the same `body` would append its rows to the same record.
    QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
  });
  watch.start(10);
  body();
  watch.stop();
  return seen;
}

// Each test gets its own command manager, which matters because the list of new commands is filled
// once per manager. Environment is declared before Commands, which is constructed from it.
class NewCommandsFormTest : public ::testing::Test {
 protected:
  TCommandEnvironment Environment;
  TCommandManager Commands{Environment};
  TToolbarButtonImages Images;
};

TEST_F(NewCommandsFormTest, ShownOnceForCommandsNewerThanTheLastRunOldestFirst) {
  const int32_t lastRun = MakeVersionNumber(1, 5, 0, 3);
  const std::vector<int32_t> newest = TCommandManager::NewCommandsSince(lastRun, kProgramVersion);
  // With a single command the order checked below would prove nothing.
  ASSERT_GT(newest.size(), 1u);
  const TSeenNotice seen =
      WatchNotice([&] { ShowNewCommandsNotice(Commands, Images, lastRun, kProgramVersion); });
  ASSERT_TRUE(seen.Shown);
  EXPECT_TRUE(seen.Modal);
  EXPECT_EQ(seen.Title, "New Commands");
  EXPECT_EQ(seen.CloseText, "Close");
  // NewCommandsSince lists the newest first and the notice the oldest first, so the expectation is
  // read backwards: {9, 7, 4} would show as 4, 7, 9. That is also why the front row is compared
  // with newest.back().
  EXPECT_EQ(seen.Commands, std::vector<int32_t>(newest.rbegin(), newest.rend()));
  EXPECT_EQ(seen.Texts.front().toStdString(), Commands.GetCommandHint(newest.back(), false, true));
  EXPECT_TRUE(seen.Texts.front().contains(" (Category: ")) << seen.Texts.front().toStdString();
  EXPECT_EQ(seen.CurrentRow, 0);
  EXPECT_EQ(seen.RowHeight, TCommandListDelegate::kItemHeight);
  // The list is filled once: a second start-up pass shows nothing.
  EXPECT_FALSE(WatchNotice([&] { ShowNewCommandsNotice(Commands, Images, lastRun, kProgramVersion); }).Shown);
}

TEST_F(NewCommandsFormTest, NotShownWithoutNewCommands) {
  struct {
    const char* Case;
    int32_t LastRun;
  } const cases[] = {
      {"first run: the running version is the default", kProgramVersion},
      {"an older program after a newer one", kProgramVersion + 1},
  };
  // In both cases no version lies after the last run and up to the running one, so there is
  // nothing to list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    EXPECT_FALSE(WatchNotice([&] { ShowNewCommandsNotice(Commands, Images, c.LastRun, kProgramVersion); }).Shown);
    EXPECT_TRUE(Commands.NewCommands().empty());
  }
  // An empty list opens no window either.
  EXPECT_FALSE(WatchNotice([&] { ShowNewCommandsDialog(Commands, Images, {}); }).Shown);
}

TEST_F(NewCommandsFormTest, TheNewestReleaseBringsOnlyItsOwnCommands) {
  const int32_t lastRun = MakeVersionNumber(1, 5, 2, 3);
  const TSeenNotice seen =
      WatchNotice([&] { ShowNewCommandsNotice(Commands, Images, lastRun, kProgramVersion); });
  ASSERT_TRUE(seen.Shown);
  // Compared in the order returned, not reversed as in the first test. Both hold together when the
  // list reads the same both ways, as it does with a single command.
  EXPECT_EQ(seen.Commands, TCommandManager::NewCommandsSince(lastRun, kProgramVersion));
}

}  // namespace
}  // namespace tavelmir
