#pragma once

#include <cstdint>
#include <memory>

#include "document/model/EditChangeInfo.h"
#include "document/model/Section.h"
#include "document/model/SubOperation.h"
#include "foundation/Handles.h"

namespace tavelmir {

class TDocument;

// Swaps the break kind of the section that holds a paragraph; both directions
// ask for a full refresh.
class TChangeSectionBreakOperation : public TSubOperation {
 public:
  TChangeSectionBreakOperation(TDocument& document, int32_t kind, int32_t paragraph);
  int64_t GetSize() const override { return sizeof(*this); }
  void Undo(TEditChangeInfo& change) override;

 private:
  THandleTable::Handle section_;
  int32_t kind_;
};

// Swaps the six header/footer slots of a section with a stored set.
class TChangeSectionHeadersOperation : public TSubOperation {
 public:
  TChangeSectionHeadersOperation(TDocument& document, const TSection& section,
                                 const THandleTable::Handle (&slots)[kHeaderFooterSlots]);
  int64_t GetSize() const override { return sizeof(*this); }
  void Undo(TEditChangeInfo& change) override;

 private:
  THandleTable::Handle section_;
  THandleTable::Handle slots_[kHeaderFooterSlots];
};

}  // namespace tavelmir
