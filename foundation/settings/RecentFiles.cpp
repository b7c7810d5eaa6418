/*
 * Keeps a list of recently used names in order, newest at the front, and moves it to and from a
 * settings section. Add applies the limit and merges repeated names, while loading takes the
 * stored entries as they are. The storage keys are letters derived from the position, so the
 * highest key in use depends on MaxEntries.
 */
#include "foundation/settings/RecentFiles.h"

#include <algorithm>

#include "foundation/FileRoutines.h"

namespace tavelmir {

namespace {

// Folds only the ASCII letters A to Z; other bytes must match exactly, so accented letters
// differing in case count as different names.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

TFileList::TFileList(bool isFolderList, std::function<int32_t()> docsToKeep)
    : FolderList(isFolderList), DocsToKeep(std::move(docsToKeep)) {}

int32_t TFileList::Limit() const {
  const int32_t limit = DocsToKeep ? DocsToKeep() : 10;
  // The upper bound keeps each position within the keys EntryKey can form; a negative option
  // becomes 0, which makes Add keep nothing new.
  return std::clamp(limit, 0, MaxEntries);
}

std::string TFileList::EntryKey(int32_t index) {
  if (index < 26) return std::string(1, static_cast<char>('A' + index));
  // Index 27 gives "A" followed by 'A' + 1, that is "AB".
  return std::string("A") + static_cast<char>('A' + index - 26);
}

std::string TFileList::LegacyEntryKey(int32_t index) { return std::string(1, static_cast<char>(65 + index)); }

void TFileList::LoadFromStorage(TSettingsStorage& storage) {
  Items.clear();
  const int32_t count = storage.ReadInteger("Count", 0, MaxEntries, 0);
  // Reads from the oldest entry to the newest and inserts each at the front, which restores the
  // saved order. Empty entries are skipped, so gaps close up.
  for (int32_t i = count - 1; i >= 0; --i) {
    std::string value = storage.ReadString(EntryKey(i), std::string());
    // Below 26 both key forms are the same, so a second read could find nothing new.
    if (value.empty() && i >= 26) value = storage.ReadString(LegacyEntryKey(i), std::string());
    if (!value.empty()) Items.insert(Items.begin(), std::move(value));
  }
  if (FolderList) Locked = storage.ReadBool("Locked", false);
}

void TFileList::SaveToStorage(TSettingsStorage& storage) const {
  const auto count = static_cast<int32_t>(std::min<size_t>(Items.size(), MaxEntries));
  storage.WriteInteger("Count", count);
  for (int32_t i = 0; i < count; ++i) storage.WriteString(EntryKey(i), Items[static_cast<size_t>(i)]);
  if (FolderList) storage.WriteBool("Locked", Locked);
}

void TFileList::Add(const std::string& name) {
  if (Locked) return;
  const int32_t limit = Limit();
  auto found = std::find_if(Items.begin(), Items.end(), [&](const std::string& item) { return SameNoCase(item, name); });
  if (found != Items.end()) {
    // Removing the old position makes room for the new one, so no trimming is needed here.
    Items.erase(found);
  } else if (Items.size() > static_cast<size_t>(std::max(0, limit - 1))) {
    // Leaves one place free for the insertion below: with limit 10 and 12 items the list shrinks
    // to 9, then grows to 10.
    Items.resize(static_cast<size_t>(std::max(0, limit - 1)));
  }
  if (limit > 0) Items.insert(Items.begin(), name);
}

void TFileList::Truncate(int32_t maxCount) {
  if (Locked) return;
  while (!Items.empty() && static_cast<int64_t>(Items.size()) > maxCount) Items.pop_back();
}

void TFileList::RemoveMissing() {
  // Goes backwards so that an erase shifts only entries already checked.
  for (size_t i = Items.size(); i-- > 0;) {
    const std::string& item = Items[i];
    const bool keep = FolderList ? (IsRemovableDrive(item) || FolderExists(item)) : FileExists(item);
    if (!keep) Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace tavelmir
