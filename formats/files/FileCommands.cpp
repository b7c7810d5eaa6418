/*
 * Carries out the save commands: Save, Save As, templates, copies, ranges and the autosave with
 * its safe copy. Save settles the document's marks and format first and then either writes in
 * place or hands over to SaveAs. The writing itself goes through SaveInto, which points the
 * document at the target for one save and puts its own file and name back unless a save that is no
 * copy succeeded. Backups are made before an existing file is overwritten, where a refusal still
 * stops the save, and again afterwards.
 */
#include "formats/files/FileCommands.h"

#include <memory>

#include "document/model/Document.h"
#include "formats/files/DocPreviewer.h"
#include "formats/encryption/EncryptionManager.h"
#include "formats/files/FileCommandShell.h"
#include "formats/files/FileLocks.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveContext.h"
#include "formats/files/SaveDocument.h"
#include "formats/files/SaveFormatCheck.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/TempFiles.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

std::string BareName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FileIsThere(const std::string& path) { return FileSystem().Stat(path).has_value(); }

// For clean-up only: a file that cannot be removed must not turn a finished or failed save into
// another error.
void RemoveQuietly(const std::string& path) {
  try {
    FileSystem().Remove(path);
  } catch (const EFileError&) {
  }
}

// A new safe-copy name in the data folder: "~Tavel<n>.qad", created empty
// and private. Raises EError when none can be made.
std::string MakeSafeCopyName(const std::string& folder) {
  // Creating the file exclusively is what claims the name. With ~Tavel1.qad and ~Tavel2.qad
  // present, the third try makes ~Tavel3.qad. Only a name already taken leads to the next number;
  // other file errors go to the caller at once, since another number would not help.
  CreatePrivateFolders(folder);
  for (int n = 1; n < 100000; ++n) {
    const std::string name = folder + "~Tavel" + std::to_string(n) + ".qad";
    try {
      FileSystem().CreateExclusive(name, 0600);
      return name;
    } catch (const EFileError& e) {
      if (e.Kind != TFileErrorKind::Exists) throw;
    }
  }
  throw EError("No safe-copy name is free in " + folder);
}

// Makes a vanished safe copy again under its name, empty and private.
void RecreateSafeCopy(const std::string& name) {
  CreatePrivateFolders(FolderOfPath(name));
  try {
    FileSystem().CreateExclusive(name, 0600);
  } catch (const EFileError& e) {
    // A file that has appeared under the name in the meantime serves as well, so only other errors
    // are passed on.
    if (e.Kind != TFileErrorKind::Exists) throw;
  }
}

// The safe copy stays open (read and write, others may read) between
// autosaves, as the document's own file does.
void HoldSafeCopy(TDocument& document, const std::string& name) {
  // The old hold is dropped before the file is opened again, so the two never overlap. When Reopen
  // fails, the document is left holding no safe copy.
  auto held = std::make_unique<TLockedDocumentFile>(name, nullptr);
  document.SafeCopyFile.reset();
  if (held->Reopen()) document.SafeCopyFile = std::move(held);
}

// Swaps the document's file and name for a target during one save.
class TTargetSwap {
 public:
  // The document's own file is moved out in the initialiser list, before AssignSaveTarget gives
  // the document a new one; the body must not run first, or the own file could not be put back.
  TTargetSwap(TDocument& document, const std::string& target)
      : document_(document), savedFile_(std::move(document.File)), savedName_(document.FileName) {
    AssignSaveTarget(document, target);
    document.FileName = target;
  }
  // Keeps the target (after a successful save).
  void Commit() { committed_ = true; }
  // Also runs when an exception leaves the save, so a failed write never leaves the document under
  // the target's name. After Commit the old file object is simply destroyed with this guard.
  ~TTargetSwap() {
    if (committed_) return;
    document_.File = std::move(savedFile_);
    document_.FileName = savedName_;
  }
  TTargetSwap(const TTargetSwap&) = delete;
  TTargetSwap& operator=(const TTargetSwap&) = delete;

