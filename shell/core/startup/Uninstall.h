#pragma once

#include <string>
#include <vector>

namespace tavelmir {

class TFileAssociations;
class IRegistry;

// Whether another instance of the program runs for this user. The
// single-instance hand-over installs the real finder; until then the null
// finder sees none.
class IInstanceFinder {
 public:
  virtual ~IInstanceFinder() = default;
  virtual bool AnyInstanceRunning() = 0;
};

class TNullInstanceFinder final : public IInstanceFinder {
 public:
  bool AnyInstanceRunning() override { return false; }
};

struct TUninstallSetup {
  std::string ProgramFolder;  // the installation's prefix, ending in "/"
  std::string ProgramFile;    // the running program
  std::string LogFile;        // "" for Install.log in ProgramFolder
  // Folders where the setup may have put desktop files: entries, menu
  // directories and merge files, icons.
  std::vector<std::string> ShortcutFolders;
  std::string LogFileName() const { return LogFile.empty() ? ProgramFolder + "Install.log" : LogFile; }
};

// What one line of the install log asks, and whether it may be done: files
// and folders only inside the prefix, shortcuts only as desktop files
// (.desktop, .directory, .menu, icons) directly in the shortcut folders;
// never a path with "..", never through a link.
enum class TLogAction { None, DeleteFile, RemoveFolder, DeleteShortcut };
struct TLogEntry {
  TLogAction Action = TLogAction::None;
  std::string Path;
};
TLogEntry ParseInstallLogLine(const std::string& line);
bool IsRemovableLogPath(const TLogEntry& entry, const TUninstallSetup& setup);

// Removes the installation the log lists, the program's file types and the
// uninstall entry. Stops at a running instance before any question, at a
// declined confirmation, and at an unreadable log before anything is removed.
// True when it ran to its end.
bool Uninstall(const TUninstallSetup& setup, IInstanceFinder& instances, TFileAssociations& associations,
               IRegistry& registry);

// Our uninstall entry in the settings store (the setup program writes it).
inline constexpr const char* kUninstallKey = "\\Software\\Brevimark\\Tavelmir.1_x\\Uninstall";

}  // namespace tavelmir
