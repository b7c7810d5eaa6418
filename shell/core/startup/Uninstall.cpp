/*
 * Undoes an installation by reading its install log backwards and deleting what the log names.
 * Each line is parsed into an action and a path, and the path must pass IsRemovableLogPath before
 * anything is touched, since the log is plain text that could name any place on the disk. Files
 * and shortcuts go first, then the log itself, then the folders are tried once more, and last the
 * file associations and the registry key. Failures to delete a single file do not stop the run.
 */
#include "shell/core/startup/Uninstall.h"


#include <optional>
#include <sstream>

#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "shell/core/startup/FileAssociations.h"

namespace tavelmir {

namespace {

struct TPrefix {
  const char* Text;
  TLogAction Action;
};
constexpr TPrefix kPrefixes[] = {
    {"File Copy: ", TLogAction::DeleteFile},
    {"Made Dir: ", TLogAction::RemoveFolder},
    {"Shell Link: ", TLogAction::DeleteShortcut},
};

// Compares whole components, so "/a/../b" is caught while a name such as "a..b" passes.
bool HasDotDot(const std::string& path) {
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return true;
  return false;
}

// Only EFileError is swallowed; another kind of exception still reaches the caller.
void RemoveFileQuietly(const std::string& path) {
  try {
    FileSystem().Remove(path);
  } catch (const EFileError&) {
  }
}

bool IsInside(const std::string& path, const std::string& folder) {
  // The trailing separator keeps "/opt/app2/x" from counting as inside "/opt/app". The size test
  // asks for something after the separator, so the folder itself is not inside itself.
  const std::string f = IncludeTrailingSeparator(folder);
  return path.size() > f.size() && path.compare(0, f.size(), f) == 0;
}

// No component of the path, the last included, is a symbolic link.
bool HasNoLinks(const std::string& path) {
  // Grows the path one component at a time, so "/opt/app/x" is checked as "/opt", "/opt/app" and
  // "/opt/app/x". A link halfway up could otherwise lead a deletion out of the permitted folder.
  std::string sofar;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    sofar += "/" + part;
    const std::optional<TFileInfo> info = FileSystem().Stat(sofar);
    if (!info) return true;  // nothing further exists to follow
    if (info->IsLink) return false;
  }
  return true;
}

}  // namespace

TLogEntry ParseInstallLogLine(const std::string& rawLine) {
  std::string line = rawLine;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  for (const TPrefix& prefix : kPrefixes) {
    const std::string p = prefix.Text;
    // "Made Dir: /opt/app/doc" gives RemoveFolder with "/opt/app/doc". The match is case-sensitive
    // and must start the line; other lines fall through to an entry with action None.
    if (line.compare(0, p.size(), p) == 0) return {prefix.Action, line.substr(p.size())};
  }
  return {};
}

bool IsRemovableLogPath(const TLogEntry& entry, const TUninstallSetup& setup) {
  const std::string& path = entry.Path;
  // The text checks come before the link check, which rebuilds the path from the root and so needs
  // an absolute one.
  if (entry.Action == TLogAction::None || path.empty() || path[0] != '/' || HasDotDot(path)) return false;
  if (!HasNoLinks(path)) return false;
  if (entry.Action == TLogAction::DeleteShortcut) {
    bool desktopFile = false;
    for (const std::string ending : {".desktop", ".directory", ".menu", ".png", ".xpm"})
      desktopFile = desktopFile || (path.size() > ending.size() &&
                                    path.compare(path.size() - ending.size(), ending.size(), ending) == 0);
    if (!desktopFile) return false;
    // The search for "/" starts just past the folder's own separator, so a file in a subfolder of
    // a shortcut folder is refused.
    for (const std::string& folder : setup.ShortcutFolders)
      if (IsInside(path, folder) && path.find('/', IncludeTrailingSeparator(folder).size()) == std::string::npos)
        return true;
    return false;
  }
  return IsInside(path, setup.ProgramFolder);
}

bool Uninstall(const TUninstallSetup& setup, IInstanceFinder& instances, TFileAssociations& associations,
               IRegistry& registry) {
  if (instances.AnyInstanceRunning()) {
    ShowInformation("There are running instances of Tavelmir Marivane on your computer.\rPlease close them first.");
    return false;
  }
  if (ShowMessageBox("Are you sure that you want to completely remove Tavelmir Marivane from your computer?",
                     mkConfirmation, kMsgYesNo) != mrYes)
    return false;
  std::string text;
  try {
    text = ReadWholeFile(setup.LogFileName());
  } catch (const EFileError&) {
    ShowError(FormatWithText("Cannot open install log file (\"%s\").||Unable to uninstall.", setup.LogFileName()));
    return false;
  }
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  std::vector<std::string> folders;
  // Going backwards handles files logged after their folder before the folder itself, which can go
  // only when empty.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const TLogEntry entry = ParseInstallLogLine(*it);
    if (!IsRemovableLogPath(entry, setup)) continue;
    if (entry.Action == TLogAction::RemoveFolder) folders.push_back(entry.Path);
    // Single failures are ignored; a folder goes only when it is empty. The
    // running program's own file can be unlinked like any other: it stays
    // in use until the program exits.
    if (entry.Action == TLogAction::RemoveFolder) {
      RemoveFolderIfEmpty(entry.Path);
    } else {
      // Checked again at the moment of deletion: a path that is missing, or is now something other
      // than a regular file, is left alone.
      const std::optional<TFileInfo> info = FileSystem().Stat(entry.Path);
      if (info && info->IsRegular) RemoveFileQuietly(entry.Path);
    }
  }
  RemoveFileQuietly(setup.LogFileName());
  // The folder that held the log can go now too, and the folders above it.
  for (const std::string& folder : folders) RemoveFolderIfEmpty(folder);
  associations.UnassociateAll();
  associations.RemoveDesktopFiles();
  registry.DeleteKey(kUninstallKey);
  ShowInformation(FormatWithText("Uninstallation complete.||You might need to remove the \"%s\" folder manually.",
                         setup.ProgramFolder));
  return true;
}

}  // namespace tavelmir