 private:
  TDocument& document_;
  std::unique_ptr<TDocumentFile> savedFile_;
  std::string savedName_;
  bool committed_ = false;
};

// Turns a document switch on for a scope and then puts back its former value instead of turning it
// off, so a switch that was already on stays on.
class TScopedSwitch {
 public:
  TScopedSwitch(TDocument& document, TDocSwitch s) : document_(document), s_(s), old_(document.Switch(s)) {
    document.SetSwitch(s, true);
  }
  ~TScopedSwitch() { document_.SetSwitch(s_, old_); }
  TScopedSwitch(const TScopedSwitch&) = delete;
  TScopedSwitch& operator=(const TScopedSwitch&) = delete;

 private:
  TDocument& document_;
  TDocSwitch s_;
  bool old_;
};

}  // namespace

// Shell, options and ui are kept as references and must outlive this object.
TFileCommands::TFileCommands(TFileCommandShell& shell, TFileCommandOptions& options, TLoadSaveUi& ui)
    : shell_(shell), options_(options), ui_(ui) {}

// True means the save may go on, also when nothing was asked: the option is off, the document is
// neither new nor forced, or its format is dfAnsiText or above. NewDocument is cleared even on
// Cancel, so a later unforced call does not ask again.
bool TFileCommands::ConfirmProperties(TDocument& document, bool force) {
  if (!options_.OfferDocProp || !(force || document.Switch(TDocSwitch::NewDocument)) || document.Format >= dfAnsiText)
    return true;
  if (document.Info.Properties.Title.empty()) document.SuggestName("", true, document.Info.Properties.Title);
  const bool ok = shell_.ShowDocumentPropertiesDialog(document.Info.Properties);
  document.SetSwitch(TDocSwitch::NewDocument, false);
  return ok;
}

bool TFileCommands::MakeBackupCopy(TDocument& document, const std::string& documentName, const std::string& source) {
  // The member hides the free function of the same name, hence the qualified call. The backup
  // options go in by reference, so a folder size the user raises during the question stays raised
  // in options_.
  return tavelmir::MakeBackupCopy(documentName, source, options_.Backup, document.Switch(TDocSwitch::ForcedBackup), ui_,
                                  [this](int32_t command) { shell_.ExecuteCommand(command); });
}

void TFileCommands::WarnOpenDocument(const std::string& fileName) {
  ui_.ShowMessage({TMessageKind::Warning, TMessageButtons::Ok, kNotOptional,
                   FormatMessageText("You cannot overwrite open documents. A document with same name (\"%s\") is "
                                     "already open from the same folder. You can either save the present document to "
                                     "a different name, or retain the same name for this second document by saving it "
                                     "to a different folder.",
                                     BareName(fileName))});
}

// On Cancel `enciphered` keeps its value. Text of up to 512 characters fits the reserved buffer;
// growing beyond it would leave a copy in released memory that WipeString does not reach.
bool TFileCommands::AskSavingPassword(std::string& enciphered) {
  std::string typed;
  typed.reserve(512);
  const bool given = ui_.AskPassword(TPasswordQuestion::Saving, typed);
  if (given) enciphered = GetEncryptionManager().EncryptString(typed);
  WipeString(typed);
  return given;
}

// The document carries the target's name while SaveTo runs. Only a finished save without sfCopy
// keeps that target and is reported as DocumentSaved; a copy or a failure returns the document to
// its own file and name.
int32_t TFileCommands::SaveInto(TDocument& document, const std::string& target, int32_t format, uint8_t flags,
                                const TDocRange& range, const std::string& documentName) {
  TTargetSwap swap(document, target);
  TDocSavingOptions options;
  options.Format = format;
  options.Range = range;
  options.Flags = flags;
  options.DocumentName = documentName;
  const int32_t result = SaveTo(document, options);
  if (result == kSaveDone && !(flags & sfCopy)) {
    swap.Commit();
    shell_.DocumentSaved(document);
  }
  return result == kSaveDone ? kCommandSaved : kCommandFailed;
}

