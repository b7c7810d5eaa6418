#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/files/FormatTable.h"
#include "formats/WriteBuffer.h"
#include "foundation/fonts-styles/FormatRecords.h"

// The state that saving shares with the document writers, and the writer
// entry. A writer gets a TSaveContext, writes through its write routines
// (WriteBytes, WriteByte, WriteWord, EnsureWriteRoom, FlushWriteBuffer) and
// returns 0 when written, 2 when an exception stopped it (the write routines
// have told the user about write errors already).

namespace tavelmir {

class TDocument;
class TFile;
class TLoadSaveUi;
class TMemory;
class TSaveContext;

enum TSaveFlags : uint8_t {
  sfCopy = 1,        // write without changing the document's state
  sfSingleLine = 2,  // the text writer turns breaks and tabs into spaces
  sfHtml = 4,        // write an HTML page whatever the format
};

struct TDocSavingOptions {
  enum TDestination : uint8_t { ToFile = 0, ToMemory = 1 };
  uint8_t Destination = ToFile;
  TDocRange Range;
  int32_t Format = dfRtf;
  TMemory* Memory = nullptr;  // memory destination: appended to
  std::string DocumentName;
  uint8_t Flags = 0;
};

// Results of SaveTo and of the writers.
inline constexpr int32_t kSaveDone = 0;
inline constexpr int32_t kSaveFailed = 2;

// Turns the bytes of each flush into what the file holds (the encrypted
// format enciphers). `written` is the number of bytes already in the file.
class TWriteFilter {
 public:
  virtual ~TWriteFilter() = default;
  virtual void Apply(uint8_t* bytes, int32_t count, int64_t written) = 0;
  // Checks the complete file at `path` before it replaces the old one;
  // false refuses the save (the filter has told the user).
  virtual bool VerifyWritten(const std::string& /*path*/, TLoadSaveUi& /*ui*/) { return true; }
};

using TDocumentWriter = int32_t (*)(TSaveContext& context);

class TSaveContext {
 public:
  static constexpr int32_t kBlockSize = 65536;

  // A file destination writes to `file` (the saver's temporary file); a
  // memory destination appends to Options.Memory.
  TSaveContext(const TDocSavingOptions& options, TDocument& document, TFile* file, TLoadSaveUi& ui);
  ~TSaveContext();
  TSaveContext(const TSaveContext&) = delete;
  TSaveContext& operator=(const TSaveContext&) = delete;

  // ---- Write routines
  void WriteBytes(const void* source, int32_t count);
  void WriteByte(uint8_t value) {
    if (toFile_ && fill_ < capacity_) {
      buffer_[fill_++] = value;
      return;
    }
    WriteBytes(&value, 1);
  }
  // Little-endian.
  void WriteWord(uint16_t value);
  void WriteInteger(int32_t value);
  void WriteString(const std::string& text) { WriteBytes(text.data(), static_cast<int32_t>(text.size())); }
  // Makes room for `count` bytes in the buffer (flushing first when needed).
  void EnsureWriteRoom(int32_t count);
  // Writes the buffered bytes to the file; a failed write asks Retry/Cancel,
  // Cancel raises EAbort.
  void FlushWriteBuffer();
  void StartSaveProgress();
  // Shows the paragraphs-written counter (file destination).
  void ReportSaveProgress();

  bool ToFile() const { return toFile_; }
  int32_t Fill() const { return fill_; }
  int64_t Written() const { return written_; }
  // Bytes produced so far (written + buffered, or appended to memory).
  int64_t BytesOut() const;

  // ---- What saving shares with the writer
  TDocSavingOptions Options;
  TDocument& Document;
  TLoadSaveUi& Ui;
  int32_t ParagraphsWritten = 0;
  // Results of MarkUsedFonts.
  bool NoColors = false;
  int64_t BulletSum = 0;
  std::unique_ptr<TWriteFilter> Filter;
  // File destination: the file being written (a temporary file beside the
  // document, renamed over it once complete). A writer that builds its own
  // container (MS Word) writes to this path instead of the write routines.
  std::string FilePath;
  // The file the user asked for, which FilePath (a hidden sibling) replaces at
  // the end; messages name it. Empty: the document's own file.
  std::string TargetPath;

 private:
  void WriteToFile(const uint8_t* data, int32_t count);

  TFile* file_;
  bool toFile_;
  std::unique_ptr<TWriteBufferLease> lease_;
  uint8_t* buffer_ = nullptr;
  int32_t capacity_ = 0;
  int32_t fill_ = 0;
  int64_t written_ = 0;
  int64_t memoryStart_ = 0;
};

// Writer entries; each writer's subsystem puts its entry here
// (formats/files/SaveWriters.cpp). An empty slot refuses the format.
struct TDocumentWriters {
  TDocumentWriter Rtf = nullptr;   // formats 0, 3 and 4
  TDocumentWriter Word = nullptr;  // formats 1 and 2 (writes its own compound file)
  TDocumentWriter Text = nullptr;  // 5, 6 and above
  TDocumentWriter Html = nullptr;
  // The enciphering filter of encrypted documents.
  std::unique_ptr<TWriteFilter> (*CreateEncipherer)(TSaveContext& context) = nullptr;
};

TDocumentWriters& DocumentWriters();

}  // namespace tavelmir
