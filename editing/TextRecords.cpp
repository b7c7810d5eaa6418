#include "editing/TextRecords.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "document/model/Document.h"
#include "document/model/ParagraphText.h"
#include "document/layout/ReformatQueue.h"
#include "editing/OperationManager.h"
#include "foundation/Errors.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

bool IsItemAt(const TMemory& m, int32_t i) { return i + kRunRecordSize <= m.Size && m.Data[i] == 0; }
uint8_t ItemKind(const TMemory& m, int32_t i) { return m.Data[i + 1]; }
int32_t ItemValue(const uint8_t* d) {
  int32_t v;
  std::memcpy(&v, d + 3, 4);
  return v;
}

// Width in the stream of the element at i (a byte or an item).
int32_t ElementSize(const TMemory& m, int32_t i) { return IsItemAt(m, i) ? kRunRecordSize : 1; }
bool ElementIsChar(const TMemory& m, int32_t i) { return !IsItemAt(m, i) || IsCharacterKind(ItemKind(m, i)); }
bool ElementIsMark(const TMemory& m, int32_t i) { return IsItemAt(m, i) && IsFieldKind(ItemKind(m, i)); }

// Finds the stream indexes of characters in one paragraph's runs. Asked for
// offsets in increasing order, it goes on from where the last answer was
// found instead of from the start, so several look-ups cost one walk. The
// runs must not change meanwhile.
class TCharIndexer {
 public:
  explicit TCharIndexer(const TParagraph& p) : m_(p.Runs) {}
  // The index of the character at an offset; the stream's end past the last.
  int32_t IndexOf(int32_t offset) {
    if (offset < 0) return m_.Size;
    if (offset < chars_) i_ = chars_ = 0;
    while (i_ < m_.Size) {
      if (m_.Data[i_] != 0) {
        const int32_t end = PlainStretchEnd(m_.Data, i_, m_.Size);
        if (offset - chars_ < end - i_) return i_ + (offset - chars_);
        chars_ += end - i_;
        i_ = end;
        continue;
      }
      if (ElementIsChar(m_, i_)) {
        if (chars_ == offset) return i_;
        ++chars_;
      }
      i_ += ElementSize(m_, i_);
    }
    return m_.Size;
  }
  // The index just after the character at offset - 1; 0 for offset 0.
  int32_t IndexAfter(int32_t offset) {
    if (offset <= 0) return 0;
    const int32_t at = IndexOf(offset - 1);
    return at >= m_.Size ? m_.Size : at + ElementSize(m_, at);
  }

 private:
  const TMemory& m_;
  int32_t i_ = 0, chars_ = 0;  // the walk's place: an element's start and the characters before it
};

int32_t IndexOfChar(const TParagraph& p, int32_t offset) { return TCharIndexer(p).IndexOf(offset); }
int32_t IndexAfter(const TParagraph& p, int32_t offset) { return TCharIndexer(p).IndexAfter(offset); }

int32_t SkipMarks(const TMemory& m, int32_t i, int32_t limit, int32_t& count) {
  count = 0;
  while (i < m.Size && ElementIsMark(m, i) && count < limit) {
    i += kRunRecordSize;
    ++count;
  }
  return i;
}

// The plain text of a run stream (characters, the codes items stand for)
// written at out, which has room for size bytes; the count written.
int32_t WritePlain(const uint8_t* data, int32_t size, uint8_t* out) {
  int32_t i = 0, n = 0;
  while (i < size) {
    if (data[i] != 0) {
      const int32_t end = PlainStretchEnd(data, i, size);
      std::memcpy(out + n, data + i, static_cast<size_t>(end - i));
      n += end - i;
      i = end;
      continue;
    }
    if (i + kRunRecordSize > size) {
      out[n++] = data[i];
      ++i;
      continue;
    }
    const uint8_t kind = data[i + 1];
    if (kind == rkSpecial) out[n++] = static_cast<uint8_t>(ItemValue(data + i));
    if (kind == rkSectionBreak) out[n++] = tcSectionBreak;
    if (kind == rkPicture) out[n++] = tcPicture;
    if (kind == rkObject) out[n++] = tcObject;
    i += kRunRecordSize;
  }
  return n;
}

