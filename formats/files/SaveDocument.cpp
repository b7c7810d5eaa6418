/*
 * Saves a document, or a range of it, to its file or to memory. SaveTo prepares the document, runs
 * the writer chosen by format and, after a successful file save that is no copy, marks the
 * document as saved. A file save writes a temporary file beside the target and renames it over the
 * target once complete, so a failure before the rename leaves the old file as it was. The rename
 * decides the outcome: before it, errors mean failure and the temporary file is removed; after it,
 * the save counts as done.
 */
#include "formats/files/SaveDocument.h"

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/FileLocks.h"
#include "formats/files/LoadSaveUi.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutines.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// The HTML flag wins over the format. Formats without a case of their own go to the text writer,
// and the result is null when the slot is empty.
TDocumentWriter ChooseWriter(const TDocSavingOptions& options) {
  const TDocumentWriters& writers = DocumentWriters();
  if (options.Flags & sfHtml) return writers.Html;
  switch (options.Format) {
    case dfRtf:
    case dfWrite:
    case dfEncrypted: return writers.Rtf;
    case dfWord6:
    case dfWord97: return writers.Word;
    default: return writers.Text;
  }
}

int32_t RunWriter(TSaveContext& context, const TDocSavingOptions& options) {
  const TDocumentWriter writer = ChooseWriter(options);
  if (!writer) return kSaveFailed;
  if (options.Format == dfEncrypted && !(options.Flags & sfHtml)) {
    // Never an encrypted document's text in clear, not even in memory.
    if (!context.ToFile()) return kSaveFailed;
    auto create = DocumentWriters().CreateEncipherer;
    if (!create) {
      context.Ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                              "This version of Tavelmir cannot write encrypted documents yet."});
      return kSaveFailed;
    }
    // The filter must be in place before the writer starts, because a full buffer is flushed while
    // the writer is still running.
    context.Filter = create(context);
  }
  try {
    return writer(context);
  } catch (const std::exception&) {
    // The exception ends here without a message; for a file save, SaveToFile then reports that the
    // document was not saved.
    return kSaveFailed;
  }
}

// Names the file the save was for; says it keeps its content only when it
// was there before and still is (not when its folder went meanwhile).
void ReportNotSaved(TLoadSaveUi& ui, const std::string& target, bool existedBefore) {
  std::string text = FormatMessageText("Document \"%s\" was not saved.", target);
  if (existedBefore && FileSystem().Stat(target)) text += "||The file keeps its previous content.";
  ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional, text});
}

// A file nobody may write is not replaced, though its folder would allow it.
bool IsReadOnlyFile(const std::optional<TFileInfo>& old, const std::string& target) {
  if (!old || !old->IsRegular) return false;
  // Mode 0444 has no write bit and is refused at once; 0644 has one, so the trial opening below
  // decides whether this user may write.
  if ((old->Mode & 0222) == 0) return true;
  try {
    FileSystem().OpenExisting(target, TFileAccess::ReadWrite, TFileShare::ShareNone).reset();
    return false;
  } catch (const EFileError& e) {
    // Other errors, such as a sharing violation, do not make the file read-only; the save goes on
    // and meets them itself if they matter.
    return e.Kind == TFileErrorKind::AccessDenied;
  }
}

// Writes into a new file and puts it in the place of the document's file.
int32_t SaveToFile(TDocument& document, const TDocSavingOptions& options, TLoadSaveUi& ui) {
  TLockedDocumentFile* held = DocumentFileOf(document);
  if (!held) {
    ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                    FormatMessageText("Document \"%s\" has no file to be saved into.", document.FileName)});
    return kSaveFailed;
  }
  TFileSystem& fs = FileSystem();
  // With links resolved, the rename replaces the file a link points to and not the link itself.
  const std::string target = fs.ResolveLinks(held->Path());
  const std::optional<TFileInfo> old = fs.Stat(target);
  if (IsReadOnlyFile(old, target)) {
    ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                    FormatMessageText("Error writing file \"%s\"", target) + "||The file is read-only."});
    ReportNotSaved(ui, held->Path(), true);
    return kSaveFailed;
  }
  std::string tempName;
  std::unique_ptr<TFile> temp;
  int32_t result = kSaveFailed;
  // `renamed` tells the code after the try block whether the new file is in place; `reported`
  // suppresses a second message when the filter has already explained the refusal.
  bool renamed = false;
  bool reported = false;
  try {
    // What a killed save of this file left behind goes first.
    RemoveStaleFilesBeside(target);
    temp = CreateFileBeside(target, tempName);
    TSaveContext context(options, document, temp.get(), ui);
    context.FilePath = tempName;
    context.TargetPath = target;
    context.StartSaveProgress();
    result = RunWriter(context, options);
    if (result == kSaveDone) {
      context.FlushWriteBuffer();
      // The Word writer builds its own file at FilePath, so Written() does not measure its size
      // and truncating to it would cut the document.
      if (options.Format != dfWord6 && options.Format != dfWord97) temp->Truncate(context.Written());
      // The new file takes over the old one's permissions, as the rename would otherwise change
      // them.
      temp->SetMode(old ? old->Mode : fs.DefaultFileMode());
      temp->Sync();
      // The contents are synced and the handle closed before the file is checked and renamed by
      // name.
      temp.reset();
      // An encrypted file is checked before it takes the old one's place.
      if (context.Filter && !context.Filter->VerifyWritten(tempName, ui)) {
        reported = true;
        throw EAbort();
      }
      // From here on the target holds the new document. The folder is synced afterwards so that
      // the rename itself reaches the disk.
      fs.Rename(tempName, target);
      renamed = true;
      fs.SyncFolder(FolderOfPath(target));
    }
    ui.EndProgress(result == kSaveDone);
  } catch (const EAbort&) {
    ui.EndProgress(false);
    result = kSaveFailed;
  } catch (const std::exception& e) {
    ui.EndProgress(false);
    // The message names the file being written, never its hidden temporary sibling.
    if (!renamed) {
      const auto* fileError = dynamic_cast<const EFileError*>(&e);
      // A missing file alone is not enough for this message: the folder must be gone too.
      const bool folderGone = fileError && fileError->Kind == TFileErrorKind::NotFound && !fs.Stat(FolderOfPath(target));
      const std::string why = folderGone ? "Its folder no longer exists."
                              : fileError ? FileErrorReason(*fileError, target, tempName)
                              : tempName.empty() ? std::string(e.what())
                                                 : ReplaceAll(e.what(), tempName, target);
      ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                      FormatMessageText("Error writing file \"%s\"", target) + "||" + why});
    }
    // An error after the rename, for instance from SyncFolder, does not undo the save, so it is
    // neither shown nor returned as a failure.
    result = renamed ? kSaveDone : kSaveFailed;
  }
  // After a failure the file may still be open; it is closed before being removed. After a success
  // this does nothing.
  temp.reset();
  if (!renamed) {
    try {
      // The name is still empty when the failure came before a temporary file was made. A failed
      // removal is ignored, as the save has failed already.
      if (!tempName.empty()) fs.Remove(tempName);
    } catch (const EFileError&) {
    }
    if (!reported) ReportNotSaved(ui, held->Path(), old.has_value());
    return kSaveFailed;
  }
  // Hold the new file as the old one was held.
  held->Reopen();
  return result;
}

}  // namespace

