/*
 * Deletes, replaces and moves ranges of text. Each operation first settles the range end with
 * AdjustRangeEnd, lifts the field marks, lets a record do the work through its Redo, files that
 * record in the operation and puts the field marks back. Every step reports a change of its own,
 * which is merged into the caller's. Both replacements run through ReplaceWith, which deletes with
 * DeleteRange under the Replacing switch and then inserts, reading the edge formats between the
 * two. DeleteRange also looks after what hangs on the text: headers of vanishing sections, note
 * texts and the section settings.
 */
#include "editing/TextDeletion.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/model/Document.h"
#include "document/model/DocSwitches.h"
#include "document/model/fields/Field.h"
#include "document/model/Section.h"
#include "document/model/Paragraph.h"
#include "editing/EditEntry.h"
#include "editing/fields/HyperlinkRemoval.h"
#include "document/model/fields/FieldTypes.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/SmartSpacing.h"
#include "editing/TextInsertion.h"
#include "editing/TextRecords.h"

namespace tavelmir {

namespace {

// The first and last paragraph of the text part a paragraph lies in.
void PartBounds(const TDocument& d, int32_t paragraph, int32_t& first, int32_t& last) {
  // The parts follow one another without gaps: if part 0 ends at paragraph 9, part 1 begins at 10.
  const uint8_t part = d.GetTextPart(paragraph);
  first = part == 0 ? 0 : d.GetPartEnd(part - 1) + 1;
  last = d.GetPartEnd(part);
}

using TReferences = THandleTable::Handle[kHeaderFooterSlots];

// Fills one handle per slot, kNull for an empty one, in the form that ChangeSectionHeaders takes.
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
  // Sections matter in the main text alone, so a range that starts or ends outside it has nothing
  // to hand over.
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
    // Clearing the slot in a as it is filled in b makes this a move, not a sharing: the vanishing
    // section stops naming a text that the surviving one now names.
    if (a[i] == THandleTable::kNull || b[i] != THandleTable::kNull) continue;
    b[i] = a[i];
    a[i] = THandleTable::kNull;
    moved = true;
  }
  if (!moved) return;
  TEditChangeInfo step;
  // The giving section is changed before the receiving one.
  d.ChangeSectionHeaders(from, a, step, operation);
  MergeChangeInfo(d, change, step);
  d.ChangeSectionHeaders(to, b, step, operation);
  MergeChangeInfo(d, change, step);
}

// The note texts of the references that were in the text before.
std::vector<std::pair<const TField*, THandleTable::Handle>> NoteReferences(const TDocument& d) {
  // The field pointer serves as an identity to compare with later and is not followed; the note
  // text is kept as a handle, so that it can be looked up again after the deletion.
  std::vector<std::pair<const TField*, THandleTable::Handle>> notes;
  for (int32_t i = 0; i < d.FieldCount(); ++i) {
    const TField& f = d.Field(i);
    if (f.Kind == TFieldKind::NoteReference && f.LinkedNote()) notes.emplace_back(&f, f.LinkedNote()->Handle());
  }
  return notes;
}

