#include "document/model/Paragraph.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <string>

#include "document/layout/LineLayouter.h"
#include "document/layout/Page.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Section.h"
#include "document/model/SpellCheckGeneration.h"
#include "foundation/Errors.h"

namespace tavelmir {

namespace {

constexpr uint8_t kSnapshotEnd = 29;

// A parsed run stream, for the passes that move records around. Bytes of a
// truncated record at the end are kept as they are.
struct TParsedRuns {
  std::vector<TRunItem> Items;
  std::vector<uint8_t> Tail;
};

// Records one by one; each run of plain characters as one item (not a
// record, StreamIndex its first byte, Value its length), so that a long
// paragraph of plain text costs one item, not one per character.
TParsedRuns ParseRuns(const TMemory& runs) {
  TParsedRuns parsed;
  const uint8_t* data = runs.Data;
  const int32_t size = runs.Size;
  parsed.Items.reserve(16);
  int32_t pos = 0;
  while (pos < size) {
    if (data[pos] != 0) {
      TRunItem chunk;
      chunk.StreamIndex = pos;
      chunk.Char = data[pos];
      while (pos < size && data[pos] != 0) ++pos;
      chunk.Value = pos - chunk.StreamIndex;
      parsed.Items.push_back(chunk);
      continue;
    }
    if (size - pos < kRunRecordSize) break;
    TRunItem item;
    item.StreamIndex = pos;
    item.IsRecord = true;
    item.Kind = data[pos + 1];
    item.Extra = data[pos + 2];
    item.Value = ReadIntegerLE(data + pos + 3);
    parsed.Items.push_back(item);
    pos += kRunRecordSize;
  }
  for (int32_t i = pos; i < size; ++i) parsed.Tail.push_back(data[i]);
  return parsed;
}

int32_t ItemSize(const TRunItem& it) { return it.IsRecord ? kRunRecordSize : it.Value; }

void WriteRuns(const TParsedRuns& parsed, const TMemory& source, TMemory& runs) {
  // One block of the final size: normalising runs after every edit of a long paragraph.
  int64_t total = static_cast<int64_t>(parsed.Tail.size());
  for (const TRunItem& it : parsed.Items) total += ItemSize(it);
  TMemory out;
  out.SetSize(total);
  uint8_t* at = out.Data;
  for (const TRunItem& it : parsed.Items) {
    if (!it.IsRecord) {
      std::memcpy(at, source.Data + it.StreamIndex, static_cast<size_t>(it.Value));
      at += it.Value;
      continue;
    }
    uint8_t rec[kRunRecordSize] = {0, it.Kind, it.Extra, 0, 0, 0, 0, 1};
    WriteIntegerLE(rec + 3, it.Value);
    std::memcpy(at, rec, kRunRecordSize);
    at += kRunRecordSize;
  }
  if (!parsed.Tail.empty()) std::memcpy(at, parsed.Tail.data(), parsed.Tail.size());
  runs = std::move(out);
}

}  // namespace

bool TRunWalker::Next(TRunItem& item) {
  if (pos_ >= size_) return false;
  item = TRunItem{};
  item.StreamIndex = pos_;
  if (data_[pos_] != 0) {
    item.Char = data_[pos_];
    ++pos_;
    return true;
  }
  if (size_ - pos_ < kRunRecordSize) return false;
  item.IsRecord = true;
  item.Kind = data_[pos_ + 1];
  item.Extra = data_[pos_ + 2];
  item.Value = ReadIntegerLE(data_ + pos_ + 3);
  pos_ += kRunRecordSize;
  return true;
}

TParagraph::TParagraph(TDocument* document) : document_(document) {
  Format = FormatDefaults().Par;
}

TParagraph::~TParagraph() { FreeLines(); }

void TParagraph::AppendChar(uint8_t c) {
  if (c < 32) throw EError("Character code " + std::to_string(c) + " cannot stand as a plain character");
  Text.AppendByte(c);
  Runs.AppendByte(c);
  runsNormalized_ = false;
}

void TParagraph::AppendText(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c < 32 && (c == tcSectionBreak || c == tcPicture || c == tcObject || !IsTextCode(c)))
      throw EError("Text code " + std::to_string(c) + " cannot be appended as text");
  }
  // Plain characters stand as themselves in both the text and the runs: each
  // stretch of them is copied at once.
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && static_cast<uint8_t>(text[end]) >= 32) ++end;
    if (end > i) {
      const auto count = static_cast<int32_t>(end - i);
      Text.AppendBytes(text.data() + i, count);
      Runs.AppendBytes(text.data() + i, count);
      runsNormalized_ = false;
      i = end;
    } else {
      AppendCode(static_cast<uint8_t>(text[i++]));
    }
  }
}

