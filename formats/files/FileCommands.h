#pragma once

#include <cstdint>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"
#include "formats/files/BackupCopies.h"

// The document-level commands that put a document into a file: Save, Save
// As, Save As Template, a copy, a range, the periodic safe copy, and the two
// window operations of the group. Every write goes through the saver, which
// fills a new file and renames it over the target only when complete: an
// existing target, and the previous safe copy, survive any failure.

namespace tavelmir {

class TDocument;
class TFileCommandShell;
class TLoadSaveUi;

// The options the commands read.
struct TFileCommandOptions {
  bool OfferDocProp = false;
  int32_t DefDocFmt = 0;
  bool GetFileNameFromDoc = true;
  bool UseDocFolder = true;
  std::string DocFolder;
  TBackupOptions Backup;
  // Where safe copies live ("~Tavel<n>.qad", mode 0600); ends with "/".
  std::string SafeCopyFolder;
};

// Results of the commands.
inline constexpr int32_t kCommandSaved = 0;
inline constexpr int32_t kCommandCancelled = 1;
inline constexpr int32_t kCommandFailed = 2;

class TFileCommands {
 public:
  TFileCommands(TFileCommandShell& shell, TFileCommandOptions& options, TLoadSaveUi& ui);

  bool ConfirmProperties(TDocument& document, bool force);
  int32_t Save(TDocument& document);
  int32_t SaveAs(TDocument& document, const std::string& fileName, bool showDialog, const std::string& folder);
  int32_t SaveAsTemplate(TDocument& document);
  // 0 or 2.
  int32_t SaveCopyAs(TDocument& document, const std::string& fileName, bool asWebPage);
  bool SaveRangeAs(TDocument& document, const TDocRange& range, const std::string& fileName, int32_t format);
  // SaveRangeAs that first asks the password of an encrypted target, used
  // for that file only (the document keeps its own). 0 saved, 1 cancelled, 2 failed.
  int32_t SaveRangeAsAsking(TDocument& document, const TDocRange& range, const std::string& fileName, int32_t format);
  // The warning about a name another open document has.
  void WarnOpenDocument(const std::string& fileName);
  void AutoSave(TDocument& document);
  // TDocument.MakeBackupCopy over the options' backup settings.
  bool MakeBackupCopy(TDocument& document, const std::string& documentName, const std::string& source);
  void Activate(TDocument& document);
  void BringWindowToFront(TDocument& document);

 private:
  // Saves into `target` (a new file or the document's own) in `format`; on
  // failure the document's file and name come back.
  int32_t SaveInto(TDocument& document, const std::string& target, int32_t format, uint8_t flags,
                   const TDocRange& range, const std::string& documentName);
  bool AskSavingPassword(std::string& enciphered);

  TFileCommandShell& shell_;
  TFileCommandOptions& options_;
  TLoadSaveUi& ui_;
};

}  // namespace tavelmir