// The text is never longer than its stream: one block, filled in place.
void AppendPlain(const uint8_t* data, int32_t size, TMemory& text) {
  const int32_t at = text.Size;
  text.SetSize(int64_t{at} + size);
  text.SetSize(at + WritePlain(data, size, text.Data + at));
}

void RebuildText(TParagraph& p) {
  p.Text.Size = 0;
  AppendPlain(p.Runs.Data, p.Runs.Size, p.Text);
}

// A paragraph an edit rebuilt: no lines, runs in normal form (an edit and
// its undo then leave the same bytes).
void Touch(TParagraph& p) {
  p.FreeLines();
  p.SetLaidOut(false);
  p.NormalizeRuns();
}

// Walks the items of a record stream (skipping paragraph formats).
template <typename F>
void ForEachStreamItem(const TMemory& s, F f) {
  int32_t i = 0;
  while (i < s.Size) {
    const uint8_t b = s.Data[i];
    if (b == kStreamParFormat) {
      i += 1 + kStreamParFormatBytes;
    } else if (b == 0 && i + kRunRecordSize <= s.Size) {
      f(s.Data[i + 1], ItemValue(s.Data + i));
      i += kRunRecordSize;
    } else {
      ++i;
    }
  }
}

void ShiftPending(TDocument& d, int32_t after, int32_t by, int32_t removeFirst, int32_t removeLast) {
  TParReformatingManager& q = d.ReformatQueue();
  std::vector<int32_t> pending = q.Pending();
  q.Clear();
  for (int32_t p : pending) {
    if (p >= removeFirst && p <= removeLast) continue;
    q.AddPending(p > after ? p + by : p);
  }
  q.ShiftDeferred(after, by, removeFirst, removeLast);
}

}  // namespace

// Debug builds check that the lines of a paragraph cover its stream and
// text exactly: stale byte counts paint wrong text and read past the stream.
void CheckLineCounts(const TParagraph& p) {
#ifndef NDEBUG
  if (!p.GetLaidOut() || p.Lines.empty()) return;
  int32_t run = 0, chars = 0;
  for (const auto& line : p.Lines) {
    assert(line->RunStart == run && line->FirstChar == chars);
    run += line->RunLength;
    chars += line->CharCount;
  }
  assert(run == p.Runs.Size && chars == p.TextLength());
#else
  (void)p;
#endif
}

TInsertDeleteOperation::TInsertDeleteOperation(TDocument& document, bool isDelete)
    : TSubOperation(document), MarksBefore(kMixed), Flags(isDelete ? kInDocument : 0) {}

TInsertDeleteOperation::~TInsertDeleteOperation() {
  if (!OwnsObjects || InDocument()) return;
  if (Document().Switch(TDocSwitch::KeepRecordObjects)) {
    // The text lives on elsewhere (moved text): its objects go back to the document.
    AttachObjects();
    return;
  }
  ForEachStreamItem(Stream, [this](uint8_t kind, int32_t value) {
    if (kind == rkPicture || kind == rkObject)
      if (TDocObject* o = ResolveHandle<TDocObject>(static_cast<THandleTable::Handle>(value)))
        Document().Objects().RemoveObject(o);
  });
}

int64_t TInsertDeleteOperation::GetSize() const {
  return static_cast<int64_t>(sizeof(*this)) + Stream.Capacity + ExtraSize;
}

TDocPos TInsertDeleteOperation::GetAffectedRange() const { return InDocument() ? End : Start; }

bool TInsertDeleteOperation::EndsPastPart() const {
  const TDocument& d = Document();
  return End.Paragraph >= d.ParagraphCount() ||
         (Start.Paragraph < d.ParagraphCount() && End.Paragraph > d.GetPartEnd(d.GetTextPart(Start.Paragraph)));
}

