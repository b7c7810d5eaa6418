/*
 * Changes chosen format slots over a range of paragraphs and can reverse that through one record.
 * FormatParagraphs writes the slots that differ, with their new values, lets the record's Redo put
 * them in force and then files the record with the sink. Undo exchanges stored and current values,
 * so the record's layout never changes. The worker at the end supplies a normalized range from the
 * edit arguments.
 */
#include "editing/ParagraphFormatRecords.h"

#include <algorithm>
#include <memory>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"

namespace tavelmir {

void TFormatParagraphsOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  int32_t i = 0;
  while (i + 8 <= Changes.Size) {
    const int32_t paragraph = ReadIntegerLE(Changes.Data + i);
    const int32_t count = ReadIntegerLE(Changes.Data + i + 4);
    i += 8;
    if (change.FirstParagraph == kMixed) change.FirstParagraph = paragraph;
    TParagraph& p = d.Paragraph(paragraph);
    for (int32_t k = 0; k < count && i + 8 <= Changes.Size; ++k, i += 8) {
      const int32_t slot = ReadIntegerLE(Changes.Data + i);
      const int32_t value = ReadIntegerLE(Changes.Data + i + 4);
      // The old value must reach the record before the slot is overwritten. With 5 stored and 2 in
      // the paragraph, the record ends with 2 and the paragraph with 5; a second exchange brings
      // the 2 back.
      WriteIntegerLE(Changes.Data + i + 4, p.Format[slot]);
      p.Format[slot] = value;
    }
    // Laid out again from the change start.
    p.FreeLines();
    p.SetLaidOut(false);
  }
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

void FormatParagraphs(TDocument& d, int32_t first, int32_t last, const TParFormat& format, TEditChangeInfo& change,
                      TSubOperationSink* sink) {
  change = TEditChangeInfo{};
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
  first = std::max(first, 0);
  last = std::min(last, d.ParagraphCount() - 1);
  auto record = std::make_unique<TFormatParagraphsOperation>(d);
  for (int32_t paragraph = first; paragraph <= last; ++paragraph) {
    const TParFormat& now = d.Paragraph(paragraph).Format;
    // The count stands before the pairs in the record, so it is taken in a pass of its own, and
    // both loops must use the same test. Two differing slots give 8 + 2 * 8 = 24 bytes.
    int32_t count = 0;
    for (int slot = 0; slot < kParSlotCount; ++slot)
      if (format[slot] != kMixed && format[slot] != now[slot]) ++count;
    if (count == 0) continue;
    record->Changes.AppendInteger(paragraph);
    record->Changes.AppendInteger(count);
    for (int slot = 0; slot < kParSlotCount; ++slot) {
      if (format[slot] == kMixed || format[slot] == now[slot]) continue;
      record->Changes.AppendInteger(slot);
      record->Changes.AppendInteger(format[slot]);
    }
  }
  if (record->Changes.Size == 0) return;
  record->Redo(change);
  FileRecord(sink, std::move(record));
}

namespace {

void FormatParagraphsWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (args.ParFormat == nullptr) return;
  TDocRange range = args.Range;
  NormalizeRange(range);
  FormatParagraphs(d, range.Start.Paragraph, range.End.Paragraph, *args.ParFormat, change, &operation);
}

}  // namespace

void RegisterParagraphFormatWorker() { RegisterEditWorker(eoFormatParagraphs, FormatParagraphsWorker); }

}  // namespace tavelmir
