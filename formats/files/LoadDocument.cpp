/*
 * Loads a document by putting its source, a file or a memory block, behind one bounded read
 * interface and handing that to the reader of the settled format. Each LoadFrom call builds one
 * TLoadRun, whose members carry the opened file, the reader context and an acquired template from
 * step to step. The file path opens, probes the first bytes, settles the format, prepares
 * deciphering and applies a default template; the memory path takes the format as given. Both then
 * meet in RunReader and Finish. The order matters: document_.Format must be set before the
 * template and reader steps, which choose by it.
 */
#include "formats/files/LoadDocument.h"

#include <algorithm>
#include <ctime>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "formats/files/DocumentFormats.h"
#include "formats/files/FileLocks.h"
#include "formats/files/LoadFinish.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/WorkingCopies.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/DateTime.h"
#include "foundation/FileKinds.h"
#include "foundation/settings/Options.h"

namespace tavelmir {

namespace {

// The statics are built on the first call, so code that runs during static initialization of
// another unit can use the slot too. `none` comes first because the slot keeps its address and
// must not outlive it.
TServiceSlot<TDefaultTemplates>& TemplatesSlot() {
  static TNullDefaultTemplates none;
  static TServiceSlot<TDefaultTemplates> slot("format-templates", &none);
  return slot;
}
// Evaluated for its side effect: it creates the slot at program start instead of at the first
// load. The comma expression then yields true.
[[maybe_unused]] const bool registered = (TemplatesSlot(), true);

// Borrows the file, so reads belong before FinishFile, which gives the file away or closes it. The
// size is taken once here; bytes appended later are not seen.
class TFileLoadSource : public TLoadSource {
 public:
  explicit TFileLoadSource(TFile& file) : file_(file), size_(file.Size()) {}
  int64_t Size() const override { return size_; }
  int32_t ReadAt(int64_t offset, void* dest, int32_t count) override {
    // Reads are cut at the end of the source: with size 100, offset 90 and count 32 give 10 bytes,
    // and offset 100 gives 0. The minimum is taken in 64 bits and never exceeds count, so the cast
    // back loses nothing.
    if (offset < 0 || count <= 0 || offset >= size_) return 0;
    return file_.ReadAt(offset, dest, static_cast<int32_t>(std::min<int64_t>(count, size_ - offset)));
  }
  bool IsFile() const override { return true; }

 private:
  TFile& file_;
  int64_t size_;
};

class TMemoryLoadSource : public TLoadSource {
 public:
  // A null block or a negative size counts as empty, so ReadAt returns before it touches data_.
  // The bytes are not copied; the caller's block must stay alive for the whole load.
  TMemoryLoadSource(const uint8_t* data, int32_t size) : data_(data), size_(data ? std::max(size, 0) : 0) {}
  int64_t Size() const override { return size_; }
  int32_t ReadAt(int64_t offset, void* dest, int32_t count) override {
    if (offset < 0 || count <= 0 || offset >= size_) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, size_ - offset));
    std::copy_n(data_ + offset, n, static_cast<uint8_t*>(dest));
    return n;
  }
  bool IsFile() const override { return false; }

 private:
  const uint8_t* data_;
  int32_t size_;
};

TMessageAnswer Ask(TLoadSaveUi& ui, TMessageKind kind, TMessageButtons buttons, const std::string& text,
                   int32_t optional = kNotOptional) {
  return ui.ShowMessage({kind, buttons, optional, text});
}

// The file opened for the load, with how it was opened.
struct TOpenedFile {
  std::unique_ptr<TFile> File;
  std::string OpenedName;
  std::string WorkingCopy;
};