int32_t TFileCommands::Save(TDocument& document) {
  // An untitled document is not asked here, because it ends in SaveAs with the dialog, which asks
  // for the properties itself.
  if (!document.Switch(TDocSwitch::Untitled) && !ConfirmProperties(document, false)) return kCommandCancelled;
  const std::string name = document.FileName;
  if (document.Switch(TDocSwitch::CopyMark)) {
    try {
      // Opened only to see whether it can be read; the result is dropped. On failure the user is
      // sent to the dialog for another name.
      FileSystem().OpenExisting(name, TFileAccess::Read, TFileShare::ShareRead);
    } catch (const EFileError& e) {
      ui_.ShowMessage({TMessageKind::Warning, TMessageButtons::Ok, kNotOptional,
                       FormatMessageText(e.Kind == TFileErrorKind::SharingViolation
                                             ? "File \"%s\" is used by another program."
                                             : "Cannot open file \"%s\"",
                                         name)});
      return SaveAs(document, name, true, "");
    }
    switch (ui_.ShowMessage({TMessageKind::Confirmation, TMessageButtons::YesNoCancel, kOptionalMessageEditedElsewhere,
                             FormatMessageText("Document \"%s\" has been edited by another application. Saving will "
                                               "discard all changes made to that document by the other application. "
                                               "Save document?",
                                               name)})) {
      // Yes skips the dialog, because the dialog's loop refuses the document's own name as long as
      // CopyMark is set.
      case TMessageAnswer::Yes: return SaveAs(document, name, false, "");
      case TMessageAnswer::No: return SaveAs(document, name, true, "");
      default: return kCommandCancelled;
    }
  }
  if (document.Switch(TDocSwitch::ReadOnlyMark)) {
    ui_.ShowMessage({TMessageKind::Information, TMessageButtons::Ok, kNotOptional,
                     FormatMessageText("Document \"%s\" was opened as read-only.", name)});
    return SaveAs(document, name, true, "");
  }
  if (document.Switch(TDocSwitch::Untitled) || document.Switch(TDocSwitch::RestoredMark) ||
      document.Switch(TDocSwitch::CollectorDocument)) {
    const int32_t result = SaveAs(document, name, true, "");
    if (result == kCommandCancelled) ClearFormatLossWarning(document);
    return result;
  }
  // When the check objects to the present format, the dialog opens with the default format's
  // extension: with "rtf" as that extension, notes.txt is offered as notes.rtf.
  if (CheckSaveFormat(document, nullptr, document.Format)) {
    const std::string renamed = RemoveFileExt(name) + "." + document.Host().DefaultExtension(options_.DefDocFmt);
    const int32_t result = SaveAs(document, renamed, true, "");
    if (result == kCommandCancelled) ClearFormatLossWarning(document);
    return result;
  }
  if (DocumentFileOf(document) && FileIsThere(name)) {
    // This backup takes the file as it was before the save, and a false answer stops here with
    // nothing written. The one after the save takes the new contents; its answer is ignored
    // because the document is already saved.
    if (!MakeBackupCopy(document, name, name)) return kCommandCancelled;
    const int32_t result = SaveInto(document, name, document.Format, 0, WholeDocumentRange(document), name);
    if (result == kCommandSaved) {
      document.Info.FileSize = GetFileSizeByName(name);
      MakeBackupCopy(document, name, name);
    }
    return result;
  }
  // Reached when the document holds no file or its file has vanished: it is written again under
  // the same name without a dialog.
  return SaveAs(document, name, false, "");
}