void TInsertDeleteOperation::DetachObjects() {
  if (!OwnsObjects) return;
  TDocument& d = Document();
  ForEachStreamItem(Stream, [&](uint8_t kind, int32_t value) {
    const auto h = static_cast<THandleTable::Handle>(value);
    if (kind == rkSectionBreak) {
      if (auto s = d.DetachSection(ResolveHandle<TSection>(h))) {
        ExtraSize += sizeof(TSection);
        sections_.push_back(std::move(s));
      }
    } else if (kind == rkFieldBegin) {
      if (auto f = d.DetachField(ResolveHandle<TField>(h))) fields_.push_back(std::move(f));
    } else if (kind == rkPicture || kind == rkObject) {
      if (TDocObject* o = ResolveHandle<TDocObject>(h)) ExtraSize += o->GetDataSize();
    }
  });
}

void TInsertDeleteOperation::AttachObjects() {
  if (!OwnsObjects) return;
  TDocument& d = Document();
  for (auto& s : sections_) d.AttachSection(std::move(s));
  for (auto& f : fields_) d.AttachField(std::move(f));
  sections_.clear();
  fields_.clear();
}

void TInsertDeleteOperation::HandObjectsTo(TInsertDeleteOperation& other) {
  for (auto& sec : sections_) other.sections_.push_back(std::move(sec));
  for (auto& f : fields_) other.fields_.push_back(std::move(f));
  sections_.clear();
  fields_.clear();
}

// A deleted stream restores the look of the text after it by itself. The
// record that gave that text its look may stay behind, merge with an equal
// one a later insertion brings and leave with that insertion's undo; the
// text put back must not then lend the following text its own look.
void TInsertDeleteOperation::AppendAfterFormat(const TParagraph& p, int32_t endOffset) {
  if (endOffset <= 0) return;
  TCharFormat last;
  p.GetCharFormatAt(endOffset - 1, last);
  const TCharFormat& after = Document().EdgeFormats[1];
  for (int s = 0; s < kCharSlotCount; ++s)
    if (after[s] != last[s]) Stream.AppendItem(static_cast<uint16_t>(s), after[s]);
}

void TInsertDeleteOperation::AppendEdgeItems(TMemory& target, bool startFormat) {
  TDocument& d = Document();
  const TCharFormat& a = d.EdgeFormats[startFormat ? 0 : 1];
  const TCharFormat& b = d.EdgeFormats[startFormat ? 1 : 0];
  for (int s = 0; s < kCharSlotCount; ++s)
    if (a[s] != b[s]) target.AppendItem(static_cast<uint16_t>(s), a[s]);
}

void TInsertDeleteOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  Flags &= kInDocument;
  if (InDocument()) {
    ExtraSize = 0;
    TDocRange range;
    range.Start.Paragraph = Start.Paragraph;
    range.Start.Offset = Start.Offset;
    if (EndsPastPart()) {
      range.End.Paragraph = d.GetPartEnd(d.GetTextPart(Start.Paragraph));
      range.End.Offset = d.Paragraph(range.End.Paragraph).TextLength();
    } else {
      range.End.Paragraph = End.Paragraph;
      range.End.Offset = End.Offset;
    }
    d.SaveRangeEdgeFormats(range);
    if (ParagraphBreaks == 0)
      DeleteWithin(change);
    else
      DeleteAcross(change);
    DetachObjects();
  } else {
    const bool sections = !sections_.empty();
    ExtraSize = 0;
    if (ParagraphBreaks == 0)
      InsertWithin(change);
    else
      InsertAcross(change);
    // After the text: the section list follows the section marks.
    AttachObjects();
    if (sections) d.OrderSectionsByText();
  }
  Flags ^= kInDocument;
  if (Start.Paragraph < d.ParagraphCount() && !d.ReformatQueue().IsDeferred(Start.Paragraph))
    CheckLineCounts(d.Paragraph(Start.Paragraph));
  d.SetSwitch(TDocSwitch::FieldIndexStale, true);
  d.RestartBackgroundSpellCheck();
  const TDocPos caret = InDocument() ? End : Start;
  change.CaretParagraph = std::min(caret.Paragraph, d.ParagraphCount() - 1);
  change.CaretOffset = caret.Paragraph < d.ParagraphCount() ? caret.Offset : 0;
  change.CaretLineHint = 0;
}

