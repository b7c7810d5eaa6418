// The Organize Favorites dialog over the program's favourites folder, its
// folder dialogs and its menus.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace tavelmir {

class IChangeSystemFolderQuestion;
class TCommandManager;
class TProgramShellDialogs;

// `folder` is the live favourites folder option; `browse` the program's folder dialog.
void InstallFavoritesDialog(TProgramShellDialogs& dialogs, std::string& folder, TCommandManager& commands,
                            IChangeSystemFolderQuestion& question,
                            const std::function<std::string(QWidget*, const std::string&)>& browse);

}  // namespace tavelmir
