#include "editing/DocumentInsertion.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "editing/OperationManager.h"
#include "editing/formatting/StyleListRecord.h"
#include "editing/TextRecords.h"
#include "formats/files/FormatTable.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"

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
      if (const TSection* from = ResolveHandle<TSection>(handle)) {
        section->Assign(*from);
        // Its own header and footer texts come along (InsertStories).
        for (int slot = 0; slot < kHeaderFooterSlots; ++slot) section->SetHeaderFooter(slot, from->HeaderFooter(slot));
      }
      const int32_t renamed = static_cast<int32_t>(section->Handle());
      std::memcpy(runs.Data + i + 3, &renamed, 4);
      out.Sections.push_back(std::move(section));
    }
    i += kRunRecordSize;
  }
}

// Appends a paragraph as a record stream carries it: its runs, the break
// and its format when it differs from the last one written.
void AppendParagraph(const TParagraph& paragraph, TMemory& runs, TRenumbering& renumbering, TMemory& stream,
                     TParFormat& last, bool& haveLast) {
  stream.AppendMemory(runs);
  stream.AppendByte(kStreamParagraphEnd);
  TParFormat format = paragraph.Format;
  renumbering.Apply(format);
  if (!haveLast || !(format == last)) {
    stream.AppendByte(kStreamParFormat);
    stream.AppendBytes(format.Slots.data(), kStreamParFormatBytes);
    last = format;
    haveLast = true;
  }
}

void AppendDefaultFormat(TMemory& stream) {
  const TCharFormat& defaults = FormatDefaults().Char;
  for (int slot = 0; slot < kCharSlotCount; ++slot) stream.AppendItem(static_cast<uint16_t>(slot), defaults[slot]);
}

// An empty target takes the settings, page and stories of a source section
// that was saved whole: a document opened by inserting a file looks like it.
const TSection* TakeSavedSection(TDocument& target, TDocument& source, TEditChangeInfo& change,
                                 TOperation* operation) {
  if (target.HeaderFooterField() || target.PartSize(tpMain) != 1 || target.Paragraph(0).TextLength() > 1 ||
      source.SectionCount() == 0)
    return nullptr;
  const TSection& saved = source.Section(source.SectionCount() - 1);
  if (!saved.SavedInFull) return nullptr;
  TDocRange all;
  target.GetMainTextRange(all);
  TEditChangeInfo step;
  target.FormatSections(all, saved.Params, step, operation);
  MergeChangeInfo(target, change, step);
  target.ChangePageSettings(all, saved.Page, step, operation);
  MergeChangeInfo(target, change, step);
  THandleTable::Handle references[kHeaderFooterSlots];
  for (int slot = 0; slot < kHeaderFooterSlots; ++slot) {
    const TField* story = saved.HeaderFooter(slot);
    references[slot] = story ? story->Handle() : THandleTable::kNull;
  }
  target.UpdateSectionBounds();
  target.ChangeSectionHeaders(target.Section(target.SectionCount() - 1), references, step, operation);
  MergeChangeInfo(target, change, step);
  return &saved;
}

// The text part of the target a source story goes to; tpMain for none.
uint8_t StoryPart(const TField& field) {
  if (field.Kind == TFieldKind::NoteText) return field.Endnote ? tpEndnotes : tpFootnotes;
  if (field.Kind == TFieldKind::HeaderFooter) return tpHeadersFooters;
  return tpMain;
}

// The stories that came along: the note texts of the references and the
// header and footer texts of the sections the main text took over, and
// those of the section the target took whole. Others would be orphans.
std::vector<const TField*> StoriesTaken(const TEncodedText& encoded, const TSection* taken) {
  std::vector<const TField*> wanted;
  for (const auto& field : encoded.Fields)
    if (field->Kind == TFieldKind::NoteReference && field->LinkedNote()) wanted.push_back(field->LinkedNote());
  auto addStories = [&](const TSection& section) {
    for (int slot = 0; slot < kHeaderFooterSlots; ++slot)
      if (const TField* story = section.HeaderFooter(slot)) wanted.push_back(story);
  };
  for (const auto& section : encoded.Sections) addStories(*section);
  if (taken) addStories(*taken);
  return wanted;
}

