/*
 * Collects the folders, user name, date and version number that the options depend on, and answers
 * whether a format can be written and a file exists. SystemOptionsEnvironment fills a new record
 * from the running system with the help of the functions before it, and leaves the screen size at
 * its defaults. When the record's function members are set, their answers replace the built-in
 * checks.
 */
#include "foundation/settings/OptionsEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "foundation/text/DateTime.h"
#include "foundation/FileRoutines.h"

namespace tavelmir {

namespace {

// An empty name becomes "/", and a name that already ends in "/" is unchanged.
std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}


}  // namespace

bool TOptionsEnvironment::FormatWritable(int32_t format) const {
  if (IsFormatWritable) return IsFormatWritable(format);
  return format >= 0 && format <= 6 && format != 3;
}

bool TOptionsEnvironment::Exists(const std::string& fileName) const {
  if (FileExists) return FileExists(fileName);
  return GetFileSizeByName(fileName) >= 0;  // a regular file
}

int32_t VersionToNumber(const std::string& text) {
  int64_t sum = 0;
  int64_t weight = 10000000;
  size_t at = 0;
  while (at < text.size()) {
    size_t dot = text.find('.', at);
    if (dot == std::string::npos) dot = text.size();
    int64_t value = 0;
    bool number = dot > at;
    for (size_t i = at; i < dot && number; ++i) {
      // The size is tested before multiplying, so a very long run of digits counts as no number
      // instead of overflowing 64 bits.
      if (text[i] < '0' || text[i] > '9' || value > INT32_MAX) number = false;
      else value = value * 10 + (text[i] - '0');
    }
    if (number) sum += value * weight;
    at = dot + 1;
    weight = weight <= 1000 ? 1 : weight / 100;
  }
  // Texts beyond the 32-bit range (majors above 214) are no versions of ours.
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

std::string UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // The XDG base folders ignore a relative path in the variable.
  if (data && data[0] == '/') return WithSeparator(data) + "Tavelmir/";
  return UserHomeFolder() + ".local/share/Tavelmir/";
}

std::string RunningProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // When the link cannot be read, the current folder stands in for the program's.
  if (error) return WithSeparator(std::filesystem::current_path(error).string());
  return WithSeparator(program.parent_path().string());
}

std::string InstalledDataPath(const std::string& name) { return RunningProgramFolder() + name; }

TOptionsEnvironment SystemOptionsEnvironment() {
  TOptionsEnvironment env;
  env.ProgramFolder = RunningProgramFolder();
  env.ProgramFolderWritable = IsFolderWritable(env.ProgramFolder);
  env.UserDataFolder = UserDataFolder();
  std::error_code error;
  env.CurrentFolder = WithSeparator(std::filesystem::current_path(error).string());
  const std::string home = UserHomeFolder();
  env.DocumentsFolder = FolderExists(home + "Documents") ? home + "Documents/" : home;
  env.DesktopFolder = FolderExists(home + "Desktop") ? home + "Desktop/" : home;
  // ProgramDataFolder() reads ProgramFolder, ProgramFolderWritable and UserDataFolder, so those
  // must be set first.
  env.TemplatesFolder = env.ProgramDataFolder() + "Templates/";
  env.UserName = UserLoginName();
  env.Today = LocalToday();
  env.ProgramVersion = kProgramVersion;
  return env;
}

}  // namespace tavelmir
