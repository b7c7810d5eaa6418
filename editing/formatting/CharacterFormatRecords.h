#pragma once

#include <cstdint>
#include <memory>

#include "document/model/SubOperation.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Memory.h"

namespace tavelmir {

class TDocument;
class TOperation;

// Character format over a range of paragraphs. Redo applies Format (slots
// other than kMixed) and keeps what it took out in Replaced; Undo puts it
// back. Replaced holds, per paragraph that lost items: its index, then groups
// of byte 29, a character offset and (slot, value) pairs that stood there,
// ended by byte 30. Each apply run starts Replaced afresh, so repeated
// undo and redo replay the items once.
class TFormatTextOperation : public TSubOperation {
 public:
  static constexpr uint8_t kGroup = 29;
  static constexpr uint8_t kEntryEnd = 30;

  explicit TFormatTextOperation(TDocument& document);
  int64_t GetSize() const override {
    return static_cast<int64_t>(sizeof(*this)) + Replaced.Capacity;
  }
  void Undo(TEditChangeInfo& change) override;
  void Redo(TEditChangeInfo& change) override;

  TMemory Replaced;
  int32_t StartParagraph = 0, StartOffset = 0, EndParagraph = 0, EndOffset = 0;
  TCharFormat Format;       // kMixed: slot not applied
  TCharFormat FormatAfter;  // in force at the end of the range before the change
  // In force at the first character after the range before the change: undo
  // restates it there, since the change may have made the items that set it redundant.
  TCharFormat FormatBeyond;

 private:
  void ApplyTo(int32_t paragraph, int32_t from, int32_t to);
  void Finish(TEditChangeInfo& change) const;
};

// The default tab interval of the document and the tab table of a range of
// paragraphs, swapped on every run. TabTable kMixed leaves the paragraphs'
// tables alone.
struct TTabRecord {
  int32_t DefaultInterval = 720;
  int32_t TabTable = kMixed;
  TDocRange Range;
};

class TFormatTabsOperation : public TSubOperation {
 public:
  TFormatTabsOperation(TDocument& document, const TTabRecord& record);
  ~TFormatTabsOperation() override;
  int64_t GetSize() const override;
  void Undo(TEditChangeInfo& change) override;

  std::unique_ptr<TOperation> Inner;
  bool Done = false;
  TTabRecord Record;
};

// The variant of font `font` for the character set of font `replaced`: the
// same face keeps the replaced registration, another face gets its
// registration in that character set. Without a font manager, `font`.
int32_t FontVariantFor(int32_t font, int32_t replaced);

// Applies a character format to a non-empty range as one record filed into
// sink (run and freed when there is none). An all-unset format does nothing.
void ApplyCharFormat(TDocument& document, const TDocRange& range, const TCharFormat& format,
                     TEditChangeInfo& change, TSubOperationSink* sink);

}  // namespace tavelmir
