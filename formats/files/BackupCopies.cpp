/*
 * Makes dated backup copies of documents and keeps their folder within limits on count and size.
 * The date stamp in a file name is the only record of what is a backup: ListBackups finds stamped
 * files, strips the stamp to get the document's name, and sorts them so that each document's
 * backups lie together, oldest first. Trimming, listing and deleting walk those groups and rely on
 * that order. MakeBackupCopy ties it together: it checks the minimum interval, trims by count,
 * then by size, and finally copies through a temporary file.
 */
#include "formats/files/BackupCopies.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "formats/files/LoadSaveUi.h"
#include "foundation/FileRoutines.h"
#include "platform/Drives.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// Options store an index into these tables, not the value itself; BackupCountLimit and
// BackupMinimumMinutes look it up.
constexpr int32_t kCountLimits[] = {1, 2, 3, 4, 6, 10, 20, 30, 50, INT32_MAX};
constexpr int32_t kMinimumMinutes[] = {1, 2, 5, 10, 15, 20, 30, 45, 60, 120, 180, 240, 300, 360, 540, 720, 1440};
// Length of " YY-MM-DD HHMM" with its leading space: 1 + 8 + 1 + 4.
constexpr size_t kStampLength = 14;
constexpr int64_t kMegabyte = 1048576;

std::string BareName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension with its dot; "" without one (a leading dot is no extension).
std::string ExtensionOf(const std::string& bare) {
  // Only the last dot counts: "a.tar.gz" gives ".gz", while ".profile" gives "".
  const size_t dot = bare.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : bare.substr(dot);
}

