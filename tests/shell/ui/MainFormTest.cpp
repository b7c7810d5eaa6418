// The frame window offscreen: its menus, status bar, blank document,
// timers, idle pass, tray and the handling of exceptions from commands.
#include "shell/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <iostream>
#include <fstream>

#include "document/model/Document.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "formats/files/LoadSaveUiMessageBox.h"
#include "foundation/text/CharacterTables.h"
#include "formats/rtf/RtfWriter.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/qt/QtCanvasFactory.h"
#include "FrameFixture.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "shell/StatusBar.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {
namespace {

// Both ways of running a command end in the same EError, so a test need not care which one the
// manager takes.
struct TThrowingGroup : TCommandGroupHandler {
  void Execute(int32_t) override { throw EError("broken handler"); }
  void ExecuteWithArgument(int32_t c, const TCommandArgument&) override { Execute(c); }
};

// Ran gets an entry from either call, Arguments just from the one with an argument. The same index
// in both lists therefore belongs to the same command only while no plain Execute is mixed in.
struct TRecordingGroup : TCommandGroupHandler {
  std::vector<int32_t> Ran;
  std::vector<TCommandArgument> Arguments;
  void Execute(int32_t c) override { Ran.push_back(c); }
  void ExecuteWithArgument(int32_t c, const TCommandArgument& a) override {
    Ran.push_back(c);
    Arguments.push_back(a);
  }
};

class MainFormTest : public test::TFrameFixture {
 protected:
  void SetUp() override {
    TFrameFixture::SetUp();
    Frame->BuildMenus();
  }
};

TEST_F(MainFormTest, ShowsTheMainMenuTheStatusBarAndAWhitePage) {
  Frame->show();
  TFrameDocument* window = Frame->NewBlankDocument();
  // Called directly, so the status texts below do not depend on when the idle pass gets its turn.
  Frame->UpdateInterface();
  QStringList titles;
  for (QAction* a : Frame->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Insert", "F&ormat", "&Tools", "&Window", "&Help"}));
  EXPECT_EQ(Frame->Status().PanelText(0), " Page 1/1   Sec 1/1");
  EXPECT_EQ(Frame->Status().PanelText(3), " Ins");
  EXPECT_EQ(Frame->ActiveWindow(), window);
  EXPECT_EQ(Frame->Area().currentSubWindow(), &window->Form());
  EXPECT_GE(Frame->minimumWidth(), 350);
  EXPECT_GE(Frame->minimumHeight(), 320);
  // The page is white in the middle of the painted image.
  QCoreApplication::processEvents();
  // The grab renders the text area into an image, so the check also works offscreen. The middle
  // pixel stands for the page, away from the edges of the window.
  const QImage image = window->Form().TextArea().grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(Qt::white));
}

TEST_F(MainFormTest, TimersAreNamedAfterTheirIdsAndAutoSaveRestarts) {
  for (const TFrameTimerSpec& spec : kWindowTimers) {
    QTimer* timer = Frame->FindTimer(spec.Id);
    ASSERT_NE(timer, nullptr) << spec.Id;
    // The name is "Timer" followed by the id, so an id of 7 would give "Timer7".
    EXPECT_EQ(timer->objectName(), QString("Timer%1").arg(spec.Id));
    EXPECT_GE(timer->interval(), kMinTimerPeriodMs);
  }
  // Once the loop waits, a timer with nothing to do is stopped and one with
  // work runs; the others always run.
  QEventLoop loop;
  // The nested loop runs for about 100 ms and so reaches the waiting state in which timers without
  // work are stopped.
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  for (const TFrameTimerSpec& spec : kWindowTimers) {
    const bool managed = std::find(std::begin(kWorkTimers), std::end(kWorkTimers), spec.Id) != std::end(kWorkTimers);
    // A timer outside kWorkTimers gives !managed as true and must be active. For a managed one the
    // result hangs on HasWork alone, so an idle timer that still runs fails as surely as a busy
    // one that stands still.
    EXPECT_EQ(Frame->FindTimer(spec.Id)->isActive(), !managed || Frame->Timers().HasWork(spec.Id)) << spec.Id;
  }
  EXPECT_FALSE(Frame->FindTimer(ftPanning)->isActive());
  EXPECT_FALSE(Frame->FindTimer(ftSpellCheck)->isActive());
  // The second call has to replace the first period: 10 minutes are 10 * 60 * 1000 = 600000 ms.
  // Zero then switches the timer off.
  Frame->UpdateAutoSaveTimer(5);
  Frame->UpdateAutoSaveTimer(10);
  EXPECT_EQ(Frame->FindTimer(ftAutoSave)->interval(), 600000);
  EXPECT_TRUE(Frame->FindTimer(ftAutoSave)->isActive());
  Frame->UpdateAutoSaveTimer(0);
  EXPECT_FALSE(Frame->FindTimer(ftAutoSave)->isActive());
}

TEST_F(MainFormTest, TheIdlePassRefreshesOnceTheLoopWaits) {
  Frame->AfterStartup();
  Frame->RequestInterfaceUpdate();
  ASSERT_TRUE(Frame->HasState(mfsUpdateInterface));
  // The first half shows that a direct update takes the request back. The request is then made
  // again, and this time nothing but the running loop can clear it.
  Frame->UpdateInterface();
  EXPECT_FALSE(Frame->HasState(mfsUpdateInterface));
  Frame->RequestInterfaceUpdate();
  // A real loop, which waits between its events.
  QEventLoop loop;
  QTimer::singleShot(200, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(Frame->HasState(mfsUpdateInterface));
}

// The menus show each command's hot key after a tab, as the option asks by default.
TEST_F(MainFormTest, MenuItemsShowTheirHotKeysAfterATab) {
  // SetUp has already built the menus without this source, so they are built again below to pick
  // up the key text. Commands without a key give an empty string.
  Manager->SetKeyTextSource([](int32_t command) { return command == cmd::OPENDOC ? std::string("Ctrl+O") : std::string(); });
  Frame->BuildMenus();
  QMenu* file = Frame->menuBar()->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  QStringList texts;
  for (QAction* a : file->actions())
    if (a->data().toInt() == cmd::OPENDOC) texts << a->text();
  // Comparing the whole list also fails if the command stood in the menu twice.
  EXPECT_EQ(texts, QStringList{"&Open Document...\tCtrl+O"});
  int separators = 0;
  // Each separator adds 1, so the check asks for at least three.
  for (QAction* a : file->actions()) separators += a->isSeparator();
  EXPECT_GT(separators, 2) << "the menu's blocks stay apart";
}

TEST_F(MainFormTest, TheTrayTwiceGivesOneIconOrAMinimisedFrame) {
  Frame->show();
  // The second call is the point of the test: it must not add another icon. The bound of 1 covers
  // desktops with a tray as well as those without, where the count is checked for 0 below.
  Frame->MinimizeToTray();
  Frame->MinimizeToTray();
  EXPECT_LE(Frame->TrayIconCount(), 1);
  EXPECT_TRUE(Frame->InTray());
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    // Hidden without a tray the frame could not come back.
    EXPECT_EQ(Frame->TrayIconCount(), 0);
    EXPECT_TRUE(Frame->isVisible());
  }
  Frame->RestoreFromTray();
  EXPECT_FALSE(Frame->InTray());
  // Without a focus policy the button leaves the keyboard focus where it was when it is clicked.
  EXPECT_EQ(Frame->TrayButton()->focusPolicy(), Qt::NoFocus);
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    EXPECT_TRUE(Frame->TrayButton()->toolTip().contains("no system tray")) << "the button says it only minimises";
    // Restored by the desktop rather than by the command, the frame is out of the tray too.
    Frame->MinimizeToTray();
    // This is Qt's own call and goes past RestoreFromTray, so InTray has to follow the state of
    // the window itself.
    Frame->showNormal();
    EXPECT_FALSE(Frame->InTray());
  }
}