void TParagraph::AppendRecord(uint8_t kind, int32_t value, uint8_t textCode) {
  const int32_t runsSize = Runs.Size;
  Runs.AppendItem(kind, value);
  if (textCode != 0) {
    try {
      Text.AppendByte(textCode);
    } catch (...) {
      Runs.SetSize(runsSize);
      throw;
    }
  }
  runsNormalized_ = false;
}

void TParagraph::AppendSlot(int slot, int32_t value) {
  if (slot < 0 || slot >= kCharSlotCount) throw EError("Character format slot " + std::to_string(slot) + " does not exist");
  AppendRecord(static_cast<uint8_t>(slot), value, 0);
}

void TParagraph::AppendCode(uint8_t code) {
  if (!IsTextCode(code) || code == tcSectionBreak || code == tcPicture || code == tcObject)
    throw EError("Text code " + std::to_string(code) + " cannot stand as a special character");
  AppendRecord(rkSpecial, code, code);
}

void TParagraph::AppendSectionBreak(const TSection& section) {
  AppendRecord(rkSectionBreak, static_cast<int32_t>(section.Handle()), tcSectionBreak);
}

void TParagraph::AppendPicture(const TDocObject& picture) {
  AppendRecord(rkPicture, static_cast<int32_t>(picture.Handle()), tcPicture);
}

void TParagraph::AppendObject(const TDocOLEObject& object) {
  AppendRecord(rkObject, static_cast<int32_t>(object.Handle()), tcObject);
}

void TParagraph::AppendFieldBegin(const TField& field) {
  AppendRecord(rkFieldBegin, static_cast<int32_t>(field.Handle()), 0);
}

void TParagraph::AppendFieldEnd(const TField& field) {
  AppendRecord(rkFieldEnd, static_cast<int32_t>(field.Handle()), 0);
}

void TParagraph::ClearContent() {
  FreeLines();
  Runs.Clear();
  Text.Clear();
  runsNormalized_ = false;
}

void TParagraph::EnsureParagraphMark() {
  if (Text.Size > 0) {
    const uint8_t last = Text.Data[Text.Size - 1];
    if (last == tcParagraphEnd || last == tcSectionBreak) return;
  } else {
    AppendSlot(csSize, 20);
  }
  AppendCode(tcParagraphEnd);
}

int32_t TParagraph::OffsetToStreamIndex(int32_t offset) const {
  offset = std::clamp(offset, 0, std::max(0, Text.Size - 1));
  TRunWalker walker(Runs);
  TRunItem item;
  int32_t chars = 0;
  int32_t lastChar = 0;
  while (walker.Next(item)) {
    if (!item.OccupiesCharacter()) continue;
    if (chars == offset) return item.StreamIndex;
    lastChar = item.StreamIndex;
    ++chars;
  }
  return lastChar;
}

void TParagraph::GetCharFormatAtStart(TCharFormat& format) const { GetCharFormatAt(0, format); }

