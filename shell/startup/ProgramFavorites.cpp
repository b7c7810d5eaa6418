/*
 * Connects the favourites dialog's services to the program's folder option, file dialogs and
 * command manager. The services keep pointers and references to the caller's objects and run
 * later, when the dialog needs them, so those objects must live as long as the services are used.
 */
#include "shell/startup/ProgramFavorites.h"

#include <QDesktopServices>
#include <QUrl>

#include "commandbars/ExOpenDialog.h"
#include "commandbars/FrameFileDialogs.h"
#include "shell/FileDialogs.h"
#include "shell/MainForm.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/startup/ProgramShellDialogs.h"

namespace tavelmir {

void InstallFavoritesDialog(TProgramShellDialogs& dialogs, std::string& folder, TCommandManager& commands,
                            IChangeSystemFolderQuestion& question,
                            const std::function<std::string(QWidget*, const std::string&)>& browse) {
  // The address of the option is stored, not a copy, so a later change of the folder is seen.
  dialogs.FavoritesFolder = &folder;
  TFavoritesDialogServices& services = dialogs.FavoritesServices;
  services.BrowseFolder = browse;
  services.FolderQuestion = &question;
  services.OpenFolder = [](const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
  // The frame's open dialog under a title of its own for the call, with no name chosen.
  services.AskDocuments = [](QWidget*) -> std::vector<std::string> {
    if (!MainForm()) return {};
    TExOpenDialog& dialog = ProgramFileDialogs(MainForm()).OpenDocDialog();
    // OpenDocDialog() returns a reference to the frame's own dialog, so its title and read-only
    // setting are saved here and put back after Execute(), before the result is read. Otherwise
    // the next ordinary open would show the favourites title.
    const std::string title = dialog.Title;
    const bool readOnly = dialog.ShowReadOnly;
    dialog.Title = "Add Documents To Favorites";
    dialog.ShowReadOnly = false;
    dialog.FileName.clear();
    dialog.selectFile(QString());
    const bool chosen = dialog.Execute();
    dialog.Title = title;
    dialog.ShowReadOnly = readOnly;
    return chosen ? dialog.Files : std::vector<std::string>();
  };
  services.FavoritesChanged = [&commands] {
    // The flag says what changed and has to be set before the update is requested.
    commands.RefreshFlags |= crfFavoritesChanged;
    commands.Environment().RequestInterfaceUpdate();
  };
}

}  // namespace tavelmir
