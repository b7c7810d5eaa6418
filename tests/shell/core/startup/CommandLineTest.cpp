/*
 * Checks how program arguments are split into switches, their arguments, files and a start-up
 * mode, and how file URLs become paths. Most cases build a command line object from a list of
 * words and question it directly. One test goes through the program-wide line instead, which has
 * to be parsed before the free functions can answer from it.
 */
#include "shell/core/startup/CommandLine.h"

#include <gtest/gtest.h>

#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

using TArgs = std::vector<std::string>;

// A known switch takes its argument words away from the files: "/sfn x.ini doc" leaves only "doc".
// An unknown switch such as "/x" takes none. An empty word ends the list, so "a", "", "b" gives
// only "a".
TEST(CommandLine, FilesAndStartupModeFromTheArguments) {
  const struct {
    TArgs Args;
    TArgs Files;
    // The mode depends on the files as well as the switch: "/p" with no file gives sfmNone, not
    // sfmPrint.
    TStartupFileMode Mode;
  } cases[] = {
      {{"/P", "doc"}, {"doc"}, sfmPrint},
      {{"-print", "doc"}, {"doc"}, sfmPrint},
      {{"doc"}, {"doc"}, sfmOpen},
      {{"/p"}, {}, sfmNone},
      {{"/pt", "doc", "prn", "drv", "port"}, {"doc"}, sfmPrint},
      {{"/sfn", "x.ini", "doc"}, {"doc"}, sfmOpen},
      {{"/x", "doc"}, {"doc"}, sfmOpen},
      {{"-x", "doc"}, {"doc"}, sfmOpen},
      {{"a", "", "b"}, {"a"}, sfmOpen},
      {{"/ui", "log", "doc"}, {"doc"}, sfmOpen},
      // Absolute paths begin with "/" here and are files, not unknown switches.
      {{"/home/me/a.rtf"}, {"/home/me/a.rtf"}, sfmOpen},
      {{"-p", "/home/me/a b.rtf"}, {"/home/me/a b.rtf"}, sfmPrint},
      {{"file:///home/me/a%20b.rtf"}, {"/home/me/a b.rtf"}, sfmOpen},
  };
  for (const auto& c : cases) {
    const TCommandLine line(c.Args);
    EXPECT_EQ(line.CollectFiles(), c.Files) << ::testing::PrintToString(c.Args);
    EXPECT_EQ(line.StartupFileMode(), c.Mode) << ::testing::PrintToString(c.Args);
  }
}

TEST(CommandLine, SwitchArguments) {
  EXPECT_EQ(TCommandLine({"/sfn", "x.ini", "doc"}).GetSwitchArgument(swSettingsFileName), "x.ini");
  // A switch at the very end has no word after it and gives an empty argument.
  EXPECT_EQ(TCommandLine({"doc", "/sn"}).GetSessionName(), "");
  EXPECT_EQ(TCommandLine({"/sn", "-x"}).GetSessionName(), "-x");  // taken even when it looks like a switch
  // A doubled switch: the first short form, then the first long form.
  EXPECT_EQ(TCommandLine({"-SessionName", "a", "-sn", "b", "/SN", "c"}).GetSessionName(), "b");
  // Both spellings are the same long form, since case is ignored, so the first one wins.
  EXPECT_EQ(TCommandLine({"-SessionName", "a", "/sessionname", "b"}).GetSessionName(), "a");
  EXPECT_EQ(TCommandLine({"/tsfn", "file:///tmp/t.ini"}).GetSwitchArgument(swToolbarSettingsFileName), "/tmp/t.ini");
  EXPECT_EQ(TCommandLine({"doc"}).GetSwitchArgument(swSettingsFileName, "def"), "def");
  EXPECT_TRUE(TCommandLine({"-FULLSCREEN"}).HasSwitch(swFullScreen));
  // The empty word ends the reading for switches too, so "/fs" behind it does not count.
  EXPECT_FALSE(TCommandLine({"doc", "", "/fs"}).HasSwitch(swFullScreen));
  EXPECT_EQ(TCommandLine({"doc", "/Assoc", "rtf"}).FindSwitchArgument("assoc"), 2);
  // Zero means the switch was not found.
  EXPECT_EQ(TCommandLine({"doc"}).FindSwitchArgument("assoc"), 0);
}

TEST(CommandLine, SwitchIndexes) {
  // The leading "-" or "/" is optional and letter case does not matter. Only one such sign is
  // taken off, so "//p" matches nothing.
  EXPECT_EQ(TCommandLine::FindSwitchIndex("-PT"), 1);
  EXPECT_EQ(TCommandLine::FindSwitchIndex("/zz"), NoSwitch);
  EXPECT_EQ(TCommandLine::FindSwitchIndex("/p"), 0);
  EXPECT_EQ(TCommandLine::FindSwitchIndex("uninstall"), 21);
  EXPECT_EQ(TCommandLine::FindSwitchIndex("//p"), NoSwitch);
}

TEST(CommandLine, TheProgramsLineIsParsedOnce) {
  const char* argv[] = {"Tavelmir", "-p", "/home/me/a.rtf", "", "b"};
  // The count includes the program's own name in argv[0], which is not a file. The empty fourth
  // word ends the list, so "b" is not opened.
  ParseCommandLine(5, argv, 1033);
  EXPECT_EQ(CommandLineFiles(), (std::vector<std::string>{"/home/me/a.rtf"}));
  EXPECT_EQ(StartupFileMode(), sfmPrint);
  EXPECT_TRUE(ProgramCommandLine().HasSwitch(swPrint));
  EXPECT_TRUE(CharacterTablesInitialized());
}

TEST(CommandLine, ShellPaths) {
  // Only an empty host or "localhost" means a file on this machine. A URL of another host, or one
  // with an escaped zero byte, which no path can hold, comes back unchanged.
  EXPECT_EQ(ExpandShellPath("file://localhost/tmp/x.rtf"), "/tmp/x.rtf");
  EXPECT_EQ(ExpandShellPath("file://otherhost/tmp/x.rtf"), "file://otherhost/tmp/x.rtf");
  EXPECT_EQ(ExpandShellPath("file:///tmp/a%00b"), "file:///tmp/a%00b");
  EXPECT_EQ(ExpandShellPath("a.rtf"), "a.rtf");
  EXPECT_EQ(ExpandShellPath("http://x/y"), "http://x/y");
}

}  // namespace
}  // namespace tavelmir
