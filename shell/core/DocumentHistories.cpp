/*
 * Keeps the recent files and folders of six histories in one array indexed by the number of the
 * THistory value. Loading, saving and the remove commands all reach a list through that number, so
 * the enum's order, the array and the section names must agree. Opened documents enter through
 * AddOpenedDocument, inserted files through the small adapter at the end, which writes to the
 * program-wide instance.
 */
#include "shell/core/DocumentHistories.h"

#include "commandbars/core/FolderHistory.h"
#include "shell/core/CommandNumbers.h"
#include "foundation/settings/SettingsStorage.h"

namespace tavelmir {

namespace {

// Tells TFileList at construction whether it holds folders or files. A new folder history must be
// added here as well as to the enum.
constexpr bool IsFolderHistory(size_t index) {
  return index == static_cast<size_t>(THistory::OpenDocFolders) ||
         index == static_cast<size_t>(THistory::SaveDocAsFolders) ||
         index == static_cast<size_t>(THistory::InsertPictureFolders);
}

// The position in this list is the THistory number, so the entries must stay in step with the enum
// and kHistoryCount.
std::array<TFileList, kHistoryCount> MakeLists(const std::function<int32_t()>& docsToKeep) {
  return {TFileList(IsFolderHistory(0), docsToKeep), TFileList(IsFolderHistory(1), docsToKeep),
          TFileList(IsFolderHistory(2), docsToKeep), TFileList(IsFolderHistory(3), docsToKeep),
          TFileList(IsFolderHistory(4), docsToKeep), TFileList(IsFolderHistory(5), docsToKeep)};
}

}  // namespace

// These strings are the keys in the stored settings: renaming one would leave the lists users
// already saved unread. Two of the folder histories are stored under names ending in "_Files", so
// the name doesn't tell what a list holds.
const char* HistorySection(THistory history) {
  switch (history) {
    case THistory::RecentDocs: return "RecentDocs";
    case THistory::OpenDocFolders: return "OpenDoc_Files";
    case THistory::SaveDocAsFolders: return "SaveDocAs_Files";
    case THistory::InsertDocFiles: return "InsertDoc_Files";
    case THistory::InsertPictureFolders: return "InsertPicture_Folders";
    case THistory::InsertPictureFiles: return "InsertPicture_Files";
  }
  return "";
}

TDocumentHistories::TDocumentHistories(std::function<int32_t()> docsToKeep) : lists_(MakeLists(docsToKeep)) {}

void TDocumentHistories::AddOpenedDocument(const std::string& fileName) {
  List(THistory::RecentDocs).Add(fileName);
  // The full file name is handed over, and the helper derives the folder from it.
  AddFoldersToHistory(&List(THistory::OpenDocFolders), {fileName});
}

void TDocumentHistories::Load(TSettingsStorage& storage) {
  for (int i = 0; i < kHistoryCount; ++i) {
    // The section has to be opened before the list reads, since the list is given only the storage
    // and not its section name.
    storage.OpenSection(HistorySection(static_cast<THistory>(i)));
    lists_[static_cast<size_t>(i)].LoadFromStorage(storage);
  }
}

void TDocumentHistories::Save(TSettingsStorage& storage) const {
  for (int i = 0; i < kHistoryCount; ++i) {
    storage.OpenSection(HistorySection(static_cast<THistory>(i)));
    lists_[static_cast<size_t>(i)].SaveToStorage(storage);
  }
}

void TDocumentHistories::TruncateToLimit(int32_t docsToKeep) {
  for (TFileList& list : lists_) list.Truncate(docsToKeep);
}

// On false both outputs keep the values they had. The folders of the save dialogs and of inserted
// pictures have no command here.
bool HistoryOfRemoveCommand(int32_t command, THistory& history, bool& all) {
  switch (command) {
    case cmd::REMOVEOBSOLETE: history = THistory::RecentDocs, all = false; return true;
    case cmd::REMOVEALL: history = THistory::RecentDocs, all = true; return true;
    case cmd::REMOVEOBSOLETEINSERTEDFILES: history = THistory::InsertDocFiles, all = false; return true;
    case cmd::REMOVEALLINSERTEDFILES: history = THistory::InsertDocFiles, all = true; return true;
    case cmd::REMOVEOBSOLETEINSERTEDPICTURES: history = THistory::InsertPictureFiles, all = false; return true;
    case cmd::REMOVEALLINSERTEDPICTURES: history = THistory::InsertPictureFiles, all = true; return true;
    case cmd::REMOVEOBSOLETEOPENFOLDERS: history = THistory::OpenDocFolders, all = false; return true;
    case cmd::REMOVEALLOPENFOLDERS: history = THistory::OpenDocFolders, all = true; return true;
    default: return false;
  }
}

bool RunHistoryRemoveCommand(TDocumentHistories& histories, int32_t command) {
  THistory history{};
  bool all = false;
  if (!HistoryOfRemoveCommand(command, history, all)) return false;
  TFileList& list = histories.List(history);
  // Truncating to 0 empties the list, while RemoveMissing keeps the entries that still exist.
  if (all)
    list.Truncate(0);
  else
    list.RemoveMissing();
  return true;
}

// Created on the first call and kept until the program ends, with no docsToKeep function given.
TDocumentHistories& DocumentHistories() {
  static TDocumentHistories histories;
  return histories;
}

void TInsertedFilesToHistories::AddInsertedDocument(const std::string& fileName) {
  DocumentHistories().List(THistory::InsertDocFiles).Add(fileName);
}

void TInsertedFilesToHistories::AddInsertedPicture(const std::string& fileName) {
  DocumentHistories().List(THistory::InsertPictureFiles).Add(fileName);
}

}  // namespace tavelmir
