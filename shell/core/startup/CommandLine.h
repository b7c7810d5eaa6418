// The program's command line: its switches, their arguments and the
// document files to open or print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelmir {

enum TSwitch : int {
  swPrint = 0,
  swPrintTo = 1,
  swNoPrintDialog = 2,
  swSystemTray = 3,
  swDontCreateNewDoc = 4,
  swRestored = 5,
  swMaximized = 6,
  swDontLoadSettings = 7,
  swLoadSettingsFromIni = 8,
  swLoadSettingsFromReg = 9,
  swDontSaveSettings = 10,
  swSaveSettingsToIni = 11,
  swSaveSettingsToReg = 12,
  swFullScreen = 13,
  swAssociate = 14,  // from here on a switch takes the next argument
  swSettingsFileName = 15,
  swToolbarSettingsFileName = 16,
  swSoundSettingsFileName = 17,
  swFormatPaletteFileName = 18,
  swInstallSpellChecker = 19,
  swSessionName = 20,
  swUninstall = 21,
  SwitchCount = 22,
};
inline constexpr int NoSwitch = 255;

// Short and long name of a switch ("p", "Print").
struct TSwitchNames {
  const char* Short;
  const char* Long;
};
const TSwitchNames& SwitchNames(int index);

// What the start-up does with the files: 0 none given, 1 open them, 2 print them.
enum TStartupFileMode : uint8_t { sfmNone = 0, sfmOpen = 1, sfmPrint = 2 };

class TCommandLine {
 public:
  TCommandLine() = default;
  // The arguments after the program's name; the list ends at the first
  // empty one, so that nothing after it is seen.
  explicit TCommandLine(const std::vector<std::string>& arguments);
  static TCommandLine FromArgv(int argc, const char* const* argv);

  const std::vector<std::string>& Arguments() const { return Args; }
  bool HasSwitch(int index) const;
  // The argument after the switch (its short form first, then its long
  // form), through ExpandShellPath; the default when the switch is absent
  // or last.
  std::string GetSwitchArgument(int index, const std::string& defaultValue = {}) const;
  std::string GetSessionName() const { return GetSwitchArgument(swSessionName); }
  // 1-based position of the first argument "-name" or "/name"; 0 when none.
  int FindSwitchArgument(std::string_view name) const;
  // The switch an argument names, one leading "-" or "/" removed; NoSwitch when none.
  static int FindSwitchIndex(std::string_view argument);

  // The document files, in order.
  std::vector<std::string> CollectFiles() const;
  TStartupFileMode StartupFileMode() const;

 private:
  bool Names(const std::string& argument, int index, bool shortForm) const;
  std::vector<std::string> Args;
};

// A "file://" address (as desktop launchers pass them) becomes its path;
// anything else is returned unchanged.
std::string ExpandShellPath(const std::string& name);

// The program's own command line, read once at start-up; it also builds the
// shared character tables for the user's default language.
void ParseCommandLine(int argc, const char* const* argv, uint32_t userDefaultLanguageId);
const TCommandLine& ProgramCommandLine();
const std::vector<std::string>& CommandLineFiles();
TStartupFileMode StartupFileMode();

}  // namespace tavelmir
