#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "formats/files/FormatTable.h"
#include "formats/ReadBuffer.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/Files.h"

// The state that loading shares with the document readers, and the reader
// entry. A reader gets a TLoadContext, reads through its bounded cursor
// (never past Filled()), appends paragraphs to the document and returns true
// on success; it catches its own exceptions and returns false after telling
// the user (GuardRead does both).

namespace tavelmir {

class TDocument;
class TField;
class TParagraph;
class TLoadContext;
class TLoadSaveUi;

// What the caller asks of a load, and what it learns.
struct TDocOpeningOptions {
  enum TSource : uint8_t { FromFile = 0, FromMemory = 1 };
  uint8_t Source = FromFile;
  // In: the format to read (0-6), or above 6 to detect it. Out: the format
  // read, -1 when the load failed its format test or was refused.
  int32_t Format = kDetectFormat;
  std::string FileName;  // UTF-8 path; also the name shown in messages
  const uint8_t* Data = nullptr;  // memory source
  int32_t DataSize = 0;
  int32_t ParagraphCount = 0;  // out: body paragraphs read
  int32_t CharCount = 0;       // out: text characters read (readers add to it)
  // Out: detection found a picture (by its signature) under a document's
  // name; the load failed, and a caller that opens pictures treats it as one.
  bool IsPicture = false;
};

// Settings that loading reads from the program's options.
struct TLoadSettings {
  bool SaveCaretPos = true;
  bool OpenReadOnly = false;     // the Open dialog's read-only box
  bool InsertingFile = false;    // make a working copy without asking
  bool InsertingClip = false;
  bool LoadingTemplate = false;
  // Option ReuseEncPass: bit 0 tries the remembered opening password first.
  uint8_t ReuseEncPass = 0;
  // The default template of text and Write files (the document list loads
  // it); none gives the program's default formats.
  TDocument* Template = nullptr;
  // The caller treats a picture found by detection itself (as it does a
  // picture file named as one); otherwise the load refuses it with a message.
  bool PicturesToCaller = false;
};

// The signature that starts an encrypted document.
inline constexpr char kEncryptedSignature[] = "987D Ttcad";
inline constexpr int32_t kEncryptedSignatureLength = 10;
inline constexpr int32_t kEncryptedHeaderSize = 42;

// An opened compound file for the MS Word reader; the Word reader's own
// class derives from it (the loader only keeps and releases it).
class TLoadStorage {
 public:
  virtual ~TLoadStorage() = default;
};

enum class TStorageState : uint8_t { NotTested = 0, Accepted = 1, Tested = 2 };

// Turns the bytes of each fill into what the reader sees (the encrypted
// format deciphers). Start runs before the first fill of the file's start.
class TReadFilter {
 public:
  virtual ~TReadFilter() = default;
  // header: the first bytes of the file, as filled; may raise EAbort.
  virtual void Start(TLoadContext& context, uint8_t* header, int32_t count) = 0;
  virtual void Apply(uint8_t* bytes, int32_t count) = 0;
};

// A reader: true when the document was read.
using TDocumentReader = bool (*)(TLoadContext& context);

// The bytes a load reads: a file, or a block in memory (clipboard data of
// other programs), random access for the readers that need it.
class TLoadSource {
 public:
  virtual ~TLoadSource() = default;
  virtual int64_t Size() const = 0;
  virtual int32_t ReadAt(int64_t offset, void* dest, int32_t count) = 0;
  virtual bool IsFile() const = 0;
};

class TLoadContext {
 public:
  // Readers may rely on this many unread bytes after Refill, unless the
  // source ends first.
  static constexpr int32_t kLookahead = 32;
  static constexpr int32_t kBlockSize = 65536;

  TLoadContext(TDocOpeningOptions& options, TDocument& document, TLoadSource& source, TLoadSaveUi& ui);
  ~TLoadContext();
  TLoadContext(const TLoadContext&) = delete;
  TLoadContext& operator=(const TLoadContext&) = delete;

  // ---- The bounded cursor over the read buffer
  // Unread bytes in the buffer: Data()[Position() .. Filled()-1].
  int32_t Unread() const { return filled_ - position_; }
  const uint8_t* Current() const { return buffer_ + position_; }
  int32_t Position() const { return position_; }
  int32_t Filled() const { return filled_; }
  // File offset of the first byte in the buffer.
  int64_t BufferStart() const { return bufferStart_; }
  // File offset of the read position.
  int64_t Offset() const { return bufferStart_ + position_; }
  int64_t TotalSize() const { return totalSize_; }
  // Nothing unread and nothing more in the source.
  bool AtEnd() const { return position_ >= filled_ && bufferStart_ + filled_ >= totalSize_; }
  // The byte `ahead` bytes past the read position, or -1 beyond the fill.
  int Peek(int32_t ahead = 0) const {
    return ahead >= 0 && ahead < filled_ - position_ ? buffer_[position_ + ahead] : -1;
  }
  // The next byte, refilling first; -1 at the end.
  int ReadByte() {
    if (position_ >= filled_) Refill();
    return position_ < filled_ ? buffer_[position_++] : -1;
  }
  // Moves the read position on by up to count unread bytes; returns how many.
  int32_t Advance(int32_t count);
  // Refills when fewer than kLookahead bytes are unread and the source has
  // more: afterwards at least kLookahead bytes are unread unless it ends.
  // A read error asks Retry/Cancel; Cancel raises EAbort.
  void Refill();
  // Refills and tells whether `count` (at most kLookahead) bytes are unread.
  bool Ensure(int32_t count);
  // Reads from the source at a file offset (readers of files with their own
  // structure). Bounded by the source's size.
  int32_t ReadAt(int64_t offset, void* dest, int32_t count) { return Source.ReadAt(offset, dest, count); }
  // Moves the buffer to a file offset: the next fill starts there.
  void Seek(int64_t offset);
  // Moves the progress bar to the read position (file source).
  void ReportProgress();

