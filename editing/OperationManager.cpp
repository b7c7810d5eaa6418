/*
 * Keeps a document's undo and redo history in one list, where current_ is the index of the last
 * operation done, or -1 for none, and what lies behind it can be redone. AddOperation cuts off
 * that redo part, drops old operations to respect the memory limit and appends the new one. Undo
 * and Redo move current_ stepwise, go on through linked operations and typing groups, and end in
 * FinishUndoRedo. SavedIndex and AutoSavedIndex point into the same list, so removing operations
 * has to move or invalidate them.
 */
#include "editing/OperationManager.h"

#include <algorithm>
#include <climits>

#include "document/model/Document.h"
#include "document/model/MemoryBudgets.h"
#include "document/layout/ReformatQueue.h"
#include "document/painting/WindowPaint.h"
#include "editing/EditKinds.h"
#include "editing/TextRecords.h"
#include "platform/SystemInfo.h"

namespace tavelmir {

namespace {

// 0 stands for a limit not worked out yet; UndoMemoryLimit then derives it from the machine's
// memory on first use.
int64_t gUndoLimit = 0;

int64_t MachineUndoLimit() {
  return ComputeMemoryBudgets(static_cast<uint64_t>(GetPhysicalMemorySize())).UndoLimit;
}

const TInsertDeleteOperation& TypingRecord(const TOperation& operation) {
  return static_cast<const TInsertDeleteOperation&>(operation.Record(0));
}

}  // namespace

int64_t UndoMemoryLimit() {
  if (gUndoLimit <= 0) gUndoLimit = MachineUndoLimit();
  return gUndoLimit;
}

void SetUndoMemoryLimit(int64_t bytes) { gUndoLimit = bytes > 0 ? bytes : MachineUndoLimit(); }

// After the plain merge, a change that starts in header or footer text gets a full refresh.
// FirstPage is also pulled back to the first page in the list that shows the story, if that is
// earlier; an unset FirstPage stays unset.
void MergeChangeInfo(TDocument& document, TEditChangeInfo& acc, const TEditChangeInfo& newer) {
  MergeChangeInfo(acc, newer);
  if (acc.FullRefresh || acc.FirstParagraph == kMixed || acc.FirstParagraph >= document.ParagraphCount() ||
      document.GetTextPart(acc.FirstParagraph) != tpHeadersFooters)
    return;
  TField* story;
  {
    TSwitchGuard visible(document, TDocSwitch::StoriesVisibleToSearch, TSwitchGuard::TValue::On);
    TDocPos pos;
    MakeDocPos(acc.FirstParagraph, 0, pos);
    TDocRange range;
    story = document.FindField(pos, range, TFieldTypeSet{}, fieldtype::kAny,
                               static_cast<int>(TFieldKind::HeaderFooter));
  }
  if (story) {
    for (const auto& page : document.Pages) {
      if (page->Header() != story && page->Footer() != story) continue;
      if (acc.FirstPage != kMixed && page->PageIndex < acc.FirstPage) acc.FirstPage = page->PageIndex;
      break;
    }
  }
  acc.FullRefresh = true;
}

TOperationManager::TOperationManager(TDocument& document) : document_(document) {}

TOperationManager::~TOperationManager() {
  while (!operations_.empty()) operations_.pop_back();
}

void TOperationManager::SetChangeStart(TDocument& document, TEditChangeInfo& change, int32_t paragraph) {
  // Without the namespace this would call the member itself again, without end.
  tavelmir::SetChangeStart(document, change, paragraph);
}

// Leaves current_ and the saved marks alone; AddOperation and ClearRedoHistory settle the marks
// before they call it.
void TOperationManager::DropFrom(int32_t index) {
  for (int32_t i = Count() - 1; i >= index; --i) {
    totalSize_ -= operations_[static_cast<size_t>(i)]->GetSize();
    operations_.pop_back();
  }
}

void TOperationManager::AddOperation(std::unique_ptr<TOperation> operation) {
  if (!operation || operation->IsEmpty()) return;
  document_.SetModified(true);
  operation->SelectionAfter = document_.Selection;
  operation->CaretAfter[0] = document_.Caret.Paragraph;
  operation->CaretAfter[1] = document_.Caret.Offset;
  operation->CaretAfter[2] = document_.Caret.Line;
  operation->ScrollToCaret = !document_.Switch(TDocSwitch::KeepView);
  // A state saved among the undone operations is lost with them: with current_ at 1 and SavedIndex
  // at 3, no undo or redo can reach it any more.
  if (SavedIndex > current_) SavedIndex = kUnreachable;
  if (AutoSavedIndex > current_) AutoSavedIndex = kUnreachable;
  DropFrom(current_ + 1);
  const int64_t size = operation->GetSize();
  const int64_t limit = UndoMemoryLimit();
  // With sizes 30, 40 and 20, a limit of 100 and a new operation of 35, dropping the oldest brings
  // the total to 95. An operation larger than the limit empties the list and is still added. The
  // list shifts by one with each drop, so current_ and the marks go down too.
  while (size + totalSize_ > limit && !operations_.empty()) {
    totalSize_ -= operations_.front()->GetSize();
    if (SavedIndex != kUnreachable) --SavedIndex;
    if (AutoSavedIndex != kUnreachable) --AutoSavedIndex;
    // A mark below -1 names a state that was dropped.
    if (SavedIndex < -1) SavedIndex = kUnreachable;
    if (AutoSavedIndex < -1) AutoSavedIndex = kUnreachable;
    operations_.erase(operations_.begin());
    --current_;
  }
  operations_.push_back(std::move(operation));
  totalSize_ += size;
  ++current_;
  document_.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, true);
  document_.SetSwitch(TDocSwitch::FieldIndexStale, true);
  document_.SetSwitch(TDocSwitch::JustOpened, false);
  document_.Host().RequestInterfaceUpdate();
}