// With the dialog, `fileName` is only a proposal; without it, it is the target and the checks
// inside the dialog loop are skipped. The document's password, marks and file details are settled
// only once the write has succeeded; before that, whatever was changed is put back.
int32_t TFileCommands::SaveAs(TDocument& document, const std::string& fileName, bool showDialog,
                              const std::string& folder) {
  std::string target = fileName;
  int32_t format = document.Format;
  if (showDialog) {
    if (!ConfirmProperties(document, true)) return kCommandCancelled;
    TFileCommandShell::TSaveDialog dialog;
    dialog.Title = "Save Document As";
    // A document read from a format that cannot be written is offered in the default format.
    dialog.FilterIndex = TCodingManager::FormatToSaveFilterIndex(IsFormatWritable(format) ? format : options_.DefDocFmt);
    // No name given: the document's own, so the proposal keeps its folder and extension.
    std::string name = fileName.empty() ? document.FileName : fileName;
    // The collector keeps its own file: its text goes to a new document name.
    if (document.Switch(TDocSwitch::CollectorDocument)) document.MakeNewDocumentName(name);
    if (document.Switch(TDocSwitch::Untitled) && options_.GetFileNameFromDoc) {
      std::string suggested;
      document.SuggestName(BareName(name), false, suggested);
      if (!suggested.empty()) name = FolderOfPath(name) + suggested;
    }
    if (FileExtensionOf(name).empty()) name += ".";
    // A folder passed in wins over the DocFolder option: /home/x/a.rtf with the folder /tmp is
    // offered as /tmp/a.rtf. A restored document is not moved to DocFolder and keeps the folder of
    // its name.
    if (!folder.empty())
      name = IncludeTrailingSeparator(folder) + BareName(name);
    else if (options_.UseDocFolder && !options_.DocFolder.empty() && !document.Switch(TDocSwitch::RestoredMark))
      name = IncludeTrailingSeparator(options_.DocFolder) + BareName(name);
    dialog.FileName = name;
    // The dialog's preview of the document's own file needs no password question.
    const TSavingDocumentKey previewKey(document.FileName, document.EncipheredPassword);
    // The same dialog record is used each time round, so after a refusal the user finds the name
    // and filter just chosen.
    for (;;) {
      if (!shell_.ShowSaveAsDialog(dialog)) {
        shell_.UpdateDocumentCaptions();
        return kCommandCancelled;
      }
      // The extension is completed before any comparison, so the checks below see the name that
      // will be written.
      target = TCodingManager::CompleteFileExtension(dialog.FileName, dialog.FilterIndex);
      format = TCodingManager::SaveFilterIndexToFormat(dialog.FilterIndex);
      const bool own = target == document.FileName;
      if (!own && shell_.IsOtherDocumentOpen(target, document)) {
        WarnOpenDocument(target);
        continue;
      }
      // Choosing the own name would overwrite a file that this document does not own while
      // CopyMark is set; the read-only mark below is treated alike.
      if (own && document.Switch(TDocSwitch::CopyMark)) {
        ui_.ShowMessage({TMessageKind::Warning, TMessageButtons::Ok, kNotOptional,
                         FormatMessageText("File \"%s\" is used by another program.", target)});
        continue;
      }
      if (own && document.Switch(TDocSwitch::ReadOnlyMark)) {
        ui_.ShowMessage({TMessageKind::Information, TMessageButtons::Ok, kNotOptional,
                         FormatMessageText("Document \"%s\" was opened as read-only.", target)});
        continue;
      }
      break;
    }
    if (CheckSaveFormat(document, nullptr, format)) {
      const std::string renamed = RemoveFileExt(target) + "." + document.Host().DefaultExtension(options_.DefDocFmt);
      // The dialog starts again with the new extension, and nothing has been written yet.
      return SaveAs(document, renamed, true, "");
    }
  }
  if (!IsFormatWritable(format)) format = options_.DefDocFmt;
  if (FileIsThere(target) && !MakeBackupCopy(document, target, target)) return kCommandCancelled;
  // The password is asked before anything is written; Cancel changes nothing.
  std::string password = document.EncipheredPassword;
  // Choosing the encrypted format in the dialog asks for a password even when the document has
  // one. The exception is an untitled document already in that format with a password, which keeps
  // it.
  if (format == dfEncrypted && showDialog &&
      !(document.Switch(TDocSwitch::Untitled) && document.Format == dfEncrypted && !password.empty())) {
    if (!AskSavingPassword(password)) return kCommandCancelled;
  }
  // Covers the save without a dialog: a password the document has is used silently, and only a
  // missing one is asked for.
  if (format == dfEncrypted && password.empty() && !AskSavingPassword(password)) return kCommandCancelled;
  const std::string oldPassword = document.EncipheredPassword;
  // SaveInto takes no password of its own, so the document must hold the new one before the write;
  // the old one comes back if the write fails.
  document.EncipheredPassword = password;
  const bool collector = document.Switch(TDocSwitch::CollectorDocument);
  const std::string oldName = document.FileName;
  const int32_t oldFormat = document.Format;
  // The collector is written as a copy, so it keeps its own file and name.
  const int32_t result = SaveInto(document, target, format, collector ? sfCopy : 0, WholeDocumentRange(document), target);
  if (result != kCommandSaved) {
    document.EncipheredPassword = oldPassword;
    shell_.RequestClipLibraryRefresh();
    shell_.RequestInterfaceUpdate();
    return result;
  }
  // Dropped only after success: a document now saved in another format has no more use for the
  // password.
  if (format != dfEncrypted) document.EncipheredPassword.clear();
  // The document now stands for the file just written, so the marks that barred its former file no
  // longer apply, and the next Save can write in place.
  document.SetSwitch(TDocSwitch::CopyMark, false);
  document.SetSwitch(TDocSwitch::ReadOnlyMark, false);
  document.Info.FileSize = GetFileSizeByName(target);
  document.Info.Created = document.Info.Modified = document.Host().Now();
  MakeBackupCopy(document, target, target);
  if (collector) document.FileName = oldName;
  // Word 6/95 lays text out differently: the whole document is laid out again.
  if ((oldFormat == dfWord6) != (document.Format == dfWord6)) shell_.ReformatAll(document);
  shell_.DocumentRenamed(document);
  shell_.UpdateDocumentCaptions();
  shell_.RequestClipLibraryRefresh();
  shell_.RequestInterfaceUpdate();
  return kCommandSaved;
}