bool TInsertDeleteOperation::FastLineUpdate(int32_t paragraph, int32_t offset, int32_t bytes, int32_t chars) {
  TDocument& d = Document();
  TParagraph& p = d.Paragraph(paragraph);
  // While layout is deferred the lines may be stale: the deferred pass lays the paragraph out.
  if (d.ReformatQueue().Deferring()) return false;
  if (!p.IsOnPage() || (chars != 1 && chars != -1)) return false;
  const int32_t index = p.FindLineOfOffset(offset, kMixed, 0);
  if (index < 0 || index >= p.GetLineCount()) return false;
  TParLine& line = *p.Lines[static_cast<size_t>(index)];
  const int32_t lineEnd = line.FirstChar + line.CharCount;
  const bool last = index == p.GetLineCount() - 1;
  if (chars > 0) {
    if (lineEnd == offset) return false;
  } else {
    if (line.RunLength + bytes < 1 || offset >= lineEnd || line.CharCount + chars < 1) return false;
    if (!last && lineEnd >= p.TextLength() - 1) return false;
    if (last && line.CharCount + chars <= 1 && p.GetLineCount() > 1) return false;
  }
  const int32_t oldCount = line.CharCount, oldLength = line.RunLength;
  line.RunLength += bytes;
  line.CharCount += chars;
  const int32_t expected = line.CharCount;
  line.ScreenWidthZoom = kMixed;
  if (!line.RelayoutInPlace() || line.CharCount != expected) {
    line.CharCount = oldCount;
    line.RunLength = oldLength;
    return false;
  }
  if (chars < 0 && !last) {
    // A shortened line must still fill its width well.
    if (int64_t{line.GetCharPos(line.CharCount)} * 10 <= int64_t{line.AvailableWidth} * 7) {
      line.CharCount = oldCount;
      line.RunLength = oldLength;
      line.RelayoutInPlace();
      return false;
    }
  }
  for (size_t i = static_cast<size_t>(index) + 1; i < p.Lines.size(); ++i) {
    p.Lines[i]->RunStart += bytes;
    p.Lines[i]->FirstChar += chars;
  }
  CheckLineCounts(p);
  d.AfterChange().AddLineToRedraw(paragraph, index);
  d.ReformatQueue().AddPending(paragraph);
  return true;
}

void TInsertDeleteOperation::InsertWithin(TEditChangeInfo& change) {
  TDocument& d = Document();
  TParagraph& p = d.Paragraph(Start.Paragraph);
  // Normalising moves the bytes the lines hold: a paragraph that needed it is laid out again.
  const bool wasNormal = p.GetRunsNormalized();
  if (!wasNormal) p.NormalizeRuns();
  int32_t passed = 0;
  const int32_t limit = MarksBefore == kMixed ? 0x7FFFFFFF : MarksBefore;
  const int32_t at = SkipMarks(p.Runs, IndexAfter(p, Start.Offset), limit, passed);
  MarksBefore = passed;
  p.Runs.InsertBytes(Stream.Data, at, Stream.Size);
  TMemory plain;
  AppendPlain(Stream.Data, Stream.Size, plain);
  p.Text.InsertBytes(plain.Data, Start.Offset, plain.Size);
  End = Start;
  End.Offset = Start.Offset + plain.Size;
  Length = plain.Size;
  if (Length == 1) {
    Flags |= kSingleChar;
    if (plain.Data[0] == ' ') Flags |= kSpace;
  }
  const int32_t bytes = Stream.Size;
  Stream.Clear();
  if (wasNormal && FastLineUpdate(Start.Paragraph, Start.Offset, bytes, plain.Size)) {
    // Format items typed with the character: the background reformat brings the runs to normal form.
    if (bytes != plain.Size) p.SetRunsNormalized(false);
    return;
  }
  p.NormalizeRuns();
  p.Index = Start.Paragraph;
  const bool hint = wasNormal && p.GetLaidOut() && !d.ReformatQueue().Deferring();
  const int32_t line = hint ? p.FindLineOfOffset(Start.Offset, kMixed, 0) : 0;
  if (!wasNormal) p.FreeLines();
  d.ReformatQueue().ReformatParagraph(Start.Paragraph, std::max(line, 0), change);
}