void TParagraph::GetCharFormatAt(int32_t offset, TCharFormat& format) const {
  format = FormatDefaults().Char;
  offset = std::clamp(offset, 0, std::max(0, Text.Size - 1));
  const uint8_t* data = Runs.Data;
  const int32_t size = Runs.Size;
  int32_t chars = 0;
  for (int32_t i = 0; i < size;) {
    if (data[i] != 0) {
      const int32_t end = PlainStretchEnd(data, i, size);
      if (offset - chars < end - i) return;
      chars += end - i;
      i = end;
      continue;
    }
    // A cut record ends the stream.
    if (size - i < kRunRecordSize) return;
    const uint8_t kind = data[i + 1];
    if (IsCharacterKind(kind)) {
      if (chars == offset) return;
      ++chars;
    } else if (IsSlotKind(kind)) {
      format[kind] = ReadIntegerLE(data + i + 3);
    }
    i += kRunRecordSize;
  }
}

TSection* TParagraph::GetSectionMark() const {
  TParsedRuns parsed = ParseRuns(Runs);
  for (auto it = parsed.Items.rbegin(); it != parsed.Items.rend(); ++it) {
    if (it->IsRecord && IsFieldKind(it->Kind)) continue;
    if (it->IsRecord && it->Kind == rkSectionBreak)
      return ResolveHandle<TSection>(static_cast<THandleTable::Handle>(it->Value));
    return nullptr;
  }
  return nullptr;
}

TDocObject* TParagraph::GetObjectAt(int32_t offset) const {
  if (offset < 0 || offset >= Text.Size) return nullptr;
  const int32_t at = OffsetToStreamIndex(offset);
  if (Runs.Size - at < kRunRecordSize || Runs.Data[at] != 0) return nullptr;
  const auto handle = static_cast<THandleTable::Handle>(ReadIntegerLE(Runs.Data + at + 3));
  if (Runs.Data[at + 1] == rkPicture) return ResolveHandle<TDocObject>(handle);
  if (Runs.Data[at + 1] == rkObject) return ResolveHandle<TDocOLEObject>(handle);
  return nullptr;
}

