/*
 * Works out what a position in the folder combo stands for, adds the folders of chosen files to a
 * history, and sorts a folder list for editing.
 */
#include "commandbars/core/FolderHistory.h"

#include <algorithm>

#include "foundation/FileRoutines.h"
#include "foundation/settings/RecentFiles.h"

namespace tavelmir {

TFolderComboAction FolderComboActionAt(int32_t index, int32_t itemCount) {
  if (index < 0 || index >= itemCount) return TFolderComboAction::None;
  // With 6 items, index 5 gives 1 (EditHistory), index 2 gives 4 (Separator), and indexes 0 and 1
  // are entries.
  switch (itemCount - index) {
    case 1: return TFolderComboAction::EditHistory;
    case 2: return TFolderComboAction::RemoveAll;
    case 3: return TFolderComboAction::RemoveObsolete;
    case 4: return TFolderComboAction::Separator;
    default: return TFolderComboAction::Entry;
  }
}

void AddFoldersToHistory(TFileList* history, const std::vector<std::string>& files) {
  if (!history) return;
  for (const std::string& file : files) {
    const size_t slash = file.rfind('/');
    // A name without a slash has no folder to record.
    if (slash == std::string::npos) continue;
    history->Add(IncludeTrailingSeparator(file.substr(0, slash + 1)));
  }
}

void SortFolderList(std::vector<std::string>& folders) {
  // std::unique drops neighbouring doubles only, so the sort must come first.
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
}

}  // namespace tavelmir
