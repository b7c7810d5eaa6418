// The desktop's side of an installation, in user mode through xdg-utils:
// the program group as a submenu (xdg-desktop-menu), a menu entry, the
// icon (xdg-icon-resource) and the desktop shortcut (xdg-desktop-icon).
// Every call gives back the files that the tools made, for the install log
// ("Shell Link: " lines, removed again by the uninstaller).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavelmir {

struct TSetupDesktop {
  std::string DataHome;       // $XDG_DATA_HOME or ~/.local/share, ending in "/"
  std::string ConfigHome;     // $XDG_CONFIG_HOME or ~/.config
  std::string DesktopFolder;  // the user's desktop folder
  std::string LegacyApps;     // ~/.gnome/apps/, where xdg-desktop-menu copies entries too
  std::string WorkFolder;     // where the entries are written before the tools copy them
  // Runs a tool with an argument vector; its exit code. RunProgram by default.
  std::function<int(const std::vector<std::string>&)> Run;
};
TSetupDesktop SetupDesktopOfUser(const std::string& workFolder);

inline constexpr const char* kIconName = "tavelmir-marivane";
inline constexpr const char* kMenuEntryId = "tavelmir-marivane.desktop";

// Entries made for the installed program in installFolder (ending in "/").
std::string ProgramEntryText(const std::string& installFolder);
std::string UninstallEntryText(const std::string& installFolder);
std::string HelpEntryText(const std::string& installFolder);
std::string GroupDirectoryText(const std::string& group);

std::vector<std::string> InstallIcon(const TSetupDesktop& desktop, const std::string& installFolder);
// The submenu named `group` holding the program, its help (when installed) and its uninstaller.
std::vector<std::string> InstallProgramGroup(const TSetupDesktop& desktop, const std::string& group,
                                             const std::string& installFolder, bool withHelp);
// The program's entry in the applications menu itself.
std::vector<std::string> InstallMenuEntry(const TSetupDesktop& desktop, const std::string& installFolder);
std::vector<std::string> InstallDesktopShortcut(const TSetupDesktop& desktop, const std::string& installFolder);

// The folders in which the uninstaller may delete what the log lists as made here.
std::vector<std::string> SetupShortcutFolders(const TSetupDesktop& desktop);

}  // namespace tavelmir