// n has just been run and m is the candidate to follow, so n is the newer one on undo and the
// older one on redo.
bool TOperationManager::TypingGroupContinues(const TOperation& n, const TOperation& m, bool firstDone,
                                             bool redo) const {
  if (!document_.Host().GroupUndo()) return false;
  // Typing over a selection: the replacement starts the group, the
  // characters typed on at its end belong to it.
  const TOperation& older = redo ? n : m;
  const TOperation& newer = redo ? m : n;
  if (older.TypedOverSelection && IsTypingStep(newer) && older.LastRecord() != nullptr) {
    const auto* replaced = dynamic_cast<const TInsertDeleteOperation*>(older.LastRecord());
    // One of the two has been run and the other not, so differing InDocument bits mean the same
    // kind of edit. The typed character must also start where the replacement left the caret.
    return replaced && replaced->InDocument() != TypingRecord(newer).InDocument() &&
           newer.CaretBefore[0] == older.CaretAfter[0] && newer.CaretBefore[1] == older.CaretAfter[1];
  }
  if (!IsTypingStep(n) || !IsTypingStep(m)) return false;
  const TInsertDeleteOperation& rn = TypingRecord(n);
  const TInsertDeleteOperation& rm = TypingRecord(m);
  // Running N turned its InDocument bit over: equal kinds now differ.
  if (rn.InDocument() == rm.InDocument()) return false;
  if (n.NameIndex == caption::kAutoCorrect) return false;
  if (redo && m.NameIndex == caption::kAutoCorrect) return false;
  // A space ends the group unless it was the first step run. Undoing "ab cd", typed character by
  // character, takes d, c and the space, and the next undo takes b and a.
  if ((rn.Flags & TInsertDeleteOperation::kSpace) != 0 && !firstDone) return false;
  // An equal offset fits repeated deletion in place, a difference of 1 fits typing onwards: starts
  // at 4 and 5 belong together, 4 and 6 do not.
  return n.CaretBefore[0] == m.CaretBefore[0] && std::abs(n.CaretBefore[1] - m.CaretBefore[1]) <= 1;
}

void TOperationManager::FinishUndoRedo(bool refresh, bool scroll, int32_t count, TEditChangeInfo& change,
                                       bool typingStep) {
  if (count == 1 && typingStep) document_.SetSwitch(TDocSwitch::CaretMovedByKeyboard, true);
  if (refresh) {
    if (!scroll) {
      TSwitchGuard keep(document_, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
      UpdateAfterChange(change);
    } else {
      UpdateAfterChange(change);
    }
  }
  // These switches go off after the update, which therefore still runs as part of the undo or
  // redo.
  document_.SetSwitch(TDocSwitch::Undoing, false);
  document_.SetSwitch(TDocSwitch::UndoRedoInProgress, false);
  document_.SetSwitch(TDocSwitch::CaretMovedByKeyboard, false);
  if (refresh) document_.SetModified(current_ != SavedIndex);
  document_.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, current_ != AutoSavedIndex);
  document_.SetSwitch(TDocSwitch::FieldIndexStale, true);
  document_.SetSwitch(TDocSwitch::JustOpened, false);
  if (refresh) document_.Host().UpdateInterface();
  document_.RestartBackgroundSpellCheck();
}

void TOperationManager::Undo(bool refresh, TEditChangeInfo& change) {
  TSensitiveOperation sensitive(document_);
  document_.SetSwitch(TDocSwitch::Undoing, true);
  document_.SetSwitch(TDocSwitch::UndoRedoInProgress, true);
  change = TEditChangeInfo{};
  int32_t count = 0;
  bool scroll = true, typing = false;
  while (current_ >= 0) {
    TOperation& n = *operations_[static_cast<size_t>(current_)];
    // Running a record can change how much it holds, so the size is taken out before and added
    // again after.
    totalSize_ -= n.GetSize();
    TEditChangeInfo step;
    n.Undo(step);
    MergeChangeInfo(document_, change, step);
    scroll = n.ScrollToCaret;
    totalSize_ += n.GetSize();
    --current_;
    ++count;
    typing = IsTypingStep(n);
    if (current_ < 0) break;
    const TOperation& m = *operations_[static_cast<size_t>(current_)];
    if (TypingGroupContinues(n, m, count == 1, false)) continue;
    // Linked ties an operation to the one before it. Undo therefore looks at the operation just
    // undone, Redo at the one that comes next: if 2 and 3 are linked, undo runs 3, 2, 1 and redo
    // runs 1, 2, 3.
    if (!n.Linked) break;
  }
  FinishUndoRedo(refresh, scroll, count, change, typing);
}