// OpenDocumentFile: false when the user gave up.
bool OpenDocumentFile(TDocument& document, const std::string& fileName, const TLoadSettings& settings,
                      TLoadSaveUi& ui, TOpenedFile& opened) {
  TFileSystem& fs = FileSystem();
  for (;;) {
    try {
      opened.File = fs.OpenExisting(fileName, TFileAccess::ReadWrite, TFileShare::ShareRead);
      // Read-write access is tried even for a read-only load, so a file held by another program
      // still shows up as a sharing violation. The first handle is released before the second
      // open, so that the two do not meet under the share rules.
      if (settings.OpenReadOnly) {
        opened.File.reset();
        opened.File = fs.OpenExisting(fileName, TFileAccess::Read, TFileShare::ShareRead);
        document.SetSwitch(TDocSwitch::ReadOnlyMark, true);
      }
      opened.OpenedName = fileName;
      return true;
    } catch (const EFileError& e) {
      if (e.Kind == TFileErrorKind::SharingViolation) {
        // The question is skipped for a document marked quiet and for an inserted file; both go
        // straight to the copy. Otherwise any answer but Yes ends the load.
        if (!document.Switch(TDocSwitch::QuietWorkingCopy) && !settings.InsertingFile &&
            Ask(ui, TMessageKind::Confirmation, TMessageButtons::YesCancel,
                FormatMessageText("File \"%s\" is used by another program. Make a copy?", fileName),
                kOptionalMessageFileInUse) != TMessageAnswer::Yes)
          return false;
        // Retry repeats just the copying; the user is not asked again whether to make a copy.
        for (;;) {
          try {
            opened.WorkingCopy = MakeWorkingCopy(fileName);
            break;
          } catch (const EError&) {
            if (Ask(ui, TMessageKind::Error, TMessageButtons::RetryCancel,
                    FormatMessageText("Error making a copy of file \"%s\".", fileName)) != TMessageAnswer::Retry)
              return false;
          }
        }
        // Thrown from inside a handler, this error leaves the outer loop as well, so no Retry is
        // offered and LoadFrom reports it. Clearing the name keeps the destructor from deleting
        // the copy a second time.
        try {
          opened.File = fs.OpenExisting(opened.WorkingCopy, TFileAccess::ReadWrite, TFileShare::ShareRead);
        } catch (const EFileError&) {
          DeleteWorkingCopy(opened.WorkingCopy);
          opened.WorkingCopy.clear();
          throw;
        }
        opened.OpenedName = opened.WorkingCopy;
        document.SetSwitch(TDocSwitch::CopyMark, true);
        return true;
      }
      if (e.Kind == TFileErrorKind::AccessDenied) {
        // A second try with read access only. If that fails too, control falls through to the
        // message below, which gives the reason of the first failure.
        try {
          opened.File = fs.OpenExisting(fileName, TFileAccess::Read, TFileShare::ShareRead);
          document.SetSwitch(TDocSwitch::ReadOnlyMark, true);
          opened.OpenedName = fileName;
          return true;
        } catch (const EFileError&) {
        }
      }
      const std::string text = FormatMessageText("Cannot open file \"%s\"", fileName) + "||" + FileErrorReason(e, fileName);
      if (Ask(ui, TMessageKind::Error, TMessageButtons::RetryCancel, text) != TMessageAnswer::Retry) return false;
    }
  }
}

class TLoadRun {
 public:
  TLoadRun(TDocument& document, TDocOpeningOptions& options, const TLoadSettings& settings)
      : document_(document), options_(options), settings_(settings), ui_(LoadSaveUi()) {}

  // Runs on every way out, including exceptions. Only a template acquired by this run is released;
  // one from the settings stays with the caller.
  ~TLoadRun() {
    if (acquiredTemplate_) DefaultTemplates().Release(acquiredTemplate_);
    // The working copy never outlives the load.
    if (!opened_.WorkingCopy.empty()) DeleteWorkingCopy(opened_.WorkingCopy);
  }

  bool Run() {
    if (options_.Source == TDocOpeningOptions::FromMemory) return RunFromMemory();
    return RunFromFile();
  }

 private:
  // Fills the file name into the text's "%s". The result is false in every case, so callers can
  // refuse and return in one statement.
  bool Refuse(const std::string& text) {
    Ask(ui_, TMessageKind::Error, TMessageButtons::Ok, FormatMessageText(text, options_.FileName));
    return false;
  }

  // The context refers to the source, which is a local of the calling method, so all reading has
  // to happen within that call.
  void MakeContext(TLoadSource& source) {
    context_ = std::make_unique<TLoadContext>(options_, document_, source, ui_);
    context_->Settings = settings_;
    context_->Template = settings_.Template;
  }

  bool RunFromMemory() {
    TMemoryLoadSource source(options_.Data, options_.DataSize);
    MakeContext(source);
    context_->AttachMemory(options_.Data, options_.DataSize);
    document_.Format = options_.Format;
    if (!RunReader()) return false;
    Finish();
    return true;
  }