// Repeats the dialog until the target lies below the templates folder and belongs to no other open
// document. The template is written as a copy, so the document keeps its own name, unless the
// chosen name is already its own.
int32_t TFileCommands::SaveAsTemplate(TDocument& document) {
  if (!shell_.EnterTemplatesFolder()) {
    ui_.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                     FormatMessageText("Cannot create folder \"%s\"", shell_.TemplatesFolder())});
    return kCommandFailed;
  }
  const std::string templates = shell_.TemplatesFolder();
  TFileCommandShell::TSaveDialog dialog;
  dialog.Title = "Save Document As Template...";
  std::string name = BareName(document.FileName);
  if (document.Switch(TDocSwitch::CollectorDocument)) document.MakeNewDocumentName(name);
  dialog.FileName = RemoveFileExt(BareName(name)) + "." + document.Host().DefaultExtension(options_.DefDocFmt);
  dialog.FilterIndex = TCodingManager::FormatToSaveFilterIndex(options_.DefDocFmt);
  dialog.InitialFolder = templates;
  for (;;) {
    if (!shell_.ShowSaveAsDialog(dialog)) return kCommandCancelled;
    std::string target = TCodingManager::CompleteFileExtension(dialog.FileName, dialog.FilterIndex);
    // A name typed without a folder goes straight into the templates folder: letter.rtf becomes
    // the folder's path followed by letter.rtf.
    if (target.find('/') == std::string::npos) target = templates + target;
    // A plain prefix test. It relies on the folder ending with "/", without which a neighbour such
    // as Templates2 would pass for Templates.
    if (target.compare(0, templates.size(), templates) != 0) {
      ui_.ShowMessage({TMessageKind::Information, TMessageButtons::Ok, kNotOptional,
                       FormatMessageText("Document templates should be saved to this folder (or any of its "
                                         "subfolder):\r\r\"%s\"",
                                         templates)});
      continue;
    }
    // The open-document test below leaves out the document itself, so its own name is caught here
    // and saved the ordinary way.
    if (target == document.FileName) return Save(document);
    if (shell_.IsOtherDocumentOpen(target, document)) {
      WarnOpenDocument(target);
      continue;
    }
    const int32_t format = TCodingManager::SaveFilterIndexToFormat(dialog.FilterIndex);
    return SaveRangeAsAsking(document, WholeDocumentRange(document), target, format);
  }
}

