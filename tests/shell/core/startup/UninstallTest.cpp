/*
 * Runs the uninstaller against a real scratch directory tree, while the desktop, the registry, the
 * dialogs and the search for running instances are in-memory fakes. The fixture builds an
 * installation plus an install log that mixes genuine entries with ones reaching outside it. A
 * test queues its dialog answer with Click before calling Uninstall, then reads the outcome from
 * the disk, the fakes and the recorded requests. The final test needs no fixture and checks log
 * parsing and the path rule on plain strings.
 */
#include "shell/core/startup/Uninstall.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/DesktopIntegration.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/MemoryRegistry.h"
#include "shell/core/startup/FileAssociations.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

class FakeDesktop final : public IDesktopIntegration {
 public:
  std::map<std::string, std::string> Defaults;
  std::map<std::string, std::string> Files;
  // Looking a type up with operator[] leaves an empty entry for it, so Defaults ends up empty only
  // if each type that was asked about is also erased.
  std::string QueryDefault(const std::string& mime) override { return Defaults[mime]; }
  void SetDefault(const std::string& id, const std::string& mime) override { Defaults[mime] = id; }
  void ClearDefault(const std::string& id, const std::string& mime) override {
    // Only the program that is the current default is cleared; a default that has since passed to
    // another id stays.
    if (Defaults[mime] == id) Defaults.erase(mime);
  }
  std::string MimeTypeOfExtension(const std::string&) override { return {}; }
  void WriteDesktopEntry(const std::string& id, const std::string& text) override { Set(id, text); }
  void WriteMimePackage(const std::string& name, const std::string& xml) override { Set(name, xml); }
  std::string ApplicationsFolder() override { return "/nowhere/applications/"; }

 private:
  // Empty text stands for removal, so one map shows both what was written and what was taken back.
  // Desktop entries and MIME packages share its keys.
  void Set(const std::string& name, const std::string& text) {
    if (text.empty())
      Files.erase(name);
    else
      Files[name] = text;
  }
};

class FakeInstances final : public IInstanceFinder {
 public:
  bool Running = false;
  bool AnyInstanceRunning() override { return Running; }
};

class UninstallTest : public ::testing::Test {
 protected:
  UninstallTest() : boxes(dialog) {
    InstallMessageBoxes(&boxes);
    root = test::MakeScratchDir("uninstall");
    setup.ProgramFolder = root + "/opt/tavelmir/";
    setup.ProgramFile = setup.ProgramFolder + "Tavelmir";
    setup.ShortcutFolders = {root + "/apps/"};
    // Parents come before their children because mkdir makes one level only.
    for (const char* folder : {"/opt", "/opt/tavelmir", "/opt/tavelmir/help", "/opt/tavelmir/sounds", "/apps",
                               "/outside", "/user"})
      ::mkdir((root + folder).c_str(), 0755);
    for (const char* file : {"/opt/tavelmir/Tavelmir", "/opt/tavelmir/help/index.html", "/opt/tavelmir/sounds/Standard.qsn",
                             "/opt/tavelmir/sounds/mine.qsn", "/apps/tavelmir.desktop", "/apps/other.desktop",
                             "/outside/victim", "/user/letter.rtf"})
      Make(root + file);
    ::symlink((root + "/outside").c_str(), (root + "/opt/tavelmir/linked").c_str());
    const std::string p = setup.ProgramFolder;
    // The first seven lines are a genuine installation. The rest must have no effect: an absolute
    // path outside the prefix, one that climbs out with "..", one that passes through the symbolic
    // link, a shortcut outside the shortcut folders, and an unknown prefix. Lines end in CR LF, so
    // the parser has to drop the CR before it uses a path.
    log = "Made Dir: " + p + "\r\n"
          "Made Dir: " + p + "help\r\n"
          "Made Dir: " + p + "sounds\r\n"
          "File Copy: " + p + "Tavelmir\r\n"
          "File Copy: " + p + "help/index.html\r\n"
          "File Copy: " + p + "sounds/Standard.qsn\r\n"
          "Shell Link: " + root + "/apps/tavelmir.desktop\r\n"
          "File Copy: " + root + "/outside/victim\r\n"
          "File Copy: " + p + "../../user/letter.rtf\r\n"
          "File Copy: " + p + "linked/victim\r\n"
          "Shell Link: " + p + "help/index.html.desktop\r\n"
          "Something else: " + p + "help\r\n";
    // LogFile is not set here, so the name falls back to Install.log inside ProgramFolder.
    std::ofstream(setup.LogFileName(), std::ios::binary) << log;
  }
  // The services are reset while boxes, which was installed by address, is still alive: members
  // are destroyed only after this body.
  ~UninstallTest() override { ResetAllServices(); }