namespace {

// True only for a stream that is in normal form already, checked without
// building the item list: at each position field marks before one record per
// slot in slot order, none repeating the value in force, none trailing, and
// nothing the full normalisation would rewrite (other kinds, a cut record).
// Checked builds hold the one pass to it.
[[maybe_unused]] bool IsInNormalForm(const TMemory& runs) {
  TCharFormat current = FormatDefaults().Char;
  uint32_t seen = 0;
  int lastSlot = -1;
  bool trailingSlot = false;
  int32_t i = 0;
  while (i < runs.Size) {
    if (runs.Data[i] != 0) {
      seen = 0;
      lastSlot = -1;
      trailingSlot = false;
      i = PlainStretchEnd(runs.Data, i, runs.Size);
      continue;
    }
    if (runs.Size - i < kRunRecordSize || runs.Data[i + 7] != 1) return false;
    const uint8_t kind = runs.Data[i + 1];
    if (IsSlotKind(kind)) {
      const int32_t value = ReadIntegerLE(runs.Data + i + 3);
      if ((seen >> kind) & 1u || kind <= lastSlot || value == current[kind]) return false;
      seen |= 1u << kind;
      lastSlot = kind;
      current[kind] = value;
      trailingSlot = true;
    } else if (IsFieldKind(kind)) {
      if (seen != 0) return false;
    } else if (IsCharacterKind(kind)) {
      seen = 0;
      lastSlot = -1;
      trailingSlot = false;
    } else {
      return false;
    }
    i += kRunRecordSize;
  }
  return !trailingSlot;
}

// The normal form in one pass, for the streams edits leave: characters,
// slot records and field marks, with no cut record and no format change
// after the last character. Between two characters the marks keep their
// order and come first; a slot keeps the record that last changed it when
// the position ends on a value other than the one in force before it; the
// kept records in slot order. That is the one normal form of the stream's
// formatting, so it is what the full pass writes. False (runs untouched)
// leaves any other stream to the full pass.
bool NormalizeInOnePass(TMemory& runs) {
  const uint8_t* data = runs.Data;
  const int32_t size = runs.Size;
  // Written aside, then copied back: no block is allocated per edit.
  thread_local TMemory out;
  out.SetSize(size);
  uint8_t* at = out.Data;
  TCharFormat inForce = FormatDefaults().Char;
  TCharFormat value = inForce;
  std::array<int32_t, kCharSlotCount> changer{};
  uint32_t touched = 0;
  const auto flush = [&] {
    // The touched slots from the lowest up.
    for (; touched != 0; touched &= touched - 1) {
      const int s = std::countr_zero(touched);
      if (value[s] != inForce[s]) {
        std::memcpy(at, data + changer[s], kRunRecordSize);
        at += kRunRecordSize;
        inForce[s] = value[s];
      }
    }
  };
  int32_t i = 0;
  while (i < size) {
    if (data[i] != 0) {
      flush();
      const int32_t from = i;
      i = PlainStretchEnd(data, i, size);
      std::memcpy(at, data + from, static_cast<size_t>(i - from));
      at += i - from;
      continue;
    }
    if (size - i < kRunRecordSize || data[i + 7] != 1) return false;
    const uint8_t kind = data[i + 1];
    if (IsSlotKind(kind)) {
      const int32_t v = ReadIntegerLE(data + i + 3);
      if (v != value[kind]) {
        value[kind] = v;
        changer[kind] = i;
        touched |= 1u << kind;
      }
    } else if (IsFieldKind(kind)) {
      std::memcpy(at, data + i, kRunRecordSize);
      at += kRunRecordSize;
    } else if (IsCharacterKind(kind)) {
      flush();
      std::memcpy(at, data + i, kRunRecordSize);
      at += kRunRecordSize;
    } else {
      return false;
    }
    i += kRunRecordSize;
  }
  for (int s = 0; touched != 0 && s < kCharSlotCount; ++s)
    if (((touched >> s) & 1u) != 0 && value[s] != inForce[s]) return false;
  const int32_t written = static_cast<int32_t>(at - out.Data);
  // A stream in normal form comes out as it went in.
  if (written == size && (size == 0 || std::memcmp(runs.Data, out.Data, static_cast<size_t>(size)) == 0)) return true;
  runs.SetSize(written);
  if (written > 0) std::memcpy(runs.Data, out.Data, static_cast<size_t>(written));
  return true;
}

void NormalizeFully(TMemory& runs);

}  // namespace

void TParagraph::NormalizeRuns() {
  // The one pass leaves a stream in normal form as it is and refuses only
  // streams that are not, so it also serves as the test: one walk, not two.
#ifndef NDEBUG
  const bool wasNormal = IsInNormalForm(Runs);
  TMemory whole;
  whole.Assign(Runs);
#endif
  if (NormalizeInOnePass(Runs)) {
#ifndef NDEBUG
    // Checked builds hold the one pass to what the full pass writes.
    if (!wasNormal) NormalizeFully(whole);
    if (whole.Size != Runs.Size || (Runs.Size > 0 && std::memcmp(whole.Data, Runs.Data, static_cast<size_t>(Runs.Size)) != 0))
      throw EError("The one-pass run normalisation differs from the full one");
#endif
  } else {
#ifndef NDEBUG
    if (wasNormal) throw EError("The one-pass run normalisation refused a stream in normal form");
#endif
    NormalizeFully(Runs);
  }
  runsNormalized_ = true;
}

