// The clip library panel across a restart of the frame: the options go to
// the settings file at the close and come back at the next start, whose
// deferred step shows the panel again at the folder and clip it showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "commandbars/ClipLibPanel.h"
#include "commandbars/core/ClipboardManager.h"
#include "FrameFixture.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "platform/Fonts.h"
#include "platform/fake/FakeClipboard.h"
#include "shell/FrameToolCommands.h"
#include "shell/core/CommandNumbers.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Searches the whole depth of the tree for an exact name and takes the first match, or returns
// null when there is none. The folder names made in SetUp() differ, so the first match is the
// wanted one.
QTreeWidgetItem* FindNode(QTreeWidget& tree, const QString& name) {
  const QList<QTreeWidgetItem*> found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

// Walks up through the parents and fails at the first closed one. Whether the node itself is open
// does not count, and a top-level node has no parent to check, so it gives true.
bool ShownInTree(const QTreeWidgetItem* node) {
  for (const QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent())
    if (!up->isExpanded()) return false;
  return true;
}

// Start() and Stop() stand for one run of the program and may be repeated in a test. What carries
// over between runs is on disk: the settings file and the clip folders under Folder.
class ClipLibraryRestartTest : public test::TFrameFixture {
 protected:
  TFakeClipboard Clip;
  std::unique_ptr<TClipboardManager> Clipboard;
  std::string Folder;
  std::string Library;
  // The tool commands get pointers into this holder's options, so a new holder is made in Start()
  // after Stop() has taken down the frame and manager of the previous run.
  std::unique_ptr<TOptionsHolder> Holder;
  TFrameToolCommands* Tools = nullptr;

  void SetUp() override {
    TFrameFixture::SetUp();
    Clipboard = std::make_unique<TClipboardManager>(Clip);
    InstallClipboardManager(Clipboard.get());
    Folder = test::MakeScratchDir("clip-restart");
    Library = Folder + "/data/Clip Library/";
    // Soups lies two levels down, so showing it again needs the folder above it opened too. It
    // holds two clips, which makes row 1 of the list a choice other than the first row.
    std::filesystem::create_directories(Library + "Recipes/Soups");
    std::ofstream(Library + "Abacus.rtf") << "{\\rtf1 Abacus\\par}";
    std::ofstream(Library + "Recipes/Bread.rtf") << "{\\rtf1 Bread\\par}";
    std::ofstream(Library + "Recipes/Soups/Leek.rtf") << "{\\rtf1 Leek\\par}";
    std::ofstream(Library + "Recipes/Soups/Onion.rtf") << "{\\rtf1 Onion\\par}";
  }
  void TearDown() override {
    // The frame goes before the manager it was built on, and the clipboard manager is destroyed
    // after the services that refer to it are reset.
    Frame.reset();
    Manager.reset();
    TFrameFixture::TearDown();
    ResetAllServices();
    Clipboard.reset();
    std::filesystem::remove_all(Folder);
  }

  // A start as the program makes it: the options from the settings file
  // (none at the first), the tool commands, the frame shown, then the
  // deferred start-up work.
  void Start() {
    TOptionsEnvironment environment;
    environment.ProgramFolder = Folder + "/program/";
    environment.UserDataFolder = Folder + "/data/";
    TOptionsCommandLine line;
    // Reading and writing both go to the same ini file, which is what links one Start() to the
    // previous Stop().
    line.LoadSettingsFromIni = line.SaveSettingsToIni = true;
    line.SettingsFileName = Folder + "/Tavelmir.ini";
    Holder = std::make_unique<TOptionsHolder>(environment, line);
    // At the first start there is no file, so the holder's defaults stay in force.
    if (std::filesystem::exists(line.SettingsFileName)) {
      std::unique_ptr<TSettingsStorage> storage = Holder->CreateLoadStorage();
      Holder->LoadAll(*storage);
    }
    // After a Stop() both are gone and are built again, the manager first because the frame takes
    // a reference to it.
    if (!Frame) {
      Manager = std::make_unique<TCommandManager>(Env, [this] { return Now; });
      Frame = std::make_unique<TMainForm>(*Manager, [this] { return Now; });
    }
    TFrameToolOptions tools;
    tools.Options = &Holder->Options;
    tools.FindReplace = &Holder->FindReplace;
    tools.DefaultClipFolder = Holder->DefaultClipLibraryFolder();
    Tools = &InstallFrameToolCommands(*Manager, tools);
    Frame->BuildMenus(&Holder->Options.Internal.MainMenu);
    Frame->resize(800, 600);
    Frame->show();
    Frame->AfterStartup();
    Tools->AfterStartup();
    // Delivers the events that the start-up calls have queued, so a test sees the frame as it is
    // after the deferred work.
    QApplication::processEvents();
  }
  // The frame closes, the options are saved, the program ends.
  void Stop() {
    // A failed ASSERT in a helper leaves the helper, not the test that called it.
    ASSERT_TRUE(Frame->close());
    // The panel's state has to be in the options before SaveSettings() writes them, and it is
    // taken while the frame still exists.
    Tools->StoreState();
    Holder->SaveSettings();
    Frame.reset();
    Manager.reset();
    Tools = nullptr;
  }
  // Throws instead of dereferencing null, which GoogleTest reports as a failure of the test.
  TClipLibPanel& Panel() {
    if (Tools->ClipPanel() == nullptr) throw std::runtime_error("no clip library panel");
    return *Tools->ClipPanel();
  }
};

TEST_F(ClipLibraryRestartTest, PanelComesBackAtItsPlaceFolderAndClipAndStaysHiddenWhenHidden) {
  Start();
  EXPECT_EQ(Tools->ClipDock(), nullptr) << "hidden the first time";
  Manager->Execute(cmd::CLIPLIBRARY);
  QApplication::processEvents();
  QTreeWidgetItem* soups = FindNode(*Panel().Tree(), "Soups");
  ASSERT_NE(soups, nullptr);
  // Making the folder current fills the clip list with its two files. Row 1 is then Onion.rtf,
  // after Leek.rtf.
  Panel().Tree()->setCurrentItem(soups);
  ASSERT_EQ(Panel().List()->count(), 2);
  Panel().List()->setCurrentRow(1);
  const std::string clip = Library + "Recipes/Soups/Onion.rtf";
  EXPECT_EQ(Holder->Options.ClipLib.RecentClip, clip);
  const QRect place = Tools->ClipDock()->geometry();
  EXPECT_EQ(place.right(), Frame->rect().right()) << "docked at the right edge";
  EXPECT_EQ(Panel().width(), 155);
  Stop();

  Start();
  ASSERT_NE(Tools->ClipDock(), nullptr) << "shown at the close, shown at the start";
  EXPECT_TRUE(Tools->ClipDock()->isVisible());
  EXPECT_TRUE(Manager->IsCommandChecked(cmd::CLIPLIBRARY));
  EXPECT_EQ(Frame->dockWidgetArea(Tools->ClipDock()), Qt::RightDockWidgetArea);
  // The same rectangle as before the restart is expected, which relies on Start() giving the frame
  // 800 by 600 each time.
  EXPECT_EQ(Tools->ClipDock()->geometry(), place);
  EXPECT_EQ(Panel().width(), 155);
  QTreeWidgetItem* current = Panel().Tree()->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0), "Soups");
  EXPECT_TRUE(ShownInTree(current)) << "the folders above it are open";
  EXPECT_EQ(Panel().CurrentClip(), clip);
  EXPECT_EQ(Holder->Options.ClipLib.RecentClip, clip);

  // Hidden at the close stays hidden.
  Manager->Execute(cmd::CLIPLIBRARY);
  // The command is a toggle: the dock made in this run still exists and is merely hidden, while
  // the next run does not create one until the command is executed, hence the null check after
  // Start().
  EXPECT_FALSE(Tools->ClipDock()->isVisible());
  Stop();
  Start();
  EXPECT_EQ(Tools->ClipDock(), nullptr);
  EXPECT_FALSE(Manager->IsCommandChecked(cmd::CLIPLIBRARY));
  Manager->Execute(cmd::CLIPLIBRARY);
  EXPECT_EQ(Panel().CurrentClip(), clip) << "the clip is remembered while the panel is hidden";
}

}  // namespace
}  // namespace tavelmir