  bool RunFromFile() {
    if (!OpenDocumentFile(document_, options_.FileName, settings_, ui_, opened_)) return false;
    TFileLoadSource source(*opened_.File);
    MakeContext(source);
    context_->OpenedName = opened_.OpenedName;
    context_->WorkingCopyName = opened_.WorkingCopy;
    context_->DeleteWorkingCopy = !opened_.WorkingCopy.empty();

    ui_.StartProgress(source.Size(), FormatMessageText("Loading document \"%s\" ...",
                                                       ui_.ShortenPathForDisplay(options_.FileName, 350)));
    // Fail and Finish check this flag, so a memory load, which starts no progress bar, ends none.
    progressStarted_ = true;
    try {
      // The format tests need the file's own bytes, so this fill is marked as a probe. For
      // unencrypted files the reader continues from the same buffer.
      context_->FirstFill = true;
      context_->Refill();
      context_->FirstFill = false;
      if (!SettleFormat()) return Fail();
      document_.Format = options_.Format;
      // The Word test may have opened the compound file before another format was settled; no
      // other reader needs it.
      if (options_.Format != dfWord6 && options_.Format != dfWord97) context_->Storage.reset();
      if (options_.Format == dfEncrypted && !PrepareEncrypted()) return Fail();
      // Skipped only now, because the format tests must see the file from its first byte.
      if (options_.Format == dfRtf) context_->Advance(RtfLeadLength(context_->Current(), context_->Unread()));
    } catch (const EAbort&) {
      // Cancel after a read error, or an abort in the password step, ends here without a further
      // message.
      return Fail();
    }
    TakeDefaultTemplate();
    if (!RunReader()) return Fail();
    FinishFile(source.Size());
    Finish();
    if (context_->EndedEarly)
      Ask(ui_, TMessageKind::Warning, TMessageButtons::Ok,
          FormatMessageText("The file \"%s\" ended early and may be incomplete: it is opened with what it held.",
                            options_.FileName));
    return true;
  }

  // The format check and detection on the probe; false refuses the file.
  bool SettleFormat() {
    // Negative numbers are detected as well, so options still holding the -1 of a refused load
    // start afresh.
    if (options_.Format > dfDosText || options_.Format < 0) {
      options_.Format = DetectFormat();
    } else if (!CheckFormat(options_.Format)) {
      // A quiet document gets no second chance: a failed check refuses the file without trying
      // detection.
      if (document_.Switch(TDocSwitch::QuietFormatTest)) {
        options_.Format = kNoFormat;
      } else {
        const std::string text = FormatMessageText(
            "File \"%s\" is not a valid file in format \"%s\". Attempt to detect real format of the file?",
            options_.FileName, FormatDisplayName(options_.Format));
        options_.Format = Ask(ui_, TMessageKind::Confirmation, TMessageButtons::YesNo, text) == TMessageAnswer::Yes
                              ? DetectFormat()
                              : kNoFormat;
      }
    }
    // DetectFormat returns silently when the Word test left a reason, so it is shown once, here.
    // This also covers a failed Word check after which the user declined detection.
    if (options_.Format == kNoFormat && !context_->StorageRefusal.empty()) Refuse(context_->StorageRefusal);
    return options_.Format != kNoFormat;
  }

  // Write and text files start from the default template: its styles, first
  // section and zoom. A template the caller gave is used as it is.
  void TakeDefaultTemplate() {
    const int32_t format = document_.Format;
    if (format != dfWrite && format != dfAnsiText && format != dfDosText) return;
    TDocument* templateDocument = settings_.Template;
    if (!templateDocument) {
      // Remembered separately so that the destructor knows what to give back. Acquire may return
      // null; the document then keeps its own default formats.
      templateDocument = acquiredTemplate_ = DefaultTemplates().Acquire(format, options_.FileName);
    }
    context_->Template = templateDocument;
    if (templateDocument) ApplyDefaultTemplate(document_, *templateDocument);
  }

  // Runs the test at most once per load and keeps the answer in StorageState. When a file named as
  // Word fails CheckFormat and the user asks for detection, the second call answers false from the
  // state. Without an installed test, no file is accepted.
  bool IsWordStorageFile() {
    TLoadContext& c = *context_;
    if (c.StorageState == TStorageState::Accepted) return true;
    if (c.StorageState == TStorageState::Tested) return false;
    auto probe = DocumentReaders().IsWordStorageFile;
    const bool accepted = probe && probe(c);
    c.StorageState = accepted ? TStorageState::Accepted : TStorageState::Tested;
    return accepted;
  }

