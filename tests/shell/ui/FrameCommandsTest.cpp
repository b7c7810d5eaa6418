// The file, view, window and help commands on the frame offscreen, and every
// command of these groups reached from its menu and its hot key.
#include "shell/FrameCommands.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileDialog>
#include <QListWidget>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "FrameFixture.h"
#include "document/model/fields/TocOptions.h"
#include "editing/EditEntry.h"
#include "editing/fields/TableOfContents.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "foundation/fonts-styles/Styles.h"
#include "shell/StatusBar.h"
#include "foundation/services/ServiceRegistry.h"
#include "tests/shell/RecordingProgramStarter.h"
#include "MenuWalk.h"
#include "support/TestPaths.h"
#include "commandbars/core/HotKeyManager.h"
#include "document/model/Document.h"
#include "formats/rtf/RtfWriter.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "document/model/ParagraphText.h"
#include "foundation/services/SoundManager.h"
#include "platform/fake/RecordingSoundPlayer.h"
#include "shell/DocumentForm.h"
#include "shell/startup/ProgramShellDialogs.h"
#include "shell/FrameDocuments.h"
#include "shell/StatusBar.h"
#include "editing/ui/InsertIdentifierForm.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/DocumentHistories.h"
#include "shell/core/DocumentSending.h"
#include "shell/core/commands/FormatCommands.h"
#include "shell/core/commands/HotKeyTarget.h"
#include "shell/core/ShellState.h"
#include "shell/core/commands/SpellingCommands.h"
#include "shell/core/ZipFileWriter.h"

namespace tavelmir {
namespace {

using test::TRecordingStarter;

// The commands of the file, edit, view, window and help groups that this
// program's shell runs (the paragraph, font, insert, field and clip
// commands of the edit group, and the panels' commands, are others').
bool OurCommand(int32_t command) {
  // The same test filters the recorder, the menu walk and the key walk, so all three agree on
  // which commands count. One handler class that takes the command is enough.
  return TEditCommands::Handles(command) || TFrameFileToolCommands::Handles(command) ||
         TFrameViewCommands::Handles(command) || TFrameWindowHelpCommands::Handles(command) ||
         TSpellingCommands::Handles(command);
}

// Declared ahead because the menu walk test uses it before its definition.
QAction* FindAction(QMenuBar& bar, int32_t command);

// The program's options, installed as the running program installs them.
struct TInstalledOptions {
  TOptions Options;
  // Only a pointer is installed, so the destructor withdraws it before the options go.
  TInstalledOptions() { InstallProgramOptions(&Options); }
  ~TInstalledOptions() { InstallProgramOptions(nullptr); }
  // A copy's destructor would uninstall the options while the first object still lives.
  TInstalledOptions(const TInstalledOptions&) = delete;
  TInstalledOptions& operator=(const TInstalledOptions&) = delete;
};

// The program's template chooser over a folder, installed while it lives:
// it answers the template files in turn, then Cancel.
struct TTemplateChooser {
  // Built with an empty argument, where the Sounds test passes a callback that collects the
  // messages.
  TProgramShellDialogs Dialogs{{}};
  std::string LastUsed;
  std::vector<std::string> Answers;
  int Asked = 0;
  explicit TTemplateChooser(const std::string& folder) {
    // The folder is captured by value, so the callback does not depend on the caller's string.
    Dialogs.EnterTemplatesFolder = [folder](std::string& f) {
      f = folder;
      return true;
    };
    Dialogs.LastUsedDocTemplate = &LastUsed;
    Dialogs.AskTemplateFile = [this](const std::string&, const std::string&) {
      ++Asked;
      // An empty string stands for Cancel, so once the answers are used up every further question
      // is cancelled. Asked has already counted it by then.
      if (Answers.empty()) return std::string();
      const std::string answer = Answers.front();
      Answers.erase(Answers.begin());
      return answer;
    };
    InstallShellDialogs(&Dialogs);
  }
  ~TTemplateChooser() { InstallShellDialogs(nullptr); }
  // The callback holds this and the dialogs hold the address of LastUsed; a copy would still point
  // into the first object.
  TTemplateChooser(const TTemplateChooser&) = delete;
  TTemplateChooser& operator=(const TTemplateChooser&) = delete;
};

class FrameCommandsTest : public test::TFrameFixture {
 protected:
  TFrameEditServices EditServices;
  TFrameFileToolCommands* Files = nullptr;
  std::unique_ptr<TProgramHotKeyTarget> Keys;

