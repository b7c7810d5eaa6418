#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "document/model/EditChangeInfo.h"
#include "editing/Operation.h"
#include "platform/drawing/CanvasRegion.h"

namespace tavelmir {

class TDocument;

// The byte budget of every undo list: an eighth of physical memory unless
// set (tests set a tiny one).
int64_t UndoMemoryLimit();
void SetUndoMemoryLimit(int64_t bytes);  // 0 restores the machine's

// MergeChangeInfo with the header/footer rule: a first changed paragraph in
// the header/footer texts lowers the first page to the first page showing
// that story, and asks for a full refresh.
void MergeChangeInfo(TDocument& document, TEditChangeInfo& accumulated, const TEditChangeInfo& newer);

// The document's undo list and its after-change refresh. It owns the
// finished operations, oldest first; Current is the last one in effect.
class TOperationManager : public TAfterChangeProcessor {
 public:
  static constexpr int32_t kUnreachable = static_cast<int32_t>(0x80000000u);

  explicit TOperationManager(TDocument& document);
  ~TOperationManager() override;
  TOperationManager(const TOperationManager&) = delete;
  TOperationManager& operator=(const TOperationManager&) = delete;

  // Takes the operation; an empty one is freed at once.
  void AddOperation(std::unique_ptr<TOperation> operation);
  bool CanUndo() const { return current_ >= 0; }
  bool CanRedo() const { return current_ < Count() - 1; }
  void Undo(bool refresh, TEditChangeInfo& change);
  void Redo(TEditChangeInfo& change);
  void Undo() { TEditChangeInfo c; Undo(true, c); }
  void Redo() { TEditChangeInfo c; Redo(c); }
  void UndoAll() { RunAll(true); }
  void RedoAll() { RunAll(false); }
  void ClearUndoHistory() override;
  void ClearRedoHistory();

  int32_t Count() const { return static_cast<int32_t>(operations_.size()); }
  TOperation& Operation(int32_t index) const { return *operations_.at(static_cast<size_t>(index)); }
  TOperation* LastOperation() const { return operations_.empty() ? nullptr : operations_.back().get(); }
  int32_t Current() const { return current_; }
  // Saving sets the saved mark to Current; the autosave the autosaved one.
  int32_t SavedIndex = -1;
  int32_t AutoSavedIndex = kUnreachable;
  int64_t TotalSize() const { return totalSize_; }

  // The redraw list: laid-out lines to repaint after the current change.
  void AddLineToRedraw(int32_t paragraph, int32_t line) override;
  void RemoveRedrawLinesFrom(int32_t paragraph);
  const std::vector<std::pair<int32_t, int32_t>>& RedrawLines() const { return redrawLines_; }

  static void SetChangeStart(TDocument& document, TEditChangeInfo& change, int32_t paragraph);
  // Lays out, paginates, places caret and selection, scrolls and repaints
  // what the change record names.
  void UpdateAfterChange(TDocument& document, TEditChangeInfo& change) override;
  void UpdateAfterChange(TEditChangeInfo& change) { UpdateAfterChange(document_, change); }
  void MarkSaved() override { SavedIndex = current_; }
  // Repaints from the first page's changed paragraph to the last page's end,
  // leaving out `kept`, the window area that holds its pixels already.
  void RepaintPages(int32_t firstPage, int32_t lastPage, int32_t firstParagraph, const TRegion& kept = {});

 private:
  void DropFrom(int32_t index);
  void RunAll(bool undo);
  bool TypingGroupContinues(const TOperation& n, const TOperation& m, bool firstUndone, bool redo) const;
  void FinishUndoRedo(bool refresh, bool scroll, int32_t count, TEditChangeInfo& change, bool typingStep);
  bool IsSelectionVisible(const TDocRange& selection);
  void RepaintLines();

  TDocument& document_;
  std::vector<std::unique_ptr<TOperation>> operations_;
  std::vector<std::pair<int32_t, int32_t>> redrawLines_;
  std::set<std::pair<int32_t, int32_t>> redrawLineSet_;  // the same lines, for the duplicate test
  int32_t current_ = -1;
  int64_t totalSize_ = 0;
};

// The document's undo list, installed on first use for a windowed document;
// nil for a background document (its edits are never recorded).
TOperationManager* OperationManagerOf(TDocument& document);

}  // namespace tavelmir