// The header and footer texts only vanished sections named, and the note
// texts of vanished references, go with them.
void DeleteOrphanedStories(TDocument& d, const std::vector<const TSection*>& before,
                           const std::vector<std::pair<const TField*, THandleTable::Handle>>& notes,
                           TEditChangeInfo& change, TOperation* operation) {
  std::vector<TField*> stories;
  if (!notes.empty()) {
    // The fields still in the document. A reference missing from this set was deleted, and its
    // note text is collected if the handle still resolves to a listed field.
    std::unordered_set<const TField*> listed;
    for (int32_t i = 0; i < d.FieldCount(); ++i) listed.insert(&d.Field(i));
    for (const auto& [reference, note] : notes)
      if (!listed.count(reference))
        if (TField* text = ResolveHandle<TField>(note); text && listed.count(text)) stories.push_back(text);
  }
  for (const TSection* s : before) {
    // With as many sections as before none has vanished, so the comparison of pointers is skipped.
    // Otherwise the sections missing from the document are read through their old pointers, which
    // requires that they still exist at this point.
    if (static_cast<int32_t>(before.size()) <= d.SectionCount()) break;
    bool listed = false;
    for (int32_t i = 0; i < d.SectionCount() && !listed; ++i) listed = &d.Section(i) == s;
    if (listed) continue;
    for (int slot = 0; slot < kHeaderFooterSlots; ++slot)
      if (TField* f = s->HeaderFooter(slot)) stories.push_back(f);
  }
  // The deletions below report carets inside the headers and notes; the caret of the document is
  // put back into the change at the end.
  const TCaretPos caret = d.Caret;
  for (TField* story : stories) {
    // A header or footer that a remaining section still names must stay, whichever vanished
    // section named it as well.
    bool named = false;
    for (int32_t i = 0; i < d.SectionCount() && !named; ++i)
      for (int slot = 0; slot < kHeaderFooterSlots && !named; ++slot) named = d.Section(i).HeaderFooter(slot) == story;
    if (named || ResolveHandle<TField>(story->Handle()) == nullptr) continue;
    TDocRange range;
    d.GetFieldRange(*story, range);
    const uint8_t part = story->Kind == TFieldKind::NoteText ? (story->Endnote ? tpEndnotes : tpFootnotes)
                                                             : tpHeadersFooters;
    // A story without a proper range, or one lying in another part than its kind belongs to, is
    // left alone.
    if (range.Start.Paragraph < 0 || range.End.Paragraph >= d.ParagraphCount() ||
        d.GetTextPart(range.Start.Paragraph) != part)
      continue;
    TEditChangeInfo step;
    // The flag stops the inner DeleteRange from starting a cleanup of its own. The end at the full
    // length takes the paragraph's mark along, except for the last mark of the part.
    DeleteRange(d, MakeDocPos(range.Start.Paragraph, 0), MakeDocPos(range.End.Paragraph, d.Paragraph(range.End.Paragraph).TextLength()),
                step, operation, kRangeNoOrphanCleanup);
    MergeChangeInfo(d, change, step);
  }
  change.SetCaret(caret, caret.LineHint);
}

}  // namespace

// An end short of the paragraph's full length comes back unchanged. Take paragraph 3 with a text
// length of 6, its mark at offset 5, and an end of (3, 6): with joinNext it becomes (4, 0),
// without it stays (3, 6), and when the paragraph is the last of its part it becomes (3, 5),
// before the mark. Applying the function to its own result is harmless, which the replacements
// rely on.
TDocPos AdjustRangeEnd(const TDocument& d, const TDocPos& start, TDocPos end, uint8_t flags, bool joinNext) {
  if (end.Paragraph >= d.ParagraphCount()) end = MakeDocPos(d.ParagraphCount() - 1, d.Paragraph(d.ParagraphCount() - 1).TextLength());
  if (end.Offset < d.Paragraph(end.Paragraph).TextLength()) return end;
  int32_t first, last;
  PartBounds(d, end.Paragraph, first, last);
  const bool lastOfText = end.Paragraph == last;
  if (lastOfText && ((flags & kRangeWholeParagraphs) == 0 || d.GetTextPart(start.Paragraph) != tpMain ||
                     start.Paragraph == first || start.Offset > 0 ||
                     (d.SectionCount() > 1 && const_cast<TDocument&>(d).GetSectionOfParagraph(start.Paragraph).FirstParagraph == start.Paragraph))) {
    --end.Offset;  // the final mark stays
  } else if (joinNext && !lastOfText) {
    end = MakeDocPos(end.Paragraph + 1, 0);
  } else if (lastOfText) {
    --end.Offset;
  }
  return end;
}