  void SetUp() override {
    TFrameFixture::SetUp();
    // Only made here: a test that presses keys sets it as the target itself, and TearDown clears
    // the target again.
    Keys = std::make_unique<TProgramHotKeyTarget>(*Manager);
    // The shell state and the histories are global, so leftovers of an earlier test would
    // otherwise show up as mouse modes or recent documents here.
    ShellState() = TShellState{};
    DocumentHistories() = TDocumentHistories{};
    TRtfWriteServices rtf;
    rtf.Fonts = &FontManager();
    InstallRtfWriter(rtf);
    auto files = std::make_unique<TFrameFileToolCommands>(*Manager);
    // Taken before the move below gives the object to the manager; tests use it to replace the
    // Ctrl state and the mail starter.
    Files = files.get();
    AddFrameCommandHandlers(*Manager, EditServices);
    Manager->AddCommandHandler(TFrameFileToolCommands::Handles, std::move(files));
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
  }
  void TearDown() override {
    // The hot key manager is global and may still point to Keys, which goes with this fixture.
    HotKeyManager().SetTarget(nullptr);
    TFrameFixture::TearDown();
    ResetAllServices();
    ShellState() = TShellState{};
    DocumentHistories() = TDocumentHistories{};
  }
  TFrameDocuments& Docs() { return Frame->Documents(); }
};

TEST_F(FrameCommandsTest, CloseAllWithCtrlFromTheMenuKeepsTheActiveDocumentFromItsHotKeyClosesAll) {
  for (int i = 0; i < 3; ++i) Frame->NewBlankDocument();
  TFrameDocument* active = Docs().Active();
  // Replaces the state of the keyboard and stays true for the second half as well, so the two
  // results differ only by how the command arrives.
  Files->ControlHeld = [] { return true; };
  Manager->Execute(cmd::CLOSEALLDOCS);
  ASSERT_EQ(Docs().Count(), 1);
  EXPECT_EQ(&Docs().At(0), active);
  Frame->NewBlankDocument();
  Frame->NewBlankDocument();
  HotKeyManager().SetTarget(Keys.get());
  // The combination contains Ctrl itself. If that counted as the modifier, one of the three
  // documents would stay open; the expected count is 0.
  const uint32_t key = hotkey::Make(hotkey::kCtrl | hotkey::kShift | hotkey::kAlt, 'Q');
  HotKeyManager().SetOverride(cmd::CLOSEALLDOCS, key);
  HotKeyManager().ExecuteKey(key);
  // The override sits in the global manager, so it is removed before the check and cannot reach
  // later tests.
  HotKeyManager().RemoveOverride(cmd::CLOSEALLDOCS);
  EXPECT_EQ(Docs().Count(), 0);
}

TEST_F(FrameCommandsTest, CloseAllStopsAtTheFirstRefusalLeavingAllOpen) {
  for (int i = 0; i < 3; ++i) Frame->NewBlankDocument();
  // The document in the middle refuses, so there is one before it that would already be gone if
  // the windows were closed as they were asked.
  Docs().At(1).Form().OnCloseQuery = [] { return false; };
  Files->ControlHeld = [] { return false; };
  Frame->Guarded([&] { Manager->Execute(cmd::CLOSEALLDOCS); });
  EXPECT_EQ(Docs().Count(), 3);
  // Lifts the refusal, so that it is no longer in force when the frame is taken down.
  Docs().At(1).Form().OnCloseQuery = [] { return true; };
}

TEST_F(FrameCommandsTest, AllDocumentsByMailZippedAttachThreeDocsZipWhichStaysForTheMailProgram) {
  InstallZipFileWriter();
  for (int i = 0; i < 3; ++i) Frame->NewBlankDocument();
  // Records the command line in place of starting a mail program.
  TRecordingStarter starter;
  Files->MailStarter = &starter;
  Manager->Execute(cmd::SENDALLDOCUMENTSBYEMAILZIPPED);
  // No message is expected, so each one shown becomes a failure carrying its own text.
  for (const auto& r : Dialog.Requests) ADD_FAILURE() << r.Text;
  ASSERT_EQ(starter.Runs.size(), 1u);
  const std::string archive = Files->LastMailArchive;
  // The name is built from the number of documents: three open ones give 3_docs.zip.
  EXPECT_EQ(std::filesystem::path(archive).filename(), "3_docs.zip");
  EXPECT_EQ(starter.Runs[0].back(), archive);
  // Still there after the mail program started: it reads the attachment later.
  ASSERT_TRUE(std::filesystem::exists(archive));
  // The archive is tested only where the unzip tool is installed; elsewhere the step is skipped
  // and does not fail.
  if (std::system("command -v unzip > /dev/null") == 0) {
    EXPECT_EQ(std::system(("unzip -tqq '" + archive + "'").c_str()), 0);
  }
  // One document: its own name.
  Manager->Execute(cmd::SENDDOCUMENTBYEMAILZIPPED);
  EXPECT_EQ(std::filesystem::path(Files->LastMailArchive).extension(), ".zip");
  EXPECT_NE(std::filesystem::path(Files->LastMailArchive).filename(), "3_docs.zip");
  ResetAllServices();
}

TEST_F(FrameCommandsTest, MouseToolsFromTheMenuCommands) {
  Frame->NewBlankDocument();
  Manager->Execute(cmd::FORMATBYTEMPLATE);
  // The modes met in this test are 2 for the format brush, 0 for the text tool and 4 for the
  // highlighter.
  EXPECT_EQ(ShellState().MouseMode, 2);
  EXPECT_TRUE(Manager->IsCommandChecked(cmd::FORMATBYTEMPLATE));
  // Puts a known colour into the brush, so that kMixed below shows the command emptied it and did
  // not just find it empty.
  CharFormatClipboard().Format[csColor] = 5;
  Manager->Execute(cmd::FONTCOLOR);  // empties the brush's colour, stays a brush
  EXPECT_EQ(ShellState().MouseMode, 2);
  EXPECT_EQ(CharFormatClipboard().Format[csColor], kMixed);
  Manager->Execute(cmd::FORMATBYTEMPLATE);
  EXPECT_EQ(ShellState().MouseMode, 0);
  Manager->Execute(cmd::HIGHLIGHT);  // no selection: the tool stays on
  EXPECT_EQ(ShellState().MouseMode, 4);
}

TEST_F(FrameCommandsTest, ScrollBarAndRulerOptionsPerDisplay) {
  Frame->NewBlankDocument();
  // The value is a sum of 1 for the horizontal and 2 for the vertical bar. Starting from 3, the
  // commands give 2, then 3 again, then 1 once the vertical bar is off.
  Manager->Execute(cmd::HORIZONTALSCROLLBAR);  // both -> vertical only
  EXPECT_EQ(ShellState().Normal.ScrollBars, 2);
  EXPECT_FALSE(Manager->IsCommandChecked(cmd::HORIZONTALSCROLLBAR));
  EXPECT_TRUE(Manager->IsCommandChecked(cmd::VERTICALSCROLLBAR));
  Manager->Execute(cmd::HORIZONTALSCROLLBAR);
  EXPECT_EQ(ShellState().Normal.ScrollBars, 3);
  Manager->Execute(cmd::VERTICALSCROLLBAR);
  EXPECT_EQ(ShellState().Normal.ScrollBars, 1);
  // A ruler switched on in print preview leaves the normal view's choice.
  ShellState().Normal.VerRuler = 0;
  // Both displays start without the ruler, so a change made in the preview would be noticed if it
  // also reached the normal view.
  ShellState().Preview.VerRuler = 0;
  Manager->Execute(cmd::PREVIEW);
  ASSERT_TRUE(Docs().Active()->IsInPreview());
  Manager->Execute(cmd::VERTICALRULER);
  EXPECT_TRUE(Manager->IsCommandChecked(cmd::VERTICALRULER));
  Manager->Execute(cmd::PREVIEW);
  EXPECT_FALSE(Manager->IsCommandChecked(cmd::VERTICALRULER));
  EXPECT_EQ(ShellState().Normal.VerRuler, 0);
}

TEST_F(FrameCommandsTest, EscapeFromPrintPreviewGivesTheStatusBarItsEditingPanelsBack) {
  Frame->BuildMenus();
  Frame->NewBlankDocument();
  // The panels get their editing texts in this update; without it there would be nothing sound to
  // compare with later.
  Frame->UpdateInterface();
  const std::string editing4 = Frame->Status().PanelText(4), editing6 = Frame->Status().PanelText(6);
  // The preview's own tool, as the settings give it: the magnifying glass.
  ShellState().Preview.MouseMode = 3;
  // Entering the preview makes Preview.MouseMode the current tool, which is why the first Esc has
  // a tool to put back.
  Manager->Execute(cmd::PREVIEW);
  Frame->UpdateInterface();
  ASSERT_TRUE(Docs().Active()->IsInPreview());
  EXPECT_NE(Frame->Status().PanelText(4), editing4);  // the preview's icon
  // Esc reaches the document window, not the menus, which refresh themselves.
  // The first puts the text tool back, the second leaves the preview.
  QTest::keyClick(&Docs().Active()->Form().TextArea(), Qt::Key_Escape);
  EXPECT_EQ(ShellState().MouseMode, 0);
  ASSERT_TRUE(Docs().Active()->IsInPreview());
  QTest::keyClick(&Docs().Active()->Form().TextArea(), Qt::Key_Escape);
  ASSERT_FALSE(Docs().Active()->IsInPreview());
  // Leaving by key only requests the update. UpdateShownInterface carries it out, so the panels
  // are compared after that call.
  EXPECT_TRUE(Frame->InterfaceUpdateRequested());
  Frame->UpdateShownInterface();
  EXPECT_EQ(Frame->Status().PanelText(4), editing4);
  EXPECT_EQ(Frame->Status().PanelText(6), editing6);
}

// Full screen first, then the mouse tool, then the preview.
TEST_F(FrameCommandsTest, EscapeLeavesFullScreenBeforeTheMouseToolAndThePrintPreview) {
  Frame->BuildMenus();
  Frame->NewBlankDocument();
  ShellState().Preview.MouseMode = 3;
  // All three states are entered before the first key, so each Esc has several things it could
  // undo and the order becomes visible.
  Manager->Execute(cmd::HIDEALL);
  Manager->Execute(cmd::PREVIEW);
  ASSERT_TRUE(Frame->isFullScreen());
  ASSERT_TRUE(Docs().Active()->IsInPreview());
  ASSERT_EQ(ShellState().MouseMode, 3);
  QWidget& text = Docs().Active()->Form().TextArea();
  QTest::keyClick(&text, Qt::Key_Escape);
  EXPECT_FALSE(Frame->isFullScreen());
  EXPECT_EQ(ShellState().MouseMode, 3);
  QTest::keyClick(&text, Qt::Key_Escape);
  EXPECT_EQ(ShellState().MouseMode, 0);
  EXPECT_TRUE(Docs().Active()->IsInPreview());
  QTest::keyClick(&text, Qt::Key_Escape);
  EXPECT_FALSE(Docs().Active()->IsInPreview());
}

TEST_F(FrameCommandsTest, LeavingFullScreenRestoresTheFramesGeometry) {
  Frame->BuildMenus();
  Frame->NewBlankDocument();
  // Unlike the size set in SetUp, so a return to that size instead of the previous geometry would
  // be noticed.
  Frame->setGeometry(120, 80, 640, 480);
  const QRect before = Frame->geometry();
  // Remembered rather than taken for granted, since leaving full screen must restore the menu
  // bar's earlier state, whichever it was.
  const bool menuHidden = Frame->menuBar()->isHidden();
  ASSERT_TRUE(Docs().Active()->Form().isMaximized());
  Manager->Execute(cmd::HIDEALL);
  EXPECT_TRUE(ShellState().FullScreen);
  EXPECT_TRUE(Frame->isFullScreen());
  EXPECT_TRUE(Frame->menuBar()->isHidden());
  // Toolbar commands are off in full screen, while the command that leads out of it must stay
  // enabled.
  EXPECT_FALSE(Manager->IsCommandEnabled(cmd::STANDARDTOOLBAR));
  EXPECT_TRUE(Manager->IsCommandEnabled(cmd::HIDEALL));
  Manager->Execute(cmd::HIDEALL);
  EXPECT_FALSE(Frame->isFullScreen());
  EXPECT_EQ(Frame->geometry(), before);
  EXPECT_EQ(Frame->menuBar()->isHidden(), menuHidden);
  // The single maximised document window stays maximised.
  EXPECT_TRUE(Docs().Active()->Form().isMaximized());
}

TEST_F(FrameCommandsTest, MinimizeAllThenUndoGivesEachWindowItsStateBack) {
  Frame->NewBlankDocument();
  Frame->NewBlankDocument();
  TDocumentForm& first = Docs().At(0).Form();
  TDocumentForm& second = Docs().At(1).Form();
  // Both windows are brought out of the maximised state first, so that minimising starts from
  // plain windows.
  first.showNormal();
  second.showNormal();
  // There is nothing to undo until the windows have been minimised; afterwards the two commands
  // swap their enabled states.
  EXPECT_FALSE(Manager->IsCommandEnabled(cmd::UNDOMINIMIZEALL));
  Manager->Execute(cmd::MINIMIZEALL);
  EXPECT_TRUE(first.isMinimized());
  EXPECT_TRUE(second.isMinimized());
  EXPECT_TRUE(Manager->IsCommandEnabled(cmd::UNDOMINIMIZEALL));
  EXPECT_FALSE(Manager->IsCommandEnabled(cmd::MINIMIZEALL));
  Manager->Execute(cmd::UNDOMINIMIZEALL);
  EXPECT_FALSE(first.isMinimized());
  EXPECT_FALSE(second.isMinimized());
  EXPECT_FALSE(Manager->IsCommandEnabled(cmd::UNDOMINIMIZEALL));
}

TEST_F(FrameCommandsTest, TilingLaysTheWindowsOutAsTheGeometryTableSays) {
  for (int i = 0; i < 2; ++i) Frame->NewBlankDocument();
  Manager->Execute(cmd::TILEHOR);
  const QSize area = Frame->Area().viewport()->size();
  const QList<QMdiSubWindow*> windows = Frame->Area().subWindowList();
  ASSERT_EQ(windows.size(), 2);
  // The half is an integer division: in an area 501 high the first window takes rows 0 to 249 and
  // the second starts at 250, so no gap opens between them.
  EXPECT_EQ(windows[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
  EXPECT_EQ(windows[1]->geometry().top(), area.height() / 2);
  Manager->Execute(cmd::TILEVER);
  EXPECT_EQ(windows[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
}

// A window of the work area put away (the Zadovo Rure hidden again) stays
// hidden, and the documents share the area between them.
TEST_F(FrameCommandsTest, TilingLeavesHiddenWindowsHidden) {
  for (int i = 0; i < 2; ++i) Frame->NewBlankDocument();
  TFrameDocument* active = Docs().Active();
  ASSERT_NE(active, nullptr);
  // The area wraps the plain widget in a sub-window of its own, which is not a document. It is
  // shown once and hidden again, as a window put away by the user would be.
  QMdiSubWindow* hidden = Frame->Area().addSubWindow(new QWidget);
  hidden->show();
  hidden->hide();
  // Showing the extra window may have moved the activation, so the document is made active again
  // before the commands run.
  Frame->Area().setActiveSubWindow(&active->Form());
  const QSize area = Frame->Area().viewport()->size();
  for (int32_t command : {cmd::TILEHOR, cmd::TILEVER}) {
    ASSERT_TRUE(Manager->IsCommandEnabled(command));
    Manager->Execute(command);
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(Docs().Active(), active);
    EXPECT_EQ(Docs().At(0).Form().geometry().topLeft(), QPoint(0, 0));
    const QRect second = Docs().At(1).Form().geometry();
    // QRect's bottom and right are the last row and column inside it, hence the -1: an area 600
    // high ends in row 599. Reaching that edge shows the hidden window got no share.
    EXPECT_EQ(command == cmd::TILEHOR ? second.bottom() : second.right(),
              (command == cmd::TILEHOR ? area.height() : area.width()) - 1);
  }
}

TEST_F(FrameCommandsTest, WithAnotherInstanceInTheTrayMinimizeToTrayOnlyMinimises) {
  Frame->OtherInstanceInTray = [] { return true; };
  Manager->Execute(cmd::MINIMIZETOSYSTEMTRAY);
  // With the hook saying yes, no icon is made and the tray state stays unset, so the window can
  // still be reached as an ordinary minimised one.
  EXPECT_EQ(Frame->TrayIconCount(), 0);
  EXPECT_FALSE(Frame->HasState(mfsInTray));
  EXPECT_TRUE(Frame->windowState() & Qt::WindowMinimized);
}

TEST_F(FrameCommandsTest, EveryCommandOfTheseGroupsIsReachedFromItsMenuAndItsHotKey) {
  Frame->BuildMenus();
  Frame->NewBlankDocument();
  // A recent document, so that the File menu lists its remove items.
  DocumentHistories().List(THistory::RecentDocs).Items = {"/nowhere/recent.rtf"};
  Manager->RefreshFlags |= crfRecentDocumentsChanged;
  Frame->UpdateInterface();  // the menus take their shape before the walk
  // Must be in place before the walks, which use it to tell whether an item or a key really ran
  // its command.
  test::TCommandRecorder& recorder = test::TCommandRecorder::Install(*Manager, OurCommand);
  // Two states: a document without a selection, then with one.
  std::set<int32_t> reached;
  size_t count = 0;
  // What ran in either state goes into one set, so a command that is disabled without a selection
  // can still be reached in the second pass.
  for (const bool selection : {false, true}) {
    if (selection) {
      TDocument& document = Docs().Active()->DocumentModel();
      Docs().Active()->Form().CommitText("some words");
      document.SelectAll();
    }
    const std::vector<test::TMenuWalkItem> items =
        test::WalkMenus(*Frame->menuBar(), recorder, OurCommand, [this] { Frame->UpdateInterface(); });
    for (const auto& item : items) {
      // An enabled item runs its command; a disabled one is so by its rule now.
      EXPECT_EQ(item.Ran, item.Enabled) << item.Command;
      // The item's state is compared with the manager's own answer, so a menu left in an outdated
      // state fails here.
      EXPECT_EQ(item.Enabled, Manager->IsCommandEnabled(item.Command)) << item.Command;
      if (item.Ran) reached.insert(item.Command);
    }
    // The two walks may list different numbers of items; the larger one is held against the bound
    // below.
    count = std::max(count, items.size());
  }
  std::cerr << count << " menu items, " << reached.size() << " commands ran\n";
  // These are lower bounds and not exact counts: adding a command does not break them, while
  // losing a large part of the menus does.
  EXPECT_GT(count, 150u);
  EXPECT_TRUE(reached.count(cmd::COPY) && reached.count(cmd::CUT) && reached.count(cmd::CLOSEALLDOCS));
  EXPECT_GT(reached.size(), 140u);
  // Commands whose menu item must run them, and with a default key, the key too.
  struct TMustReach {
    int32_t Command;
    // True where the default key must run the command as well; the other rows are held to their
    // menu item only.
    bool ByKey;
  };
  const TMustReach mustReach[] = {
      {cmd::REMOVEOBSOLETE, false},
      {cmd::REMOVEALL, false},
      {cmd::NEWDOCUMENTFROMTEMPLATE, false},
      {cmd::GOTOLASTMODIFICATION, true},
      {cmd::SAVESELECTION, true},
      {cmd::SAVEPICTURE, true},
      {cmd::RIDCALCIDENTLIST, true},
      {cmd::IGNOREALL, false},
      {cmd::ADDTODICTIONARY, false},
      {cmd::ADDTOAUTOCORRECT, false},
      {cmd::SPELLINGDIALOG, false},
      {cmd::DELETEDOUBLEDWORD, false},
      {cmd::SOUNDS, false},
  };
  for (const TMustReach& m : mustReach) EXPECT_TRUE(reached.count(m.Command)) << m.Command << " from its menu";
  // Clear Ignored Words shows only once the spell checker has an ignore-all list.
  QAction* clearIgnored = FindAction(*Frame->menuBar(), cmd::CLEARIGNOREDWORDS);
  ASSERT_NE(clearIgnored, nullptr);
  EXPECT_FALSE(clearIgnored->isVisible());
  // Keys run their commands through this target, so it has to be set before the keys are pressed.
  HotKeyManager().SetTarget(Keys.get());
  const std::vector<test::TKeyWalkItem> keys = test::PressDefaultKeys(HotKeyManager(), recorder, OurCommand);
  int keysRan = 0;
  for (const auto& key : keys) {
    // A key of a disabled command may do nothing. The state is asked after all keys have been
    // pressed, not at the moment of each press.
    if (Manager->IsCommandEnabled(key.Command)) {
      EXPECT_TRUE(key.Ran) << key.Command << " " << HotKeyManager().KeyToText(key.Key);
    }
    keysRan += key.Ran;
  }
  std::cerr << keys.size() << " keys, " << keysRan << " ran\n";
  for (const TMustReach& m : mustReach) {
    if (!m.ByKey) continue;
    // A command may have more than one default key; one of them having run it is enough.
    const bool ran = std::any_of(keys.begin(), keys.end(), [&](const auto& k) { return k.Command == m.Command && k.Ran; });
    EXPECT_TRUE(ran) << m.Command << " from its hot key";
  }
  EXPECT_GT(keys.size(), 80u);
  EXPECT_GT(keysRan, 60);
}

// Searches the menus of the bar depth first and returns the first action whose data is the
// command, or null when no item carries it. Whether the item is visible or enabled plays no part.
QAction* FindAction(QMenuBar& bar, int32_t command) {
  // A std::function and not auto, because the lambda calls itself for submenus.
  std::function<QAction*(QMenu&)> find = [&](QMenu& menu) -> QAction* {
    for (QAction* action : menu.actions()) {
      // An action that opens a submenu is only searched through; its own data is not compared.
      if (QMenu* sub = action->menu()) {
        if (QAction* found = find(*sub)) return found;
      } else if (action->data().toInt() == command) {
        // An action without data converts to 0, so 0 is not a command that can be looked up this
        // way.
        return action;
      }
    }
    return nullptr;
  };
  for (QAction* top : bar.actions())
    if (QMenu* menu = top->menu())
      if (QAction* found = find(*menu)) return found;
  return nullptr;
}

TEST_F(FrameCommandsTest, UndoAndRedoMenuItemsNameTheirOperation) {
  Frame->BuildMenus();
  Frame->NewBlankDocument();
  Frame->UpdateInterface();
  // The pointers are kept across the updates below, so this relies on an update changing the text
  // of these actions and not replacing them.
  QAction* undo = FindAction(*Frame->menuBar(), cmd::UNDO);
  QAction* redo = FindAction(*Frame->menuBar(), cmd::REDO);
  ASSERT_TRUE(undo && redo);
  // Only the beginning is compared, so a shortcut text after the wording does not matter.
  EXPECT_TRUE(undo->text().startsWith("No operation to undo"));
  Manager->Execute(cmd::INSERTTAB);
  Manager->Execute(cmd::UNDO);
  // After the tab has been undone it could be redone. The paragraph mark is a new edit: it
  // discards that redo step and is itself what can be undone next.
  Manager->Execute(cmd::INSERTPARAGRAPHENDMARK);
  Frame->UpdateInterface();
  EXPECT_TRUE(undo->text().startsWith("&Undo text input")) << undo->text().toStdString();
  EXPECT_TRUE(redo->text().startsWith("No operation to redo")) << redo->text().toStdString();
  Manager->Execute(cmd::UNDO);
  Frame->UpdateInterface();
  EXPECT_TRUE(redo->text().startsWith("&Redo text input")) << redo->text().toStdString();
}

// The idle update after a key leaves the menus alone; a menu of the bar
// takes the current states as it opens, its items and those of its submenus.
TEST_F(FrameCommandsTest, MenusTakeTheirStatesWhenTheyOpen) {
  Frame->BuildMenus();
  Frame->NewBlankDocument();
  Frame->UpdateInterface();
  QAction* undo = FindAction(*Frame->menuBar(), cmd::UNDO);
  QAction* overwrite = FindAction(*Frame->menuBar(), cmd::TOGGLEINSERTOVERWRITE);
  ASSERT_TRUE(undo && overwrite);
  EXPECT_FALSE(undo->isEnabled());
  // The test does not assume a starting mode; it later asks only that the check mark has changed.
  const bool inserting = overwrite->isChecked();
  Manager->Execute(cmd::INSERTTAB);
  Manager->Execute(cmd::TOGGLEINSERTOVERWRITE);
  Frame->UpdateShownInterface();
  EXPECT_FALSE(undo->isEnabled()) << "the idle update refreshed the menus";
  // Looks through submenus as well, so the loop below finds the menu of the bar under which an
  // item lies at any depth.
  std::function<bool(QMenu&, QAction*)> holds = [&](QMenu& menu, QAction* wanted) {
    for (QAction* a : menu.actions())
      if (a == wanted || (a->menu() && holds(*a->menu(), wanted))) return true;
    return false;
  };
  for (QAction* action : {undo, overwrite}) {
    QMenu* top = nullptr;
    for (QAction* title : Frame->menuBar()->actions())
      if (title->menu() && holds(*title->menu(), action)) top = title->menu();
    ASSERT_NE(top, nullptr);
    // Unlike exec, popup returns at once, so the events are processed to let the menu open and
    // refresh itself before it is hidden.
    top->popup(QPoint(0, 0));
    QApplication::processEvents();
    top->hide();
    QApplication::processEvents();
  }
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_TRUE(undo->text().startsWith("&Undo")) << undo->text().toStdString();
  EXPECT_NE(overwrite->isChecked(), inserting);
  // Puts the insert or overwrite mode back as it was found.
  Manager->Execute(cmd::TOGGLEINSERTOVERWRITE);
}

TEST_F(FrameCommandsTest, TheRecentDocumentsMenuListsOpenedFilesUntilItsRemoveItemsTakeThemAway) {
  const std::string dir = test::MakeScratchDir("recent");
  const std::string kept = dir + "/kept.rtf", gone = dir + "/gone.rtf";
  for (const std::string& file : {gone, kept}) std::ofstream(file) << "{\\rtf1 Some text.\\par}";
  Frame->BuildMenus();
  // The list has the latest file first, so opening gone and then kept gives kept, gone.
  ASSERT_TRUE(Docs().Open(gone));
  ASSERT_TRUE(Docs().Open(kept));
  EXPECT_EQ(DocumentHistories().List(THistory::RecentDocs).Items, (std::vector<std::string>{kept, gone}));
  Frame->UpdateInterface();
  ASSERT_NE(FindAction(*Frame->menuBar(), cmd::REMOVEOBSOLETE), nullptr);
  // The file goes from the disk but its entry stays in the list; removing that entry is the work
  // of the menu item triggered next.
  std::filesystem::remove(gone);
  // The action is looked up anew after each update and not kept, because an update adds and
  // removes the list's items, as the null at the end shows.
  FindAction(*Frame->menuBar(), cmd::REMOVEOBSOLETE)->trigger();
  EXPECT_EQ(DocumentHistories().List(THistory::RecentDocs).Items, std::vector<std::string>{kept});
  Frame->UpdateInterface();
  FindAction(*Frame->menuBar(), cmd::REMOVEALL)->trigger();
  EXPECT_TRUE(DocumentHistories().List(THistory::RecentDocs).Items.empty());
  Frame->UpdateInterface();
  // An empty list shows no items of its own.
  EXPECT_EQ(FindAction(*Frame->menuBar(), cmd::REMOVEALL), nullptr);
}

// A picture renamed as a document opens as the picture under its own name
// does: a new document holding the picture, never pages of text.
TEST_F(FrameCommandsTest, APictureUnderADocumentsNameOpensAsThePictureDoes) {
  const std::string dir = test::MakeScratchDir("renamed-picture");
  const std::string png = test::ReadFileBytes(test::FixturesDir() + "/png/rgb-8.png");
  ASSERT_FALSE(png.empty());
  for (const char* name : {"/shot.png", "/shot.doc"}) {
    // Both names get the same bytes, so a different result could only come from the extension.
    std::ofstream(dir + name, std::ios::binary) << png;
    // Cleared for each name, so a message from the first round cannot fail the second.
    Dialog.Requests.clear();
    const int before = Docs().Count();
    ASSERT_TRUE(Docs().Open(dir + name)) << name;
    // The streamed part is evaluated only when the check fails, so the first request is not read
    // from an empty list.
    EXPECT_TRUE(Dialog.Requests.empty()) << Dialog.Requests[0].Text;
    ASSERT_EQ(Docs().Count(), before + 1) << name;
    TDocument& made = Docs().Active()->DocumentModel();
    // One paragraph with an object at its very start is the picture; its bytes read as text would
    // fail this check.
    EXPECT_EQ(made.ParagraphCount(), 1) << name;
    EXPECT_NE(made.GetObjectAt({0, 0}), nullptr) << name;
    EXPECT_EQ(std::filesystem::path(made.FileName).extension(), ".rtf") << name;
  }
}

TEST_F(FrameCommandsTest, NewDocumentFromTemplateMakesANewUnchangedDocumentOfTheTemplatesText) {
  const std::string folder = test::MakeScratchDir("new-from-template") + "/";
  const std::string letter = folder + "Letter.rtf";
  const std::string rtf = "{\\rtf1 Dear reader,\\par}";
  std::ofstream(letter) << rtf;
  Docs().TemplatesFolderPath = folder;
  TTemplateChooser chooser(folder);
  // A single answer: the first command takes it, and the second finds none left, which counts as
  // Cancel.
  chooser.Answers = {letter};
  Manager->Execute(cmd::NEWDOCUMENTFROMTEMPLATE);
  ASSERT_EQ(Docs().Count(), 1);
  TDocument& made = Docs().At(0).DocumentModel();
  EXPECT_EQ(ParagraphTextUtf8(made.Paragraph(0), FontManager()), "Dear reader,");
  EXPECT_FALSE(Docs().At(0).IsModified());
  // The document must not carry the template's path, or a later save would overwrite the template.
  EXPECT_NE(made.FileName, letter);
  EXPECT_EQ(std::filesystem::path(made.FileName).extension(), ".rtf");
  // The file name is kept without its folder, so the folder's path is not part of the stored
  // value.
  EXPECT_EQ(chooser.LastUsed, "Letter.rtf");
  // The template file is left as it was; Cancel makes nothing.
  std::ifstream kept(letter);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), rtf);
  Manager->Execute(cmd::NEWDOCUMENTFROMTEMPLATE);
  EXPECT_EQ(Docs().Count(), 1);
  // Document Templates opens the template itself, which stays out of the recent documents.
  chooser.Answers = {letter};
  Manager->Execute(cmd::DOCUMENTTEMPLATES);
  // The exact count is left open; the template is looked for as the last document of the list.
  ASSERT_GE(Docs().Count(), 1);
  EXPECT_EQ(Docs().At(Docs().Count() - 1).DocumentModel().FileName, letter);
  EXPECT_TRUE(DocumentHistories().List(THistory::RecentDocs).Items.empty());
}

TEST_F(FrameCommandsTest, NewDocumentAsksForATemplateOnlyWhileTheOptionSaysSo) {
  const std::string folder = test::MakeScratchDir("new-asks-template") + "/";
  std::ofstream(folder + "Memo.rtf") << "{\\rtf1 Memo text\\par}";
  Docs().TemplatesFolderPath = folder;
  TTemplateChooser chooser(folder);
  // Installed so that the option can be switched in the middle of the test and is seen by the next
  // command.
  TInstalledOptions installed;
  // Off: a blank document, nothing asked.
  Manager->Execute(cmd::NEWDOC);
  ASSERT_EQ(Docs().Count(), 1);
  EXPECT_EQ(chooser.Asked, 0);
  EXPECT_EQ(ParagraphTextUtf8(Docs().At(0).DocumentModel().Paragraph(0), FontManager()), "");
  // On: the template chooser; its template makes the document, Cancel makes none.
  installed.Options.General.AlwaysShowTemplWnd = true;
  chooser.Answers = {folder + "Memo.rtf"};
  Manager->Execute(cmd::NEWDOC);
  EXPECT_EQ(chooser.Asked, 1);
  ASSERT_EQ(Docs().Count(), 2);
  EXPECT_EQ(ParagraphTextUtf8(Docs().At(1).DocumentModel().Paragraph(0), FontManager()), "Memo text");
  EXPECT_FALSE(Docs().At(1).IsModified());
  Manager->Execute(cmd::NEWDOC);
  // The chooser was asked a second time and had no answer left, so the count of documents stays at
  // 2.
  EXPECT_EQ(chooser.Asked, 2);
  EXPECT_EQ(Docs().Count(), 2);
}

// A templates folder whose Normal and Plain templates each bring a style of
// their own (and Normal a TOC 1 look), so what a document took shows.
struct TTemplatesFolder {
  std::string Folder = test::MakeScratchDir("format-templates") + "/";
  TTemplatesFolder() {
    // The indent of 1234 is an unusual value on purpose of comparison: when it turns up in a
    // document, it can be traced to this template.
    std::ofstream(Folder + "Normal.rtf")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0\\f0\\fs40 Normal;}{\\s5\\li1234\\fs30 Letter Body;}"
           "{\\s19\\li1234\\fs22 toc 1;}}\\pard\\plain\\s0\\f0\\fs40 Dear\\par}";
    // Differs from Normal.rtf in its style names and has no text, so the two templates can be told
    // apart by either.
    std::ofstream(Folder + "Plain.rtf")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}{\\stylesheet{\\s0\\f0\\fs18 Normal;}{\\s1 Plain Body;}}"
           "\\pard\\plain\\s0\\par}";
  }
};

// A negative index means that the list has no style of that name.
bool HasStyle(const TDocument& document, const char* name) { return document.StyleList().IndexOfName(name) >= 0; }

TEST_F(FrameCommandsTest, NewDocumentsTakeTheTemplateOfTheirFormat) {
  TTemplatesFolder templates;
  Docs().TemplatesFolderPath = templates.Folder;
  TInstalledOptions installed;
  Manager->Execute(cmd::NEWDOC);
  ASSERT_EQ(Docs().Count(), 1);
  const TDocument& rtf = Docs().At(0).DocumentModel();
  EXPECT_EQ(rtf.Format, dfRtf);
  EXPECT_TRUE(HasStyle(rtf, "Letter Body"));
  EXPECT_EQ(ParagraphTextUtf8(rtf.Paragraph(0), FontManager()), "Dear");
  EXPECT_EQ(rtf.ParagraphCount(), 1) << "the template's last mark adds no paragraph";
  EXPECT_FALSE(Docs().At(0).IsModified());
  // New Text Document: the text slot's template, Plain.rtf.
  Manager->Execute(1000 + dfAnsiText);
  ASSERT_EQ(Docs().Count(), 2);
  const TDocument& text = Docs().At(1).DocumentModel();
  EXPECT_EQ(text.Format, dfAnsiText);
  EXPECT_TRUE(HasStyle(text, "Plain Body"));
  EXPECT_FALSE(HasStyle(text, "Letter Body"));
  // The default format's slot names another template.
  std::ofstream(templates.Folder + "Memo.rtf") << "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s2 Memo Body;}}Memo\\par}";
  // Slot 0 is the one that the plain new command uses here; the name is relative to the templates
  // folder.
  installed.Options.General.Templates.Template[0] = "Memo.rtf";
  Manager->Execute(cmd::NEWDOC);
  ASSERT_EQ(Docs().Count(), 3);
  EXPECT_TRUE(HasStyle(Docs().At(2).DocumentModel(), "Memo Body"));
  // A slot naming a missing template is told, and the program's own Normal stands in.
  installed.Options.General.Templates.Template[0] = "Gone.rtf";
  Manager->Execute(cmd::NEWDOC);
  ASSERT_EQ(Docs().Count(), 4);
  EXPECT_FALSE(HasStyle(Docs().At(3).DocumentModel(), "Letter Body"));
  EXPECT_GE(Docs().At(3).DocumentModel().StyleList().IndexOfBuiltIn(kBuiltInHeading1), 0);
  ASSERT_FALSE(Dialog.Requests.empty());
  EXPECT_NE(Dialog.Requests.back().Text.find("Gone.rtf"), std::string::npos);
}

TEST_F(FrameCommandsTest, OpenedTextFilesTakeTheTextTemplateUnlessTheyLieAmongTheTemplates) {
  TTemplatesFolder templates;
  Docs().TemplatesFolderPath = templates.Folder;
  TInstalledOptions installed;
  // Opening a file takes its template from here. The pointer leads into the frame's documents, so
  // it is withdrawn at the end, before TearDown takes the frame away.
  InstallDefaultTemplates(&Docs().Templates());
  const std::string outside = test::MakeScratchDir("format-templates-open") + "/notes.txt";
  std::ofstream(outside) << "plain words\n";
  std::ofstream(templates.Folder + "own.txt") << "a template\n";
  ASSERT_TRUE(Docs().Open(outside));
  EXPECT_TRUE(HasStyle(Docs().At(Docs().Count() - 1).DocumentModel(), "Plain Body"));
  ASSERT_TRUE(Docs().Open(templates.Folder + "own.txt"));
  // A text file inside the templates folder is itself a template, so it gets no styles from
  // another one.
  EXPECT_FALSE(HasStyle(Docs().At(Docs().Count() - 1).DocumentModel(), "Plain Body"));
  // An RTF file keeps its own styles.
  const std::string rtf = test::MakeScratchDir("format-templates-open") + "/own.rtf";
  std::ofstream(rtf) << "{\\rtf1{\\stylesheet{\\s0 Normal;}}Own\\par}";
  ASSERT_TRUE(Docs().Open(rtf));
  EXPECT_FALSE(HasStyle(Docs().At(Docs().Count() - 1).DocumentModel(), "Letter Body"));
  InstallDefaultTemplates(nullptr);
}

TEST_F(FrameCommandsTest, TableOfContentsTakesItsStylesFromTheDefaultTemplate) {
  TTemplatesFolder templates;
  Docs().TemplatesFolderPath = templates.Folder;
  TInstalledOptions installed;
  // Points into the frame's documents like the default templates do, and is withdrawn at the end
  // for the same reason.
  SetTocTemplateSource(&Docs().Templates());
  const std::string path = test::MakeScratchDir("contents-templates") + "/book.rtf";
  std::ofstream(path) << "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}\\pard\\s1 Chapter\\par\\pard\\s0 Body\\par}";
  ASSERT_TRUE(Docs().Open(path));
  TDocument& book = Docs().At(Docs().Count() - 1).DocumentModel();
  // The book must lack the style beforehand; only then does its presence afterwards show that it
  // came from the template.
  ASSERT_FALSE(HasStyle(book, "toc 1"));
  book.CancelSelection();
  book.Caret = {};
  TTocOptions options;
  TEditArgs args;
  // The arguments hold only the address, so the options must live until ExecuteEdit has returned.
  args.Record = &options;
  ExecuteEdit(book, eoInsertTableOfContents, args);
  const int32_t toc1 = book.StyleList().IndexOfBuiltIn(kBuiltInToc1);
  ASSERT_GE(toc1, 0);
  // The value is the li1234 that Normal.rtf gives its toc 1; a built-in look would not have this
  // indent.
  EXPECT_EQ(book.StyleList()[toc1].ParFormat[psLeftIndent], 1234);
  // The template loaded for it is not left open among the documents.
  EXPECT_EQ(Docs().List().FindDocument(templates.Folder + "Normal.rtf"), nullptr);
  SetTocTemplateSource(nullptr);
}

TEST_F(FrameCommandsTest, LongPaginationCountsItsPagesInTheStatusBarThenGivesThePanelsBack) {
  TFramePaginationProgress progress(*Frame);
  // The progress object is local to the test, so the pointer is cleared again in the last line.
  SetPaginationProgress(&progress);
  std::string rtf = "{\\rtf1 ";
  // Thirty page breaks give thirty-one pages, the number expected at least after the pass.
  for (int page = 0; page < 30; ++page) rtf += "page\\page ";
  rtf += "end\\par}";
  const std::string path = test::MakeScratchDir("pagination-progress") + "/long.rtf";
  std::ofstream(path) << rtf;
  ASSERT_TRUE(Docs().Open(path));
  TDocument& document = Docs().At(Docs().Count() - 1).DocumentModel();
  const int32_t before = document.PageCount();
  // Opening may already have laid out some pages; the pass goes on from there with no upper limit.
  document.Paginate(before, INT_MAX, before);
  EXPECT_GE(document.PageCount(), 31);
  EXPECT_EQ(Frame->Status().Mode(), 2);
  EXPECT_EQ(Frame->GetStatusText(), "Creating pages: " + std::to_string(document.PageCount()));
  // The panels come back only when queued events are processed, so the count stays readable until
  // the pass has ended.
  QCoreApplication::processEvents();
  EXPECT_EQ(Frame->Status().Mode(), 0);
  // Inside a pass's status save the save puts things back itself.
  Frame->BeginStatusSave();
  progress.ShowStatus("Creating pages: 12");
  QCoreApplication::processEvents();
  EXPECT_EQ(Frame->Status().Mode(), 2);
  Frame->EndStatusSave();
  EXPECT_EQ(Frame->Status().Mode(), 0);
  SetPaginationProgress(nullptr);
}

TEST_F(FrameCommandsTest, SaveSelectionAsWritesOnlyTheSelectionAndWithoutOneOnlyTells) {
  Frame->NewBlankDocument();
  TDocument& document = Docs().Active()->DocumentModel();
  Docs().Active()->Form().CommitText("kept words");
  const std::string file = test::MakeScratchDir("save-selection") + "/part.rtf";
  std::vector<std::string> proposed;
  // Answers in place of the file dialog. The proposed names are collected, so an empty list shows
  // that no name was asked for at all.
  Frame->AskSaveName = [&](const std::string& name) {
    proposed.push_back(name);
    return file;
  };
  Manager->Execute(cmd::SAVESELECTION);
  EXPECT_TRUE(proposed.empty());
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_NE(Dialog.Requests[0].Text.find("save selection to file"), std::string::npos);
  // Selects offsets 0 to 4 of the first paragraph, which is its first word without the blank after
  // it.
  document.SetSelection(0, 0, 0, 4, 0);
  Manager->Execute(cmd::SAVESELECTION);
  ASSERT_EQ(proposed.size(), 1u);
  std::ifstream saved(file);
  const std::string text(std::istreambuf_iterator<char>(saved), {});
  EXPECT_NE(text.find("Kept"), std::string::npos);  // AutoCorrect capitalised it as it was typed
  EXPECT_EQ(text.find("words"), std::string::npos);
  // Writing the selection must not turn the document into the file just written.
  EXPECT_EQ(document.FileName.find("part.rtf"), std::string::npos);  // the document keeps its own name
}

// Save As on the frame: the file joins the recent documents, and the undo
// history stays only when the options keep it after saving.
TEST_F(FrameCommandsTest, SavingAddsTheFileToTheRecentDocumentsAndKeepsUndoOnlyWhenTheOptionsSay) {
  TInstalledOptions installed;
  const std::string dir = test::MakeScratchDir("save-recent");
  for (bool keepUndo : {false, true}) {
    installed.Options.Edit.UndoAfterSave = keepUndo;
    Frame->NewBlankDocument();
    Docs().Active()->Form().CommitText("saved words");
    // Undo must be available before saving, or its absence afterwards would say nothing about the
    // option.
    ASSERT_TRUE(Manager->IsCommandEnabled(cmd::UNDO));
    const std::string file = dir + (keepUndo ? "/kept.rtf" : "/cleared.rtf");
    // The path is captured by value because the callback stays in the frame after this round's
    // string has gone.
    Frame->AskSaveName = [file](const std::string&) { return file; };
    Manager->Execute(cmd::SAVEDOCAS);
    ASSERT_TRUE(std::filesystem::exists(file)) << keepUndo;
    EXPECT_EQ(Manager->IsCommandEnabled(cmd::UNDO), keepUndo);
    const std::vector<std::string>& recent = DocumentHistories().List(THistory::RecentDocs).Items;
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), file);
  }
}

