#pragma once

#include <cstdint>

#include "document/model/SubOperation.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Memory.h"

namespace tavelmir {

class TDocument;

// Paragraph format slots, swapped on every run. Changes: per paragraph its
// index, a count n and n (slot, value) pairs, all 32-bit; a pair holds the
// value the slot does not have now.
class TFormatParagraphsOperation : public TSubOperation {
 public:
  explicit TFormatParagraphsOperation(TDocument& document) : TSubOperation(document) {}
  int64_t GetSize() const override { return static_cast<int64_t>(sizeof(*this)) + Changes.Capacity; }
  void Undo(TEditChangeInfo& change) override;

  TMemory Changes;
};

// Sets the slots of format that are not kMixed on the paragraphs first..last
// as one record filed into sink; nothing is recorded when no slot changes.
void FormatParagraphs(TDocument& document, int32_t first, int32_t last, const TParFormat& format,
                      TEditChangeInfo& change, TSubOperationSink* sink);

// Registers the worker of kind 1 (args.Range, args.ParFormat).
void RegisterParagraphFormatWorker();

}  // namespace tavelmir
