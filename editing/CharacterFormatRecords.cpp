/*
 * Applies character formatting by editing the item records that sit between the characters of a
 * paragraph's run stream, and exchanges tab settings for undo. ApplyCharFormat builds a record,
 * runs its Redo and files it, so the first run and a later redo take the same path. Redo hands
 * each paragraph's piece to ApplyTo, which logs the items it removes in Replaced and the format
 * past the range in FormatBeyond. Undo rebuilds the old stream from these two, so it needs a Redo
 * before it. The tab record works by swapping values with the document instead.
 */
#include "editing/CharacterFormatRecords.h"

#include <algorithm>
#include <vector>

#include "document/layout/ReformatQueue.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/EditKinds.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/ParagraphFormatRecords.h"
#include "foundation/FontManager.h"
#include "foundation/SharedManagers.h"
#include "foundation/TabTables.h"

namespace tavelmir {

namespace {

// A zero byte starts an item only if a whole record still fits; otherwise it is walked as a
// one-byte character. The kind is at byte 1 and the value at byte 3.
bool IsItem(const TMemory& m, int32_t i) { return i + kRunRecordSize <= m.Size && m.Data[i] == 0; }
int32_t ElementSize(const TMemory& m, int32_t i) { return IsItem(m, i) ? kRunRecordSize : 1; }
bool IsChar(const TMemory& m, int32_t i) { return !IsItem(m, i) || IsCharacterKind(m.Data[i + 1]); }
bool IsSlotItem(const TMemory& m, int32_t i) { return IsItem(m, i) && IsSlotKind(m.Data[i + 1]); }

// The stream index of the character at an offset (after the items before
// it); the stream's end past the last character.
int32_t IndexOfChar(const TMemory& runs, int32_t offset) {
  int32_t i = 0, chars = 0;
  while (i < runs.Size) {
    if (IsChar(runs, i)) {
      if (chars == offset) return i;
      ++chars;
    }
    i += ElementSize(runs, i);
  }
  return runs.Size;
}

// The index just after the character at offset - 1 (before the items at offset).
int32_t IndexAfter(const TMemory& runs, int32_t offset) {
  // In a stream of a character, an item and a character, offset 1 gives index 1 here, before the
  // item, while IndexOfChar gives the second character, after the item.
  if (offset <= 0) return 0;
  int32_t i = 0, chars = 0;
  while (i < runs.Size) {
    const bool ch = IsChar(runs, i);
    i += ElementSize(runs, i);
    if (ch && ++chars == offset) return i;
  }
  return runs.Size;
}

// The part of a paragraph a record covers: from..to, the mark included at the end.
void PieceOf(const TFormatTextOperation& r, int32_t paragraph, int32_t length, int32_t& from, int32_t& to) {
  // For a range from paragraph 2, offset 5, to paragraph 4, offset 3, the pieces are 5..length,
  // 0..length and 0..3.
  from = paragraph == r.StartParagraph ? r.StartOffset : 0;
  to = paragraph == r.EndParagraph ? std::min(r.EndOffset, length) : length;
}

// kMixed marks a slot the format leaves alone. Finish uses this to force a refresh when
// reformatting reports no changed paragraph.
bool AppliesRepaintSlot(const TCharFormat& format) {
  for (int s : {csUnderline, csUnderlineColor, csShadow, csOutline, csEmboss, csEngrave})
    if (format[s] != kMixed) return true;
  return false;
}

}  // namespace

// Picks the font number that gives the wanted face without losing the character set of the text it
// replaces. If the face is already the same, the old number stays; numbers that cannot be looked
// up return font unchanged.
int32_t FontVariantFor(int32_t font, int32_t replaced) {
  if (!SharedManagersCreated() || font == kMixed || replaced == kMixed) return font;
  TFontManager& fonts = FontManager();
  const int32_t count = static_cast<int32_t>(fonts.RegisteredFonts.size());
  if (font < 0 || font >= count || replaced < 0 || replaced >= count) return font;
  const TRegisteredFont& target = fonts.RegisteredFonts[font];
  const TRegisteredFont& old = fonts.RegisteredFonts[replaced];
  if (target.Id == old.Id) return replaced;
  if (target.Charset == old.Charset) return font;
  return fonts.GetCharsetVariant(target.Id, old.Charset);
}

TFormatTextOperation::TFormatTextOperation(TDocument& document)
    : TSubOperation(document),
      Format(MixedCharFormat()),
      FormatAfter(FormatDefaults().Char),
      FormatBeyond(FormatDefaults().Char) {}

// Example: six characters underlined with value 1, and value 2 applied to 2..4. An item of 1 goes
// in after character 3 and an item of 2 before character 2, so the values read 1, 1, 2, 2, 1, 1.
void TFormatTextOperation::ApplyTo(int32_t index, int32_t a, int32_t b) {
  TParagraph& p = Document().Paragraph(index);
  const int32_t length = p.TextLength();
  b = std::min(b, length);
  if (a >= b) return;
  TCharFormat atStart;
  p.GetCharFormatAt(a, atStart);
  // Must be read before the stream changes, as Undo puts it back after the range. Only the last
  // paragraph's piece can end before the text does, so one field is enough for the whole record.
  if (b < length) p.GetCharFormatAt(b, FormatBeyond);

  // 1. Take the applied slots' items out of [a, b); a font item stays,
  // rewritten to the new face in its own character set.
  FormatAfter = FormatDefaults().Char;
  TMemory& runs = p.Runs;
  TMemory kept;
  int32_t i = 0, chars = 0, lastOffset = -1;
  bool recorded = false;
  // Items before a are walked as well, because FormatAfter has to hold the value each slot has
  // reached by b.
  while (i < runs.Size) {
    const int32_t size = ElementSize(runs, i);
    if (IsSlotItem(runs, i)) {
      if (chars >= b) break;
      const int slot = runs.Data[i + 1];
      const int32_t value = ReadIntegerLE(runs.Data + i + 3);
      FormatAfter[slot] = value;
      if (Format[slot] != kMixed && chars >= a) {
        // An entry in Replaced is the paragraph number, then for each offset a kGroup byte with
        // the offset and its slot and value pairs, then kEntryEnd. One removed item takes 4 + 5 +
        // 8 + 1 = 18 bytes. Undo tells the parts apart by their first byte, so no slot number may
        // begin with a marker's value.
        if (!recorded) Replaced.AppendInteger(index);
        recorded = true;
        if (chars != lastOffset) {
          Replaced.AppendByte(kGroup);
          Replaced.AppendInteger(chars);
          lastOffset = chars;
        }
        Replaced.AppendInteger(slot);
        Replaced.AppendInteger(value);
        if (slot == csFont) kept.InsertItem(kept.Size, csFont, FontVariantFor(Format[csFont], value));
        i += size;
        continue;
      }
    } else if (IsChar(runs, i)) {
      if (chars >= b) break;
      ++chars;
    }
    kept.AppendBytes(runs.Data + i, size);
    i += size;
  }
  if (recorded) Replaced.AppendByte(kEntryEnd);
  kept.AppendBytes(runs.Data + i, runs.Size - i);
  runs.Assign(kept);

  // 3. The text after the range keeps its format (inserted first: the
  // items at a would move its index).
  if (b < length) {
    // Placed ahead of the items already standing at b, so that those still have the last word for
    // the text after the range.
    const int32_t at = IndexAfter(runs, b);
    for (int s = kCharSlotCount - 1; s >= 0; --s)
      if (Format[s] != kMixed) runs.InsertItem(at, static_cast<uint8_t>(s), FormatAfter[s]);
  }
  // 2. The format itself at a.
  const int32_t at = IndexOfChar(runs, a);
  // Each insertion pushes the earlier ones back, so counting down leaves the slots in ascending
  // order.
  for (int s = kCharSlotCount - 1; s >= 0; --s) {
    if (Format[s] == kMixed) continue;
    const int32_t value = s == csFont ? FontVariantFor(Format[s], atStart[csFont]) : Format[s];
    runs.InsertItem(at, static_cast<uint8_t>(s), value);
  }
  p.NormalizeRuns();
}

// Only a change inside one paragraph is reformatted here; for longer ranges Redo and Undo have
// already cleared the layouts and set where the change starts.
void TFormatTextOperation::Finish(TEditChangeInfo& change) const {
  TDocument& d = Document();
  if (StartParagraph == EndParagraph) {
    d.ReformatQueue().ReformatParagraph(StartParagraph, 0, change);
    if (change.FirstParagraph == kMixed && AppliesRepaintSlot(Format)) change.FullRefresh = true;
  }
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

void TFormatTextOperation::Redo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  // ApplyTo appends to the log, so a second redo would otherwise leave the old entries in it and
  // Undo would insert them twice.
  Replaced.Clear();
  const int32_t last = std::min(EndParagraph, d.ParagraphCount() - 1);
  if (StartParagraph != EndParagraph) TOperationManager::SetChangeStart(d, change, StartParagraph);
  for (int32_t k = StartParagraph; k <= last; ++k) {
    TParagraph& p = d.Paragraph(k);
    if (StartParagraph != EndParagraph) p.ClearLayout();
    if (!p.GetRunsNormalized()) p.NormalizeRuns();
    int32_t from, to;
    PieceOf(*this, k, p.TextLength(), from, to);
    ApplyTo(k, from, to);
  }
  Finish(change);
}

void TFormatTextOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  const int32_t last = std::min(EndParagraph, d.ParagraphCount() - 1);
  TOperationManager::SetChangeStart(d, change, StartParagraph);
  // Everything of the applied slots goes from each piece...
  for (int32_t k = StartParagraph; k <= last; ++k) {
    TParagraph& p = d.Paragraph(k);
    if (StartParagraph != EndParagraph) p.ClearLayout();
    if (!p.GetRunsNormalized()) p.NormalizeRuns();
    int32_t from, to;
    PieceOf(*this, k, p.TextLength(), from, to);
    if (from >= to) continue;
    TMemory& runs = p.Runs;
    int32_t i = 0, chars = 0;
    while (i < runs.Size) {
      if (IsSlotItem(runs, i) && chars >= from && chars < to && Format[runs.Data[i + 1]] != kMixed) {
        // The next record slides into index i, so i must not advance.
        runs.DeleteBytes(i, kRunRecordSize);
        continue;
      }
      if (IsChar(runs, i) && ++chars > to) break;
      i += ElementSize(runs, i);
    }
    // Inserted after any items already at that offset, so the recorded format wins over what
    // ApplyTo left there.
    if (k == last && to < p.TextLength()) {
      const int32_t at = IndexOfChar(runs, to);
      for (int s = kCharSlotCount - 1; s >= 0; --s)
        if (Format[s] != kMixed) runs.InsertItem(at, static_cast<uint8_t>(s), FormatBeyond[s]);
    }
  }
  // ... and what stood there comes back at its offsets.
  int32_t i = 0;
  while (i + 4 <= Replaced.Size) {
    const int32_t index = ReadIntegerLE(Replaced.Data + i);
    i += 4;
    // An entry whose paragraph does not exist is still read to its end, so that the next entry
    // starts at the right byte.
    TParagraph* p = index >= 0 && index < d.ParagraphCount() ? &d.Paragraph(index) : nullptr;
    int32_t offset = 0;
    while (i < Replaced.Size && Replaced.Data[i] != kEntryEnd) {
      if (Replaced.Data[i] == kGroup && i + 5 <= Replaced.Size) {
        offset = ReadIntegerLE(Replaced.Data + i + 1);
        i += 5;
        continue;
      }
      if (i + 8 > Replaced.Size) {
        i = Replaced.Size;
        break;
      }
      const int32_t slot = ReadIntegerLE(Replaced.Data + i);
      const int32_t value = ReadIntegerLE(Replaced.Data + i + 4);
      i += 8;
      // IndexOfChar points behind the items already put back at this offset, which keeps them in
      // their logged order.
      if (p && slot >= 0 && slot < kCharSlotCount)
        p->Runs.InsertItem(IndexOfChar(p->Runs, offset), static_cast<uint8_t>(slot), value);
    }
    ++i;
  }
  for (int32_t k = StartParagraph; k <= last; ++k) d.Paragraph(k).NormalizeRuns();
  if (StartParagraph == EndParagraph) {
    // Finish fills a record of its own, which is then merged, so the change start set at the top
    // is kept.
    TEditChangeInfo reformat;
    Finish(reformat);
    MergeChangeInfo(change, reformat);
  }
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

// A format with no slot set or an empty range files no record; change then holds just the caret.
void ApplyCharFormat(TDocument& d, const TDocRange& range, const TCharFormat& format, TEditChangeInfo& change,
                     TSubOperationSink* sink) {
  change = TEditChangeInfo{};
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
  if (format == MixedCharFormat() || IsRangeEmpty(range)) return;
  auto record = std::make_unique<TFormatTextOperation>(d);
  record->StartParagraph = range.Start.Paragraph;
  record->StartOffset = range.Start.Offset;
  record->EndParagraph = std::min(range.End.Paragraph, d.ParagraphCount() - 1);
  // A range ending past the last paragraph is cut to the end of the text: with 5 paragraphs, an
  // end in paragraph 5 becomes paragraph 4 at its full length.
  record->EndOffset = range.End.Paragraph < d.ParagraphCount() ? range.End.Offset : d.Paragraph(record->EndParagraph).TextLength();
  record->Format = format;
  record->Redo(change);
  FileRecord(sink, std::move(record));
}

TFormatTabsOperation::TFormatTabsOperation(TDocument& document, const TTabRecord& record)
    : TSubOperation(document), Record(record) {}

// Defined here, where TOperation is a complete type, as destroying Inner requires.
TFormatTabsOperation::~TFormatTabsOperation() = default;

int64_t TFormatTabsOperation::GetSize() const {
  return static_cast<int64_t>(sizeof(*this)) + (Inner ? Inner->GetSize() : 0);
}

void TFormatTabsOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  TTabManager& tabs = d.TabManager();
  // The old interval goes into the record, so the next run swaps it back: document 700 and record
  // 1000 become 1000 and 700. Default tabs can occur anywhere, hence the change from paragraph 0
  // and the clearing of all layouts.
  if (tabs.DefaultInterval() != Record.DefaultInterval && Record.DefaultInterval > 0) {
    TOperationManager::SetChangeStart(d, change, 0);
    const int32_t old = tabs.DefaultInterval();
    tabs.SetDefaultInterval(Record.DefaultInterval);
    Record.DefaultInterval = old;
    tabs.InvalidateWorkTable();
    d.ClearParagraphLayouts();
  }
  // The first run creates the paragraph records in Inner; Done keeps later runs from building them
  // again.
  if (!Done && Record.TabTable != kMixed) {
    Inner = std::make_unique<TOperation>(d, caption::kOperation);
    TParFormat format = MixedParFormat();
    format[psTabTable] = Record.TabTable;
    TEditChangeInfo inner;
    FormatParagraphs(d, Record.Range.Start.Paragraph, Record.Range.End.Paragraph, format, inner, Inner.get());
    MergeChangeInfo(d, change, inner);
    Done = true;
  } else if (Inner) {
    // The paragraph-format records swap on every run: running them forwards
    // takes the slot change back and forth.
    TEditChangeInfo inner;
    Inner->Redo(inner);
    inner.SelStartParagraph = kMixed;
    MergeChangeInfo(d, change, inner);
  }
  change.SelStartParagraph = kMixed;
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

}  // namespace tavelmir