TDocRange WholeDocumentRange(const TDocument& document) {
  TDocRange range;
  const int32_t last = document.GetPartEnd(tpMain);
  range.End.Paragraph = last;
  // Without a last main paragraph the index is negative, and the offset stays 0 instead of looking
  // up a paragraph.
  range.End.Offset = last >= 0 ? document.Paragraph(last).TextLength() : 0;
  return range;
}

int32_t SaveTo(TDocument& document, const TDocSavingOptions& options) {
  TLoadSaveUi& ui = LoadSaveUi();
  TSwitchGuard busy(document, TDocSwitch::Busy, TSwitchGuard::TValue::On);
  const bool copy = (options.Flags & sfCopy) != 0;
  // Set before the writer runs, so that the name can go into the file being written.
  if ((options.Format == dfRtf || options.Format == dfEncrypted) && !document.Host().UserName().empty())
    document.Info.LastSavedBy = document.Host().UserName();

  int32_t result;
  // The flag is remembered so that restoring the view settings here and storing them again after
  // the save stay paired.
  const bool preview = document.PrintPreview;
  if (preview) document.RestoreViewSettings();
  if (options.Destination == TDocSavingOptions::ToFile) {
    // The time is stamped before writing and stays changed even if the save then fails. Autosaves
    // and copies leave it alone.
    if (!document.Switch(TDocSwitch::Autosaving) && !copy) document.Info.Modified = document.Host().Now();
    result = SaveToFile(document, options, ui);
  } else {
    try {
      // The constructor throws when options.Memory is null, so it stands inside the try block and
      // the caller gets kSaveFailed.
      TSaveContext context(options, document, nullptr, ui);
      result = RunWriter(context, options);
    } catch (const std::exception&) {
      result = kSaveFailed;
    }
  }
  if (preview) document.StoreViewSettings();

  // A failed save, a copy or a memory save must leave the document modified and its format
  // unchanged, so all three skip this block.
  if (options.Destination == TDocSavingOptions::ToFile && result == kSaveDone && !copy) {
    document.SetSwitch(TDocSwitch::Untitled, false);
    document.SetSwitch(TDocSwitch::RestoredMark, false);
    document.Format = options.Format;
    document.SetModified(false);
    document.AfterChange().MarkSaved();
    // Saving ends the undo history unless the options keep it; the file
    // commands add the name to the recent documents.
    if (const TOptions* program = ProgramOptions(); program && !program->Edit.UndoAfterSave) {
      document.AfterChange().ClearUndoHistory();
      // The saved point is marked again because the history was cleared after the first mark.
      // Without program options the history is kept.
      document.AfterChange().MarkSaved();
    }
    document.SetSwitch(TDocSwitch::PagesChanged, true);
    document.Host().RequestInterfaceUpdate();
  }
  return result;
}

// The copy flag keeps the document's saved state untouched. Output is appended to `memory`, and
// dfEncrypted gives false because RunWriter refuses it for memory.
bool SaveRangeToMemory(TDocument& document, const TDocRange& range, int32_t format, TMemory& memory) {
  TDocSavingOptions options;
  options.Destination = TDocSavingOptions::ToMemory;
  options.Memory = &memory;
  options.Format = format;
  options.Flags = sfCopy;
  options.Range = range;
  return SaveTo(document, options) == kSaveDone;
}

}  // namespace tavelmir