// The order of the steps matters: paragraph format and headers are carried over while both ends
// still exist, and sections, notes and settings are noted down before the record runs, because
// afterwards they can no longer be read from the document.
void DeleteRange(TDocument& d, const TDocPos& start, const TDocPos& endIn, TEditChangeInfo& change,
                 TOperation* operation, uint8_t flags) {
  change = TEditChangeInfo{};
  change.CaretParagraph = start.Paragraph;
  change.CaretOffset = start.Offset;
  const TDocPos end = AdjustRangeEnd(d, start, endIn, flags, true);
  // With nothing to delete no record is filed, but the edge formats are still filled from the
  // start position, since ReplaceWith reads them next to give inserted text its look.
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
    // The end paragraph's mark is the one that survives the join, so it gets the start's format
    // beforehand: deleting (2, 4) to (5, 3) first formats paragraph 5 like paragraph 2. A deletion
    // from offset 0 leaves nothing of the start paragraph, and the end keeps its own format.
    FormatParagraphs(d, end.Paragraph, end.Paragraph, startFormat, step, operation);
    MergeChangeInfo(d, change, step);
  }
  // Has to come before the deletion, while the section at the start can still be found.
  MoveMissingHeaders(d, start, end, change, operation);
  // Taken after the headers were moved and before anything vanishes; DeleteOrphanedStories
  // compares these lists with what is left.
  std::vector<const TSection*> sectionsBefore;
  for (int32_t i = 0; i < d.SectionCount(); ++i) sectionsBefore.push_back(&d.Section(i));
  const auto notesBefore = NoteReferences(d);
  // Deleting to the end of the text from within the first section leaves
  // the last section: it takes the first one's look.
  const uint8_t part = d.GetTextPart(start.Paragraph);
  const int32_t partEnd = d.GetPartEnd(part);
  const bool severalSections = part == tpMain && d.SectionCount() > 1;
  // Copies, because the first section may be gone when its settings are applied below.
  const TSectionParams firstParams = d.Section(0).Params;
  const TPageParams firstPage = d.Section(0).Page;
  // The bounds are refreshed first because LastParagraph is read on the next line.
  if (severalSections) d.UpdateSectionBounds();
  const bool fromFirstSection = severalSections && d.Section(0).LastParagraph >= start.Paragraph;
  // Reaching the final mark counts as reaching the end, as AdjustRangeEnd stops before that mark:
  // with a last paragraph of length 8 an end at offset 7 is enough.
  const bool toPartEnd = end.Paragraph > partEnd ||
                         (end.Paragraph == partEnd && end.Offset >= d.Paragraph(end.Paragraph).TextLength() - 1);
  // During a replacement ReplaceWith settles the field marks around the deletion and the insertion
  // together, so they are not touched here.
  const bool replacing = d.Switch(TDocSwitch::Replacing);
  if (!replacing) {
    d.LiftFieldMarks(start, end, step, operation, 0);
    MergeChangeInfo(d, change, step);
  }
  auto record = std::make_unique<TInsertDeleteOperation>(d, true);
  record->Start = start;
  record->End = end;
  // From paragraph 2 to paragraph 5 three marks are removed.
  record->ParagraphBreaks = end.Paragraph - start.Paragraph;
  record->TextPart = d.GetTextPart(start.Paragraph);
  step = TEditChangeInfo{};
  // The record carries out the deletion itself, so doing and redoing take the same path.
  record->Redo(step);
  MergeChangeInfo(d, change, step);
  FileRecord(operation, std::move(record));
  if (!replacing) {
    step = TEditChangeInfo{};
    // The range has shrunk to a point, so the start stands for both of its ends.
    d.RestoreFieldMarks(start, start, step, operation);
    MergeChangeInfo(d, change, step);
  }
  if (fromFirstSection && toPartEnd) {
    TDocRange all;
    d.GetMainTextRange(all);
    d.FormatSections(all, firstParams, step, operation);
    MergeChangeInfo(d, change, step);
    d.ChangePageSettings(all, firstPage, step, operation);
    MergeChangeInfo(d, change, step);
  }
  // Cleaning up pays only if a section went or if there were note references that could have gone.
  // Headers, footers and notes themselves skip it.
  if ((flags & kRangeNoOrphanCleanup) == 0 && part == tpMain &&
      (static_cast<int32_t>(sectionsBefore.size()) > d.SectionCount() || !notesBefore.empty())) {
    // Inside a replacement the switch would be on, and the deletions of the stories would then
    // leave their field marks neither lifted nor restored.
    TSwitchGuard notReplacing(d, TDocSwitch::Replacing, TSwitchGuard::TValue::Off);
    DeleteOrphanedStories(d, sectionsBefore, notesBefore, change, operation);
  }
  // The deleted text took the selection with it: none is left.
  change.SetSelection(TDocRange{});
  // Set once more, because the merged steps may have moved the caret.
  change.CaretParagraph = start.Paragraph;
  change.CaretOffset = start.Offset;
  // Whole paragraphs gone from the end of the text: the caret ends the text.
  if (d.GetPartEnd(part) < start.Paragraph) {
    change.CaretParagraph = d.GetPartEnd(part);
    // The offset before the mark; a paragraph holding just its mark, length 1, gives 0.
    change.CaretOffset = std::max(d.Paragraph(change.CaretParagraph).TextLength() - 1, 0);
  }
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
    // When the caller has suspended the repair, the field marks are the caller's business, and
    // both the lifting and the restoring are left out.
    const bool repair = !d.Switch(TDocSwitch::FieldRepairSuspendedByCaller);
    if (repair) {
      d.LiftFieldMarks(start, end, step, operation, 0);
      MergeChangeInfo(d, change, step);
    }
    // Smart spacing belongs to the seams of the inserted text, so the deletion does not get that
    // flag.
    DeleteRange(d, start, end, step, operation, flags & ~kInsertSmartSpacing);
    MergeChangeInfo(d, change, step);
    // The deletion has left the format at its edge, and the insertion reads it from here. The
    // format before the caret is replaced at a paragraph's start alone, where no character
    // precedes it in that paragraph.
    if (start.Offset == 0) d.FormatBeforeCaret = d.EdgeFormats[1];
    d.FormatAfterCaret = d.EdgeFormats[1];
    // Keeps InsertFormattedText from lifting and restoring the marks a second time; that is done
    // here once, around the whole new text.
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
  // The replaced text was the selection: the caret ends the new text alone.
  change.SetSelection(TDocRange{});
}

}  // namespace