TEST_F(MainFormTest, AnExceptionOutsideASensitiveOperationShowsOneBoxAndKeepsTheDocuments) {
  Frame->NewBlankDocument();
  Frame->NewBlankDocument();
  // The thrower replaces the handler of the whole Help group, to which the tips command belongs.
  Manager->SetGroupHandler(TCommandGroup::Help, std::make_unique<TThrowingGroup>());
  Frame->Guarded([&] { Manager->Execute(cmd::TAVELMIRTIPS); });
  int errors = 0;
  // Only boxes that carry the thrown text are counted, so an unrelated message would not upset the
  // result.
  for (const auto& r : Dialog.Requests) errors += r.Text.find("broken handler") != std::string::npos;
  EXPECT_EQ(errors, 1);
  // SensitiveOperationDocument is not set in this test, so the exception must leave both windows
  // open.
  EXPECT_EQ(Frame->DocumentCount(), 2);
}

TEST_F(MainFormTest, InsideOneTheModifiedDocumentIsSavedElsewhereAndClosed) {
  // The emergency save writes RTF and needs this writer with its fonts. The installation reaches
  // beyond this test, so an empty set of services replaces it at the end.
  TRtfWriteServices rtf;
  rtf.Fonts = &FontManager();
  InstallRtfWriter(rtf);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tv-emergency-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string report = (folder / "report.rtf").string();
  const std::string original = "{\\rtf1\\ansi Quarterly figures\\par}";
  // The unnamed stream closes at the end of the statement, so the text is on disk before the frame
  // opens the file.
  std::ofstream(report) << original;
  const bool opened = Frame->OpenDocumentFile(report);
  ASSERT_TRUE(opened);
  TFrameDocument* window = Frame->ActiveWindow();
  ASSERT_NE(window, nullptr);
  // The text itself is not touched; the flag alone gives the frame something to save.
  window->DocumentModel().SetModified(true);
  // This is what sets the test apart from the one before: the frame now learns which document the
  // failed operation was working on.
  Frame->SensitiveOperationDocument = [window]() -> TEmergencyDocument* { return window; };
  std::string proposed;
  // The proposed name is noted and handed back unchanged, as if the user had accepted it.
  Frame->AskSaveName = [&](const std::string& name) {
    proposed = name;
    return name;
  };
  // The answers are queued before the command runs, because the boxes come up inside Guarded.
  // Their order must match the order of the boxes.
  Dialog.Click(mbOK);   // the error box
  Dialog.Click(mbYes);  // save the document?
  Manager->SetGroupHandler(TCommandGroup::Help, std::make_unique<TThrowingGroup>());
  Frame->Guarded([&] { Manager->Execute(cmd::TAVELMIRTIPS); });
  // The suffix goes between the name and its extension in the same folder: report.rtf gives
  // "report_Emergency saving.rtf".
  EXPECT_EQ(proposed, (folder / "report_Emergency saving.rtf").string());
  EXPECT_TRUE(std::filesystem::exists(proposed));
  std::ifstream in(report);
  // The user's own file must still hold exactly the text written at the start; the rescue goes to
  // the other name.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), original);
  EXPECT_EQ(Frame->DocumentCount(), 0);
  EXPECT_FALSE(Frame->EmergencyInProgress());
  InstallRtfWriter({});
  std::filesystem::remove_all(folder);
}

