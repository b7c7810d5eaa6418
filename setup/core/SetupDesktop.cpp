/*
 * Registers the installed program with the desktop by writing small entry files to a work folder,
 * handing them to the xdg tools and then looking on disk for what came of it. SetupDesktopOfUser
 * must come first, since its folders tell the Install functions where to write and where to look.
 * Each Install function writes its entries, runs one tool and passes the candidate paths to Made.
 * The tools' exit codes are not consulted: the files found are the result.
 */
#include "setup/core/SetupDesktop.h"

#include <cstdlib>
#include <fstream>

#include "foundation/FileRoutines.h"
#include "foundation/text/Hyperlinks.h"
#include "platform/DesktopIntegration.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace tavelmir {

namespace {

// These are names in the work folder and also names looked for after the install, because the
// tools keep a file's name when they copy it. A changed name therefore also changes what an older
// install log can be matched with.
constexpr const char* kGroupDirectory = "tavelmir-group.directory";
constexpr const char* kGroupProgram = "tavelmir-group-program.desktop";
constexpr const char* kGroupHelp = "tavelmir-group-help.desktop";
constexpr const char* kGroupUninstall = "tavelmir-group-uninstall.desktop";
constexpr const char* kIconSize = "48";

// Takes the variable only when it holds an absolute path; unset, empty or relative values give the
// fallback. The fallback is returned untouched, so the caller must end it in "/".
std::string Folder(const char* variable, const std::string& fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return IncludeTrailingSeparator(value);
  return fallback;
}

// A folder or other special file of that name counts as absent.
bool Exists(const std::string& path) {
  const std::optional<TFileInfo> info = FileSystem().Stat(path);
  return info && info->IsRegular;
}

// The stream is a temporary, so it is flushed and closed at the end of its statement, before a
// tool reads the path. Truncating lets the menu entry and the desktop shortcut reuse one file
// name.
std::string WriteEntry(const TSetupDesktop& desktop, const std::string& name, const std::string& text) {
  const std::string path = desktop.WorkFolder + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

// Keeps the candidates' order and drops those not on disk. A file left by an earlier install is
// listed too, so a reinstall logs it again.
std::vector<std::string> Made(std::initializer_list<std::string> candidates) {
  std::vector<std::string> made;
  for (const std::string& path : candidates)
    if (Exists(path)) made.push_back(path);
  return made;
}

// The function in the struct takes precedence, which lets a caller replace the real tools.
int Run(const TSetupDesktop& desktop, const std::vector<std::string>& argv) {
  if (desktop.Run) return desktop.Run(argv);
  return RunProgram(argv, nullptr);
}

}  // namespace

TSetupDesktop SetupDesktopOfUser(const std::string& workFolder) {
  TSetupDesktop desktop;
  const std::string home = UserHomeFolder();
  desktop.DataHome = Folder("XDG_DATA_HOME", home + ".local/share/");
  desktop.ConfigHome = Folder("XDG_CONFIG_HOME", home + ".config/");
  desktop.LegacyApps = home + ".gnome/apps/";
  std::string folder;
  // The tool prints the path with a line end, which would otherwise become part of the folder
  // name. It is run directly, as desktop.Run has not been set at this point.
  if (RunProgram({"xdg-user-dir", "DESKTOP"}, &folder) == 0) {
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
  }
  // Without a usable absolute answer, the folder is "Desktop" below the home folder.
  desktop.DesktopFolder = IncludeTrailingSeparator(folder.empty() || folder[0] != '/' ? home + "Desktop" : folder);
  desktop.WorkFolder = IncludeTrailingSeparator(workFolder);
  return desktop;
}

// The %F stays outside the quoted command, so the desktop sees it as a field code and puts the
// opened files in its place.
std::string ProgramEntryText(const std::string& installFolder) {
  return "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Tavelmir Marivane\nGenericName=Word Processor\n"
         "Comment=Write and edit documents\nIcon=" +
         std::string(kIconName) + "\nExec=" + DesktopExecValue(installFolder + "Tavelmir", "") +
         " %F\nTerminal=false\nCategories=Office;WordProcessor;\n";
}

std::string UninstallEntryText(const std::string& installFolder) {
  return "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Uninstall Tavelmir Marivane\nIcon=" +
         std::string(kIconName) + "\nExec=" + DesktopExecValue(installFolder + "Tavelmir", "-ui") +
         "\nTerminal=false\nCategories=Office;\n";
}

// The inner quotes keep a help path with blanks together as one argument of xdg-open.
std::string HelpEntryText(const std::string& installFolder) {
  return "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Tavelmir Help\nIcon=help-browser\nExec=" +
         DesktopExecValue("xdg-open", "\"" + installFolder + "help/contents.html\"") + "\nTerminal=false\nCategories=Office;\n";
}

std::string GroupDirectoryText(const std::string& group) {
  std::string name;
  // A line break in the group name would start a new key in the entry, so "My\nTools" becomes "My
  // Tools".
  for (char c : group) name += c == '\n' || c == '\r' ? ' ' : c;
  return "[Desktop Entry]\nType=Directory\nVersion=1.0\nName=" + name + "\nIcon=" + kIconName + "\n";
}

std::vector<std::string> InstallIcon(const TSetupDesktop& desktop, const std::string& installFolder) {
  Run(desktop, {"xdg-icon-resource", "install", "--mode", "user", "--size", kIconSize, installFolder + "tavelmir.xpm",
                kIconName});
  // Both endings are tried, as the icon may be found under either one.
  const std::string base = desktop.DataHome + "icons/hicolor/" + kIconSize + "x" + kIconSize + "/apps/" + kIconName;
  return Made({base + ".xpm", base + ".png"});
}

std::vector<std::string> InstallProgramGroup(const TSetupDesktop& desktop, const std::string& group,
                                             const std::string& installFolder, bool withHelp) {
  // The directory file precedes the entries: xdg-desktop-menu takes the leading .directory files
  // as the submenu in which the following .desktop files go.
  std::vector<std::string> argv{"xdg-desktop-menu", "install", "--mode", "user",
                                WriteEntry(desktop, kGroupDirectory, GroupDirectoryText(group)),
                                WriteEntry(desktop, kGroupProgram, ProgramEntryText(installFolder))};
  if (withHelp) argv.push_back(WriteEntry(desktop, kGroupHelp, HelpEntryText(installFolder)));
  argv.push_back(WriteEntry(desktop, kGroupUninstall, UninstallEntryText(installFolder)));
  Run(desktop, argv);
  const std::string apps = desktop.DataHome + "applications/", legacy = desktop.LegacyApps;
  // The help entry is a candidate even without withHelp; Made drops it unless an earlier install
  // left it. The .menu name is built on the stem of kGroupDirectory, so the two must change
  // together.
  return Made({desktop.DataHome + "desktop-directories/" + kGroupDirectory, apps + kGroupProgram, apps + kGroupHelp,
               apps + kGroupUninstall, legacy + kGroupProgram, legacy + kGroupHelp, legacy + kGroupUninstall,
               desktop.ConfigHome + "menus/applications-merged/user-tavelmir-group.menu"});
}

std::vector<std::string> InstallMenuEntry(const TSetupDesktop& desktop, const std::string& installFolder) {
  // An entry outside any submenu makes the tool leave a dummy merge file; it is ours when it was not there before.
  const std::string dummy = desktop.ConfigHome + "menus/applications-merged/xdg-desktop-menu-dummy.menu";
  // Must be read before the tool runs; afterwards a new dummy could not be told from an old one.
  const bool dummyBefore = Exists(dummy);
  Run(desktop, {"xdg-desktop-menu", "install", "--mode", "user",
                WriteEntry(desktop, kMenuEntryId, ProgramEntryText(installFolder))});
  std::vector<std::string> made = Made({desktop.DataHome + "applications/" + kMenuEntryId, desktop.LegacyApps + kMenuEntryId});
  if (!dummyBefore && Exists(dummy)) made.push_back(dummy);
  return made;
}

std::vector<std::string> InstallDesktopShortcut(const TSetupDesktop& desktop, const std::string& installFolder) {
  Run(desktop, {"xdg-desktop-icon", "install", WriteEntry(desktop, kMenuEntryId, ProgramEntryText(installFolder))});
  return Made({desktop.DesktopFolder + kMenuEntryId});
}

// Must name the folder of each path the Install functions can return; a file logged from any other
// folder would be outside what the uninstaller may delete.
std::vector<std::string> SetupShortcutFolders(const TSetupDesktop& desktop) {
  return {desktop.DataHome + "applications/", desktop.DataHome + "desktop-directories/",
          desktop.ConfigHome + "menus/applications-merged/",
          desktop.DataHome + "icons/hicolor/" + kIconSize + "x" + kIconSize + "/apps/", desktop.DesktopFolder,
          desktop.LegacyApps};
}

}  // namespace tavelmir
