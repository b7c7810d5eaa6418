#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/SettingsStorage.h"

namespace tavelmir {

// A most-recent-first list of file or folder names, kept in the settings.
// The length limit is the option DocsToKeep (0..30), asked for whenever it is
// needed; the list stores none.
class TFileList {
 public:
  static constexpr int32_t MaxEntries = 30;

  // `docsToKeep` gives the current limit; without one the limit is 10.
  explicit TFileList(bool isFolderList, std::function<int32_t()> docsToKeep = {});

  bool IsFolderList() const { return FolderList; }
  std::vector<std::string> Items;  // most recent first
  // Folder lists only: a locked list is not changed by Add or Truncate.
  bool Locked = false;

  // Both act on the section the caller has opened: "Count", then entry i
  // under EntryKey(i), and "Locked" for folder lists.
  void LoadFromStorage(TSettingsStorage& storage);
  void SaveToStorage(TSettingsStorage& storage) const;

  // Records a use of name: moves it (found without regard to case) or puts it
  // at the top, dropping the oldest beyond the limit.
  void Add(const std::string& name);
  void Truncate(int32_t maxCount);
  // Drops entries that no longer exist; folders on removable media are kept
  // unchecked.
  void RemoveMissing();

  // "A".."Z" for entries 0-25, then "AA".."AD" for 26-29. The one-character
  // keys after "Z" ("[", "\", "]", "^") cannot live in an ini file, where a
  // line starting with "[" is a section header; LoadFromStorage still reads
  // them when the new key is absent.
  static std::string EntryKey(int32_t index);
  static std::string LegacyEntryKey(int32_t index);

 private:
  int32_t Limit() const;

  bool FolderList;
  std::function<int32_t()> DocsToKeep;
};

}  // namespace tavelmir
