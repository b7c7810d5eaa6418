#pragma once

#include <cstdint>
#include <memory>

#include "document/model/EditChangeInfo.h"

namespace tavelmir {

class TDocument;

// One reversible change of a document, an undo record. Records are
// self-inverse: a run swaps the state the record holds with the state in the
// document, so undo and redo call the same routine unless a record says
// otherwise. The first run (by its creator) performs the change.
class TSubOperation {
 public:
  explicit TSubOperation(TDocument& document) : document_(document) {}
  virtual ~TSubOperation() = default;
  TSubOperation(const TSubOperation&) = delete;
  TSubOperation& operator=(const TSubOperation&) = delete;

  TDocument& Document() const { return document_; }
  // Bytes the record holds, for the undo budget.
  virtual int64_t GetSize() const { return sizeof(TSubOperation); }
  // Runs the record and reports what the screen must show. The base changes nothing.
  virtual void Undo(TEditChangeInfo& change) { change = TEditChangeInfo{}; }
  virtual void Redo(TEditChangeInfo& change) { Undo(change); }

 private:
  TDocument& document_;
};

// What a worker appends the records it performed to: editing's TOperation.
// Workers given no sink free their records after running them.
class TSubOperationSink {
 public:
  virtual ~TSubOperationSink() = default;
  virtual void Append(std::unique_ptr<TSubOperation> record) = 0;
};

// Appends a performed record to the sink, or drops it when there is none.
inline void FileRecord(TSubOperationSink* sink, std::unique_ptr<TSubOperation> record) {
  if (sink) sink->Append(std::move(record));
}

}  // namespace tavelmir
