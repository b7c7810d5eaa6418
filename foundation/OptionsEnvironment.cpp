/*
 * Collects what the options need to know about the system: folders, user name, today's day number
 * and program version. SystemOptionsEnvironment fills one record from the helpers here, and its
 * folders end in a slash so that names can be appended directly. The two member functions ask a
 * callback when one is set and otherwise use a built-in answer.
 */
#include "foundation/OptionsEnvironment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace tavelmir {

namespace {

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// HOME wins over the user database, and an empty HOME counts as unset. With neither, the root
// folder is used.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return WithSeparator(home);
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return WithSeparator(entry->pw_dir);
  return "/";
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool TOptionsEnvironment::FormatWritable(int32_t format) const {
  if (IsFormatWritable) return IsFormatWritable(format);
  return format >= 0 && format <= 6 && format != 3;
}

bool TOptionsEnvironment::Exists(const std::string& fileName) const {
  if (FileExists) return FileExists(fileName);
  struct stat info;
  // Only a regular file counts, so a folder of that name gives false.
  return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // The XDG base folders ignore a relative path in the variable.
  if (data && data[0] == '/') return WithSeparator(data) + "Tavelmir/";
  return HomeFolder() + ".local/share/Tavelmir/";
}

// Follows the process's own link to its executable. If that cannot be read, the current folder
// stands in.
std::string RunningProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return WithSeparator(std::filesystem::current_path(error).string());
  return WithSeparator(program.parent_path().string());
}

// Creating a file in a folder needs search permission as well as write permission.
bool IsFolderWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

int32_t TodayDayNumber() {
  // 25569 is the day number of 1 January 1970.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The offset makes the day change at local midnight. At 23:30 UTC on 1 January 1970, one hour
  // east, 84600 + 3600 = 88200 seconds is already day 25570.
  const std::time_t localSeconds = now + local.tm_gmtoff;
  return static_cast<int32_t>(localSeconds / 86400 + 25569);
}

TOptionsEnvironment SystemOptionsEnvironment() {
  TOptionsEnvironment env;
  env.ProgramFolder = RunningProgramFolder();
  env.ProgramFolderWritable = IsFolderWritable(env.ProgramFolder);
  env.UserDataFolder = UserDataFolder();
  std::error_code error;
  env.CurrentFolder = WithSeparator(std::filesystem::current_path(error).string());
  const std::string home = HomeFolder();
  // A missing Documents or Desktop folder is replaced by the home folder, not created.
  env.DocumentsFolder = IsFolder(home + "Documents") ? home + "Documents/" : home;
  env.DesktopFolder = IsFolder(home + "Desktop") ? home + "Desktop/" : home;
  env.TemplatesFolder = env.ProgramDataFolder() + "Templates/";
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name) env.UserName = entry->pw_name;
  env.Today = TodayDayNumber();
  env.ProgramVersion = kProgramVersion;
  return env;
}

}  // namespace tavelmir