void TInsertDeleteOperation::DeleteWithin(TEditChangeInfo& change) {
  TDocument& d = Document();
  TParagraph& p = d.Paragraph(Start.Paragraph);
  const bool wasNormal = p.GetRunsNormalized();
  if (!wasNormal) p.NormalizeRuns();
  TCharIndexer indexer(p);
  const int32_t capture = indexer.IndexAfter(Start.Offset);
  const int32_t spanStart = indexer.IndexOf(Start.Offset);
  int32_t spanEnd = indexer.IndexAfter(End.Offset);
  int32_t ignored;
  spanEnd = SkipMarks(p.Runs, spanEnd, 0x7FFFFFFF, ignored);
  Stream.Clear();
  if (Start.Offset == 0) AppendEdgeItems(Stream, true);
  // The zero-width items before the first character travel with the text;
  // format items among them also stay, marks beyond MarksBefore go.
  const int32_t keep = MarksBefore == kMixed ? 0 : MarksBefore;
  int32_t from = capture, kept = 0;
  while (from < spanStart && kept < keep && ElementIsMark(p.Runs, from)) {
    from += kRunRecordSize;
    ++kept;
  }
  Stream.AppendBytes(p.Runs.Data + from, spanEnd - from);
  AppendAfterFormat(p, End.Offset);
  // Remove the span, then the travelling marks before it (back to front).
  p.Runs.DeleteBytes(spanStart, spanEnd - spanStart);
  for (int32_t i = spanStart - kRunRecordSize; i >= from; i -= kRunRecordSize)
    if (ElementIsMark(p.Runs, i)) p.Runs.DeleteBytes(i, kRunRecordSize);
  TMemory edge;
  AppendEdgeItems(edge, false);
  const int32_t insertAt = std::min(IndexOfChar(p, Start.Offset), p.Runs.Size);
  p.Runs.InsertBytes(edge.Data, insertAt, edge.Size);
  Length = End.Offset - Start.Offset;
  deletedBreak_ = 0;
  for (int32_t i = Start.Offset; i < End.Offset; ++i) {
    const uint8_t c = p.TextAt(i);
    if (c == tcColumnBreak || c == tcPageBreak) deletedBreak_ = c;
  }
  if (Length == 1) {
    Flags |= kSingleChar;
    if (p.TextAt(Start.Offset) == ' ') Flags |= kSpace;
  }
  // The span held the deleted characters and items that stand for none.
  if (Start.Offset >= 0 && Length >= 0 && Start.Offset + Length <= p.Text.Size) {
    p.Text.DeleteBytes(Start.Offset, Length);
#ifndef NDEBUG
    TMemory rebuilt;
    AppendPlain(p.Runs.Data, p.Runs.Size, rebuilt);
    if (rebuilt.Size != p.Text.Size ||
        (rebuilt.Size > 0 && std::memcmp(rebuilt.Data, p.Text.Data, static_cast<size_t>(rebuilt.Size)) != 0))
      throw EError("The text after a deletion differs from its runs");
#endif
  } else {
    RebuildText(p);
  }
  const int32_t bytes = -(spanEnd - spanStart) + edge.Size;
  if (!deletedBreak_ && wasNormal && edge.Size == 0 && from == spanStart &&
      FastLineUpdate(Start.Paragraph, Start.Offset, bytes, -Length))
    return;
  p.NormalizeRuns();
  p.Index = Start.Paragraph;
  if (deletedBreak_ || !wasNormal) {
    TOperationManager::SetChangeStart(d, change, Start.Paragraph);
    p.FreeLines();
    p.SetLaidOut(false);
    if (!deletedBreak_) d.ReformatQueue().ReformatParagraph(Start.Paragraph, 0, change);
    return;
  }
  const bool hint = p.GetLaidOut() && !d.ReformatQueue().Deferring();
  const int32_t line = hint ? p.FindLineOfOffset(Start.Offset, kMixed, 0) : 0;
  d.ReformatQueue().ReformatParagraph(Start.Paragraph, std::max(line, 0), change);
}