TEST_F(MainFormTest, TheCloseQueryClosesTheDocumentWindowsFirst) {
  Frame->show();
  Frame->NewBlankDocument();
  // QWidget::close returns true only if the close was accepted, so a refused query would fail
  // here.
  EXPECT_TRUE(Frame->close());
  EXPECT_EQ(Frame->DocumentCount(), 0);
  EXPECT_TRUE(Frame->IsTerminating());
  // The closing state covers the query alone and has to be gone afterwards, while IsTerminating
  // stays set.
  EXPECT_FALSE(Frame->HasState(mfsClosing));
}

TEST_F(MainFormTest, DoubleClicksOnTheStatusPanelsRunTheirCommands) {
  Frame->show();
  Frame->NewBlankDocument();
  auto edit = std::make_unique<TRecordingGroup>();
  auto values = std::make_unique<TRecordingGroup>();
  // The manager takes ownership below, so plain pointers are kept to read the records later. They
  // hold as long as these handlers stay installed.
  TRecordingGroup* editRan = edit.get();
  TRecordingGroup* valuesRan = values.get();
  Manager->SetGroupHandler(TCommandGroup::Edit, std::move(edit));
  Manager->SetGroupHandler(TCommandGroup::EditValue, std::move(values));
  const QRect page = Frame->Status().PanelRect(0);
  Frame->StatusBarDoubleClicked(3, Frame->Status().PanelRect(3).center());
  Frame->StatusBarDoubleClicked(0, page.topLeft() + QPoint(2, 2));
  // Subtracting (2, -2) moves 2 pixels left and 2 down: a corner at (99, 0) gives (97, 2), still
  // inside the panel. The two clicks on panel 0 thus hit its left and right ends, which must pass
  // 0 and 1 as the argument.
  Frame->StatusBarDoubleClicked(0, page.topRight() - QPoint(2, -2));
  EXPECT_EQ(editRan->Ran, std::vector<int32_t>{cmd::TOGGLEINSERTOVERWRITE});
  ASSERT_EQ(valuesRan->Arguments.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(valuesRan->Arguments[0]), 0);
  EXPECT_EQ(std::get<int32_t>(valuesRan->Arguments[1]), 1);
  QMenu* popup = Frame->LoadPopupMenu("STATBAR");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->actions().isEmpty());
  // Asking twice must give the same menu, not a second copy.
  EXPECT_EQ(Frame->LoadPopupMenu("STATBAR"), popup);
}

