#include "editing/formatting/CharacterFormatRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/layout/ReformatQueue.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "editing/EditKinds.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/TabTables.h"

namespace tavelmir {

namespace {

// The part of a paragraph a record covers: from..to, the mark included at the end.
void PieceOf(const TFormatTextOperation& r, int32_t paragraph, int32_t length, int32_t& from, int32_t& to) {
  from = paragraph == r.StartParagraph ? r.StartOffset : 0;
  to = paragraph == r.EndParagraph ? std::min(r.EndOffset, length) : length;
}

bool AppliesRepaintSlot(const TCharFormat& format) {
  for (int s : {csUnderline, csUnderlineColor, csShadow, csOutline, csEmboss, csEngrave})
    if (format[s] != kMixed) return true;
  return false;
}

}  // namespace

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

namespace {

// The zero-width items standing before one character while a stream is
// rewritten: marks (and anything else) in order, then at most one value per
// slot. Written out in normal form: marks first, then the slots in slot
// order that change the value in force.
struct TGroup {
  TMemory Marks;
  int32_t Values[kCharSlotCount];
  uint32_t Set = 0;
  void Put(int slot, int32_t value) {
    Values[slot] = value;
    Set |= 1u << slot;
  }
  bool Has(int slot) const { return (Set >> slot) & 1u; }
  void Flush(TMemory& out, TCharFormat& inForce) {
    out.AppendMemory(Marks);
    Marks.Clear();
    for (int s = 0; s < kCharSlotCount && Set; ++s) {
      if (!Has(s) || Values[s] == inForce[s]) continue;
      const uint8_t item[kRunRecordSize] = {0, static_cast<uint8_t>(s), 0, 0, 0, 0, 0, 1};
      const int32_t at = out.Size;
      out.AppendBytes(item, kRunRecordSize);
      WriteIntegerLE(out.Data + at + 3, Values[s]);
      inForce[s] = Values[s];
    }
    Set = 0;
  }
};

// The plain characters from stream index i, stopping before offset `stop`
// when it lies beyond `chars` (items may have to stand there).
int32_t PlainRun(const TMemory& runs, int32_t i, int32_t chars, int32_t stop) {
  int32_t count = PlainStretchEnd(runs.Data, i, runs.Size) - i;
  if (stop > chars && stop - chars < count) count = stop - chars;
  return count;
}

// A buffer for a rewritten stream: the old size and room for the new items.
TMemory OutputFor(const TMemory& runs) {
  TMemory out;
  out.SetSize(int64_t{runs.Size} + 32 * kRunRecordSize);
  out.Size = 0;
  return out;
}

// Rewrites a paragraph's stream in one pass, in normal form. slot(kind,
// value, offset) takes each format item (it puts what stays into the group);
// due(offset) adds the items due before the character at an offset, run
// before every character; stop(offset) is the next offset beyond it where
// items may be due, so that plain characters up to it are copied at once.
template <typename Slot, typename Due, typename Stop>
void RewriteRuns(TParagraph& p, Slot slot, Due due, Stop stop) {
  const TMemory& runs = p.Runs;
  TMemory out = OutputFor(runs);
  TGroup group;
  TCharFormat written = FormatDefaults().Char;
  int32_t i = 0, chars = 0;
  auto flush = [&] {
    due(chars, group);
    group.Flush(out, written);
  };
  while (i < runs.Size) {
    if (runs.Data[i] == 0 && runs.Size - i < kRunRecordSize) break;  // a cut record ends the stream
    const bool item = runs.Data[i] == 0;
    const uint8_t kind = item ? runs.Data[i + 1] : 0;
    if (item && IsSlotKind(kind)) {
      slot(kind, ReadIntegerLE(runs.Data + i + 3), chars, group);
      i += kRunRecordSize;
      continue;
    }
    if (item && !IsCharacterKind(kind)) {
      group.Marks.AppendBytes(runs.Data + i, kRunRecordSize);
      i += kRunRecordSize;
      continue;
    }
    flush();
    const int32_t count = item ? 1 : PlainRun(runs, i, chars, stop(chars));
    const int32_t size = item ? kRunRecordSize : count;
    out.AppendBytes(runs.Data + i, size);
    i += size;
    chars += count;
  }
  flush();
  out.AppendBytes(runs.Data + i, runs.Size - i);
  p.Runs = std::move(out);
  p.NormalizeRuns();
}

}  // namespace

void TFormatTextOperation::ApplyTo(int32_t index, int32_t a, int32_t b) {
  TParagraph& p = Document().Paragraph(index);
  const int32_t length = p.TextLength();
  b = std::min(b, length);
  if (a >= b) return;
  // The original format (cur) is followed to find what stood in the range and after it.
  TCharFormat cur = FormatDefaults().Char;
  FormatAfter = cur;
  int32_t lastOffset = -1;
  bool recorded = false;
  auto slot = [&](uint8_t kind, int32_t value, int32_t at, TGroup& group) {
    cur[kind] = value;
    if (Format[kind] == kMixed || at < a || at >= b) {
      group.Put(kind, value);
      return;
    }
    if (!recorded) Replaced.AppendInteger(index);
    recorded = true;
    if (at != lastOffset) {
      Replaced.AppendByte(kGroup);
      Replaced.AppendInteger(at);
      lastOffset = at;
    }
    Replaced.AppendInteger(kind);
    Replaced.AppendInteger(value);
    // A font inside the range becomes the new face in its own character set.
    if (kind == csFont && at > a) group.Put(csFont, FontVariantFor(Format[csFont], value));
  };
  auto due = [&](int32_t at, TGroup& group) {
    if (at == a) {
      for (int s = 0; s < kCharSlotCount; ++s)
        if (Format[s] != kMixed) group.Put(s, s == csFont ? FontVariantFor(Format[s], cur[csFont]) : Format[s]);
    } else if (at == b && b < length) {
      // The text after the range keeps its format.
      FormatBeyond = cur;
      for (int s = 0; s < kCharSlotCount; ++s)
        if (Format[s] != kMixed && !group.Has(s)) group.Put(s, FormatAfter[s]);
    }
    // The last character before b is reached with its own format in force.
    if (at < b) FormatAfter = cur;
  };
  RewriteRuns(p, slot, due, [&](int32_t at) { return at < a ? a : b; });
}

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
  // What the apply run took out, in stream order: paragraph, offset, slot, value.
  struct TTaken {
    int32_t Paragraph, Offset, Slot, Value;
  };
  std::vector<TTaken> taken;
  for (int32_t i = 0; i + 4 <= Replaced.Size;) {
    const int32_t index = ReadIntegerLE(Replaced.Data + i);
    i += 4;
    int32_t offset = 0;
    while (i < Replaced.Size && Replaced.Data[i] != kEntryEnd) {
      if (Replaced.Data[i] == kGroup && i + 5 <= Replaced.Size) {
        offset = ReadIntegerLE(Replaced.Data + i + 1);
        i += 5;
      } else if (i + 8 <= Replaced.Size) {
        const int32_t slot = ReadIntegerLE(Replaced.Data + i);
        if (slot >= 0 && slot < kCharSlotCount) taken.push_back({index, offset, slot, ReadIntegerLE(Replaced.Data + i + 4)});
        i += 8;
      } else {
        i = Replaced.Size;
      }
    }
    ++i;
  }
  size_t next = 0;
  for (int32_t k = StartParagraph; k <= last; ++k) {
    TParagraph& p = d.Paragraph(k);
    if (StartParagraph != EndParagraph) p.ClearLayout();
    int32_t from, to;
    PieceOf(*this, k, p.TextLength(), from, to);
    while (next < taken.size() && taken[next].Paragraph < k) ++next;
    if (from >= to) continue;
    const int32_t length = p.TextLength();
    auto slot = [&](uint8_t kind, int32_t value, int32_t at, TGroup& group) {
      if (Format[kind] == kMixed || at < from || at >= to) group.Put(kind, value);
    };
    auto due = [&](int32_t at, TGroup& group) {
      if (at >= from && at < to) {
        while (next < taken.size() && taken[next].Paragraph == k && taken[next].Offset <= at) {
          if (taken[next].Offset == at) group.Put(taken[next].Slot, taken[next].Value);
          ++next;
        }
      } else if (at == to && k == last && to < length) {
        for (int s = 0; s < kCharSlotCount; ++s)
          if (Format[s] != kMixed) group.Put(s, FormatBeyond[s]);
      }
    };
    // Up to the next offset where a taken item comes back, too.
    auto stop = [&](int32_t at) {
      const int32_t back = next < taken.size() && taken[next].Paragraph == k ? taken[next].Offset : to;
      return at < from ? from : std::min(back > at ? back : to, to);
    };
    RewriteRuns(p, slot, due, stop);
  }
  if (StartParagraph == EndParagraph) {
    TEditChangeInfo reformat;
    Finish(reformat);
    MergeChangeInfo(change, reformat);
  }
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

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
  record->EndOffset = range.End.Paragraph < d.ParagraphCount() ? range.End.Offset : d.Paragraph(record->EndParagraph).TextLength();
  record->Format = format;
  record->Redo(change);
  FileRecord(sink, std::move(record));
}

TFormatTabsOperation::TFormatTabsOperation(TDocument& document, const TTabRecord& record)
    : TSubOperation(document), Record(record) {}

TFormatTabsOperation::~TFormatTabsOperation() = default;

int64_t TFormatTabsOperation::GetSize() const {
  return static_cast<int64_t>(sizeof(*this)) + (Inner ? Inner->GetSize() : 0);
}

void TFormatTabsOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  TTabManager& tabs = d.TabManager();
  if (tabs.DefaultInterval() != Record.DefaultInterval && Record.DefaultInterval > 0) {
    TOperationManager::SetChangeStart(d, change, 0);
    const int32_t old = tabs.DefaultInterval();
    tabs.SetDefaultInterval(Record.DefaultInterval);
    Record.DefaultInterval = old;
    tabs.InvalidateWorkTable();
    d.ClearParagraphLayouts();
  }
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
