// Undo records of field marks and field codes.

#include <algorithm>
#include <cstring>

#include "document/model/Document.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"

namespace tavelmir {

namespace {

// The index just after the character at offset - 1 (0 for offset 0).
int32_t IndexAfterOffset(const TParagraph& p, int32_t offset) {
  if (offset <= 0) return 0;
  TRunWalker walker(p.Runs);
  TRunItem item;
  int32_t chars = 0;
  while (walker.Next(item))
    if (item.OccupiesCharacter() && ++chars == offset) return walker.Position();
  // A paragraph with fewer characters than the offset gives the end of its runs, so a mark put
  // there goes last.
  return p.Runs.Size;
}

bool IsMarkAt(const TMemory& m, int32_t i) {
  return i + kRunRecordSize <= m.Size && m.Data[i] == 0 && IsFieldKind(m.Data[i + 1]);
}

// A zero-width item (a mark or a format change) at i.
bool IsZeroWidthAt(const TMemory& m, int32_t i) {
  return i + kRunRecordSize <= m.Size && m.Data[i] == 0 && !IsCharacterKind(m.Data[i + 1]);
}

}  // namespace

TInsertDeleteFieldOperation::TInsertDeleteFieldOperation(TDocument& document, bool present, TField& field)
    : TSubOperation(document), Present(present), Field(field.Handle()) {}

TInsertDeleteFieldOperation::~TInsertDeleteFieldOperation() {
  // With KeepField the detached field is let go without being destroyed; otherwise it dies with
  // the record.
  if (KeepField && owned_) owned_.release();
}

int64_t TInsertDeleteFieldOperation::GetSize() const {
  return static_cast<int64_t>(sizeof(*this)) + (owned_ ? static_cast<int64_t>(sizeof(TField)) : 0);
}

// The order is the number of other field marks passed at the same offset before this one; format
// changes are stepped over uncounted. InsertMark needs it to put the mark back among its
// neighbours: taking C out of A, B, C stores 2.
void TInsertDeleteFieldOperation::RemoveMark(bool end, const TDocPos& pos, int32_t& order) {
  TDocument& d = Document();
  if (pos.Paragraph < 0 || pos.Paragraph >= d.ParagraphCount()) return;
  TParagraph& p = d.Paragraph(pos.Paragraph);
  const uint8_t kind = end ? rkFieldEnd : rkFieldBegin;
  int32_t i = IndexAfterOffset(p, pos.Offset);
  int32_t count = 0;
  for (; IsZeroWidthAt(p.Runs, i); i += kRunRecordSize) {
    if (!IsMarkAt(p.Runs, i)) continue;
    int32_t value;
    // The handle can start at any byte of the stream, so it is copied out instead of being read
    // through an int32_t pointer.
    std::memcpy(&value, p.Runs.Data + i + 3, 4);
    if (p.Runs.Data[i + 1] == kind && static_cast<THandleTable::Handle>(value) == Field) {
      p.Runs.DeleteBytes(i, kRunRecordSize);
      order = count;
      p.SetRunsNormalized(false);
      p.FreeLines();
      p.SetLaidOut(false);
      return;
    }
    ++count;
  }
  // Not where it was recorded: nothing is removed and the order stays.
}

void TInsertDeleteFieldOperation::InsertMark(bool end, const TDocPos& pos, int32_t order) {
  TDocument& d = Document();
  if (pos.Paragraph < 0 || pos.Paragraph >= d.ParagraphCount()) return;
  TParagraph& p = d.Paragraph(pos.Paragraph);
  int32_t i = IndexAfterOffset(p, pos.Offset);
  for (int32_t passed = 0; IsZeroWidthAt(p.Runs, i); i += kRunRecordSize) {
    if (!IsMarkAt(p.Runs, i)) continue;
    // Order 1 with marks A and B here passes A and stops in front of B. With fewer marks than the
    // order, the new mark goes behind the whole zero-width stretch.
    if (passed == order) break;
    ++passed;
  }
  p.Runs.InsertItem(i, end ? rkFieldEnd : rkFieldBegin, static_cast<int32_t>(Field));
  p.Runs.Data[i + 2] = 0;  // InsertItem leaves the free byte as it was; a mark keeps it clear
  p.SetRunsNormalized(false);
  p.FreeLines();
  p.SetLaidOut(false);
}

// Present tells whether the marks stand in the text now, and each call flips it, so the same code
// removes the marks on one call and restores them on the next.
void TInsertDeleteFieldOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  TOperationManager::SetChangeStart(d, change, (Marks & 1) ? BeginPos.Paragraph : EndPos.Paragraph);
  if (change.FirstParagraph == kMixed) change.FullRefresh = true;
  if (Present) {
    // The end mark goes first and comes back last. In an empty field both share an offset: the end
    // stores order 1, the begin then 0, and restoring the begin first gives the end a mark to
    // pass.
    if (Marks & 2) RemoveMark(true, EndPos, EndOrder);
    if (Marks & 1) RemoveMark(false, BeginPos, BeginOrder);
    // Only a record of both marks moves the field itself, into owned_ here and back to the
    // document below.
    if (Marks == 3) owned_ = d.DetachField(ResolveHandle<TField>(Field));
    Present = false;
  } else {
    if (Marks & 1) InsertMark(false, BeginPos, BeginOrder);
    if (Marks & 2) InsertMark(true, EndPos, EndOrder);
    if (Marks == 3 && owned_) d.AttachField(std::move(owned_));
    Present = true;
  }
  d.SetSwitch(TDocSwitch::FieldIndexStale, true);
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
  change.CaretLineHint = d.Caret.LineHint;
}

TEditFieldOperation::TEditFieldOperation(TDocument& document, const TField& field, std::string code)
    : TSubOperation(document), Field(field.Handle()), Code(std::move(code)) {}

void TEditFieldOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  // The swap leaves the former code in the record, so the same call serves both directions. A
  // handle that no longer resolves changes nothing.
  if (TField* field = ResolveHandle<TField>(Field)) std::swap(field->Code, Code);
  const TDocument& d = Document();
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
  change.CaretLineHint = d.Caret.LineHint;
}

}  // namespace tavelmir