namespace {

void NormalizeFully(TMemory& runs) {
  TParsedRuns parsed = ParseRuns(runs);
  std::vector<TRunItem>& items = parsed.Items;

  // Field marks stand before the format changes at the same position.
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].IsRecord || !IsFieldKind(items[i].Kind)) continue;
    for (size_t j = i; j > 0 && items[j - 1].IsRecord && IsSlotKind(items[j - 1].Kind); --j)
      std::swap(items[j - 1], items[j]);
  }

  // Redundant slot records: a value already in force, a record overridden
  // before the next character, and a pair that cancels out.
  std::vector<bool> deleted(items.size(), false);
  TCharFormat current = FormatDefaults().Char;
  TCharFormat before = current;
  int32_t pending[kCharSlotCount];
  std::fill(std::begin(pending), std::end(pending), -1);
  for (size_t i = 0; i < items.size(); ++i) {
    const TRunItem& it = items[i];
    if (it.OccupiesCharacter()) {
      before = current;
      std::fill(std::begin(pending), std::end(pending), -1);
      continue;
    }
    if (!IsSlotKind(it.Kind)) continue;
    const int s = it.Kind;
    if (it.Value == current[s]) {
      deleted[i] = true;
      continue;
    }
    current[s] = it.Value;
    if (pending[s] < 0) {
      pending[s] = static_cast<int32_t>(i);
    } else {
      deleted[pending[s]] = true;
      if (it.Value == before[s]) {
        deleted[i] = true;
        pending[s] = -1;
      } else {
        pending[s] = static_cast<int32_t>(i);
      }
    }
  }

  // Trailing slot records change nothing, but a stream is never cut below two records.
  if (parsed.Tail.empty()) {
    int32_t size = 0;
    for (size_t i = 0; i < items.size(); ++i)
      if (!deleted[i]) size += ItemSize(items[i]);
    for (size_t i = items.size(); i > 0 && size > 15; --i) {
      if (deleted[i - 1]) continue;
      if (!items[i - 1].IsRecord || !IsSlotKind(items[i - 1].Kind)) break;
      deleted[i - 1] = true;
      size -= kRunRecordSize;
    }
  }

  // The format changes at one position in slot order, so that equal formatting
  // has one normal form (an edit and its undo leave the same bytes).
  size_t keptCount = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (!deleted[i]) items[keptCount++] = items[i];
  items.resize(keptCount);
  TParsedRuns& kept = parsed;
  auto isSlot = [](const TRunItem& it) { return it.IsRecord && IsSlotKind(it.Kind); };
  for (size_t i = 0; i < kept.Items.size();) {
    size_t j = i;
    while (j < kept.Items.size() && isSlot(kept.Items[j])) ++j;
    // A stable insertion sort: the groups are short, and it needs no buffer.
    for (size_t k = i + 1; k < j; ++k)
      for (size_t m = k; m > i && kept.Items[m].Kind < kept.Items[m - 1].Kind; --m)
        std::swap(kept.Items[m], kept.Items[m - 1]);
    i = j == i ? i + 1 : j;
  }
  WriteRuns(kept, runs, runs);
}

}  // namespace

void TParagraph::FreeLines() {
  Lines.clear();
  Snapshots.Clear();
}

void TParagraph::BuildLines(int32_t width) {
  FreeLines();
  if (!runsNormalized_) NormalizeRuns();
  static TNullLineLayouter nullLayouter;
  TLineLayouter& layouter = document_ ? document_->LineLayouter() : nullLayouter;
  layouter.LayoutLines(*this, 0, width - Format[psRightIndent]);
  laidOut_ = true;
}

void TParagraph::ClearLayout() {
  FreeLines();
  laidOut_ = false;
}

int32_t TParagraph::FindLineOfOffset(int32_t offset, int32_t lineHint, int32_t flags) const {
  if (Lines.empty()) return 0;
  int32_t lo = 0, hi = static_cast<int32_t>(Lines.size()) - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (Lines[mid]->FirstChar <= offset)
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo > 0 && offset == Lines[lo]->FirstChar && lineHint < lo) {
    const TParLine& prev = *Lines[lo - 1];
    const int32_t lastOffset = prev.FirstChar + prev.CharCount - 1;
    const bool endsWithBreak = lastOffset >= 0 && lastOffset < Text.Size &&
                               (Text.Data[lastOffset] == tcColumnBreak || Text.Data[lastOffset] == tcLineBreak ||
                                Text.Data[lastOffset] == tcPageBreak);
    if ((flags & 1) != 0 || !endsWithBreak) return lo - 1;
  }
  return lo;
}

