#pragma once

// The "Folders:" list of the open and save dialogs: which item does what, and
// how a confirmed run extends the history.

#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir {

class TFileList;

inline constexpr const char* kEditHistoryItem = "Edit History List...";
inline constexpr const char* kRemoveAllItem = "Remove All";
inline constexpr const char* kRemoveObsoleteItem = "Remove Obsolete";

enum class TFolderComboAction : uint8_t { None, EditHistory, RemoveAll, RemoveObsolete, Separator, Entry };

// The action of the item at `index` of a combo of `itemCount` items, counted
// from the end: the last four items are the fixed ones (only the editor item
// when the history is empty).
TFolderComboAction FolderComboActionAt(int32_t index, int32_t itemCount);

// The folder of every chosen file, with its trailing "/", added to the
// history in the order of the files (a locked list or a limit of 0 keeps
// it as it is). Nothing without a history.
void AddFoldersToHistory(TFileList* history, const std::vector<std::string>& files);

// The editor's list: sorted alphabetically, without doubles.
void SortFolderList(std::vector<std::string>& folders);

}  // namespace tavelmir