void TOperationManager::Redo(TEditChangeInfo& change) {
  TSensitiveOperation sensitive(document_);
  document_.SetSwitch(TDocSwitch::UndoRedoInProgress, true);
  change = TEditChangeInfo{};
  int32_t count = 0;
  bool scroll = true, typing = false;
  while (current_ + 1 < Count()) {
    TOperation& n = *operations_[static_cast<size_t>(current_ + 1)];
    totalSize_ -= n.GetSize();
    TEditChangeInfo step;
    n.Redo(step);
    MergeChangeInfo(document_, change, step);
    scroll = n.ScrollToCaret;
    totalSize_ += n.GetSize();
    ++current_;
    ++count;
    typing = IsTypingStep(n);
    if (current_ + 1 >= Count()) break;
    const TOperation& m = *operations_[static_cast<size_t>(current_ + 1)];
    if (TypingGroupContinues(n, m, count == 1, true)) {
      // The typing went on at the end of laid-out text: so is it redone.
      if (n.TypedOverSelection) document_.ReformatQueue().ReformatPending();
      continue;
    }
    if (!m.Linked) break;
  }
  FinishUndoRedo(true, scroll, count, change, typing);
}

// Runs to the end of the history in one direction, without looking at groups or links, and
// refreshes once when done.
void TOperationManager::RunAll(bool undo) {
  TSensitiveOperation sensitive(document_);
  if (undo) document_.SetSwitch(TDocSwitch::Undoing, true);
  document_.SetSwitch(TDocSwitch::UndoRedoInProgress, true);
  TEditChangeInfo change;
  bool scroll = true;
  while (undo ? current_ >= 0 : current_ + 1 < Count()) {
    TOperation& n = *operations_[static_cast<size_t>(undo ? current_ : current_ + 1)];
    TEditChangeInfo step;
    if (undo)
      n.Undo(step);
    else
      n.Redo(step);
    MergeChangeInfo(document_, change, step);
    scroll = n.ScrollToCaret;
    current_ += undo ? -1 : 1;
  }
  FinishUndoRedo(true, scroll, 0, change, false);
}

void TOperationManager::ClearUndoHistory() {
  for (int32_t i = 0; i <= current_; ++i) totalSize_ -= operations_[static_cast<size_t>(i)]->GetSize();
  auto move = [this](int32_t mark) { return mark != kUnreachable && mark > current_ ? mark - current_ - 1 : kUnreachable; };
  SavedIndex = move(SavedIndex);
  AutoSavedIndex = move(AutoSavedIndex);
  operations_.erase(operations_.begin(), operations_.begin() + (current_ + 1));
  current_ = -1;
  document_.Host().RequestInterfaceUpdate();
}

void TOperationManager::ClearRedoHistory() {
  if (SavedIndex > current_) SavedIndex = kUnreachable;
  if (AutoSavedIndex > current_) AutoSavedIndex = kUnreachable;
  DropFrom(current_ + 1);
  document_.Host().RequestInterfaceUpdate();
}

// The set tells whether a pair is already there, the vector keeps the order of reporting: (5,2),
// (5,3), (5,2) leaves two entries.
void TOperationManager::AddLineToRedraw(int32_t paragraph, int32_t line) {
  const std::pair<int32_t, int32_t> pair{paragraph, line};
  // A long batch of edits reports many lines before one refresh.
  // Lines of a batch mostly come in order: those go in at the end without a search.
  if (redrawLineSet_.empty() || *redrawLineSet_.rbegin() < pair) {
    redrawLineSet_.emplace_hint(redrawLineSet_.end(), pair);
    redrawLines_.push_back(pair);
  } else if (redrawLineSet_.insert(pair).second) {
    redrawLines_.push_back(pair);
  }
}

void TOperationManager::RemoveRedrawLinesFrom(int32_t paragraph) {
  std::erase_if(redrawLines_, [paragraph](const auto& p) { return p.first >= paragraph; });
  // INT32_MIN is no greater than any line number, so the erase begins at the paragraph's first
  // entry and the set stays in step with the vector.
  redrawLineSet_.erase(redrawLineSet_.lower_bound({paragraph, INT32_MIN}), redrawLineSet_.end());
}

// A background document gets no manager, so callers must expect null. Otherwise one is installed
// when the current processor is of another kind; the document then owns it and the returned
// pointer is borrowed.
TOperationManager* OperationManagerOf(TDocument& document) {
  if (document.Switch(TDocSwitch::Background)) return nullptr;
  if (auto* manager = dynamic_cast<TOperationManager*>(&document.AfterChange())) return manager;
  auto manager = std::make_unique<TOperationManager>(document);
  TOperationManager* result = manager.get();
  document.SetAfterChangeProcessor(std::move(manager));
  return result;
}

}  // namespace tavelmir