void TParagraph::TakeLayout(TSavedLayout& saved) {
  saved.Lines = std::move(Lines);
  Lines.clear();
  saved.Runs.Assign(Runs);
  saved.Text.Assign(Text);
  saved.Snapshots = std::move(Snapshots);
  Snapshots = TMemory();
  saved.RunsNormalized = runsNormalized_;
  saved.LaidOut = laidOut_;
  laidOut_ = false;
}

void TParagraph::RestoreLayout(TSavedLayout& saved) {
  FreeLines();
  Lines = std::move(saved.Lines);
  saved.Lines.clear();
  Runs.Assign(saved.Runs);
  Text.Assign(saved.Text);
  Snapshots = std::move(saved.Snapshots);
  runsNormalized_ = saved.RunsNormalized;
  laidOut_ = saved.LaidOut;
}

int32_t TParagraph::AddFormatSnapshot(const TCharFormat& format) {
  const TCharFormat& def = FormatDefaults().Char;
  if (format == def) return -1;
  const int32_t index = Snapshots.Size;
  for (int s = 0; s < kCharSlotCount; ++s) {
    if (format[s] == def[s]) continue;
    Snapshots.AppendByte(static_cast<uint8_t>(s));
    Snapshots.AppendInteger(format[s]);
  }
  Snapshots.AppendByte(kSnapshotEnd);
  return index;
}

void TParagraph::ReadFormatSnapshot(int32_t index, TCharFormat& format) const {
  format = FormatDefaults().Char;
  if (index < 0) return;
  int32_t i = index;
  while (i < Snapshots.Size && Snapshots.Data[i] != kSnapshotEnd) {
    const uint8_t slot = Snapshots.Data[i];
    if (slot >= kCharSlotCount || Snapshots.Size - i < 5) return;
    format[slot] = ReadIntegerLE(Snapshots.Data + i + 1);
    i += 5;
  }
}

void TParagraph::RefreshSpellGeneration() {
  const int32_t generation = CurrentSpellCheckGeneration();
  if (generation == spellGeneration_) return;
  spellGeneration_ = generation;
  checkedFirst_ = 0;
  checkedLast_ = 0;
  wordMarks_.clear();
}

void TParagraph::VoidSpellMarks() {
  checkedFirst_ = 0;
  checkedLast_ = 0;
  wordMarks_.clear();
}

void TParagraph::AddSpellCheckedRange(int32_t first, int32_t last) {
  RefreshSpellGeneration();
  if (last < first) std::swap(first, last);
  if (checkedFirst_ == checkedLast_) {
    // Nothing checked yet: the first range is taken as it is.
    checkedFirst_ = first;
    checkedLast_ = last;
    return;
  }
  if (first > checkedLast_ || last < checkedFirst_) return;
  checkedFirst_ = std::min(checkedFirst_, first);
  checkedLast_ = std::max(checkedLast_, last);
}

void TParagraph::AddSpellWordMark(int32_t start, int32_t end, int32_t value) {
  RefreshSpellGeneration();
  if (start < checkedFirst_ || end > checkedLast_) return;
  for (const TWordMark& m : wordMarks_)
    if (m.Start == start && m.End == end) return;
  wordMarks_.push_back({start, end, value});
}

bool TParagraph::IsSpellChecked(int32_t first, int32_t last) {
  RefreshSpellGeneration();
  return checkedLast_ > checkedFirst_ && first >= checkedFirst_ && last <= checkedLast_;
}

TParLine::TParLine(TParagraph* paragraph) : Paragraph(paragraph), Serial([] {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}()) {}

TParLine::~TParLine() {
  if (Page && PageLineIndex >= 0 && PageLineIndex < static_cast<int32_t>(Page->Lines.size()) &&
      Page->Lines[PageLineIndex] == this)
    Page->Lines[PageLineIndex] = nullptr;
}

}  // namespace tavelmir
