#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Dated backup copies of document files, kept in one backup folder and
// limited by a least age between two backups of a document, a count per
// document and a size for the folder. Only files whose names carry a valid
// backup date stamp are ever counted, trimmed or deleted: any other file in
// the folder (a folder of documents chosen as the backup folder) is left alone.

namespace tavelmir {

class TLoadSaveUi;

// The backup options, as the program's options hold them; MaxAmount may
// grow when the user asks for a larger folder.
struct TBackupOptions {
  bool CreateBackup = false;
  int32_t MaxFiles = 5;   // index into BackupCountLimit
  int32_t MinDiff = 2;    // index into BackupMinimumMinutes
  int32_t MaxAmount = 10; // megabytes
  bool SepFolders = true;
  std::string Folder;     // ends with "/"
};

int32_t BackupCountLimit(int32_t index);        // 1 ... 50, unlimited for index 9
int32_t BackupMinimumMinutes(int32_t index);
inline constexpr int32_t kUnlimitedBackups = 9;
inline constexpr int32_t kBackupOptionsCommand = 123;

// " yy-mm-dd hhmm" of the file's last-write time, local time.
std::string MakeBackupDateStamp(const std::string& fileName);
std::string MakeBackupDateStampOf(std::time_t writeTime);
// The document name without extension, the source file's stamp, the extension.
std::string MakeBackupFileName(const std::string& documentName, const std::string& sourceFile);
// The bare name of the document a backup belongs to: the 14 characters
// before its extension removed.
std::string StripBackupDateStamp(const std::string& backupPath);
// Whether the bare name carries a valid stamp before its extension.
bool HasBackupDateStamp(const std::string& fileName);
// The stamp as a sortable text with four-digit years (yy below 70 is 20yy).
std::string BackupStampSortKey(const std::string& fileName);

// Deletes the oldest stamped backups of each document beyond `limit` (a
// count, not an index), grouped by the document they belong to wherever
// their names sort; the folders this leaves empty below `folder` go too.
// Answers how many files were deleted.
int TrimBackupsToLimit(const std::string& folder, int32_t limit);
// The documents that have stamped backups below the folder, sorted, each once.
std::vector<std::string> BackupDocuments(const std::string& folder);
// Deletes the stamped backups of the named documents (of every document when
// `documents` is null) and the folders this leaves empty, never `folder`
// itself nor a file without a stamp. Answers how many files were deleted.
int DeleteBackupsOf(const std::string& folder, const std::vector<std::string>* documents);
// Why backups may not be cleared out of the folder ("/", the home folder, a
// mount point: folders a mistaken choice would make into backup folders);
// "" when they may.
std::string RefuseBackupFolderClearing(const std::string& folder);
// Whether anything lies below the folder.
bool FolderHoldsFiles(const std::string& folder);

// Creates a folder and the folders above it that are missing (private to
// the user); false when it is not there afterwards.
bool CreatePrivateFolders(const std::string& folder);

// Bytes a file or folder tree takes on disk (allocated blocks).
int64_t SizeOnDisk(const std::string& path);

// MakeBackupCopy: copies `source` into the backup folder as a backup of the
// document named `documentName`. False when the user cancelled or the
// backup failed, and then the save that asked must stop. `forced` is the
// explicit backup command's. `runBackupOptions` runs the "Backup
// &Options..." command (Cancel in the folder-full question).
bool MakeBackupCopy(const std::string& documentName, const std::string& source, TBackupOptions& options,
                    bool forced, TLoadSaveUi& ui, const std::function<void(int32_t command)>& runCommand);

}  // namespace tavelmir
