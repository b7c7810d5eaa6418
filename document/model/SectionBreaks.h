#pragma once

#include <cstdint>
#include <memory>

#include "document/model/EditChangeInfo.h"
#include "document/model/Section.h"
#include "document/model/SubOperation.h"
#include "foundation/Handles.h"

namespace tavelmir {

class TDocument;

// Swaps the break kind of the section whose break mark ends Paragraph; both
// directions ask for a full refresh.
class TChangeSectionBreakOperation : public TSubOperation {
 public:
  TChangeSectionBreakOperation(TDocument& document, int32_t kind, int32_t paragraph)
      : TSubOperation(document), Paragraph(paragraph), BreakKind(kind) {}
  int64_t GetSize() const override { return sizeof(*this); }
  void Undo(TEditChangeInfo& change) override;

  int32_t Paragraph;
  int32_t BreakKind;
};

// Swaps the six header/footer references of a section with a stored set.
class TChangeSectionHeadersOperation : public TSubOperation {
 public:
  TChangeSectionHeadersOperation(TDocument& document, const TSection& section,
                                 const THandleTable::Handle (&references)[kHeaderFooterSlots]);
  int64_t GetSize() const override { return sizeof(*this); }
  void Undo(TEditChangeInfo& change) override;

  THandleTable::Handle Section;
  THandleTable::Handle References[kHeaderFooterSlots];
};

}  // namespace tavelmir
