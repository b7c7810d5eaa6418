/*
 * Performs an action's records backwards or forwards and reports the selection and caret of the
 * state reached. The constructor takes the state before the records run, and SaveFieldResultsAfter
 * takes the field texts once they have run. Run is the shared path of Undo and Redo and picks the
 * snapshot that fits the direction. Field texts are kept just while a header or footer is edited.
 * Stories and fields are held as handles, because they may be gone by the time a snapshot is used.
 */
#include "editing/Operation.h"

#include <cstdio>

#include "document/model/Document.h"
#include "document/layout/PageFieldServices.h"
#include "editing/EditKinds.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"

namespace tavelmir {

bool IsComputedFieldType(uint8_t type) {
  static constexpr TFieldTypeSet kComputed{10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26, 27,
                                           28, 29, 31, 32, 33, 37, 65, 66, 69};
  return type <= 95 && kComputed.Contains(type);
}

void SaveFieldResults(TDocument& document, TFieldResults& results) {
  TDocRange story;
  document.GetHeaderFooterRange(story);
  for (int32_t p = story.Start.Paragraph; p <= story.End.Paragraph && p < document.ParagraphCount(); ++p) {
    TRunWalker walker(document.Paragraph(p).Runs);
    TRunItem item;
    while (walker.Next(item)) {
      if (!item.IsRecord || item.Kind != rkFieldBegin) continue;
      // A begin mark's value is the handle of its field; a handle that no longer resolves is
      // skipped.
      TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
      if (!field || field->Kind != TFieldKind::Field || !IsComputedFieldType(field->Type)) continue;
      TDocRange range;
      document.GetFieldRange(*field, range);
      results.push_back({field->Handle(), document.GetRangeText(range)});
    }
  }
}

void RestoreFieldResults(TDocument& document, const TFieldResults* results, TField* story) {
  if (!results || !story) return;
  for (auto it = results->rbegin(); it != results->rend(); ++it)
    if (TField* field = ResolveHandle<TField>(it->Field)) field->SavedResult = it->Text;
  // The texts put into SavedResult are meant for this one update, so the switch goes off again
  // right after it.
  document.SetSwitch(TDocSwitch::UseSavedFieldResults, true);
  PageFieldServices().UpdateStoryPageFields(document, *story);
  document.SetSwitch(TDocSwitch::UseSavedFieldResults, false);
}

TOperation::TOperation(TDocument& document, uint8_t caption) : NameIndex(caption), document_(document) {
  SelectionBefore = document.Selection;
  CaretBefore[0] = document.Caret.Paragraph;
  CaretBefore[1] = document.Caret.Offset;
  CaretBefore[2] = document.Caret.LineHint;
  if (TField* story = document.HeaderFooterField()) {
    headerFooterBefore_ = story->Handle();
    fieldResultsBefore_ = std::make_unique<TFieldResults>();
    SaveFieldResults(document, *fieldResultsBefore_);
  }
}

TOperation::~TOperation() {
  // Records go newest first: an older record may own what a newer one names.
  while (!records_.empty()) records_.pop_back();
}

void TOperation::DropRecordsFrom(int32_t index) {
  while (static_cast<int32_t>(records_.size()) > index && !records_.empty()) records_.pop_back();
}

int64_t TOperation::GetSize() const {
  int64_t size = sizeof(TOperation) + static_cast<int64_t>(records_.capacity() * sizeof(void*));
  for (const auto& r : records_) size += r->GetSize();
  return size;
}

void TOperation::SaveFieldResultsAfter() {
  TField* story = document_.HeaderFooterField();
  if (!story) return;
  headerFooterAfter_ = story->Handle();
  fieldResultsAfter_ = std::make_unique<TFieldResults>();
  SaveFieldResults(document_, *fieldResultsAfter_);
}

void TOperation::Run(bool undo, TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  {
    const TCaretPos caret = document_.Caret;
    // Before the records run, the fields get the texts of the state being left: those from after
    // the action on undo, those from before it on redo.
    if (undo)
      RestoreFieldResults(document_, fieldResultsAfter_.get(), ResolveHandle<TField>(headerFooterAfter_));
    else
      RestoreFieldResults(document_, fieldResultsBefore_.get(), ResolveHandle<TField>(headerFooterBefore_));
    document_.Caret = caret;
  }
  TDocumentHost& host = document_.Host();
  // A progress display that is already up stays in charge: it is neither restarted, stepped nor
  // ended from here.
  const bool progress = IsLarge() && !host.IsProgressShown();
  if (progress) {
    char text[160];
    std::snprintf(text, sizeof text, undo ? "Undoing %s ..." : "Redoing %s ...",
                  OperationNames[NameIndex < kOperationNameCount ? NameIndex : 0]);
    host.StartProgress(RecordCount(), text);
  }
  const int32_t n = RecordCount();
  for (int32_t done = 0; done < n; ++done) {
    // With 3 records undo takes 2, 1, 0 and redo 0, 1, 2, so a record meets the document in the
    // state it was made for.
    TSubOperation& record = *records_[static_cast<size_t>(undo ? n - 1 - done : done)];
    const TCaretPos caret = document_.Caret;
    const uint8_t part = document_.GetTextPart(caret.Paragraph);
    TEditChangeInfo step;
    if (undo)
      record.Undo(step);
    else
      record.Redo(step);
    MergeChangeInfo(document_, change, step);
    // A record may leave the caret in a header or footer; if the caret was elsewhere before that
    // record, it goes back there.
    if (part != tpHeadersFooters && document_.GetTextPart(document_.Caret.Paragraph) == tpHeadersFooters)
      document_.Caret = caret;
    if (progress) host.StepProgress(done + 1);
  }
  if (progress) host.EndProgress(1);
  const TDocRange& selection = undo ? SelectionBefore : SelectionAfter;
  change.SetSelection(selection);
  const int32_t* caret = undo ? CaretBefore : CaretAfter;
  change.CaretParagraph = caret[0];
  change.CaretOffset = caret[1];
  change.CaretLineHint = caret[2];
}

void TOperation::Undo(TEditChangeInfo& change) { Run(true, change); }
void TOperation::Redo(TEditChangeInfo& change) { Run(false, change); }

void TOperation::Rollback() {
  // Unlike Run, this restores neither selection nor caret and drops the change info; the records
  // stay in the operation.
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    TEditChangeInfo ignored;
    (*it)->Undo(ignored);
  }
}

bool IsTypingStep(const TOperation& operation) {
  if (operation.RecordCount() != 1) return false;
  // The cast doubles as the type check. TypingRecord in the operation manager casts unchecked and
  // relies on this function having returned true.
  const auto* record = dynamic_cast<const TInsertDeleteOperation*>(&operation.Record(0));
  return record && (record->Flags & TInsertDeleteOperation::kSingleChar) != 0;
}

}  // namespace tavelmir
