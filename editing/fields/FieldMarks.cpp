// The protect and repair steps that keep field marks whole around edits.

#include <algorithm>

#include "document/model/Document.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"

namespace tavelmir {

namespace {

// Passed as a mark's order, this places it behind every mark already at the same position, while
// order 0 places it in front of them.
constexpr int32_t kAfterAll = TInsertDeleteFieldOperation::kAfterAll;

bool IsContainerKind(TFieldKind kind) {
  return kind == TFieldKind::Bookmark || kind == TFieldKind::NoteText || kind == TFieldKind::HeaderFooter;
}

// The marks of one paragraph from offset a (the items after the character
// at a - 1) to offset b (the items before the character at b; to the
// stream's end when b is the paragraph's length), in stream order.
void CollectSpan(const TParagraph& p, int32_t paragraph, int32_t a, int32_t b, std::vector<TLiftedMark>& out) {
  // The walker yields characters and marks alike, and offset counts only the characters passed so
  // far. In "abc" with a begin mark after "a" and an end mark after "c", the span 1 to 3 gives
  // both marks, at offsets 1 and 3. The span 1 to 2 stops at "c" and gives only the begin mark.
  TRunWalker walker(p.Runs);
  TRunItem item;
  int32_t offset = 0;
  const bool toEnd = b >= p.TextLength();
  while (walker.Next(item)) {
    if (item.OccupiesCharacter()) {
      if (!toEnd && offset >= b) break;
      ++offset;
      continue;
    }
    if (!IsFieldKind(item.Kind) || offset < a) continue;
    out.push_back({static_cast<THandleTable::Handle>(item.Value), item.Kind == rkFieldEnd, paragraph, offset});
  }
}

bool SameDocPos(const TLiftedMark& m, const TDocPos& p) { return m.Paragraph == p.Paragraph && m.Offset == p.Offset; }

}  // namespace

// Each call makes a record for a single mark, performs it through Redo and only then files it. The
// result is merged into change, which is not reset here, so callers can run several marks into one
// change.
void TDocument::InsertRemoveFieldMark(TField& field, int32_t paragraph, int32_t offset, int32_t order, bool remove,
                                      bool end, TEditChangeInfo& change, TSubOperationSink* operation) {
  auto record = std::make_unique<TInsertDeleteFieldOperation>(*this, remove, field);
  // Marks is a bit set: 1 is the begin mark, 2 the end mark, and 3 both in one record.
  record->Marks = end ? 2 : 1;
  TDocPos& pos = end ? record->EndPos : record->BeginPos;
  MakeDocPos(paragraph, offset, pos);
  (end ? record->EndOrder : record->BeginOrder) = order;
  TEditChangeInfo step;
  record->Redo(step);
  MergeChangeInfo(*this, change, step);
  FileRecord(operation, std::move(record));
}

void TDocument::InsertFieldMarks(TField& field, const TDocPos& begin, const TDocPos& end, TEditChangeInfo& change,
                                 TSubOperationSink* operation) {
  change = TEditChangeInfo{};
  // The end mark first: inserting the begin mark in the same paragraph
  // before it moves no offset, since marks have no width.
  InsertRemoveFieldMark(field, begin.Paragraph, begin.Offset, 0, false, false, change, operation);
  InsertRemoveFieldMark(field, end.Paragraph, end.Offset, kAfterAll, false, true, change, operation);
}

// Called before an edit of the text between the two positions. Fields lying wholly inside are
// removed, and the single marks of fields reaching out are taken off the stream and remembered in
// LiftedMarks. RestoreFieldMarks must follow the edit, or those marks stay missing.
void TDocument::LiftFieldMarks(const TDocPos& start, const TDocPos& endIn, TEditChangeInfo& change,
                               TSubOperationSink* operation, int mode) {
  change = TEditChangeInfo{};
  // Cleared ahead of the early return, so that marks left over from an earlier edit can't be
  // restored by this one.
  LiftedMarks.clear();
  if (fields_.empty()) return;
  TDocPos end = endIn;
  // An end behind a paragraph's last character becomes the start of the next paragraph, so the
  // marks before that paragraph's first character are collected too. With 12 characters in
  // paragraph 2, the end (2, 12) becomes (3, 0).
  if (end.Paragraph < ParagraphCount() - 1 && end.Offset >= Paragraph(end.Paragraph).TextLength()) {
    ++end.Paragraph;
    end.Offset = 0;
  }
  std::vector<TLiftedMark> found;
  for (int32_t p = start.Paragraph; p <= end.Paragraph && p < ParagraphCount(); ++p) {
    const TParagraph& par = Paragraph(p);
    const int32_t a = p == start.Paragraph ? start.Offset : 0;
    const int32_t b = p == end.Paragraph ? end.Offset : par.TextLength();
    CollectSpan(par, p, a, b, found);
  }
  if (mode == 1) {
    std::vector<TLiftedMark> begins;
    for (const TLiftedMark& m : found) {
      const TField* f = ResolveHandle<TField>(m.Field);
      if (!f) continue;
      if (!m.IsEnd) {
        // In mode 1 a begin mark is lifted by kind: a bookmark's only while a break is being
        // inserted, a note's or header's only while a whole story is, and any other field's
        // without condition. An end mark is lifted only for a bookmark whose begin was taken just
        // before, so both halves move together.
        const bool take = f->Kind == TFieldKind::Bookmark
                              ? Switch(TDocSwitch::InsertingBreak)
                              : (IsContainerKind(f->Kind) ? Switch(TDocSwitch::InsertingWholeStory) : true);
        if (take) begins.push_back(m);
      } else if (f->Kind == TFieldKind::Bookmark && Switch(TDocSwitch::InsertingBreak) &&
                 std::any_of(begins.begin(), begins.end(), [&](const TLiftedMark& b) { return b.Field == m.Field; })) {
        begins.push_back(m);
      }
    }
    found = std::move(begins);
  }

  // Pair the marks: objects wholly inside go (or travel, or survive an exact replacement).
  for (size_t i = 0; i < found.size();) {
    const TLiftedMark begin = found[i];
    // A field that begins exactly at the end lies behind the edited stretch, so it is not treated
    // as one inside it.
    if (begin.IsEnd || SameDocPos(begin, end)) {
      ++i;
      continue;
    }
    auto endIt = std::find_if(found.begin() + static_cast<std::ptrdiff_t>(i) + 1, found.end(),
                              [&](const TLiftedMark& m) { return m.IsEnd && m.Field == begin.Field; });
    if (endIt == found.end()) {
      ++i;
      continue;
    }
    const TLiftedMark endMark = *endIt;
    // The field covers exactly the text being replaced. Both marks stay in the list, are lifted
    // singly below and come back around the new text.
    if (Switch(TDocSwitch::KeepReplacedObject) && SameDocPos(begin, start) && SameDocPos(endMark, end)) {
      ++i;
      continue;
    }
    // The end mark is erased first because it has the higher index, so i still points at the begin
    // mark. Afterwards i is not advanced, since the next mark has slid into its place.
    found.erase(endIt);
    found.erase(found.begin() + static_cast<std::ptrdiff_t>(i));
    // The pair is already out of the list, so it is neither removed nor lifted, and its marks
    // remain in the stream with the moving text.
    if (Switch(TDocSwitch::MovingText)) continue;
    TField* field = ResolveHandle<TField>(begin.Field);
    if (!field) continue;
    auto record = std::make_unique<TInsertDeleteFieldOperation>(*this, true, *field);
    MakeDocPos(begin.Paragraph, begin.Offset, record->BeginPos);
    MakeDocPos(endMark.Paragraph, endMark.Offset, record->EndPos);
    TEditChangeInfo step;
    record->Redo(step);
    MergeChangeInfo(*this, change, step);
    FileRecord(operation, std::move(record));
  }

  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    TField* field = ResolveHandle<TField>(it->Field);
    if (!field) continue;
    // The order a mark had among its neighbours does not matter: it goes back after them.
    InsertRemoveFieldMark(*field, it->Paragraph, it->Offset, 0, true, it->IsEnd, change, operation);
  }
  // Kept in stream order, because RestoreFieldMarks puts each mark behind those already there and
  // so rebuilds the same sequence.
  LiftedMarks = std::move(found);
}