void ReplaceRange(TDocument& d, const TDocPos& start, const TDocPos& endIn, TEditChangeInfo& change,
                  TOperation* operation, uint8_t flags, const TMemory& text) {
  // DeleteRange adjusts the end again with joinNext on. An end after a mark is still (3, 6) here
  // and becomes (4, 0) there, while an end already moved before the final mark stays as it is.
  const TDocPos end = AdjustRangeEnd(d, start, endIn, flags, false);
  change = TEditChangeInfo{};
  TEditChangeInfo step;
  // Replacing exactly a hyperlink's text replaces the link too.
  if (!d.Switch(TDocSwitch::HyperlinksSuspended) && d.FieldCount() > 0) {
    TDocRange link;
    if (TField* field = d.FindField(start, link, TFieldTypeSet{}, fieldtype::kHyperlink, static_cast<int>(TFieldKind::Field));
        field != nullptr && link.Start.Paragraph == start.Paragraph && link.Start.Offset == start.Offset &&
        link.End.Paragraph == end.Paragraph && link.End.Offset == end.Offset) {
      // Done before the deletion, while the field still covers the range it was compared with. A
      // range covering just part of the link leaves the link in place.
      RemoveHyperlink(d, *field, step, operation);
      MergeChangeInfo(d, change, step);
    }
  }
  ReplaceWith(d, start, end, change, operation, flags, [&](TEditChangeInfo& inserted) {
    // The new text takes the replaced text's look, with the user's highlight.
    const int32_t highlight = d.TypingFormat[csHighlight];
    // InsertPlainText encodes with the typing format, so the look of the deleted text is put
    // there; this runs after the deletion, when the edge formats belong to the replaced range.
    d.TypingFormat = d.EdgeFormats[0];
    d.TypingFormat[csHighlight] = highlight;
    return InsertPlainText(d, text, start, inserted, operation, flags);
  });
}

// paragraphBreaks has to equal the breaks in the stream, since it goes into the record uncounted;
// InsertObjectAtCaret compares the two before it calls.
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