  // ---- What loading shares with the reader
  TDocOpeningOptions& Options;
  TDocument& Document;
  TLoadSource& Source;
  TLoadSaveUi& Ui;
  TLoadSettings Settings;
  std::string OpenedName;       // the file read: FileName or the working copy
  std::string WorkingCopyName;  // the temporary copy, "" for none
  bool DeleteWorkingCopy = false;
  bool FirstFill = false;       // the first fill is only a probe (no filter)
  TStorageState StorageState = TStorageState::NotTested;
  std::unique_ptr<TLoadStorage> Storage;
  // The first bytes of the "WordDocument" stream (its file information block).
  std::array<uint8_t, 1024> WordHeader{};
  int32_t WordHeaderSize = 0;
  // Set by the Word test when a compound file is refused: the load fails
  // with this message instead of reading the file as text.
  std::string StorageRefusal;
  // True until a reader reads a style sheet whose styles hold full formats.
  bool StylesReduced = true;
  // Paragraphs of the footnote, endnote and header/footer parts, in order.
  std::vector<TParagraph*> PartLists[3];
  // The paragraph being filled; starts as the document's last one.
  TParagraph* CurrentParagraph = nullptr;
  // Fields whose end has not been read yet.
  std::vector<TField*> OpenFields;
  // A caret position the file stored (paragraph, offset).
  TDocPos SavedCaret;
  // The default template of a text or Write file, or none.
  TDocument* Template = nullptr;
  std::unique_ptr<TReadFilter> Filter;
  bool Result = false;
  // Set by a reader whose file ended before its structure did (cut short):
  // what was read is kept, and the loader says once that it may be incomplete.
  bool EndedEarly = false;

  // A new main-text paragraph after the current one, made current.
  TParagraph& StartNewParagraph();
  // A new paragraph at the end of part 1-3 (footnotes, endnotes, headers and footers).
  TParagraph& NewPartParagraph(int part);
  // Shows "Exception raised while opening document "%s"" for a file source
  // (readers call it from their catch).
  void ReportReaderException(const std::string& detail);
  // A reader's body at the reader boundary: its result, or false when it
  // raised; the silent abort says nothing, any other error is reported.
  template <class Body>
  bool GuardRead(Body&& body) {
    try {
      return body();
    } catch (const EAbort&) {
      return false;
    } catch (const std::exception& e) {
      ReportReaderException(e.what());
      return false;
    }
  }

  // ---- For the loader
  // Points the cursor at a memory block (memory source; no refills).
  void AttachMemory(const uint8_t* data, int32_t size);
  // Empties the buffer so that the next fill reads from the file's start.
  void ResetToStart() { Seek(0); }

 private:
  const uint8_t* buffer_ = nullptr;
  std::unique_ptr<TReadBufferLease> lease_;
  int64_t totalSize_ = 0;
  int64_t bufferStart_ = 0;
  int32_t filled_ = 0;
  int32_t position_ = 0;
  bool isMemory_ = false;
};

// Reader entries. The loader dispatches through this table; each reader's
// subsystem puts its entry here (formats/files/LoadReaders.cpp). An empty slot
// refuses the format with a clear message.
struct TDocumentReaders {
  TDocumentReader Rtf = nullptr;    // formats 0 and 4
  TDocumentReader Word = nullptr;   // formats 1 and 2
  TDocumentReader Write = nullptr;  // format 3
  TDocumentReader Text = nullptr;   // 5, 6 and unknown numbers
  // The compound-file test for formats 1 and 2 (IsWordStorageFile): sets
  // StorageState and Storage; true when the file holds a Word stream.
  bool (*IsWordStorageFile)(TLoadContext& context) = nullptr;
  // Why a compound file was refused (encrypted, no Word text), filled by
  // IsWordStorageFile in the context's StorageRefusal when it says no.
  // The deciphering filter of encrypted documents (password step in Start).
  std::unique_ptr<TReadFilter> (*CreateDecipherer)(TLoadContext& context) = nullptr;
};

// The program's table, filled with the readers linked into it.
TDocumentReaders& DocumentReaders();

}  // namespace tavelmir
