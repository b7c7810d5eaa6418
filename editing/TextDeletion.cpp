#include "editing/TextDeletion.h"

#include <memory>
#include <vector>

#include "document/model/Document.h"
#include "document/model/DocSwitches.h"
#include "document/model/Field.h"
#include "document/model/Section.h"
#include "document/model/Paragraph.h"
#include "editing/EditEntry.h"
#include "editing/HyperlinkRemoval.h"
#include "document/model/FieldTypes.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/ParagraphFormatRecords.h"
#include "editing/TextInsertion.h"
#include "editing/TextRecords.h"

namespace tavelmir {

namespace {

TDocPos Pos(int32_t paragraph, int32_t offset) {
  TDocPos p;
  MakeDocPos(paragraph, offset, p);
  return p;
}

// The first and last paragraph of the text part a paragraph lies in.
void PartBounds(const TDocument& d, int32_t paragraph, int32_t& first, int32_t& last) {
  const uint8_t part = d.GetTextPart(paragraph);
  first = part == 0 ? 0 : d.GetPartEnd(part - 1) + 1;
  last = d.GetPartEnd(part);
}

using TReferences = THandleTable::Handle[kHeaderFooterSlots];

void ReferencesOf(const TSection& section, TReferences& refs) {
  for (int i = 0; i < kHeaderFooterSlots; ++i) {
    const TField* f = section.HeaderFooter(i);
    refs[i] = f ? f->Handle() : THandleTable::kNull;
  }
}

// Across a section break the surviving section (the end's) takes every
// header and footer the vanishing one has and it lacks.
void MoveMissingHeaders(TDocument& d, const TDocPos& start, const TDocPos& end, TEditChangeInfo& change,
                        TOperation* operation) {
  if (d.GetTextPart(start.Paragraph) != tpMain || end.Paragraph > d.GetPartEnd(tpMain)) return;
  TSection& from = d.GetSectionOfParagraph(start.Paragraph);
  TSection& to = d.GetSectionOfParagraph(end.Paragraph);
  if (&from == &to) return;
  TSection& fromPage = d.GetPageSectionOf(from);
  TSection& toPage = d.GetPageSectionOf(to);
  TReferences a, b;
  ReferencesOf(fromPage, a);
  ReferencesOf(toPage, b);
  bool moved = false;
  for (int i = 0; i < kHeaderFooterSlots; ++i) {
    if (a[i] == THandleTable::kNull || b[i] != THandleTable::kNull) continue;
    b[i] = a[i];
    a[i] = THandleTable::kNull;
    moved = true;
  }
  if (!moved) return;
  TEditChangeInfo step;
  d.ChangeSectionHeaders(from, a, step, operation);
  MergeChangeInfo(d, change, step);
  d.ChangeSectionHeaders(to, b, step, operation);
  MergeChangeInfo(d, change, step);
}

// The header and footer texts only vanished sections named go with them.
void DeleteOrphanedStories(TDocument& d, const std::vector<const TSection*>& before, TEditChangeInfo& change,
                           TOperation* operation) {
  std::vector<TField*> stories;
  for (const TSection* s : before) {
    bool listed = false;
    for (int32_t i = 0; i < d.SectionCount() && !listed; ++i) listed = &d.Section(i) == s;
    if (listed) continue;
    for (int slot = 0; slot < kHeaderFooterSlots; ++slot)
      if (TField* f = s->HeaderFooter(slot)) stories.push_back(f);
  }
  for (TField* story : stories) {
    bool named = false;
    for (int32_t i = 0; i < d.SectionCount() && !named; ++i)
      for (int slot = 0; slot < kHeaderFooterSlots && !named; ++slot) named = d.Section(i).HeaderFooter(slot) == story;
    if (named || ResolveHandle<TField>(story->Handle()) == nullptr) continue;
    TDocRange range;
    d.GetFieldRange(*story, range);
    if (range.Start.Paragraph < 0 || range.End.Paragraph >= d.ParagraphCount() ||
        d.GetTextPart(range.Start.Paragraph) != tpHeadersFooters)
      continue;
    TEditChangeInfo step;
    DeleteRange(d, Pos(range.Start.Paragraph, 0), Pos(range.End.Paragraph, d.Paragraph(range.End.Paragraph).TextLength()),
                step, operation, kRangeNoOrphanCleanup);
    MergeChangeInfo(d, change, step);
  }
}

}  // namespace

TDocPos AdjustRangeEnd(const TDocument& d, const TDocPos& start, TDocPos end, uint8_t flags, bool joinNext) {
  if (end.Paragraph >= d.ParagraphCount()) end = Pos(d.ParagraphCount() - 1, d.Paragraph(d.ParagraphCount() - 1).TextLength());
  if (end.Offset < d.Paragraph(end.Paragraph).TextLength()) return end;
  int32_t first, last;
  PartBounds(d, end.Paragraph, first, last);
  const bool lastOfText = end.Paragraph == last;
  if (lastOfText && ((flags & kRangeWholeParagraphs) == 0 || d.GetTextPart(start.Paragraph) != tpMain ||
                     start.Paragraph == first || start.Offset > 0 ||
                     (d.SectionCount() > 1 && const_cast<TDocument&>(d).GetSectionOfParagraph(start.Paragraph).FirstParagraph == start.Paragraph))) {
    --end.Offset;  // the final mark stays
  } else if (joinNext && !lastOfText) {
    end = Pos(end.Paragraph + 1, 0);
  } else if (lastOfText) {
    --end.Offset;
  }
  return end;
}

void DeleteRange(TDocument& d, const TDocPos& start, const TDocPos& endIn, TEditChangeInfo& change,
                 TOperation* operation, uint8_t flags) {
  change = TEditChangeInfo{};
  change.CaretParagraph = start.Paragraph;
  change.CaretOffset = start.Offset;
  const TDocPos end = AdjustRangeEnd(d, start, endIn, flags, true);
  if (CompareDocPos(start, end) >= 0) {
    TCaretPos at;
    at.Paragraph = start.Paragraph;
    at.Offset = start.Offset;
    d.GetCharFormatAtPos(at, d.EdgeFormats[0]);
    d.EdgeFormats[1] = d.EdgeFormats[0];
    return;
  }
  TEditChangeInfo step;
  // The joined paragraph keeps the format of the one the deletion starts in.
  if ((flags & kRangeKeepEndFormat) == 0 && start.Paragraph != end.Paragraph && start.Offset > 0 &&
      end.Paragraph < d.ParagraphCount()) {
    const TParFormat startFormat = d.Paragraph(start.Paragraph).Format;
    FormatParagraphs(d, end.Paragraph, end.Paragraph, startFormat, step, operation);
    MergeChangeInfo(d, change, step);
  }
  MoveMissingHeaders(d, start, end, change, operation);
  std::vector<const TSection*> sectionsBefore;
  for (int32_t i = 0; i < d.SectionCount(); ++i) sectionsBefore.push_back(&d.Section(i));
  const bool replacing = d.Switch(TDocSwitch::Replacing);
  if (!replacing) {
    d.LiftFieldMarks(start, end, step, operation, 0);
    MergeChangeInfo(d, change, step);
  }
  auto record = std::make_unique<TInsertDeleteOperation>(d, true);
  record->Start = start;
  record->End = end;
  record->ParagraphBreaks = end.Paragraph - start.Paragraph;
  record->TextPart = d.GetTextPart(start.Paragraph);
  step = TEditChangeInfo{};
  record->Redo(step);
  MergeChangeInfo(d, change, step);
  FileRecord(operation, std::move(record));
  if (!replacing) {
    step = TEditChangeInfo{};
    d.RestoreFieldMarks(start, start, step, operation);
    MergeChangeInfo(d, change, step);
  }
  if ((flags & kRangeNoOrphanCleanup) == 0 && d.GetTextPart(start.Paragraph) == tpMain &&
      static_cast<int32_t>(sectionsBefore.size()) > d.SectionCount()) {
    TSwitchGuard notReplacing(d, TDocSwitch::Replacing, TSwitchGuard::TValue::Off);
    DeleteOrphanedStories(d, sectionsBefore, change, operation);
  }
  change.SelStartParagraph = kMixed;
  change.CaretParagraph = start.Paragraph;
  change.CaretOffset = start.Offset;
  change.CaretLineHint = 0;
}

namespace {

// Deletes the range as a replacement does and puts in what insert gives,
// the field marks of the range lifted around both; the caret after it.
template <typename TInsert>
void ReplaceWith(TDocument& d, const TDocPos& start, const TDocPos& end, TEditChangeInfo& change,
                 TOperation* operation, uint8_t flags, TInsert insert) {
  TEditChangeInfo step;
  {
    TSwitchGuard replacing(d, TDocSwitch::Replacing, TSwitchGuard::TValue::On);
    const bool repair = !d.Switch(TDocSwitch::FieldRepairSuspendedByCaller);
    if (repair) {
      d.LiftFieldMarks(start, end, step, operation, 0);
      MergeChangeInfo(d, change, step);
    }
    DeleteRange(d, start, end, step, operation, flags & ~kInsertSmartSpacing);
    MergeChangeInfo(d, change, step);
    if (start.Offset == 0) d.FormatBeforeCaret = d.EdgeFormats[1];
    d.FormatAfterCaret = d.EdgeFormats[1];
    TSwitchGuard noRepair(d, TDocSwitch::FieldRepairSuspended, TSwitchGuard::TValue::On);
    step = TEditChangeInfo{};
    const TDocPos after = insert(step);
    MergeChangeInfo(d, change, step);
    if (repair) {
      step = TEditChangeInfo{};
      d.RestoreFieldMarks(start, after, step, operation);
      MergeChangeInfo(d, change, step);
    }
    change.CaretParagraph = after.Paragraph;
    change.CaretOffset = after.Offset;
  }
  change.SelStartParagraph = kMixed;
}

}  // namespace

void ReplaceRange(TDocument& d, const TDocPos& start, const TDocPos& endIn, TEditChangeInfo& change,
                  TOperation* operation, uint8_t flags, const TMemory& text) {
  const TDocPos end = AdjustRangeEnd(d, start, endIn, flags, false);
  change = TEditChangeInfo{};
  TEditChangeInfo step;
  // Replacing exactly a hyperlink's text replaces the link too.
  if (!d.Switch(TDocSwitch::HyperlinksSuspended) && d.FieldCount() > 0) {
    TDocRange link;
    if (TField* field = d.FindField(start, link, TFieldTypeSet{}, fieldtype::kHyperlink, static_cast<int>(TFieldKind::Field));
        field != nullptr && link.Start.Paragraph == start.Paragraph && link.Start.Offset == start.Offset &&
        link.End.Paragraph == end.Paragraph && link.End.Offset == end.Offset) {
      RemoveHyperlink(d, *field, step, operation);
      MergeChangeInfo(d, change, step);
    }
  }
  ReplaceWith(d, start, end, change, operation, flags, [&](TEditChangeInfo& inserted) {
    // The new text takes the replaced text's look, with the user's highlight.
    const int32_t highlight = d.TypingFormat[csHighlight];
    d.TypingFormat = d.EdgeFormats[0];
    d.TypingFormat[csHighlight] = highlight;
    return InsertPlainText(d, text, start, inserted, operation, flags);
  });
}

void ReplaceRangeWithStream(TDocument& d, const TDocPos& start, const TDocPos& endIn, TEditChangeInfo& change,
                            TOperation* operation, uint8_t flags, int32_t paragraphBreaks, const TMemory& stream) {
  const TDocPos end = AdjustRangeEnd(d, start, endIn, flags, false);
  change = TEditChangeInfo{};
  ReplaceWith(d, start, end, change, operation, flags, [&](TEditChangeInfo& inserted) {
    TEncodedText text;
    text.Stream.Assign(stream);
    text.Breaks = paragraphBreaks;
    return InsertFormattedText(d, text, start, inserted, operation, flags, d.GetTextPart(start.Paragraph));
  });
}

void MoveText(TDocument& d, const TDocPos& start, const TDocPos& endIn, TEditChangeInfo& change,
              TOperation* operation, uint8_t flags, const TDocPos& target) {
  change = TEditChangeInfo{};
  change.CaretParagraph = target.Paragraph;
  change.CaretOffset = target.Offset;
  const TDocPos end = AdjustRangeEnd(d, start, endIn, flags, true);
  if (CompareDocPos(start, end) >= 0 || CompareDocPos(target, end) == 0) return;
  // A target inside the moved text has nowhere to go.
  if (CompareDocPos(target, start) >= 0 && CompareDocPos(target, end) <= 0) return;
  TEditChangeInfo step;
  d.LiftFieldMarks(start, end, step, operation, 0);
  MergeChangeInfo(d, change, step);
  auto record = std::make_unique<TMoveTextOperation>(d);
  record->SourceStart = start;
  record->SourceEnd = end;
  record->Target = target;
  step = TEditChangeInfo{};
  record->Redo(step);
  MergeChangeInfo(d, change, step);
  const TDocPos newStart = Pos(step.SelStartParagraph, step.SelStartOffset);
  const TDocPos newEnd = Pos(step.SelEndParagraph, step.SelEndOffset);
  FileRecord(operation, std::move(record));
  step = TEditChangeInfo{};
  d.RestoreFieldMarks(newEnd, newEnd, step, operation);
  MergeChangeInfo(d, change, step);
  if (flags & kRangeSelectMoved) {
    change.SelStartParagraph = newStart.Paragraph;
    change.SelStartOffset = newStart.Offset;
    change.SelEndParagraph = newEnd.Paragraph;
    change.SelEndOffset = newEnd.Offset;
  } else {
    change.SelStartParagraph = kMixed;
  }
  change.CaretParagraph = newStart.Paragraph;
  change.CaretOffset = newStart.Offset;
  change.CaretLineHint = 0;
}

namespace {

void DeleteWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  DeleteRange(d, args.Start, args.End, change, &operation, args.Byte1);
}

void ReplaceWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (args.Stream == nullptr) return;
  ReplaceRange(d, args.Start, args.End, change, &operation, args.Byte1, *args.Stream);
}

void MoveWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  MoveText(d, args.Start, args.End, change, &operation, args.Byte1, args.Target);
}

}  // namespace

void RegisterDeleteWorkers() {
  RegisterEditWorker(eoDelete, DeleteWorker);
  RegisterEditWorker(eoReplace, ReplaceWorker);
  RegisterEditWorker(eoMoveText, MoveWorker);
}

}  // namespace tavelmir