TEST_F(FrameCommandsTest, InsertFunctionShowsTheFunctionListJustBelowTheCaret) {
  Frame->NewBlankDocument();
  TDocumentForm& form = Docs().Active()->Form();
  form.CommitText("1+2");
  Manager->Execute(cmd::RIDCALCIDENTLIST);
  QWidget* list = EditServices.FunctionList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  const TDocument& document = Docs().Active()->DocumentModel();
  // The caret's position is in document coordinates: its top plus its height gives the lower edge,
  // and the scroll position is subtracted before mapping to the screen. A top of 100, a height of
  // 20 and no scrolling give row 120 of the text area.
  const int caretBottom = form.TextArea().mapToGlobal(QPoint(0, document.CaretView.Point.Y + document.CaretView.Height -
                                                                    document.ScrollPos.Y)).y();
  // One pixel of overlap with the caret's lower edge is allowed.
  EXPECT_GE(list->geometry().top(), caretBottom - 1);
  list->close();
}

TEST_F(FrameCommandsTest, InsertFunctionStartsAtTheProgramsLastFunctionAndRemembersTheNewChoice) {
  TInstalledOptions installed;
  const std::vector<TCalculatorFunctionList::TItem> items = TCalculatorFunctionList(0).Items();
  // The test uses rows 3 and 5, so the list must be long enough for both.
  ASSERT_GT(items.size(), 6u);
  // The option stores the function's own index and not its row; the two need not be equal.
  installed.Options.Calculator.SelectedFunc = items[3].Index;
  Frame->NewBlankDocument();
  Manager->Execute(cmd::RIDCALCIDENTLIST);
  auto* form = qobject_cast<TInsertIdentifierForm*>(EditServices.FunctionList());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->List()->currentRow(), 3);
  form->List()->setCurrentRow(5);
  form->close();
  // Closing only schedules the window's deletion. Delivering that event here destroys it at once,
  // after which the services must report no list.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(EditServices.FunctionList(), nullptr);
  EXPECT_EQ(installed.Options.Calculator.SelectedFunc, items[5].Index);
}

