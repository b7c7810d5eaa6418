#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ProgramVersion.inc"

namespace tavelmir {

// What the options take from the machine and the running program. Folder
// names end with "/". The start-up fills it from the system
// (SystemOptionsEnvironment) and sets the screen size; tests fill their own.
struct TOptionsEnvironment {
  int32_t ScreenWidth = 1024;
  int32_t ScreenHeight = 768;
  std::string ProgramFolder;
  bool ProgramFolderWritable = false;
  // $XDG_DATA_HOME/Tavelmir/, else ~/.local/share/Tavelmir/.
  std::string UserDataFolder;
  std::string CurrentFolder;
  std::string DocumentsFolder;
  std::string DesktopFolder;
  std::string TemplatesFolder;
  std::string UserName;
  int32_t Today = 0;  // day number: days since 30 December 1899
  int32_t ProgramVersion = 0;
  int32_t DefaultLanguage = 1033;
  bool MetricDefault = true;
  int32_t RtfClipboardFormat = 0;
  // Format numbers that a document can be saved in; by default all but Windows Write (3).
  std::function<bool(int32_t)> IsFormatWritable;
  std::function<bool(const std::string&)> FileExists;

  // Where folders of the program live: the program folder when it can be
  // written, else the user's data folder.
  std::string ProgramDataFolder() const { return ProgramFolderWritable ? ProgramFolder : UserDataFolder; }
  bool FormatWritable(int32_t format) const;
  bool Exists(const std::string& fileName) const;
};

// Version numbers compare as integers.
constexpr int32_t MakeVersionNumber(int32_t major, int32_t minor, int32_t release, int32_t build) {
  return major * 10000000 + minor * 100000 + release * 1000 + build;
}

inline constexpr int32_t kProgramVersion = MakeVersionNumber(TAVELMIR_VERSION_MAJOR, TAVELMIR_VERSION_MINOR,
                                                             TAVELMIR_VERSION_PATCH, TAVELMIR_VERSION_TWEAK);
// A dotted version text as a number: major × 10^7 + minor × 10^5 + release
// × 10^3 + every further part; a part that is no number counts 0.
int32_t VersionToNumber(const std::string& text);

// "1.6.0.0": the build's version as the About box and the update check show it.
inline constexpr const char* kProgramVersionText = TAVELMIR_VERSION_TEXT;

// The per-user data folder of DESIGN: $XDG_DATA_HOME/Tavelmir/ or ~/.local/share/Tavelmir/.
std::string UserDataFolder();
// Folder of the running program file.
std::string RunningProgramFolder();
// A read-only file or folder installed with the program (help/, SpellCheck/,
// Hyphenation.dat, Standard.qsn). They lie beside the program file, in the
// build tree as in an installation (prefix/lib/tavelmir/); "" gives the folder.
std::string InstalledDataPath(const std::string& name);
TOptionsEnvironment SystemOptionsEnvironment();

}  // namespace tavelmir
