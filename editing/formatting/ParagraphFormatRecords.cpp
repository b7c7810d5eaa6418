/*
 * Changes paragraph format slots by a record that exchanges values instead of storing a direction.
 * FormatParagraphs compares the wanted format with each paragraph in the range, writes the
 * differing slots into the record's buffer, runs the record once and files it into the sink. A
 * further run of the same record puts the earlier values back, and one more sets the new ones
 * again. The worker at the end is the way in from the edit entry.
 */
#include "editing/formatting/ParagraphFormatRecords.h"

#include <algorithm>
#include <memory>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "document/layout/ReformatQueue.h"

namespace tavelmir {

void TFormatParagraphsOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  int32_t i = 0, entries = 0, only = kMixed;
  bool pagination = false;
  // Each entry is an 8-byte head (paragraph, count) followed by its pairs, so i moves on by 8 for
  // the head and by 8 for each pair.
  while (i + 8 <= Changes.Size) {
    const int32_t paragraph = ReadIntegerLE(Changes.Data + i);
    const int32_t count = ReadIntegerLE(Changes.Data + i + 4);
    i += 8;
    if (entries++ == 0) {
      TOperationManager::SetChangeStart(d, change, paragraph);
      only = paragraph;
    }
    TParagraph& p = d.Paragraph(paragraph);
    for (int32_t k = 0; k < count && i + 8 <= Changes.Size; ++k, i += 8) {
      const int32_t slot = ReadIntegerLE(Changes.Data + i);
      const int32_t value = ReadIntegerLE(Changes.Data + i + 4);
      if (slot < 0 || slot >= kParSlotCount) continue;
      // These slots bear on where pages break, so a change to one rules out the single-paragraph
      // layout below.
      if (slot >= psKeepNext && slot <= psWidowControl) pagination = true;
      // The exchange: if the paragraph has 10 and the buffer 20, the paragraph gets 20 and the
      // buffer keeps 10 for the next run.
      WriteIntegerLE(Changes.Data + i + 4, p.Format[slot]);
      p.Format[slot] = value;
    }
  }
  if (entries == 1 && !pagination) {
    // One paragraph whose breaks across pages stay: its lines alone are laid out again.
    d.ReformatQueue().ReformatParagraph(only, 0, change);
  } else {
    // Laid out again from the change start.
    for (int32_t j = 0; j + 8 <= Changes.Size;) {
      TParagraph& p = d.Paragraph(ReadIntegerLE(Changes.Data + j));
      p.FreeLines();
      p.SetLaidOut(false);
      // The exchange left paragraphs and counts alone, so the buffer can be walked again; an entry
      // of three pairs takes 8 + 24 = 32 bytes.
      j += 8 + 8 * ReadIntegerLE(Changes.Data + j + 4);
    }
  }
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

namespace {

// The first-line and left indents as a pair: given alone, either keeps the
// paragraph's leftmost edge meaningful. A first-line indent alone keeps the
// edge; a left indent alone is the edge, so a hanging first line moves the
// left indent past it.
TParFormat WithLeftEdge(const TParFormat& given, const TParFormat& now) {
  TParFormat f = given;
  // An indent that is kMixed in the paragraph counts as 0.
  const int32_t first = now[psFirstIndent] == kMixed ? 0 : now[psFirstIndent];
  const int32_t left = now[psLeftIndent] == kMixed ? 0 : now[psLeftIndent];
  if (f[psFirstIndent] != kMixed && f[psLeftIndent] == kMixed) {
    const int32_t edge = left + std::min(first, 0);
    // With left 500 and first line -200 the edge is 300. A new first line of -100 gives left 400,
    // and one of 50 gives left 300, so the edge stays at 300 both times.
    f[psLeftIndent] = f[psFirstIndent] < 0 ? edge - f[psFirstIndent] : edge;
  } else if (f[psLeftIndent] != kMixed && f[psFirstIndent] == kMixed && first < 0) {
    // Left 300 given over a first line of -200 becomes 500, which puts the hanging line at 300.
    f[psLeftIndent] -= first;
  }
  return f;
}

}  // namespace

void FormatParagraphs(TDocument& d, int32_t first, int32_t last, const TParFormat& given, TEditChangeInfo& change,
                      TSubOperationSink* sink) {
  change = TEditChangeInfo{};
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
  first = std::max(first, 0);
  last = std::min(last, d.ParagraphCount() - 1);
  auto record = std::make_unique<TFormatParagraphsOperation>(d);
  for (int32_t paragraph = first; paragraph <= last; ++paragraph) {
    // The document is not touched until the record runs after the loop, so these are still the old
    // values.
    const TParFormat& now = d.Paragraph(paragraph).Format;
    const TParFormat format = WithLeftEdge(given, now);
    int32_t count = 0;
    // The count stands in front of the pairs, so it is found first. This test must match the one
    // in the writing loop, or readers of the buffer would lose their place.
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
  // Run before filing, since the move leaves this pointer empty.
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