namespace {

// Fills a paragraph from a record stream at a read position: its runs up to
// the next paragraph end, then its format when one follows.
void FillParagraph(TParagraph& p, const TMemory& s, int32_t& pos, const TParagraph* tmpl) {
  int32_t end = pos;
  while (end < s.Size && s.Data[end] != kStreamParagraphEnd) end += s.Data[end] == 0 && end + kRunRecordSize <= s.Size ? kRunRecordSize : 1;
  p.Runs.AppendBytes(s.Data + pos, end - pos);
  pos = std::min(end + 1, s.Size);
  if (pos < s.Size && s.Data[pos] == kStreamParFormat && pos + 1 + kStreamParFormatBytes <= s.Size) {
    std::memcpy(p.Format.Slots.data(), s.Data + pos + 1, kStreamParFormatBytes);
    pos += 1 + kStreamParFormatBytes;
  } else if (tmpl) {
    p.Format = tmpl->Format;
  }
  RebuildText(p);
  Touch(p);
}

}  // namespace

void TInsertDeleteOperation::InsertAcross(TEditChangeInfo& change) {
  TDocument& d = Document();
  const int32_t n = ParagraphBreaks;
  const int32_t part = TextPart;
  int32_t pos = 0;
  // Whole paragraphs after the end of the document or into an empty part.
  const bool intoEmptyPart = part != tpMain && d.PartSize(part) == 0 && Start.Paragraph == d.GetPartStart(part);
  if (Start.Paragraph >= d.ParagraphCount() || intoEmptyPart) {
    const int32_t at = intoEmptyPart ? Start.Paragraph : d.ParagraphCount();
    TOperationManager::SetChangeStart(d, change, std::max(at - 1, 0));
    for (int32_t i = 0; i < n; ++i) {
      const TParagraph* tmpl = at + i > 0 && !intoEmptyPart ? &d.Paragraph(at + i - 1) : nullptr;
      TParagraph& q = d.InsertParagraph(at + i, part);
      FillParagraph(q, Stream, pos, tmpl);
    }
    End.Paragraph = at + n;
    End.Offset = 0;
  } else {
    const int32_t P = Start.Paragraph;
    TOperationManager::SetChangeStart(d, change, P);
    TParagraph& p = d.Paragraph(P);
    if (!p.GetRunsNormalized()) p.NormalizeRuns();
    Touch(p);
    const TParFormat format = p.Format;
    for (int32_t i = 0; i < n; ++i) d.InsertParagraph(P + 1 + i, part);
    TParagraph& first = d.Paragraph(P);
    TParagraph& q = d.Paragraph(P + n);
    q.Format = format;
    int32_t passed = 0;
    const int32_t limit = MarksBefore == kMixed ? 0x7FFFFFFF : MarksBefore;
    const int32_t split = SkipMarks(first.Runs, IndexAfter(first, Start.Offset), limit, passed);
    MarksBefore = passed;
    TMemory tail;
    tail.AppendBytes(first.Runs.Data + split, first.Runs.Size - split);
    first.Runs.SetSize(split);
    FillParagraph(first, Stream, pos, nullptr);
    for (int32_t i = 1; i < n; ++i) FillParagraph(d.Paragraph(P + i), Stream, pos, &d.Paragraph(P + i - 1));
    TMemory rest;
    rest.AppendBytes(Stream.Data + pos, Stream.Size - pos);
    q.Runs.Clear();
    q.Runs.AppendMemory(rest);
    q.Runs.AppendMemory(tail);
    TMemory plain;
    AppendPlain(rest.Data, rest.Size, plain);
    End.Paragraph = P + n;
    End.Offset = plain.Size;
    RebuildText(q);
    Touch(q);
    if (!d.Switch(TDocSwitch::UndoRedoInProgress) && plain.Size == 0) {
      d.ShownFormat = d.TypingFormat;
      d.SetSwitch(TDocSwitch::TypingFormatChanged, true);
      d.SetSwitch(TDocSwitch::KeepTypingFormat, true);
    }
  }
  Stream.Clear();
  ShiftPending(d, Start.Paragraph, n, Start.Paragraph, Start.Paragraph);
  d.SetSwitch(TDocSwitch::SectionBoundsStale, true);
  if (change.FirstParagraph == kMixed) change.FullRefresh = true;
}