// Does no bounds check; the caller makes sure that at + n lies within the string.
bool Digits(const std::string& s, size_t at, size_t n) {
  for (size_t i = at; i < at + n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

int TwoDigits(const std::string& s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

struct TBackupEntry {
  std::string Path;
  std::string Document;  // StripBackupDateStamp
  std::string SortKey;
  std::time_t WriteTime = 0;
};

// A file that cannot be found gets time 0 and so counts as the oldest.
std::time_t WriteTimeOf(const std::string& path) {
  const std::optional<TFileInfo> info = FileSystem().Stat(path);
  return info ? info->Modified : 0;
}

// Copies into a new file beside the target and renames it over the target,
// so a failed copy never leaves half a backup; the copy keeps the source's
// write time, which its name's stamp records.
void CopyReplacing(const std::string& source, const std::string& target) {
  TFileSystem& fs = FileSystem();
  // Opened before the temporary file is made, so a source that cannot be opened leaves nothing
  // behind.
  std::unique_ptr<TFile> in = fs.OpenExisting(source, TFileAccess::Read, TFileShare::ShareNone);
  std::string temp;
  std::unique_ptr<TFile> out;
  for (int n = 0; !out; ++n) {
    temp = FolderOfPath(target) + ".~tvbackup" + std::to_string(n);
    try {
      out = fs.CreateExclusive(temp, 0600);
    } catch (const EFileError& e) {
      // Only a name already taken leads to the next number; other errors, or number 1000 being
      // taken as well, go to the caller.
      if (e.Kind != TFileErrorKind::Exists || n >= 1000) throw;
    }
  }
  try {
    CopyFileContents(*in, *out);
    out->Sync();
    // Closed before the times are set, so that no later write can change them again.
    out.reset();
    const TFileInfo times = in->Info();
    fs.SetFileTimes(temp, times.AccessTime, times.ModifyTime);
    fs.Rename(temp, target);
  } catch (...) {
    try {
      fs.Remove(temp);
    } catch (const EFileError&) {
    }
    throw;
  }
}

void RemoveQuietly(const std::string& path) {
  try {
    FileSystem().Remove(path);
  } catch (const EFileError&) {
  }
}

// The stamped backups below the folder, by document and then oldest first.
std::vector<TBackupEntry> ListBackups(const std::string& folder) {
  std::vector<std::string> files;
  FindFilesInTree(folder, "*", files);
  std::vector<TBackupEntry> entries;
  for (const std::string& path : files) {
    const std::string bare = BareName(path);
    if (!HasBackupDateStamp(bare)) continue;
    // The document is known by its bare name alone, so documents of the same name from different
    // folders share one group and one count limit.
    entries.push_back({path, StripBackupDateStamp(bare), BackupStampSortKey(bare), WriteTimeOf(path)});
  }
  // The path breaks ties, so the order does not depend on how the files were found.
  std::sort(entries.begin(), entries.end(), [](const TBackupEntry& a, const TBackupEntry& b) {
    if (a.Document != b.Document) return a.Document < b.Document;
    if (a.SortKey != b.SortKey) return a.SortKey < b.SortKey;
    return a.Path < b.Path;
  });
  return entries;
}

// Deletes the entries' files, then the folders left empty between them and `root`.
int DeleteEntries(const std::string& root, const std::vector<const TBackupEntry*>& doomed) {
  const std::string top = IncludeTrailingSeparator(root);
  std::set<std::string> folders;
  int deleted = 0;
  for (const TBackupEntry* entry : doomed) {
    try {
      FileSystem().Remove(entry->Path);
      ++deleted;
      folders.insert(FolderOfPath(entry->Path));
    } catch (const EFileError&) {
      // A backup that will not go stays; the others still go.
    }
  }
  // Deepest first, so that a parent emptied by its children goes too.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    for (std::string folder = *it; folder.size() > top.size() && folder.compare(0, top.size(), top) == 0;) {
      if (!FileSystem().RemoveEmptyFolder(folder)) break;
      // The trailing separator is cut off so that FolderOfPath gives the parent. With root "/b/"
      // and folder "/b/x/y/", "/b/x/y/" and then "/b/x/" are tried; "/b/" is no longer than the
      // root and ends the loop.
      folder = FolderOfPath(folder.substr(0, folder.size() - 1));
    }
  return deleted;
}

}  // namespace

// Returns how many files were really deleted. A limit of 0 or less deletes every stamped backup
// below the folder.
int TrimBackupsToLimit(const std::string& folder, int32_t limit) {
  const std::vector<TBackupEntry> entries = ListBackups(folder);
  std::vector<const TBackupEntry*> doomed;
  for (size_t start = 0, end = 0; start < entries.size(); start = end) {
    end = start;
    while (end < entries.size() && entries[end].Document == entries[start].Document) ++end;
    // Oldest first within a document: the first ones beyond the limit go.
    const size_t keep = static_cast<size_t>(std::max(limit, 0));
    // With 5 backups and a limit of 2, the first 3 go. The first test keeps end - keep from
    // wrapping around, as these are unsigned: 1 - 2 would be huge.
    for (size_t i = start; end - start > keep && i < end - keep; ++i) doomed.push_back(&entries[i]);
  }
  return DeleteEntries(folder, doomed);
}

// Comparing with the last name is enough to drop duplicates, because ListBackups puts a document's
// backups side by side.
std::vector<std::string> BackupDocuments(const std::string& folder) {
  std::vector<std::string> names;
  for (const TBackupEntry& entry : ListBackups(folder))
    if (names.empty() || names.back() != entry.Document) names.push_back(entry.Document);
  return names;
}

// A null list means the backups of all documents, an empty list those of none. Names must match
// the bare names that BackupDocuments returns.
int DeleteBackupsOf(const std::string& folder, const std::vector<std::string>* documents) {
  const std::vector<TBackupEntry> entries = ListBackups(folder);
  std::vector<const TBackupEntry*> doomed;
  for (const TBackupEntry& entry : entries)
    if (!documents || std::find(documents->begin(), documents->end(), entry.Document) != documents->end())
      doomed.push_back(&entry);
  return DeleteEntries(folder, doomed);
}

// Returns the reason for refusing, or an empty string if there is none. It only reports: the
// deleting functions here do not call it, so the caller has to ask first.
std::string RefuseBackupFolderClearing(const std::string& folder) {
  std::string resolved = IncludeTrailingSeparator(folder);
  try {
    // A link is judged by its target, so one that leads to "/" is refused too. If resolving fails,
    // the folder is judged as given.
    resolved = IncludeTrailingSeparator(FileSystem().ResolveLinks(folder));
  } catch (const EFileError&) {
  }
  const char* home = std::getenv("HOME");
  const bool isHome = home && *home && resolved == IncludeTrailingSeparator(home);
  if (resolved == "/" || isHome || DriveInfo().IsMountPoint(resolved))
    return "\"" + folder + "\" is not a folder of backups only: Tavelmir does not remove files from it.";
  return {};
}

// Counts files without a date stamp too, unlike BackupDocuments.
bool FolderHoldsFiles(const std::string& folder) {
  std::vector<std::string> files;
  FindFilesInTree(folder, "*", files);
  return !files.empty();
}

// The clamps must follow the table sizes, 10 and 17 entries; an index out of range takes the
// nearest end.
int32_t BackupCountLimit(int32_t index) { return kCountLimits[std::clamp(index, 0, 9)]; }
int32_t BackupMinimumMinutes(int32_t index) { return kMinimumMinutes[std::clamp(index, 0, 16)]; }

// Uses local time: 5 March 2024, 09:07 gives " 24-03-05 0907". The result must keep the layout
// that HasBackupDateStamp tests and the length kStampLength.
std::string MakeBackupDateStampOf(std::time_t writeTime) {
  struct tm local {};
  localtime_r(&writeTime, &local);
  const int parts[] = {local.tm_year % 100, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
  std::string stamp = " ";
  for (int i = 0; i < 5; ++i) {
    stamp += static_cast<char>('0' + parts[i] / 10);
    stamp += static_cast<char>('0' + parts[i] % 10);
    if (i < 2) stamp += '-';
    if (i == 2) stamp += ' ';
  }
  return stamp;
}

std::string MakeBackupDateStamp(const std::string& fileName) { return MakeBackupDateStampOf(GetFileWriteTime(fileName)); }

// Puts the stamp before the extension and keeps the folder: "/d/a.rtf" becomes "/d/a 24-03-05
// 0907.rtf". The time comes from sourceFile, the name from documentName.
std::string MakeBackupFileName(const std::string& documentName, const std::string& sourceFile) {
  const std::string ext = ExtensionOf(BareName(documentName));
  return documentName.substr(0, documentName.size() - ext.size()) + MakeBackupDateStamp(sourceFile) + ext;
}

// Cuts 14 characters without looking at them, so it makes sense only after HasBackupDateStamp. "a
// 24-03-05 0907.rtf" has a stem of 15, so 1 character stays and the result is "a.rtf".
std::string StripBackupDateStamp(const std::string& backupPath) {
  const std::string bare = BareName(backupPath);
  const size_t ext = ExtensionOf(bare).size();
  const size_t stem = bare.size() - ext;
  const size_t from = stem >= kStampLength ? stem - kStampLength : 0;
  return bare.substr(0, from) + bare.substr(stem);
}

bool HasBackupDateStamp(const std::string& fileName) {
  const std::string bare = BareName(fileName);
  const size_t stem = bare.size() - ExtensionOf(bare).size();
  // Must come first: the fixed positions read below exist only in a stem of at least 14
  // characters.
  if (stem < kStampLength) return false;
  const std::string s = bare.substr(stem - kStampLength, kStampLength);
  if (s[0] != ' ' || s[3] != '-' || s[6] != '-' || s[9] != ' ') return false;
  if (!Digits(s, 1, 2) || !Digits(s, 4, 2) || !Digits(s, 7, 2) || !Digits(s, 10, 4)) return false;
  const int month = TwoDigits(s, 4), day = TwoDigits(s, 7), hour = TwoDigits(s, 10), minute = TwoDigits(s, 12);
  // Days are not checked against the month, so "24-02-31" passes as a stamp.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60;
}

std::string BackupStampSortKey(const std::string& fileName) {
  const std::string bare = BareName(fileName);
  const size_t stem = bare.size() - ExtensionOf(bare).size();
  if (stem < kStampLength) return bare;
  const std::string s = bare.substr(stem - kStampLength, kStampLength);
  const int yy = TwoDigits(s, 1);
  // Adds the century so that comparing text gives time order: 70 to 99 become 1970 to 1999, and 00
  // to 69 become 2000 to 2069. Without it "99" would sort after "24".
  return (yy < 70 ? "20" : "19") + s.substr(1);
}

bool CreatePrivateFolders(const std::string& folder) {
  std::string path = IncludeTrailingSeparator(folder);
  // Starts at 1 to skip the root's slash, and the trailing separator brings in the last folder:
  // "/a/b/" makes "/a", then "/a/b".
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    FileSystem().MakeFolderIfMissing(path.substr(0, at), 0700);
  const std::optional<TFileInfo> info = FileSystem().Stat(FileSystem().ResolveLinks(path));
  return info && info->IsFolder;
}

int64_t SizeOnDisk(const std::string& path) {
  TFileSystem& fs = FileSystem();
  const std::optional<TFileInfo> info = fs.Stat(path);
  if (!info) return 0;
  // Counts the space taken, in 512-byte blocks, rather than the length: a 1-byte file that
  // occupies 8 blocks counts as 4096. For a folder only the files found below it are added up.
  if (!info->IsFolder) return info->Blocks * 512;
  std::vector<std::string> files;
  FindFilesInTree(path, "*", files);
  int64_t total = 0;
  for (const std::string& file : files)
    if (const std::optional<TFileInfo> entry = fs.Stat(file)) total += entry->Blocks * 512;
  return total;
}

// Returns true when the copy was made or none was called for, and false when the user or a name
// that is too long stopped it. The options are changed if the user chooses to raise the size
// limit.
bool MakeBackupCopy(const std::string& documentName, const std::string& source, TBackupOptions& options,
                    bool forced, TLoadSaveUi& ui, const std::function<void(int32_t command)>& runCommand) {
  if (!options.CreateBackup && !forced) return true;
  // No folder set, or a root: backups never walk or trim a whole file system.
  if (options.Folder.empty() || options.Folder.find_first_not_of('/') == std::string::npos) return true;
  const std::string folder = IncludeTrailingSeparator(options.Folder);
  CreatePrivateFolders(folder);

  const std::string documentFile = BareName(documentName);
  const std::vector<TBackupEntry> entries = ListBackups(folder);
  std::set<std::string> emptiedFolders;
  for (size_t start = 0; start < entries.size();) {
    size_t end = start;
    while (end < entries.size() && entries[end].Document == entries[start].Document) ++end;
    const bool own = entries[start].Document == documentFile;
    if (own && !forced) {
      const int64_t least = static_cast<int64_t>(BackupMinimumMinutes(options.MinDiff)) * 60;
      // Copies keep their source's write time, so this compares two versions of the document, not
      // the moments of copying. With index 3, 10 minutes or 600 seconds, a version written 540
      // seconds after the last one backed up is skipped.
      if (least > static_cast<int64_t>(GetFileWriteTime(source)) - static_cast<int64_t>(entries[end - 1].WriteTime))
        return true;
    }
    if (options.MaxFiles != kUnlimitedBackups) {
      // The document being saved keeps one fewer, to leave room for the new copy: with a limit of
      // 3 its three backups shrink to two. Other documents may keep the full number.
      const size_t keep = static_cast<size_t>(BackupCountLimit(options.MaxFiles) - (own ? 1 : 0));
      for (size_t i = start; end - i > keep; ++i) {
        RemoveQuietly(entries[i].Path);
        emptiedFolders.insert(FolderOfPath(entries[i].Path));
      }
    }
    start = end;
  }

  // Measured after trimming by count, so the space just freed is not held against the limit.
  int64_t folderSize = SizeOnDisk(folder);
  const int64_t sourceSize = SizeOnDisk(source);
  // What the folder may hold before the copy is added; negative if the document alone is larger
  // than the limit.
  const int64_t allowed = static_cast<int64_t>(options.MaxAmount) * kMegabyte - sourceSize;
  if (allowed < folderSize) {
    const TMessageAnswer answer = ui.ShowMessage(
        {TMessageKind::Confirmation, TMessageButtons::YesNoCancel, kOptionalMessageBackupFolderFull,
         "Your backup folder has reached its size limit. You can either delete some of the older backups, or "
         "increase the size of the current backup folder.||||Click \"Yes\" if you want Tavelmir to automatically "
         "remove part of the older backups.||||Click \"No\" if you want to extend the backup folder size "
         "limit.||||Click \"Cancel\" if you want to review the Backup options, or remove backup files manually."});
    if (answer == TMessageAnswer::Yes) {
      // Listed afresh because trimming may have removed files, then sorted by time across
      // documents, since the list itself is grouped by document.
      std::vector<TBackupEntry> all = ListBackups(folder);
      std::stable_sort(all.begin(), all.end(),
                       [](const TBackupEntry& a, const TBackupEntry& b) { return a.WriteTime < b.WriteTime; });
      for (const TBackupEntry& entry : all) {
        if (folderSize <= allowed) break;
        // The size must be taken before the removal, because a missing file counts as 0.
        folderSize -= SizeOnDisk(entry.Path);
        RemoveQuietly(entry.Path);
        emptiedFolders.insert(FolderOfPath(entry.Path));
      }
    } else if (answer == TMessageAnswer::No) {
      // Grows by a fifth until the copy fits, 100 to 120 for example. Below 5 the division rounds
      // back to the old value (4 * 120 / 100 = 4), so the step of at least 1 keeps the loop from
      // running forever.
      while (static_cast<int64_t>(options.MaxAmount) * kMegabyte < sourceSize + folderSize)
        options.MaxAmount = std::max(options.MaxAmount + 1, static_cast<int32_t>(int64_t{options.MaxAmount} * 120 / 100));
    } else {
      if (runCommand) runCommand(kBackupOptionsCommand);
      return false;
    }
  }

  // Only the per-document folders that trimming emptied go.
  for (const std::string& emptied : emptiedFolders)
    if (emptied != folder) FileSystem().RemoveEmptyFolder(emptied);
  std::string target = folder;
  // MaxFiles is an index, and 0 stands for a single backup per document, which gets no folder of
  // its own.
  if (options.SepFolders && options.MaxFiles > 0) {
    target += documentFile + "/";
    FileSystem().MakeFolderIfMissing(target, 0700);
  }
  const std::string backupName = BareName(MakeBackupFileName(documentName, source));
  target += backupName;
  // PATH_MAX includes the terminating null, hence >= for the path but > for the name.
  if (backupName.size() > 255 || target.size() >= PATH_MAX) {
    ui.ShowMessage({TMessageKind::Information, TMessageButtons::Ok, kNotOptional,
                    FormatMessageText(
                        "Tavelmir cannot back up||\"%s\"||because this filename is too long.||||Please either disable "
                        "the \"Create backup files\" option of Tavelmir (launch \"Tools | Options...\", \"Load/Save\", "
                        "\"Backup Files...\"), or save this document with a shorter filename (use \"File | Save "
                        "As...\").",
                        documentName)});
    return false;
  }
  // Tries again for as long as the user answers Retry; CopyReplacing removes its temporary file on
  // failure, so each attempt starts over.
  for (;;) {
    try {
      CopyReplacing(source, target);
      return true;
    } catch (const EError&) {
      std::string text = FormatMessageText(
          "Error creating backup file (%s) for document \"%s\". Please, check whether file \"%s\" is not locked by "
          "another application and there is enough free space on the destination drive.",
          backupName, documentFile);
      text = FormatMessageText(text, backupName);
      if (ui.ShowMessage({TMessageKind::Error, TMessageButtons::RetryCancel, kNotOptional, text}) !=
          TMessageAnswer::Retry)
        return false;
    }
  }
}

}  // namespace tavelmir