TEST_F(FrameCommandsTest, AnOpenFunctionListOutlivesTheOptionsAndGoesWithTheFrame) {
  // Held by pointer so that the options can be freed in the middle of the test.
  auto installed = std::make_unique<TInstalledOptions>();
  Frame->NewBlankDocument();
  Manager->Execute(cmd::RIDCALCIDENTLIST);
  auto* form = qobject_cast<TInsertIdentifierForm*>(EditServices.FunctionList());
  ASSERT_NE(form, nullptr);
  // Changes the choice, so that there is one to remember when the list goes and the options are no
  // longer there.
  form->List()->setCurrentRow(2);
  // The program frees its options before its frame.
  installed.reset();
  // The open list goes with the frame and must neither write to the freed options nor leave a
  // stale pointer in the services.
  Frame.reset();
  EXPECT_EQ(EditServices.FunctionList(), nullptr);
}

TEST_F(FrameCommandsTest, SpecialSymbolsAndTheMouseToolFollowTheirDocumentAndDisplay) {
  Frame->NewBlankDocument();
  TDocument& first = Docs().Active()->DocumentModel();
  Manager->Execute(cmd::SPECIALSYMBOLS);
  ASSERT_TRUE(first.Switch(TDocSwitch::ShowMarks));
  // A new document shows them as the active one does, and keeps that as the default.
  Frame->NewBlankDocument();
  EXPECT_TRUE(Docs().Active()->DocumentModel().Switch(TDocSwitch::ShowMarks));
  EXPECT_TRUE(ShellState().NewDocSpecSymbols);
  // Print preview has its own tool and its own choice of special symbols.
  ShellState().Preview.MouseMode = 3;
  TDocument& second = Docs().Active()->DocumentModel();
  Manager->Execute(cmd::PREVIEW);
  EXPECT_EQ(ShellState().MouseMode, 3);
  // The reset state has the marks off in the preview, although the normal view of the same
  // document shows them.
  EXPECT_FALSE(second.Switch(TDocSwitch::ShowMarks));
  Manager->Execute(cmd::SPECIALSYMBOLS);
  EXPECT_TRUE(ShellState().PreviewSpecSymbols);
  Manager->Execute(cmd::PREVIEW);
  EXPECT_EQ(ShellState().MouseMode, 0);
  // Back in the normal view the text tool is current, and the preview keeps its own tool for the
  // next time.
  EXPECT_EQ(ShellState().Preview.MouseMode, 3);
  EXPECT_TRUE(second.Switch(TDocSwitch::ShowMarks));  // the normal view's choice is back
}

