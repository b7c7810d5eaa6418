/*
 * Collects what a document writer produces and delivers it to a file in blocks or straight to a
 * memory buffer. For a file, bytes gather in a leased buffer, and each flush converts, filters and
 * writes them at the offset reached so far. The last partial block stays in the buffer until
 * someone calls FlushWriteBuffer, as the destructor does not. Write errors are put to the user
 * here, and a refusal to retry leaves as EAbort.
 */
#include "formats/files/SaveContext.h"

#include <algorithm>
#include <cstring>

#include "document/model/Document.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/text/PlainTextCodePage.h"
#include "foundation/Memory.h"
#include "platform/Files.h"

namespace tavelmir {

TSaveContext::TSaveContext(const TDocSavingOptions& options, TDocument& document, TFile* file, TLoadSaveUi& ui)
    : Options(options), Document(document), Ui(ui), file_(file), toFile_(options.Destination == TDocSavingOptions::ToFile) {
  if (toFile_) {
    if (!file_) throw EError("A file save needs a file to write to");
    lease_ = std::make_unique<TWriteBufferLease>(kBlockSize);
    buffer_ = lease_->Buffer().Data;
    capacity_ = lease_->Buffer().Size;
  } else {
    if (!Options.Memory) throw EError("A memory save needs a buffer to write to");
    memoryStart_ = Options.Memory->Size;
  }
}

TSaveContext::~TSaveContext() = default;

// The memory buffer may hold earlier content, which is not counted: 100 bytes at the start and 350
// now give 250.
int64_t TSaveContext::BytesOut() const {
  return toFile_ ? written_ + fill_ : Options.Memory->Size - memoryStart_;
}

// With a capacity of 65536, 65000 bytes held and 1000 wanted, the buffer is flushed and then has
// room. It grows only when `count` alone exceeds the capacity.
void TSaveContext::EnsureWriteRoom(int32_t count) {
  if (!toFile_ || static_cast<int64_t>(fill_) + count <= capacity_) return;
  FlushWriteBuffer();
  if (capacity_ < count) {
    // The size is rounded up to an even number, 70001 to 70002. Pointer and capacity are read
    // again because growing may change both.
    lease_->Grow(count + (count & 1));
    buffer_ = lease_->Buffer().Data;
    capacity_ = lease_->Buffer().Size;
  }
}

void TSaveContext::WriteBytes(const void* source, int32_t count) {
  if (count <= 0) return;
  if (!toFile_) {
    Options.Memory->AppendBytes(source, count);
    return;
  }
  EnsureWriteRoom(count);
  std::memcpy(buffer_ + fill_, source, static_cast<size_t>(count));
  fill_ += count;
}

void TSaveContext::WriteWord(uint16_t value) {
  uint8_t bytes[2];
  WriteWordLE(bytes, value);
  WriteBytes(bytes, 2);
}

void TSaveContext::WriteInteger(int32_t value) {
  uint8_t bytes[4];
  WriteIntegerLE(bytes, value);
  WriteBytes(bytes, 4);
}

void TSaveContext::FlushWriteBuffer() {
  if (!toFile_ || fill_ == 0) return;
  // Conversion and filter work in place and run once per block, outside the retry loop, so a retry
  // sends the same finished bytes. The filter gets the file offset of the block's first byte,
  // which is why `written_` advances only after the write.
  if (Options.Format == dfDosText) ConvertAnsiToDos(buffer_, fill_);
  if (Filter) Filter->Apply(buffer_, fill_, written_);
  WriteToFile(buffer_, fill_);
  written_ += fill_;
  fill_ = 0;
}

void TSaveContext::WriteToFile(const uint8_t* data, int32_t count) {
  for (;;) {
    try {
      // Set on every attempt, since a failed write may have moved the position or stored part of
      // the block.
      file_->SetWritePosition(written_);
      file_->Write(data, count);
      return;
    } catch (const EFileError& e) {
      const std::string& target = TargetPath.empty() ? Document.FileName : TargetPath;
      const std::string text =
          FormatMessageText("Error writing file \"%s\"", target) + "||" + FileErrorReason(e, target, FilePath);
      if (Ui.ShowMessage({TMessageKind::Error, TMessageButtons::RetryCancel, kNotOptional, text}) !=
          TMessageAnswer::Retry)
        throw EAbort();
    }
  }
}

void TSaveContext::StartSaveProgress() {
  if (!toFile_) return;
  // Both ends count: paragraphs 3 to 7 make 5 steps.
  const int64_t total = Options.Range.End.Paragraph - Options.Range.Start.Paragraph + 1;
  const bool autosaving = Document.Switch(TDocSwitch::Autosaving);
  const std::string& name = autosaving ? Options.DocumentName : Document.FileName;
  const std::string shown = Ui.ShortenPathForDisplay(name, 350);
  Ui.StartProgress(total, FormatMessageText(autosaving ? "Autosaving document \"%s\" ..." : "Saving Document \"%s\" ...", shown));
}

void TSaveContext::ReportSaveProgress() {
  if (toFile_) Ui.StepProgress(ParagraphsWritten);
}

}  // namespace tavelmir
