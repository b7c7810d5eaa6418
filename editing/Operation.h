#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/model/EditChangeInfo.h"
#include "document/model/SubOperation.h"
#include "foundation/Handles.h"

namespace tavelmir {

class TDocument;
class TField;

// The result texts of a header's or footer's computed fields, each with its field.
struct TFieldResult {
  THandleTable::Handle Field = THandleTable::kNull;
  std::string Text;
};
using TFieldResults = std::vector<TFieldResult>;

// One user action: the undo records it performed, in order, with the
// selection and caret before and after it and its caption.
//
// Producer order: create -> perform records (Append each, merge their change
// records) -> SaveFieldResultsAfter -> TOperationManager::UpdateAfterChange ->
// TOperationManager::AddOperation (which frees an empty operation). After
// AddOperation a producer may set Linked on the list's last operation.
class TOperation : public TSubOperationSink {
 public:
  // Records the document's selection and caret, and while a header or
  // footer is edited the results of its computed fields.
  TOperation(TDocument& document, uint8_t caption);
  ~TOperation() override;
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;

  void Append(std::unique_ptr<TSubOperation> record) override { records_.push_back(std::move(record)); }
  bool IsEmpty() const { return records_.empty(); }
  int32_t RecordCount() const { return static_cast<int32_t>(records_.size()); }
  TSubOperation& Record(int32_t index) const { return *records_.at(static_cast<size_t>(index)); }
  TSubOperation* LastRecord() const { return records_.empty() ? nullptr : records_.back().get(); }
  // Frees the records from index on (a worker taking back what a failed step began).
  void DropRecordsFrom(int32_t index);
  int64_t GetSize() const;
  // 50 records or more: undo and redo show progress.
  bool IsLarge() const { return records_.size() > 49; }
  void SaveFieldResultsAfter();

  // Run the records backwards (forwards) and report the selection and caret
  // from before (after) the operation.
  void Undo(TEditChangeInfo& change);
  void Redo(TEditChangeInfo& change);
  // Runs the records done so far backwards without reporting; the entry's
  // way out of a worker that stopped half-way.
  void Rollback();

  TDocument& Document() const { return document_; }
  uint8_t NameIndex;
  bool Linked = false;
  // Typed text replaced the selection: the typing that goes on at its end
  // is undone and redone with it, as one step.
  bool TypedOverSelection = false;
  bool ScrollToCaret = true;
  TDocRange SelectionBefore, SelectionAfter;
  // Paragraph, offset and line hint (before) or line index (after).
  int32_t CaretBefore[3] = {0, 0, 0};
  int32_t CaretAfter[3] = {0, 0, 0};

 private:
  void Run(bool undo, TEditChangeInfo& change);

  TDocument& document_;
  std::vector<std::unique_ptr<TSubOperation>> records_;
  std::unique_ptr<TFieldResults> fieldResultsBefore_, fieldResultsAfter_;
  THandleTable::Handle headerFooterBefore_ = THandleTable::kNull;
  THandleTable::Handle headerFooterAfter_ = THandleTable::kNull;
};

// One record that inserts or deletes a single character: the kind of
// operation that typing groups are made of.
bool IsTypingStep(const TOperation& operation);

// The computed fields whose results header/footer snapshots keep.
bool IsComputedFieldType(uint8_t type);
void SaveFieldResults(TDocument& document, TFieldResults& results);
void RestoreFieldResults(TDocument& document, const TFieldResults* results, TField* story);

}  // namespace tavelmir