// The note texts and header and footer texts that came along go to the
// start of their parts of the target, with their own marks.
void InsertStories(TDocument& target, TDocument& source, const std::vector<const TField*>& wanted,
                   TRenumbering& renumbering, TEditChangeInfo& change, TOperation* operation) {
  // The paragraphs of each story, found before any field leaves the source.
  struct TStory {
    uint8_t Part;
    int32_t First, Last;
  };
  std::vector<TStory> stories;
  source.RebuildFieldIndex();
  for (int32_t i = 0; i < source.FieldCount(); ++i) {
    const TField& field = source.Field(i);
    const uint8_t part = StoryPart(field);
    if (part == tpMain || std::find(wanted.begin(), wanted.end(), &field) == wanted.end()) continue;
    TDocRange range;
    source.GetFieldRange(field, range);
    stories.push_back({part, std::max(range.Start.Paragraph, source.GetPartStart(part)),
                       std::min(range.End.Paragraph, source.GetPartEnd(part))});
  }
  if (stories.empty()) return;
  const TEditChangeInfo before = change;
  for (uint8_t part : {uint8_t{tpFootnotes}, uint8_t{tpEndnotes}, uint8_t{tpHeadersFooters}}) {
    TEncodedText encoded;
    AppendDefaultFormat(encoded.Stream);
    TParFormat last;
    bool haveLast = false;
    std::vector<bool> taken(static_cast<size_t>(source.ParagraphCount()), false);
    for (const TStory& story : stories) {
      if (story.Part != part) continue;
      for (int32_t p = story.First; p <= story.Last; ++p) {
        if (taken[static_cast<size_t>(p)]) continue;
        taken[static_cast<size_t>(p)] = true;
        TMemory runs;
        runs.AppendMemory(source.Paragraph(p).Runs);
        TakeOverItems(target, source, runs, encoded);
        AppendParagraph(source.Paragraph(p), runs, renumbering, encoded.Stream, last, haveLast);
        ++encoded.Breaks;
      }
    }
    if (encoded.Breaks == 0) continue;
    TDocPos at;
    MakeDocPos(target.GetPartStart(part), 0, at);
    const bool emptyPart = target.PartSize(part) == 0;
    TEditChangeInfo step;
    if (!emptyPart) {
      // The stories that begin there begin after the new ones.
      TSwitchGuard container(target, TDocSwitch::InsertingWholeStory, TSwitchGuard::TValue::On);
      target.LiftFieldMarks(at, at, step, operation, 1);
      MergeChangeInfo(target, change, step);
      TCaretPos caret;
      caret.Paragraph = at.Paragraph;
      target.UpdateTypingFormat(caret, 0);
    }
    TDocPos end;
    {
      TSwitchGuard repair(target, TDocSwitch::FieldRepairSuspended, TSwitchGuard::TValue::On);
      end = InsertFormattedText(target, encoded, at, step, operation, kInsertHasOwnFormat, part);
      MergeChangeInfo(target, change, step);
    }
    if (!emptyPart) {
      target.RestoreFieldMarks(end, end, step, operation);
      MergeChangeInfo(target, change, step);
    }
  }
  // The selection and caret stay where they were.
  const TEditChangeInfo merged = change;
  change = before;
  change.FullRefresh = merged.FullRefresh;
  change.FirstParagraph = merged.FirstParagraph;
  change.FirstPage = merged.FirstPage;
}

// The styles the inserted paragraphs use that the target lacks come along
// (with what they are based on); the target's own styles of the same names
// stay. The first paragraph does not count when no paragraph is whole: its
// characters join the target's paragraph, which keeps its style.
void ImportUsedStyles(TDocument& target, TDocument& source, int32_t whole, TEditChangeInfo& change,
                      TOperation* operation) {
  const int32_t count = source.PartSize(tpMain);
  if (whole == 0 && count <= 1) return;
  const TStyleList& from = source.StyleList();
  std::vector<bool> used(static_cast<size_t>(std::max(0, from.Count())), false);
  for (int32_t p = whole == 0 ? 1 : 0; p < source.ParagraphCount(); ++p) {
    const int32_t style = source.Paragraph(p).Format[psStyle];
    if (from.IsValidIndex(style)) used[static_cast<size_t>(style)] = true;
  }
  TImportStylesInfo info(&from);
  for (int32_t s = 0; s < from.Count(); ++s) {
    if (!used[static_cast<size_t>(s)]) continue;
    const TStyle& style = from[s];
    if (target.StyleList().IndexOfName(style.Name) >= 0 || target.StyleList().IndexOfAltName(style.DisplayName) >= 0)
      continue;
    info.Chosen.push_back(s);
  }
  if (info.Chosen.empty()) return;
  std::unique_ptr<TStyleList> work = CopyStyleList(target);
  if (!work->ImportStyles(info, false) || info.Added.empty()) return;
  TEditChangeInfo step;
  InstallStyleList(target, std::move(work), step, operation);
  MergeChangeInfo(target, change, step);
}

}  // namespace

void InsertDocument(TDocument& target, TDocument& source, int32_t whole, TEditChangeInfo& change,
                    TOperation* operation, TDocumentInsertion& out) {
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
  ImportUsedStyles(target, source, whole, change, operation);
  const TSection* taken = TakeSavedSection(target, source, change, operation);
  TEncodedText& encoded = out.Encoded;
  TMemory& stream = encoded.Stream;
  AppendDefaultFormat(stream);
  TRenumbering renumbering(target, source);
  TParFormat last;
  bool haveLast = false;
  for (int32_t p = 0; p < whole; ++p) {
    const TParagraph& paragraph = source.Paragraph(p);
    TMemory runs;
    AppendRuns(paragraph, false, runs);
    if (runs.Size == 0) continue;
    TakeOverItems(target, source, runs, encoded);
    AppendParagraph(paragraph, runs, renumbering, stream, last, haveLast);
    ++encoded.Breaks;
  }
  if (whole < count) {
    TMemory runs;
    AppendRuns(source.Paragraph(whole), true, runs);
    TakeOverItems(target, source, runs, encoded);
    stream.AppendMemory(runs);
  }
  InsertStories(target, source, StoriesTaken(encoded, taken), renumbering, change, operation);
  if (encoded.Breaks == 0 && stream.Size == kCharSlotCount * kRunRecordSize) stream.Clear();
}

}  // namespace tavelmir