  bool CheckFormat(int32_t format) {
    if (format == dfWord6 || format == dfWord97) return IsWordStorageFile();
    return CheckProbeFormat(format, context_->Current(), context_->Unread(), context_->TotalSize());
  }

  // RTF, encrypted, Write, MS Word, else ANSI text. A compound file the Word
  // test refused is no text file: it is refused with the test's reason.
  int32_t DetectFormat() {
    // Tested first, since a cut encrypted file that no later test claims would end up as ANSI
    // text.
    if (IsCutEncryptedStart(context_->Current(), context_->Unread(), context_->TotalSize())) {
      Refuse("The encrypted document \"%s\" is damaged: the file is shorter than its header and check block. "
             "It cannot be opened.");
      return kNoFormat;
    }
    const int32_t probed = DetectProbeFormat(context_->Current(), context_->Unread(), context_->TotalSize());
    if (probed != kNoFormat) return probed;
    // Detection does not tell the two Word formats apart; both numbers lead to the same reader.
    if (IsWordStorageFile()) return dfWord97;
    if (!context_->StorageRefusal.empty()) return kNoFormat;
    // A picture under a document's name is no text.
    if (GetPictureFormatOfBytes(context_->Current(), static_cast<size_t>(context_->Unread())) != kNoPictureFormat) {
      // Set even when a message is shown; PicturesToCaller decides only about the message.
      options_.IsPicture = true;
      if (!settings_.PicturesToCaller) Refuse(PictureIsNoDocumentMessage());
      return kNoFormat;
    }
    // The last resort: bytes that no test claims are read as text.
    return dfAnsiText;
  }

  // The filter must be in place before the refill, because it works on each fill as it arrives.
  // The probe left undeciphered bytes in the buffer, so reading restarts at offset 0; the header
  // is then skipped and the reader begins at offset 42. Giving up on the password raises EAbort
  // instead of returning false.
  bool PrepareEncrypted() {
    auto create = DocumentReaders().CreateDecipherer;
    if (!create) return Refuse("File \"%s\" is an encrypted document, which this version of Tavelmir cannot open yet.");
    context_->Filter = create(*context_);
    context_->ResetToStart();
    context_->Refill();
    context_->Advance(kEncryptedHeaderSize);
    return true;
  }

  bool RunReader() {
    TLoadContext& c = *context_;
    document_.PrepareForFilling();
    // Taken after PrepareForFilling, so that the pointer refers to the document as prepared.
    c.CurrentParagraph = &document_.Paragraph(document_.GetPartEnd(tpMain));
    c.SavedCaret = {};
    options_.CharCount = 0;
    c.OpenFields.clear();
    const TDocumentReaders& readers = DocumentReaders();
    TDocumentReader reader;
    switch (document_.Format) {
      case dfRtf:
      // The filter has already deciphered the bytes, so the RTF reader needs no case of its own
      // for them.
      case dfEncrypted: reader = readers.Rtf; break;
      case dfWord6:
      case dfWord97:
        reader = readers.Word;
        if (!c.Source.IsFile()) return Refuse("MS Word documents can only be read from a file.");
        break;
      case dfWrite:
        reader = readers.Write;
        if (!c.Source.IsFile()) return Refuse("Windows Write documents can only be read from a file.");
        break;
      default: reader = readers.Text; break;
    }
    bool ok = false;
    try {
      ok = reader && reader(c);
    } catch (const EAbort&) {
      ok = false;
    } catch (const std::exception& e) {
      // A reader that let an exception out: the loader reports it.
      c.ReportReaderException(e.what());
      ok = false;
    }
    // Done after success and failure alike. Storage is released here, before FinishFile closes the
    // underlying file or hands it to the document.
    c.OpenFields.clear();
    c.Storage.reset();
    c.Result = ok;
    return ok;
  }

  // Closes the file wherever it is held, which has to come before the destructor deletes a working
  // copy.
  bool Fail() {
    document_.File.reset();
    opened_.File.reset();
    if (progressStarted_) ui_.EndProgress(false);
    ui_.SetStatusBarMode(0);
    return false;
  }

