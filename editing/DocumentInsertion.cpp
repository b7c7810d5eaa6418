#include "editing/DocumentInsertion.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "document/model/DocObject.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "editing/TextRecords.h"
#include "formats/FormatTable.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"

namespace tavelmir {

namespace {

void InsertPlainSource(TDocument& source, int32_t whole, TDocumentInsertion& out) {
  out.PlainText = true;
  const int32_t count = source.PartSize(tpMain);
  auto append = [&](const TParagraph& p) {
    for (int32_t i = 0; i < p.TextLength(); ++i) {
      const uint8_t c = p.TextAt(i);
      if (c == tcParagraphEnd || c == tcSectionBreak) break;
      const uint8_t plain = c < 32 ? PlainOfTextCode(c) : c;
      if (plain != 0) out.Text.AppendByte(plain);
    }
  };
  for (int32_t p = 0; p < whole && p < count; ++p) {
    append(source.Paragraph(p));
    out.Text.AppendByte(13);
    out.Text.AppendByte(10);
  }
  if (whole < count) append(source.Paragraph(whole));
}

// The run stream of a paragraph up to and with its last character; with
// dropMark that character, the paragraph's mark, is left out too.
void AppendRuns(const TParagraph& p, bool dropMark, TMemory& stream) {
  TRunWalker walker(p.Runs);
  TRunItem item;
  int32_t lastChar = -1, lastCharEnd = 0;
  while (walker.Next(item))
    if (item.OccupiesCharacter()) {
      lastChar = item.StreamIndex;
      lastCharEnd = walker.Position();
    }
  if (lastChar < 0) return;
  const bool markLast = p.TextLength() > 0 &&
                        (p.TextAt(p.TextLength() - 1) == tcParagraphEnd || p.TextAt(p.TextLength() - 1) == tcSectionBreak);
  stream.AppendBytes(p.Runs.Data, dropMark && markLast ? lastChar : lastCharEnd);
}

// Numbers of the source's styles and tab tables in the target.
class TRenumbering {
 public:
  TRenumbering(TDocument& target, TDocument& source) : target_(target), source_(source) {}

  void Apply(TParFormat& format) {
    format[psStyle] = Style(format[psStyle]);
    format[psTabTable] = TabTable(format[psTabTable]);
  }

 private:
  int32_t Style(int32_t index) {
    auto found = styles_.find(index);
    if (found != styles_.end()) return found->second;
    int32_t mapped = 0;
    const TStyleList& from = source_.StyleList();
    if (from.IsValidIndex(index)) {
      const TStyle& style = from[index];
      mapped = target_.StyleList().IndexOfName(style.Name);
      if (mapped < 0) mapped = target_.StyleList().IndexOfAltName(style.DisplayName);
      // A style the target lacks falls back to its root style.
      if (mapped < 0) mapped = 0;
    }
    styles_[index] = mapped;
    return mapped;
  }
  int32_t TabTable(int32_t index) {
    if (index < 0 || !source_.TabManager().IsValidIndex(index)) return -1;
    auto found = tabs_.find(index);
    if (found != tabs_.end()) return found->second;
    const int32_t mapped = target_.TabManager().RegisterTable(source_.TabManager().Table(index));
    tabs_[index] = mapped;
    return mapped;
  }

  TDocument& target_;
  TDocument& source_;
  std::map<int32_t, int32_t> styles_, tabs_;
};

// Hands the pictures, fields and sections the copied runs name to the
// target; section marks are given new sections of the target.
void TakeOverItems(TDocument& target, TDocument& source, TMemory& runs, TEncodedText& out) {
  int32_t i = 0;
  while (i < runs.Size) {
    if (runs.Data[i] != 0 || i + kRunRecordSize > runs.Size) {
      ++i;
      continue;
    }
    const uint8_t kind = runs.Data[i + 1];
    int32_t value;
    std::memcpy(&value, runs.Data + i + 3, 4);
    const auto handle = static_cast<THandleTable::Handle>(value);
    if (kind == rkPicture || kind == rkObject) {
      if (auto object = source.Objects().DetachObject(ResolveHandle<TDocObject>(handle)))
        target.Objects().AddObject(std::move(object));
    } else if (kind == rkFieldBegin) {
      if (auto field = source.DetachField(ResolveHandle<TField>(handle))) out.Fields.push_back(std::move(field));
    } else if (kind == rkSectionBreak) {
      auto section = std::make_unique<TSection>(&target);
      if (const TSection* from = ResolveHandle<TSection>(handle)) section->Assign(*from);
      const int32_t renamed = static_cast<int32_t>(section->Handle());
      std::memcpy(runs.Data + i + 3, &renamed, 4);
      out.Sections.push_back(std::move(section));
    }
    i += kRunRecordSize;
  }
}

}  // namespace

void InsertDocument(TDocument& target, TDocument& source, int32_t whole, TEditChangeInfo& change,
                    TOperation* /*operation*/, TDocumentInsertion& out) {
  change = TEditChangeInfo{};
  change.SetCaret(target.Caret, target.Caret.LineHint);
  out = TDocumentInsertion{};
  const int32_t count = source.PartSize(tpMain);
  whole = std::clamp(whole, 0, count);
  if (IsTextFormat(source.Format)) {
    InsertPlainSource(source, whole, out);
    return;
  }
  TSensitiveOperation sensitive(target);
  TEncodedText& encoded = out.Encoded;
  TMemory& stream = encoded.Stream;
  const TCharFormat& defaults = FormatDefaults().Char;
  for (int slot = 0; slot < kCharSlotCount; ++slot) stream.AppendItem(static_cast<uint16_t>(slot), defaults[slot]);
  TRenumbering renumbering(target, source);
  TParFormat last;
  bool haveLast = false;
  for (int32_t p = 0; p < whole; ++p) {
    const TParagraph& paragraph = source.Paragraph(p);
    TMemory runs;
    AppendRuns(paragraph, false, runs);
    if (runs.Size == 0) continue;
    TakeOverItems(target, source, runs, encoded);
    stream.AppendMemory(runs);
    stream.AppendByte(kStreamParagraphEnd);
    ++encoded.Breaks;
    TParFormat format = paragraph.Format;
    renumbering.Apply(format);
    if (!haveLast || !(format == last)) {
      stream.AppendByte(kStreamParFormat);
      stream.AppendBytes(format.Slots.data(), kStreamParFormatBytes);
      last = format;
      haveLast = true;
    }
  }
  if (whole < count) {
    TMemory runs;
    AppendRuns(source.Paragraph(whole), true, runs);
    TakeOverItems(target, source, runs, encoded);
    stream.AppendMemory(runs);
  }
  if (encoded.Breaks == 0 && stream.Size == kCharSlotCount * kRunRecordSize) stream.Clear();
}

}  // namespace tavelmir