void TInsertDeleteOperation::DeleteAcross(TEditChangeInfo& change) {
  TDocument& d = Document();
  const int32_t n = ParagraphBreaks;
  const int32_t P = Start.Paragraph;
  TOperationManager::SetChangeStart(d, change, P);
  if (change.FirstParagraph == kMixed) change.FullRefresh = true;
  Stream.Clear();
  // Positions into Stream move as it grows: formats are compared by copy.
  TParFormat last;
  bool haveLast = false;
  auto appendWhole = [&](int32_t index) {
    TParagraph& q = d.Paragraph(index);
    Stream.AppendMemory(q.Runs);
    Stream.AppendByte(kStreamParagraphEnd);
    if (!haveLast || !(q.Format == last)) {
      Stream.AppendByte(kStreamParFormat);
      Stream.AppendBytes(q.Format.Slots.data(), kStreamParFormatBytes);
      last = q.Format;
      haveLast = true;
    }
  };
  if (EndsPastPart()) {
    const int32_t last = d.GetPartEnd(d.GetTextPart(P));
    for (int32_t i = P; i <= last; ++i) appendWhole(i);
    d.DeleteParagraphs(P, last - P + 1);
  } else {
    const int32_t E = End.Paragraph;
    TParagraph& p = d.Paragraph(P);
    if (!p.GetRunsNormalized()) p.NormalizeRuns();
    if (Start.Offset == 0) AppendEdgeItems(Stream, true);
    const int32_t capture = IndexAfter(p, Start.Offset);
    const int32_t cut = IndexOfChar(p, Start.Offset);
    const int32_t keep = MarksBefore == kMixed ? 0 : MarksBefore;
    int32_t from = capture, kept = 0;
    while (from < cut && kept < keep && ElementIsMark(p.Runs, from)) {
      from += kRunRecordSize;
      ++kept;
    }
    Stream.AppendBytes(p.Runs.Data + from, p.Runs.Size - from);
    p.Runs.SetSize(cut);
    for (int32_t i = cut - kRunRecordSize; i >= from; i -= kRunRecordSize)
      if (ElementIsMark(p.Runs, i)) p.Runs.DeleteBytes(i, kRunRecordSize);
    Stream.AppendByte(kStreamParagraphEnd);
    Stream.AppendByte(kStreamParFormat);
    Stream.AppendBytes(p.Format.Slots.data(), kStreamParFormatBytes);
    last = p.Format;
    haveLast = true;
    for (int32_t i = P + 1; i < E; ++i) appendWhole(i);
    AppendEdgeItems(p.Runs, false);
    TParagraph& e = d.Paragraph(E);
    const int32_t endChar = IndexOfChar(e, End.Offset);
    Stream.AppendBytes(e.Runs.Data, endChar);
    AppendAfterFormat(e, End.Offset);
    int32_t ignored;
    const int32_t head = SkipMarks(e.Runs, IndexAfter(e, End.Offset), 0x7FFFFFFF, ignored);
    const int32_t headEnd = std::max(head, endChar);
    p.Runs.AppendBytes(e.Runs.Data + headEnd, e.Runs.Size - headEnd);
    p.Format = e.Format;
    d.DeleteParagraphs(P + 1, n);
    RebuildText(p);
    Touch(d.Paragraph(P));
  }
  ShiftPending(d, End.Paragraph, -n, P, End.Paragraph);
  d.SetSwitch(TDocSwitch::SectionBoundsStale, true);
}

}  // namespace tavelmir
