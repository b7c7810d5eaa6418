/*
 * Checks the desktop launcher written for a named set of personal settings. The launcher text is
 * read back the way a desktop would read it, and the resulting arguments are compared with the
 * intended ones, so the escaping is tested by its effect and not by its spelling. Names that
 * cannot become file names are refused before any text is made.
 */
#include "shell/core/PersonalSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/Errors.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

// The Exec line as a desktop reads it: the string value unescaped, then
// split into arguments by its quoting, "%%" read as "%".
std::vector<std::string> ExecArguments(const std::string& launcher) {
  // There are two layers of escaping, undone in the order a desktop does it: first the string
  // value, then the quoting. Four backslashes in the file become two after the first pass and one
  // after the second.
  std::istringstream lines(launcher);
  std::string value;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Exec=", 0) == 0) value = line.substr(5);
  std::string unescaped;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      // An escape other than s, n, t or r gives the character itself, so a doubled backslash
      // becomes one.
      unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    } else {
      unescaped += value[i];
    }
  }
  std::vector<std::string> arguments;
  std::string current;
  // The second flag remembers that quotes were seen, so "" still counts as an argument although
  // its text is empty.
  bool quoted = false, any = false;
  for (size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    if (quoted) {
      if (c == '\\' && i + 1 < unescaped.size()) current += unescaped[++i];
      else if (c == '"') quoted = false;
      else current += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ' ') {
      if (any || !current.empty()) arguments.push_back(current);
      current.clear();
      any = false;
    } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
      current += '%';
      ++i;
    } else {
      current += c;
    }
  }
  // No blank follows the last argument, so it is added here.
  if (any || !current.empty()) arguments.push_back(current);
  // "%%" inside quotes is a "%" too.
  for (std::string& argument : arguments)
    for (size_t at = argument.find("%%"); at != std::string::npos; at = argument.find("%%", at + 1)) argument.erase(at, 1);
  return arguments;
}

TEST(PersonalSettingsTest, TheLauncherStartsTheProgramOnTheNamesFiles) {
  const std::string text = PersonalLauncherText("/opt/tavelmir/Tavelmir", "/home/anna/.local/share/Tavelmir/", "Anna");
  const std::vector<std::string> arguments = ExecArguments(text);
  // The four settings files differ only in their extension; the name stands in brackets after the
  // program's.
  const std::string base = "/home/anna/.local/share/Tavelmir/Tavelmir (Anna)";
  EXPECT_EQ(arguments, (std::vector<std::string>{"/opt/tavelmir/Tavelmir", "-lsi", "-ssi", "-sfn", base + ".ini", "-tsfn",
                                                 base + ".qts", "-ssfn", base + ".qsd", "-fplfn", base + ".fpl", "-sn",
                                                 "Anna"}));
  EXPECT_NE(text.find("\nName=Tavelmir (Anna)\n"), std::string::npos);
}

TEST(PersonalSettingsTest, NamesWithShellAndFieldCharactersComeBackExactly) {
  // Only "E\\f", a name with one backslash, may be refused; the assertion below fails if any other
  // name is.
  for (const char* name : {"Anna $HOME", "Bob `id`", "100% Carl", "Dora 'D' O'Neil", "E\\f", "Fay;rm -rf ~", "#1 (x)"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(InvalidShortcutNameCharacters(name).empty() || std::string(name).find('\\') != std::string::npos);
    if (!InvalidShortcutNameCharacters(name).empty()) {
      EXPECT_THROW(PersonalLauncherText("/opt/t/Tavelmir", "/d/", name), EError);
      continue;
    }
    const std::vector<std::string> arguments = ExecArguments(PersonalLauncherText("/opt/t/Tavelmir", "/d/", name));
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(arguments.back(), name);
    // Index 4 follows the program, -lsi, -ssi and -sfn, so it is the settings file's path.
    EXPECT_EQ(arguments[4], "/d/Tavelmir (" + std::string(name) + ").ini");
  }
  // A program in a folder with a backslash and blanks still comes back whole.
  EXPECT_EQ(ExecArguments(PersonalLauncherText("/opt/my \\ apps/Tavelmir", "/d/", "A"))[0], "/opt/my \\ apps/Tavelmir");
}

TEST(PersonalSettingsTest, ControlCharactersAndFileNameCharactersAreRefusedInOrder) {
  EXPECT_EQ(InvalidShortcutNameCharacters("a:b?c"), (std::vector<std::string>{":", "?"}));
  // Control characters come back as printable codes, so a message can show them.
  EXPECT_EQ(InvalidShortcutNameCharacters("line\nbreak\x7F"), (std::vector<std::string>{"\\x0A", "\\x7F"}));
  // A character of several UTF-8 bytes is reported whole, once per kind here: the two curly
  // quotes, then the angle quote. Accented letters pass.
  EXPECT_EQ(InvalidShortcutNameCharacters("\xE2\x80\x9CQuoted\xE2\x80\x9D \xC2\xAB"),
            (std::vector<std::string>{"\xE2\x80\x9C", "\xE2\x80\x9D", "\xC2\xAB"}));
  EXPECT_TRUE(InvalidShortcutNameCharacters("Anna-Lena M\xC3\xBCller").empty());
  EXPECT_THROW(PersonalLauncherText("/p", "/d/", "tab\there"), EError);
  // 101 ordinary letters are refused for their length alone.
  EXPECT_THROW(PersonalLauncherText("/p", "/d/", std::string(101, 'a')), EError);
}

TEST(PersonalSettingsTest, DesktopFileValidateAcceptsTheLauncher) {
  if (std::system("command -v desktop-file-validate > /dev/null 2>&1") != 0) GTEST_SKIP() << "desktop-file-validate absent";
  const std::string folder = test::MakeScratchDir("launcher");
  for (const char* name : {"Anna", "100% $x `y` 'q'"}) {
    SCOPED_TRACE(name);
    const std::string file = folder + "/launcher.desktop";
    // The temporary stream closes at the end of this statement, so the validator reads a complete
    // file.
    std::ofstream(file) << PersonalLauncherText("/opt/tavelmir/Tavelmir", "/home/a/", name);
    EXPECT_EQ(std::system(("desktop-file-validate '" + file + "'").c_str()), 0);
  }
}

}  // namespace
}  // namespace tavelmir