int32_t TFileCommands::SaveRangeAsAsking(TDocument& document, const TDocRange& range, const std::string& fileName,
                                         int32_t format) {
  std::string password;
  if (format == dfEncrypted && !AskSavingPassword(password)) return kCommandCancelled;
  // The password serves this file only.
  const std::string ownPassword = document.EncipheredPassword;
  // SaveInto reads the password from the document, so it is lent to the document for this one save
  // and the own password is put back whether or not the save succeeded.
  if (format == dfEncrypted) document.EncipheredPassword = password;
  const bool saved = SaveRangeAs(document, range, fileName, format);
  document.EncipheredPassword = ownPassword;
  WipeString(password);
  return saved ? kCommandSaved : kCommandFailed;
}

int32_t TFileCommands::SaveCopyAs(TDocument& document, const std::string& fileName, bool asWebPage) {
  // Taken as a copy because SaveInto receives the name by reference and changes FileName before it
  // reads it; a reference to FileName would then give the target.
  const std::string ownName = document.FileName;
  return SaveInto(document, fileName, asWebPage ? dfAnsiText : document.Format,
                  static_cast<uint8_t>(asWebPage ? sfCopy | sfHtml : sfCopy), WholeDocumentRange(document), ownName);
}

// SavingRange is on only during the write. The range goes out as a copy, so the document's file
// and name stay as they were.
bool TFileCommands::SaveRangeAs(TDocument& document, const TDocRange& range, const std::string& fileName,
                                int32_t format) {
  TScopedSwitch saving(document, TDocSwitch::SavingRange);
  const std::string ownName = document.FileName;
  return SaveInto(document, fileName, format, sfCopy, range, ownName) == kCommandSaved;
}

