/*
 * Gives readers a sliding window over a document's bytes, from a file or from memory. A file is
 * read block by block into a leased buffer: Ensure calls Refill when too few bytes are unread, and
 * Refill moves the rest to the front, reads more, then converts or deciphers. Memory input is one
 * filled window that is never refilled. Paragraphs are also added to the document here.
 */
#include "formats/files/LoadContext.h"

#include <string.h>

#include <algorithm>
#include <cstring>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/text/PlainTextCodePage.h"

namespace tavelmir {

namespace {

// A refill reads a whole block unless the file's rest is barely more.
constexpr int64_t kWholeBlockThreshold = TLoadContext::kBlockSize + TLoadContext::kLookahead;

}  // namespace

TLoadContext::TLoadContext(TDocOpeningOptions& options, TDocument& document, TLoadSource& source, TLoadSaveUi& ui)
    : Options(options), Document(document), Source(source), Ui(ui) {
  if (source.IsFile()) {
    lease_ = std::make_unique<TReadBufferLease>();
    buffer_ = lease_->Data();
    totalSize_ = source.Size();
  }
}

TLoadContext::~TLoadContext() {
  // The deciphered text of an encrypted document does not stay in the shared buffer.
  if (Filter && lease_) explicit_bzero(lease_->Data(), TReadBufferLease::kBufferSize);
}

// The bytes are not copied, so they must outlive their use here; null or a negative size gives an
// empty input.
void TLoadContext::AttachMemory(const uint8_t* data, int32_t size) {
  isMemory_ = true;
  buffer_ = data;
  filled_ = data ? std::max(size, 0) : 0;
  position_ = 0;
  bufferStart_ = 0;
  totalSize_ = filled_;
}

int32_t TLoadContext::Advance(int32_t count) {
  const int32_t n = std::clamp(count, 0, filled_ - position_);
  position_ += n;
  return n;
}

// For a file, ask for at most kLookahead bytes: Refill does nothing once that many are unread.
bool TLoadContext::Ensure(int32_t count) {
  if (filled_ - position_ < count) Refill();
  return filled_ - position_ >= count;
}

void TLoadContext::Seek(int64_t offset) {
  if (isMemory_) {
    position_ = static_cast<int32_t>(std::clamp<int64_t>(offset, 0, filled_));
    return;
  }
  // Nothing is read yet; the emptied window makes the next Refill start at this offset.
  bufferStart_ = std::clamp<int64_t>(offset, 0, totalSize_);
  filled_ = position_ = 0;
}

void TLoadContext::Refill() {
  if (isMemory_ || !lease_) return;
  const int32_t unread = filled_ - position_;
  if (unread >= kLookahead || bufferStart_ + filled_ >= totalSize_) return;

  uint8_t* block = lease_->Data();
  // With position_ 990 and filled_ 1000, the last 10 bytes move to the front, bufferStart_ grows
  // by 990 and reading resumes right after them.
  std::memmove(block, block + position_, static_cast<size_t>(unread));
  bufferStart_ += position_;
  const int64_t rest = totalSize_ - bufferStart_;
  // rest includes the unread bytes already in the block, hence the subtraction when reading to the
  // end.
  const int32_t toRead = rest > kWholeBlockThreshold ? kBlockSize : static_cast<int32_t>(rest - unread);

  int32_t got = 0;
  for (;;) {
    try {
      got = Source.ReadAt(bufferStart_ + unread, block + unread, toRead);
      break;
    } catch (const EFileError&) {
      TLoadSaveMessage message{TMessageKind::Error, TMessageButtons::RetryCancel, kNotOptional,
                               FormatMessageText("Error reading file \"%s\"", Options.FileName)};
      if (Ui.ShowMessage(message) != TMessageAnswer::Retry) throw EAbort();
    }
  }
  // A file that shrank under us ends where the bytes end.
  if (got < toRead) totalSize_ = bufferStart_ + unread + got;
  filled_ = unread + got;
  position_ = 0;

  uint8_t* fresh = block + unread;
  // Only the new bytes: those carried over were converted by an earlier refill.
  if (Options.Format == dfDosText) ConvertDosToAnsi(fresh, got);
  if (Filter && !FirstFill) {
    // At offset 0 the filter is started on the block and the header bytes are not passed to Apply;
    // later refills pass just the new bytes.
    if (bufferStart_ == 0) {
      Filter->Start(*this, block, filled_);
      const int32_t headerEnd = std::min(kEncryptedHeaderSize, filled_);
      Filter->Apply(block + headerEnd, filled_ - headerEnd);
    } else {
      Filter->Apply(fresh, got);
    }
  }
  ReportProgress();
}

void TLoadContext::ReportProgress() {
  if (!isMemory_) Ui.StepProgress(Offset());
}

TParagraph& TLoadContext::StartNewParagraph() {
  TParagraph& paragraph = Document.AppendParagraph(tpMain);
  CurrentParagraph = &paragraph;
  return paragraph;
}

TParagraph& TLoadContext::NewPartParagraph(int part) {
  if (part < tpFootnotes || part > tpHeadersFooters) throw EError("Text part " + std::to_string(part) + " has no list");
  TParagraph& paragraph = Document.AppendParagraph(part);
  // The main text has no list here, so part numbers shift down by one.
  PartLists[part - 1].push_back(&paragraph);
  return paragraph;
}

void TLoadContext::ReportReaderException(const std::string& detail) {
  if (!Source.IsFile()) return;
  std::string text = FormatMessageText("Exception raised while opening document \"%s\"", Options.FileName);
  if (!detail.empty()) text += "||" + detail;
  Ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional, text});
}

}  // namespace tavelmir