namespace {

// One seam of a moved text whose spaces are made right.
struct TSeam {
  // The position before any spaces were adjusted at this seam; the counts tell how far later
  // positions have moved.
  TDocPos At;
  TSpacingCounts Counts;
  bool Adjusted = false;
  // How far text behind the seam moves in the same paragraph: one space inserted gives 1, one
  // removed on each side gives -2.
  int32_t Shift() const { return Counts.Inserted - Counts.RemovedBefore - Counts.RemovedAfter; }
};

// Whether a lies within or behind the stretch that x's adjustment changed. With x at offset 10 and
// 2 spaces removed before it, offset 8 is reached and offset 7 is not.
bool AtOrAfter(const TSeam& a, const TSeam& x) {
  return a.At.Paragraph > x.At.Paragraph ||
         (a.At.Paragraph == x.At.Paragraph && a.At.Offset >= x.At.Offset - x.Counts.RemovedBefore);
}

// The seams of a move: the gap G left at the source, the new start S and the
// new end E, in document order G S E (forward) or S E G (back). The last is
// adjusted first so the earlier positions hold; a seam that the later
// adjustments swallowed is left alone.
void AdjustMovedSpacing(TDocument& d, bool forward, const TDocPos& gap, const TDocPos& newStart,
                        const TDocPos& newEnd, TEditChangeInfo& change, TOperation* operation, uint8_t flags) {
  TSeam g{gap, {}, false}, s{newStart, {}, false}, e{newEnd, {}, false};
  TSeam* order[3] = {&s, &e, &g};
  if (forward) {
    order[0] = &g;
    order[1] = &s;
    order[2] = &e;
  }
  TSeam& first = *order[0];
  TSeam& middle = *order[1];
  TSeam& last = *order[2];
  auto adjust = [&](TSeam& seam) {
    TEditChangeInfo step;
    seam.Counts = AdjustSpacingAt(d, seam.At, step, operation);
    seam.Adjusted = true;
    if (seam.Counts.Inserted || seam.Counts.RemovedBefore || seam.Counts.RemovedAfter) MergeChangeInfo(d, change, step);
  };
  adjust(last);
  if (middle.At.Paragraph < last.At.Paragraph || middle.At.Offset < last.At.Offset - last.Counts.RemovedBefore)
    adjust(middle);
  // The first seam must be clear of both later ones. A middle seam that was left out has zero
  // counts, so its plain position is compared.
  if (!AtOrAfter(first, last) && !AtOrAfter(first, middle)) adjust(first);
  change.CaretLineHint = 0;
  if ((flags & kRangeSelectMoved) == 0) {
    // kMixed tells that this change carries no selection.
    change.SelStartParagraph = kMixed;
    return;
  }
  TDocPos anchor = s.At;
  // Spaces removed before the end seam shorten the selection; spaces inserted there stay outside
  // it.
  TDocPos active = MakeDocPos(e.At.Paragraph, e.At.Offset - e.Counts.RemovedBefore);
  if (s.Adjusted) {
    // The selection starts behind spaces inserted at its start. With S at 10, E at 15 and one
    // space inserted at S, the anchor becomes 11 and the active end 16.
    anchor.Offset = s.At.Offset - s.Counts.RemovedBefore + s.Counts.Inserted;
    if (s.At.Paragraph == e.At.Paragraph) active.Offset += s.Shift();
  } else {
    // The start seam was swallowed by the adjustment of the end, so the selection collapses to a
    // point.
    anchor = active;
  }
  if (forward) {
    // In a forward move the gap lies ahead of the text, so its change shifts both ends that share
    // its paragraph: one space removed there moves them back by 1.
    if (g.At.Paragraph == s.At.Paragraph) anchor.Offset += g.Shift();
    if (g.At.Paragraph == e.At.Paragraph) active.Offset += g.Shift();
  } else if (!e.Adjusted) {
    // In a backward move the gap was adjusted first and its removed spaces reached the end seam,
    // so the text now ends where that removal began.
    active = MakeDocPos(g.At.Paragraph, g.At.Offset - g.Counts.RemovedBefore);
  }
  if (anchor.Paragraph == active.Paragraph && anchor.Offset > active.Offset) anchor.Offset = active.Offset;
  change.SelStartParagraph = anchor.Paragraph;
  change.SelStartOffset = anchor.Offset;
  change.SelEndParagraph = active.Paragraph;
  change.SelEndOffset = active.Offset;
  change.CaretParagraph = active.Paragraph;
  change.CaretOffset = active.Offset;
}

}  // namespace

// The record moves the text in one step and reports where it landed; the seams and the selection
// are worked out from that report. Without smart spacing the caret goes to the start of the moved
// text, while AdjustMovedSpacing puts it at the active end when the text is to be selected.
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
  // Redo hands back the new place of the text as the selection of step, so it is read before step
  // is cleared.
  const TDocPos newStart = MakeDocPos(step.SelStartParagraph, step.SelStartOffset);
  const TDocPos newEnd = MakeDocPos(step.SelEndParagraph, step.SelEndOffset);
  // After Redo the record's Target is the place the text came from. It has to be read before the
  // record is given away on the next line.
  const TDocPos gap = record->Target;
  FileRecord(operation, std::move(record));
  step = TEditChangeInfo{};
  d.RestoreFieldMarks(newEnd, newEnd, step, operation);
  MergeChangeInfo(d, change, step);
  if (flags & kInsertSmartSpacing) {
    change.CaretParagraph = newStart.Paragraph;
    change.CaretOffset = newStart.Offset;
    // Targets within the range were turned away above, so one behind the start is also behind the
    // end, and the move is a forward one.
    AdjustMovedSpacing(d, CompareDocPos(target, start) > 0, gap, newStart, newEnd, change, operation, flags);
    return;
  }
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
  // Without a stream the range is not deleted either; the caller gets an empty change.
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
