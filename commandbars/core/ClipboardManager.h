#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commandbars/core/ClipHistory.h"
#include "editing/EditingShell.h"
#include "editing/ZadovoRure.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/Clipboard.h"

namespace tavelmir {

class TDocument;
class TDocObject;

// The clipboard's contents above this many bytes, put there by this program,
// are a large object the user is asked about at exit.
inline constexpr int64_t kLargeClipboardObject = 131072;

// The one object that talks to the clipboard and to a drop's data. Open takes
// a snapshot of what the clipboard offers (there is nothing to hold open), so
// it never waits; while a data object is set it stands for the clipboard.
// Copy offers RTF through the RTF writer and UTF-8 text with LF line ends
// (each run through its font's code page), a single picture also as PNG;
// paste reads RTF or text into a scratch document for the paste worker, or a
// picture object from PNG.
class TClipboardManager final : public TEditClipboard {
 public:
  explicit TClipboardManager(IClipboard& clipboard);
  ~TClipboardManager();
  TClipboardManager(const TClipboardManager&) = delete;
  TClipboardManager& operator=(const TClipboardManager&) = delete;

  // Takes the snapshot, once: an open manager answers true at once. Never
  // waits: a clipboard that cannot be read fails at once whatever the
  // time-out, and the lists stay as they were.
  bool Open(int32_t timeoutMs) override;
  void Close() override;
  bool IsOpen() const { return open_; }
  // A drop's data (nullptr clears it); set around Open and Close.
  void SetDataObject(IClipboardSource* source) { dataObject_ = source; }

  uint8_t GetPasteKind() const override;
  bool HasFormat(int32_t format) const override;
  // The bytes of a format the snapshot lists; fetched now, not at Open.
  std::optional<std::string> GetData(int32_t format) override;
  int32_t GetTextFormat();
  int32_t GetBestFormat();
  const std::vector<int32_t>& AvailableFormats() const { return formats_; }

  // Replaces the clipboard's contents with the range as RTF and as text (a
  // single picture as RTF and an image, no text), plus the flags' markers.
  // A range that is exactly a hyperlink gives the link's target as its text
  // (a linked picture then has text too).
  // A failed save raises the silent abort and leaves the clipboard as it was.
  void CopySelection(TDocument& document, const TDocRange& range, uint8_t flags) override;
  // The text (UTF-8) as plain text, with the flags' markers; an empty text
  // changes nothing.
  void CopyText(const std::string& text, uint8_t flags = 0) override;

  // The text route of a paste: the chosen format (the requested one when
  // available, text only, or the best) loaded into a scratch document for
  // the target's insertion; charset is the character set of pasted plain
  // text (0x80000000 when none). Raises the silent abort when nothing could
  // be read.
  std::unique_ptr<TDocument> LoadPasteDocument(bool textOnly, int32_t requestedFormat, int32_t& charset,
                                               TPasteResult& result) override;
  // The picture route: a picture object of the target from the image.
  std::unique_ptr<TDocObject> LoadPastePicture(TDocument& target, TPasteResult& result) override;

  // The frame's close query: the encrypted-copy and large-object questions;
  // false cancels closing.
  bool QueryClose();

  // Records what the open clipboard holds as the newest clip, keeping at
  // most `limit` (DocsToKeep); nothing while the Zadovo Rure collects or
  // when the limit is 0. A clip this program copied from an encrypted
  // document stays in memory.
  void AddToHistory(int32_t limit, bool collecting);
  // Pastes a clip of the history through `paste` (the Paste command), then
  // makes it the newest.
  void PasteHistoryItem(size_t index, const std::function<void()>& paste);
  TClipHistory& History() { return history_; }
  const TClipHistoryItem* PasteSource() const { return pasteSource_; }
  std::optional<int32_t> HistoryPasteFormat() const override {
    return pasteSource_ ? std::optional<int32_t>(pasteSource_->Format()) : std::nullopt;
  }

  // The Zadovo Rure, made on first use over the installed services.
  struct TZadovoRureServices {
    TDocumentHost* Host = nullptr;  // gives the bank its window; none: a null host
    TZadovoRure::TTemplateSource Template;
    // Saves the bank (the Save command); true when saved.
    std::function<bool(TDocument&)> Save;
    // Shows the bank's window before the exit question.
    std::function<void(TDocument&)> Show;
  };
  void SetZadovoRureServices(TZadovoRureServices services) { zadovoServices_ = std::move(services); }
  bool HasZadovoRure() const { return zadovoRure_ != nullptr; }
  // Frees the bank and its window (the frame that holds the window is closing).
  void DropZadovoRure() { zadovoRure_.reset(); }
  TZadovoRure& GetZadovoRure();
  // The collect flag (command 3485), kept for the run only.
  bool Collecting() const { return collecting_; }
  void SetCollecting(bool on) { collecting_ = on; }
  // The idle handler's step after the clipboard changed and was opened:
  // while collecting, the content goes to the bank; otherwise it is
  // recorded in the history. `bankActive` tells that the change came from
  // the bank document itself being the active document.
  void ClipboardChanged(int32_t historyLimit, bool bankActive);

  // The format of the document whose selection was copied last.
  int32_t LastCopiedDocumentFormat() const { return lastCopiedFormat_; }

 private:
  bool IsPastable(int32_t format) const;
  int32_t ChooseFormat(bool textOnly, int32_t requestedFormat);
  std::string MimeOfAvailable(int32_t format) const;

  IClipboard& clipboard_;
  IClipboardSource* dataObject_ = nullptr;
  std::unique_ptr<IClipboardSource> snapshot_;
  std::vector<int32_t> formats_;
  std::vector<std::string> mimeTypes_;  // the offered type of each format
  bool open_ = false;
  int32_t lastCopiedFormat_ = 0;
  TClipHistory history_;
  TZadovoRureServices zadovoServices_;
  std::unique_ptr<TZadovoRure> zadovoRure_;
  bool collecting_ = false;
  const TClipHistoryItem* pasteSource_ = nullptr;
};

// The program's manager; one over the installed clipboard until the main
// block installs its own (nullptr goes back to it). Installing one hands it
// to the edits as their clipboard (nullptr: the null one).
TClipboardManager& ClipboardManager();
void InstallClipboardManager(TClipboardManager* manager);

// Registers the worker of edit kind 16 over the manager's bank.
void RegisterZadovoRureWorker();

// Plain text from elsewhere (UTF-8, any line ends) as the bytes of an ANSI
// text in the code page most of its characters belong to.
std::string ClipboardTextToAnsi(const std::string& utf8, int32_t& codePage);

}  // namespace tavelmir