  static void Make(const std::string& path) { std::ofstream(path) << "x"; }
  bool Exists(const std::string& relative) const {
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link counts as present whatever its target.
    return ::lstat((root + relative).c_str(), &st) == 0;
  }

  // Declaration order matters here: boxes refers to dialog, and associations to registry and
  // desktop, so those must be constructed first.
  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  TMemoryRegistry registry;
  FakeDesktop desktop;
  FakeInstances instances;
  TFileAssociations associations{registry, desktop, "/opt/tavelmir/Tavelmir"};
  TUninstallSetup setup;
  std::string root, log;
};

TEST_F(UninstallTest, RemovesExactlyTheLoggedFilesAndEmptyFolders) {
  // Associations and the uninstall key are created first; otherwise the checks for empty maps and
  // a missing key would pass without Uninstall having done anything.
  associations.AssociateFileTypes("");
  registry.WriteValue(kUninstallKey, "DisplayName", TRegistryValue::OfString("Tavelmir Marivane"));
  dialog.Click(mbYes);
  ASSERT_TRUE(Uninstall(setup, instances, associations, registry));
  for (const char* gone : {"/opt/tavelmir/Tavelmir", "/opt/tavelmir/help/index.html", "/opt/tavelmir/help",
                           "/opt/tavelmir/sounds/Standard.qsn", "/apps/tavelmir.desktop", "/opt/tavelmir/Install.log"})
    EXPECT_FALSE(Exists(gone)) << gone;
  // Unlogged user data keeps its folder; nothing outside the prefix, nothing
  // through a link or "..", and only desktop entries in the shortcut folders.
  for (const char* kept : {"/opt/tavelmir/sounds/mine.qsn", "/opt/tavelmir/sounds", "/opt/tavelmir",
                           "/apps/other.desktop", "/outside/victim", "/user/letter.rtf"})
    EXPECT_TRUE(Exists(kept)) << kept;
  EXPECT_TRUE(desktop.Defaults.empty());
  EXPECT_TRUE(desktop.Files.empty());
  EXPECT_FALSE(registry.KeyExists(kUninstallKey));
  // One request is the question answered with Yes, the other the closing report. ASSERT is used
  // because the next line indexes the second.
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_NE(dialog.Requests[1].Text.find("Uninstallation complete."), std::string::npos);
}

TEST_F(UninstallTest, ARunningInstanceStopsItBeforeAnyQuestion) {
  // No click is queued: the single request must be the notice, not the question.
  instances.Running = true;
  EXPECT_FALSE(Uninstall(setup, instances, associations, registry));
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_EQ(dialog.Requests[0].Kind, mkInformation);
  EXPECT_NE(dialog.Requests[0].Text.find("There are running instances"), std::string::npos);
  EXPECT_TRUE(Exists("/opt/tavelmir/Tavelmir"));
  EXPECT_TRUE(Exists("/opt/tavelmir/Install.log"));
}

TEST_F(UninstallTest, DecliningOrAMissingLogRemovesNothing) {
  dialog.Click(mbNo);
  EXPECT_FALSE(Uninstall(setup, instances, associations, registry));
  EXPECT_TRUE(Exists("/opt/tavelmir/Tavelmir"));

  ::unlink(setup.LogFileName().c_str());
  // Forgets the question from the declined run, so that the count below covers the second run
  // alone: the question, then the error.
  dialog.Requests.clear();
  dialog.Click(mbYes);
  EXPECT_FALSE(Uninstall(setup, instances, associations, registry));
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_NE(dialog.Requests[1].Text.find("Cannot open install log file (\"" + setup.LogFileName() + "\")"),
            std::string::npos);
  EXPECT_TRUE(Exists("/opt/tavelmir/Tavelmir"));
}