  void FinishFile(int64_t size) {
    document_.FileName = options_.FileName;
    document_.Info.FileSize = size;
    if (document_.Switch(TDocSwitch::Background)) ui_.SetStatusBarMode(0);
    const bool isCopy = document_.Switch(TDocSwitch::CopyMark);
    // The document keeps the file open, and so locked, only if it is the original, writable and
    // not on a removable drive. A working copy fails this test: it is closed by the reset below,
    // its recorded size becomes 0 and it is deleted.
    const bool keep = !document_.Switch(TDocSwitch::ReadOnlyMark) && !isCopy &&
                      !FileSystem().IsRemovable(opened_.OpenedName);
    if (keep)
      document_.File = std::make_unique<TLockedDocumentFile>(opened_.OpenedName, std::move(opened_.File));
    // After the move above this does nothing; otherwise it closes the file, which must precede
    // deleting the copy.
    opened_.File.reset();
    if (isCopy) document_.Info.FileSize = 0;
    // Zero means the reader found no creation date. The original path is asked, not the working
    // copy, whose own date would be that of this load; the current time is the fallback.
    if (document_.Info.Created == 0) {
      const std::optional<TFileInfo> info = FileSystem().Stat(options_.FileName);
      document_.Info.Created = LocalDateTimeOf(info ? info->Created : std::time(nullptr));
    }
    if (!opened_.WorkingCopy.empty()) {
      DeleteWorkingCopy(opened_.WorkingCopy);
      opened_.WorkingCopy.clear();
      context_->WorkingCopyName.clear();
      context_->DeleteWorkingCopy = false;
    }
  }

  void Finish() {
    FinishLoadedDocument(*context_, settings_);
    if (progressStarted_) ui_.EndProgress(true);
    document_.UpdatePageMetrics();
    // The template step writes the Zoom field directly, so the value is passed once through its
    // setter.
    document_.SetZoom(document_.Zoom);
  }

  TDocument& document_;
  TDocOpeningOptions& options_;
  TLoadSettings settings_;
  TLoadSaveUi& ui_;
  TOpenedFile opened_;
  std::unique_ptr<TLoadContext> context_;
  bool progressStarted_ = false;
  TDocument* acquiredTemplate_ = nullptr;
};

}  // namespace

const char* PictureIsNoDocumentMessage() {
  return "\"%s\" is a picture. Pictures cannot be opened as documents yet.";
}

TDefaultTemplates& DefaultTemplates() { return TemplatesSlot().Get(); }

void InstallDefaultTemplates(TDefaultTemplates* templates) { TemplatesSlot().Install(templates); }

TLoadSettings LoadSettingsFromOptions(const TOptions* options) {
  // Only these two settings come from the options; the others keep their defaults and are for the
  // caller to set.
  TLoadSettings settings;
  settings.SaveCaretPos = options ? options->LoadSave.SaveCaretPos : true;
  settings.ReuseEncPass = options ? options->LoadSave.ReuseEncPass : 0;
  return settings;
}

bool LoadFrom(TDocument& document, TDocOpeningOptions& options, const TLoadSettings& settings) {
  // Declared outside the try, so a working copy or template is given up only after a handler has
  // shown its message.
  TLoadRun run(document, options, settings);
  try {
    return run.Run();
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& e) {
    LoadSaveUi().ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                              FormatMessageText("Exception raised while opening document \"%s\"", options.FileName) +
                                  "||" + e.what()});
    // The error may come from finishing, after FinishFile gave the document its lock; this
    // releases it.
    document.File.reset();
    return false;
  }
}

bool LoadQuietlyFromMemory(TDocument& document, const uint8_t* data, int32_t size, int32_t format,
                           const TLoadSettings& settings) {
  TDocOpeningOptions load;
  load.Source = TDocOpeningOptions::FromMemory;
  load.Data = data;
  load.DataSize = size;
  load.Format = format;
  document.SetSwitch(TDocSwitch::QuietFormatTest, true);
  TQuietLoadSaveUi ui;
  // Must be in place before LoadFrom, because TLoadRun fetches the current interface once, in its
  // constructor. `ui` is declared first so that it outlives the scope that installs it.
  TScopedLoadSaveUi quiet(ui);
  return LoadFrom(document, load, settings);
}

}  // namespace tavelmir
