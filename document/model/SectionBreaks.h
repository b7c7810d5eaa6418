#pragma once

#include <cstdint>
#include <memory>

#include "document/model/EditChangeInfo.h"
#include "document/model/Section.h"
#include "foundation/Handles.h"

namespace tavelmir {

class TDocument;

// One undo record of an edit. Editing's operations hold them; the document
// workers below create them and run their redo step once.
class TUndoStep {
 public:
  virtual ~TUndoStep() = default;
  virtual void Redo(TDocument& document, TEditChangeInfo& change) = 0;
  virtual void Undo(TDocument& document, TEditChangeInfo& change) = 0;
};

// What a worker appends its undo records to: editing's operation.
class TUndoStepSink {
 public:
  virtual ~TUndoStepSink() = default;
  virtual void AppendStep(std::unique_ptr<TUndoStep> step) = 0;
};

// Swaps the break kind of the section that holds a paragraph; both directions
// ask for a full refresh.
class TChangeSectionBreakStep : public TUndoStep {
 public:
  TChangeSectionBreakStep(TDocument& document, int32_t kind, int32_t paragraph);
  void Redo(TDocument& document, TEditChangeInfo& change) override { Swap(document, change); }
  void Undo(TDocument& document, TEditChangeInfo& change) override { Swap(document, change); }

 private:
  void Swap(TDocument& document, TEditChangeInfo& change);
  THandleTable::Handle section_;
  int32_t kind_;
};

// Swaps the six header/footer slots of a section with a stored set.
class TChangeSectionHeadersStep : public TUndoStep {
 public:
  TChangeSectionHeadersStep(const TSection& section, const THandleTable::Handle (&slots)[kHeaderFooterSlots]);
  void Redo(TDocument&, TEditChangeInfo& change) override { Swap(change); }
  void Undo(TDocument&, TEditChangeInfo& change) override { Swap(change); }

 private:
  void Swap(TEditChangeInfo& change);
  THandleTable::Handle section_;
  THandleTable::Handle slots_[kHeaderFooterSlots];
};

}  // namespace tavelmir