// The setup's layout: the prefix holds lib/tavelmir/ with the log inside it,
// and the desktop tools made menu directories, merge files and icons.
TEST_F(UninstallTest, TheFolderHoldingTheLogGoesAfterItAndDesktopFilesOfEveryKind) {
  const std::string prefix = root + "/prefix/";
  for (const char* folder : {"/prefix", "/prefix/lib", "/prefix/lib/tavelmir"}) ::mkdir((root + folder).c_str(), 0755);
  for (const char* file : {"/prefix/lib/tavelmir/Tavelmir", "/apps/g.directory", "/apps/user-g.menu", "/apps/t.xpm",
                           "/apps/notes.txt"})
    Make(root + file);
  setup.ProgramFolder = prefix;
  // An explicit LogFile takes the place of the default name in ProgramFolder, and lies deeper than
  // the prefix.
  setup.LogFile = prefix + "lib/tavelmir/Install.log";
  // The log names lib/ before lib/tavelmir/, but a folder goes only when it is empty. The inner
  // folder therefore has to go before the outer one, and the log file, which lists no entry for
  // itself, before both.
  std::ofstream(setup.LogFile, std::ios::binary)
      << "Made Dir: " + prefix + "lib/\r\nMade Dir: " + prefix + "lib/tavelmir/\r\nFile Copy: " + prefix +
             "lib/tavelmir/Tavelmir\r\n"
      << "Shell Link: " + root + "/apps/g.directory\r\nShell Link: " + root + "/apps/user-g.menu\r\n"
      << "Shell Link: " + root + "/apps/t.xpm\r\nShell Link: " + root + "/apps/notes.txt\r\n";
  dialog.Click(mbYes);
  ASSERT_TRUE(Uninstall(setup, instances, associations, registry));
  for (const char* gone : {"/prefix/lib/tavelmir", "/prefix/lib", "/apps/g.directory", "/apps/user-g.menu", "/apps/t.xpm"})
    EXPECT_FALSE(Exists(gone)) << gone;
  // The prefix is empty by now, but no "Made Dir" line names it, so it stays.
  EXPECT_TRUE(Exists("/prefix"));
  EXPECT_TRUE(Exists("/apps/notes.txt"));
  EXPECT_TRUE(Exists("/opt/tavelmir/Install.log"));  // another installation's log
}

TEST(InstallLog, LinesAndTheirPrefixes) {
  EXPECT_EQ(ParseInstallLogLine("File Copy: /a/b\r").Path, "/a/b");
  EXPECT_EQ(ParseInstallLogLine("Made Dir: /a").Action, TLogAction::RemoveFolder);
  EXPECT_EQ(ParseInstallLogLine("Shell Link: /d/x.desktop").Action, TLogAction::DeleteShortcut);
  // Prefixes are matched with regard to case; a line that fits none yields no action.
  EXPECT_EQ(ParseInstallLogLine("file copy: /a").Action, TLogAction::None);
  TUninstallSetup setup;
  setup.ProgramFolder = "/opt/t/";
  EXPECT_FALSE(IsRemovableLogPath({TLogAction::DeleteFile, "/opt/t"}, setup));  // the prefix itself is a folder entry
  EXPECT_TRUE(IsRemovableLogPath({TLogAction::RemoveFolder, "/opt/t/x"}, setup));
  // Comparing against "/opt/t/" with its slash keeps a sibling such as "/opt/tx" out, though it
  // begins with the same characters. The relative path on the next line is refused as well.
  EXPECT_FALSE(IsRemovableLogPath({TLogAction::DeleteFile, "/opt/tx/y"}, setup));
  EXPECT_FALSE(IsRemovableLogPath({TLogAction::DeleteFile, "opt/t/y"}, setup));
}

}  // namespace
}  // namespace tavelmir