void TDocument::RestoreFieldMarks(const TDocPos& a, const TDocPos& b, TEditChangeInfo& change,
                                  TSubOperationSink* operation) {
  change = TEditChangeInfo{};
  // Taking the list out makes one lift good for one restore; a second call finds nothing to do.
  std::vector<TLiftedMark> marks = std::move(LiftedMarks);
  LiftedMarks.clear();
  for (const TLiftedMark& m : marks) {
    TField* field = ResolveHandle<TField>(m.Field);
    if (!field) continue;
    // Marks lifted from exactly a return to a, and all others go to b, wherever they stood before
    // the edit.
    TDocPos to = SameDocPos(m, a) ? a : b;
    to.Paragraph = std::clamp(to.Paragraph, 0, ParagraphCount() - 1);
    // An end mark at a paragraph start would stretch its field over the preceding paragraph break,
    // so it moves back to the end of the paragraph before: (3, 0) becomes (2, 12) when paragraph 2
    // has 12 characters. The first paragraph of a text part is exempt, which keeps the mark inside
    // its own part.
    if (m.IsEnd && to.Offset == 0 && to.Paragraph > GetPartStart(GetTextPart(to.Paragraph))) {
      // An empty bookmark at a paragraph start stays there.
      bool keep = false;
      if (field->Kind == TFieldKind::Bookmark) {
        const TParagraph& par = Paragraph(to.Paragraph);
        TRunWalker walker(par.Runs);
        TRunItem item;
        while (walker.Next(item) && !item.OccupiesCharacter())
          if (item.Kind == rkFieldBegin && static_cast<THandleTable::Handle>(item.Value) == m.Field) keep = true;
      }
      if (!keep) {
        --to.Paragraph;
        to.Offset = Paragraph(to.Paragraph).TextLength();
      }
    }
    InsertRemoveFieldMark(*field, to.Paragraph, to.Offset, kAfterAll, false, m.IsEnd, change, operation);
  }
  change.CaretParagraph = Caret.Paragraph;
  change.CaretOffset = Caret.Offset;
  change.CaretLineHint = Caret.LineHint;
}

}  // namespace tavelmir