// Does nothing while the document is busy or unchanged since its last safe copy. An unmodified
// document is still written when a safe copy exists, since that copy would otherwise keep an older
// state than the document.
void TFileCommands::AutoSave(TDocument& document) {
  if (document.Switch(TDocSwitch::Busy) || !document.Switch(TDocSwitch::ChangedSinceSafeCopy) ||
      (!document.IsModified() && !document.Switch(TDocSwitch::SafeCopyExists)))
    return;
  // Stays on until the method returns, by whatever way, so an autosave started meanwhile, for
  // instance while the message below is up, ends at the first test.
  TScopedSwitch busy(document, TDocSwitch::Busy);
  const bool encrypted = document.Format == dfEncrypted && !document.EncipheredPassword.empty();
  // An encrypted document without its password gets no safe copy: never one in clear.
  if (document.Format == dfEncrypted && !encrypted) return;
  std::string safeCopy = document.SafeCopyPath();
  const bool fresh = safeCopy.empty();
  const std::string folder = IncludeTrailingSeparator(options_.SafeCopyFolder);
  for (;;) {
    try {
      if (fresh)
        safeCopy = MakeSafeCopyName(folder);
      else if (!FileIsThere(safeCopy))
        // Gone since the last autosave: made again, private, so that the
        // new copy renamed over it keeps mode 0600.
        RecreateSafeCopy(safeCopy);
      break;
    } catch (const EError&) {
      // Any answer but Retry gives up for now. ChangedSinceSafeCopy is still on, so the next
      // autosave tries again.
      if (ui_.ShowMessage({TMessageKind::Error, TMessageButtons::RetryCancel, kNotOptional,
                           FormatMessageText("Cannot create file \"%s\"", fresh ? folder + "~Tavel.qad" : safeCopy)}) !=
          TMessageAnswer::Retry)
        return;
    }
  }
  // The safe copy does not follow the document's own format: it is RTF unless the document is
  // encrypted.
  const int32_t format = encrypted ? dfEncrypted : dfRtf;
  int32_t result;
  {
    // The inner block ends Autosaving right after the write, so the backups further down are made
    // with the switch back at its former value.
    TScopedSwitch autosaving(document, TDocSwitch::Autosaving);
    result = SaveInto(document, safeCopy, format, sfCopy, WholeDocumentRange(document), document.FileName);
  }
  if (result != kCommandSaved) {
    // A first safe copy leaves nothing behind; a later one keeps the previous copy.
    if (fresh) RemoveQuietly(safeCopy);
    else HoldSafeCopy(document, safeCopy);
    shell_.RequestInterfaceUpdate();
    return;
  }
  document.NoteSafeCopyWritten(safeCopy, encrypted);
  // Cleared only here, after a successful write; a failed one returns above with the switch on and
  // is repeated at the next autosave.
  document.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, false);
  shell_.MarkAutoSaved(document);
  shell_.BroadcastEvent(ProgramEvent::AutoSave);
  // Must follow the broadcast, since it protects the sound of the event just announced.
  shell_.ProtectCurrentSound();
  // The new copy replaced the old file: hold the new one.
  HoldSafeCopy(document, safeCopy);
  // A reference, not a copy: during SaveCopyAs below it reads as the temporary file's name, and it
  // is the document's own again once that call returns.
  const std::string& name = document.FileName;
  // This backs up the user's file as it stands on disk. Untitled, copy-marked and read-only
  // documents are left out, and so is a file that no longer exists.
  if (!document.Switch(TDocSwitch::Untitled) && !document.Switch(TDocSwitch::CopyMark) &&
      !document.Switch(TDocSwitch::ReadOnlyMark) && FileIsThere(name))
    MakeBackupCopy(document, name, name);
  shell_.RequestInterfaceUpdate();
  // The state just saved goes to the backups too, through a private copy.
  if (!options_.Backup.CreateBackup) return;
  std::string temp;
  try {
    // Without a temporary file only this extra backup is lost; the safe copy is already in place,
    // so the method ends without a message.
    temp = MakeTempFileNameOfKind(TTempFiles::KindTmp);
  } catch (const EError&) {
    return;
  }
  if (SaveCopyAs(document, temp, false) == kCommandSaved) {
    // The backup is named after the document and not after the temporary file it is copied from.
    // For a dfWrite document the extension changes, so letter.wri is backed up as letter.rtf.
    const std::string backupName = document.Format == dfWrite ? RemoveFileExt(name) + ".rtf" : name;
    MakeBackupCopy(document, backupName, temp);
  }
  // Runs after a failed copy too, so the temporary file does not stay behind in either case.
  RemoveQuietly(temp);
}

void TFileCommands::Activate(TDocument& document) {
  shell_.RestoreIfMinimised(document);
  BringWindowToFront(document);
}

// The active document is compared before RaiseWindow, which may change it; afterwards the event
// would be missed. A document that is already active is raised without the ActivateDoc event.
void TFileCommands::BringWindowToFront(TDocument& document) {
  if (shell_.ActiveDocument() != &document) shell_.BroadcastEvent(ProgramEvent::ActivateDoc);
  shell_.FlagDocumentChange();
  // When the child windows are maximised, this one is maximised before it is raised, so it comes
  // up in the same state as the others.
  if (shell_.ChildWindowsMaximised()) shell_.MaximiseWindow(document);
  shell_.RaiseWindow(document);
}

}  // namespace tavelmir