TEST_F(FrameCommandsTest, TheTemplateChooserIsTheOpenDialogOnTheTemplatesFolder) {
  const std::string folder = test::MakeScratchDir("template-chooser") + "/";
  // No AskTemplateFile callback is set, so the real file dialog opens, unlike with
  // TTemplateChooser.
  TProgramShellDialogs dialogs{{}};
  dialogs.EnterTemplatesFolder = [&](std::string& f) {
    f = folder;
    return true;
  };
  InstallShellDialogs(&dialogs);
  std::string title, shownFolder;
  // Fires inside the dialog's event loop. If no file dialog is open, the title stays empty and the
  // check on it fails.
  QTimer::singleShot(0, [&] {
    if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      title = open->windowTitle().toStdString();
      // absolutePath gives no trailing slash, so one is added to match the folder's form.
      shownFolder = open->directory().absolutePath().toStdString() + "/";
      open->reject();
    }
  });
  Manager->Execute(cmd::NEWDOCUMENTFROMTEMPLATE);
  EXPECT_EQ(title, "Create Document From Template");
  EXPECT_EQ(shownFolder, folder);
  EXPECT_EQ(Docs().Count(), 0);
  // The dialogs object is local, so the services are reset before it goes out of scope.
  ResetAllServices();
}

TEST_F(FrameCommandsTest, SoundsOpensTheSoundsDialogOfTheSoundManager) {
  std::vector<std::string> told;
  TProgramShellDialogs dialogs{[&](const std::string& text) { told.push_back(text); }};
  InstallShellDialogs(&dialogs);
  Manager->Execute(cmd::SOUNDS);  // no sound manager: the dialog says it is not there
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Sounds"), std::string::npos);
  TRecordingSoundPlayer player;
  TSoundManagerSetup setup;
  // Settings are neither read nor written, so the result does not depend on stored ones.
  setup.DontLoadSettings = setup.DontSaveSettings = true;
  // Constructing the manager is enough for the second command to find it; the test makes no
  // separate install call.
  TSoundManager sounds(EventManager(), player, setup);
  std::string shown;
  // Reads the title and closes the window, without which the command below would not return.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = modal->windowTitle().toStdString();
      modal->close();
    }
  });
  Manager->Execute(cmd::SOUNDS);
  EXPECT_EQ(shown, "Sounds");
  ResetAllServices();
}

}  // namespace
}  // namespace tavelmir
