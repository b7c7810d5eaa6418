/*
 * Turns the program's arguments into switches, switch arguments and a list of document files.
 * ParseCommandLine fills one shared command line and one shared file list, which the free
 * functions at the end hand out; before it runs both are empty. Switches are recognised by a table
 * lookup, and what is left over is sorted into files and unknown switches. Paths given as file
 * addresses are decoded on the way out, while the stored arguments stay as they were passed.
 */
#include "shell/core/startup/CommandLine.h"

#include "foundation/text/TextRoutines.h"
#include "platform/Files.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

// Rows are found by TSwitch value, so their order must match the enum: a row moved here gives its
// names to another switch.
constexpr TSwitchNames Table[SwitchCount] = {
    {"p", "Print"},          {"pt", "PrintTo"},          {"npd", "NoPrintDialog"},
    {"st", "SystemTray"},    {"n", "DontCreateNewDoc"},  {"r", "Restored"},
    {"m", "Maximized"},      {"dls", "DontLoadSettings"}, {"lsi", "LoadSettingsFromIni"},
    {"lsr", "LoadSettingsFromReg"}, {"dss", "DontSaveSettings"}, {"ssi", "SaveSettingsToIni"},
    {"ssr", "SaveSettingsToReg"}, {"fs", "FullScreen"},  {"assoc", "Associate"},
    {"sfn", "SettingsFileName"}, {"tsfn", "ToolbarSettingsFileName"}, {"ssfn", "SoundSettingsFileName"},
    {"fplfn", "FormatPaletteFileName"}, {"iscs", "InstallSpellChecker"}, {"sn", "SessionName"},
    {"ui", "Uninstall"},
};

bool StartsLikeSwitch(std::string_view argument) {
  return !argument.empty() && (argument[0] == '-' || argument[0] == '/');
}

// Here every absolute path begins with "/": an argument that names no switch
// is a file when it exists or has a folder in it, not an unknown switch.
bool IsSlashPath(const std::string& argument) {
  // A second slash settles it without touching the disk: "/home/a.rtf" is a path even if the file
  // is missing, while "/notes.rtf" is one only if it exists.
  if (argument.empty() || argument[0] != '/') return false;
  if (argument.find('/', 1) != std::string::npos) return true;
  return FileSystem().Stat(argument).has_value();
}

TCommandLine& Program() {
  static TCommandLine line;
  return line;
}
std::vector<std::string>& ProgramFiles() {
  static std::vector<std::string> files;
  return files;
}

}  // namespace

// The index must be below SwitchCount; NoSwitch (255) has no row, so test for it first.
const TSwitchNames& SwitchNames(int index) { return Table[index]; }

TCommandLine::TCommandLine(const std::vector<std::string>& arguments) {
  for (const std::string& a : arguments) {
    if (a.empty()) break;
    Args.push_back(a);
  }
}

TCommandLine TCommandLine::FromArgv(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // Starts at 1 to leave out the program's name. A null entry becomes an empty string, which ends
  // the list in the constructor.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  return TCommandLine(arguments);
}

bool TCommandLine::Names(const std::string& argument, int index, bool shortForm) const {
  if (!StartsLikeSwitch(argument)) return false;
  return SameTextAscii(std::string_view(argument).substr(1), shortForm ? Table[index].Short : Table[index].Long);
}

bool TCommandLine::HasSwitch(int index) const {
  for (const std::string& a : Args)
    if (Names(a, index, true) || Names(a, index, false)) return true;
  return false;
}

// The short form is sought through all arguments before the long one, so "-SessionName a -sn b"
// gives "b". The first match decides: if it stands last, the default is returned and the search
// stops.
std::string TCommandLine::GetSwitchArgument(int index, const std::string& defaultValue) const {
  for (bool shortForm : {true, false}) {
    for (size_t i = 0; i < Args.size(); ++i) {
      if (!Names(Args[i], index, shortForm)) continue;
      return i + 1 < Args.size() ? ExpandShellPath(Args[i + 1]) : defaultValue;
    }
  }
  return defaultValue;
}

// Because the position counts from 1, it is also the zero-based index of the argument after the
// switch; that index may equal the list's size.
int TCommandLine::FindSwitchArgument(std::string_view name) const {
  for (size_t i = 0; i < Args.size(); ++i)
    if (StartsLikeSwitch(Args[i]) && SameTextAscii(std::string_view(Args[i]).substr(1), name)) return static_cast<int>(i) + 1;
  return 0;
}

// A bare name matches too, so "p" gives swPrint. CollectFiles therefore checks for the leading
// mark first, or a file called "p" would be lost.
int TCommandLine::FindSwitchIndex(std::string_view argument) {
  if (StartsLikeSwitch(argument)) argument.remove_prefix(1);
  for (int i = 0; i < SwitchCount; ++i)
    if (SameTextAscii(argument, Table[i].Short) || SameTextAscii(argument, Table[i].Long)) return i;
  return NoSwitch;
}

std::vector<std::string> TCommandLine::CollectFiles() const {
  std::vector<std::string> files;
  if (HasSwitch(swPrintTo)) {
    // The print-to verb passes the switch, the file, the printer, the driver and the port.
    if (Args.size() >= 2) files.push_back(Args[1]);
    return files;
  }
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    if (StartsLikeSwitch(a)) {
      const int index = FindSwitchIndex(a);
      if (index != NoSwitch) {
        // The switch's argument is stepped over so that it is not taken for a file: "-sn work
        // a.rtf" yields only "a.rtf".
        if (index >= swAssociate) ++i;
        continue;
      }
      // An unknown switch such as "-x" is dropped here; a slash path falls through and is kept.
      if (!IsSlashPath(a)) continue;
    }
    files.push_back(ExpandShellPath(a));
  }
  return files;
}

TStartupFileMode TCommandLine::StartupFileMode() const {
  if (CollectFiles().empty()) return sfmNone;
  return HasSwitch(swPrint) || HasSwitch(swPrintTo) ? sfmPrint : sfmOpen;
}

std::string ExpandShellPath(const std::string& name) {
  constexpr std::string_view scheme = "file://";
  if (name.size() <= scheme.size() || !SameTextAscii(std::string_view(name).substr(0, scheme.size()), scheme)) return name;
  std::string rest = name.substr(scheme.size());
  // "file:///path" or "file://localhost/path"; another host is not ours.
  if (rest.rfind("localhost/", 0) == 0) rest.erase(0, 9);
  if (rest.empty() || rest[0] != '/') return name;
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    // A percent sign without two hex digits after it is kept as an ordinary character.
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigitValue(rest[i + 1]) != kNotHexDigit && HexDigitValue(rest[i + 2]) != kNotHexDigit) {
      const char c = static_cast<char>(HexDigitValue(rest[i + 1]) * 16 + HexDigitValue(rest[i + 2]));
      if (c == '\0') return name;  // a path cannot hold it
      path += c;
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

void ParseCommandLine(int argc, const char* const* argv, uint32_t userDefaultLanguageId) {
  Program() = TCommandLine::FromArgv(argc, argv);
  InitializeCharacterTables(userDefaultLanguageId);
  ProgramFiles() = Program().CollectFiles();
}

const TCommandLine& ProgramCommandLine() { return Program(); }
const std::vector<std::string>& CommandLineFiles() { return ProgramFiles(); }
// Collects the files afresh at each call instead of using the stored list, so a lone "/name" is
// looked up on disk again.
TStartupFileMode StartupFileMode() { return Program().StartupFileMode(); }

}  // namespace tavelmir
