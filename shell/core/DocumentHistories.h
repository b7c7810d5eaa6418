// The document list's six histories, each saved in the settings section of
// its name: the recent documents (also the recent-files menu), the folders
// of the open dialog and of the save dialogs, the inserted documents, the
// folders and the files of inserted pictures.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editing/FileInsertion.h"
#include "foundation/settings/RecentFiles.h"

namespace tavelmir {

class TSettingsStorage;

enum class THistory : uint8_t {
  RecentDocs,
  OpenDocFolders,
  SaveDocAsFolders,
  InsertDocFiles,
  InsertPictureFolders,
  InsertPictureFiles,
};
inline constexpr int kHistoryCount = 6;

// "RecentDocs", "OpenDoc_Files", "SaveDocAs_Files", "InsertDoc_Files",
// "InsertPicture_Folders", "InsertPicture_Files".
const char* HistorySection(THistory history);

class TDocumentHistories {
 public:
  // docsToKeep: the option DocsToKeep, asked whenever a list is cut.
  explicit TDocumentHistories(std::function<int32_t()> docsToKeep = {});

  TFileList& List(THistory history) { return lists_[static_cast<size_t>(history)]; }
  const TFileList& List(THistory history) const { return lists_[static_cast<size_t>(history)]; }

  // A document opened from a file: the recent documents get the file, the
  // open dialog's folders its folder.
  void AddOpenedDocument(const std::string& fileName);

  // Each list in its own section (the storage's key prefix as set).
  void Load(TSettingsStorage& storage);
  void Save(TSettingsStorage& storage) const;
  // Every list cut to DocsToKeep (the options were changed).
  void TruncateToLimit(int32_t docsToKeep);

 private:
  std::array<TFileList, kHistoryCount> lists_;
};

// The remove commands of the history menus (340-352): which list and
// whether all entries go (else only those that no longer exist); false for
// another command.
bool HistoryOfRemoveCommand(int32_t command, THistory& history, bool& all);
// Runs a remove command on its list; false for another command.
bool RunHistoryRemoveCommand(TDocumentHistories& histories, int32_t command);

// The program's histories (one for the run).
TDocumentHistories& DocumentHistories();

// Inserted documents and pictures go to their recent-files lists of the
// program's histories; installed with InstallInsertedFilesHistory.
class TInsertedFilesToHistories final : public TInsertedFilesHistory {
 public:
  void AddInsertedDocument(const std::string& fileName) override;
  void AddInsertedPicture(const std::string& fileName) override;
};

}  // namespace tavelmir