// The tips at start-up: only when start-up hands the frame the option, the
// option is on, no file was named to open, and no document stands open but
// one new, untouched one; then the idle pass runs the tips command once.
TEST_F(MainFormTest, TipsComeUpAfterStartUpOnlyWhenTheOptionAsksAndNothingWasOpened) {
  Frame->show();
  TOptions options;
  // The frame reads these options through the pointer: the loop changes them after this call. They
  // live on the stack, so the pointer is withdrawn at the end of the test.
  InstallProgramOptions(&options);
  auto help = std::make_unique<TRecordingGroup>();
  TRecordingGroup* helpRan = help.get();
  Manager->SetGroupHandler(TCommandGroup::Help, std::move(help));
  // The rows must be ordered by rising Documents, since the loop opens windows and never closes
  // one. A row with 0 after the row with 2 would still run with two documents.
  const struct {
    bool FollowsOptions, Option, FilesNamed;
    int Documents;
    bool Due;
  } cases[] = {
      {false, true, false, 0, false},  // a frame start-up has not wired
      {true, false, false, 0, false},
      {true, true, true, 0, false},
      {true, true, false, 0, true},
      {true, true, false, 1, true},  // the one new document
      {true, true, false, 2, false},
  };
  for (const auto& c : cases) {
    while (Frame->DocumentCount() < c.Documents) Frame->NewBlankDocument();
    Frame->AdviseFollowsOptions = c.FollowsOptions;
    options.Internal.AdviseAtStartUp = c.Option;
    Frame->AfterStartup(c.FilesNamed);
    // The flag is checked before the loop runs, as the idle pass clears it when it runs the tips
    // command.
    EXPECT_EQ(Frame->HasState(mfsShowTips), c.Due) << c.FollowsOptions << c.Option << c.FilesNamed << c.Documents;
    // One recorder serves all rows, so earlier entries are dropped to judge each row alone.
    helpRan->Ran.clear();
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(helpRan->Ran, c.Due ? std::vector<int32_t>{cmd::TAVELMIRTIPS} : std::vector<int32_t>{});
    EXPECT_FALSE(Frame->HasState(mfsShowTips));
  }
  InstallProgramOptions(nullptr);
}

}  // namespace
}  // namespace tavelmir
