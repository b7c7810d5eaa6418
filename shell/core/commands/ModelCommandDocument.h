// The command manager's questions answered from a document model: what the
// enable and check rules read of the document that commands act on.
#pragma once

#include "shell/core/commands/CommandQueries.h"

namespace tavelmir {

class TDocument;

class TModelCommandDocument : public TCommandDocument {
 public:
  explicit TModelCommandDocument(TDocument& document) : document_(document) {}
  TDocument* Model() override { return &document_; }
  bool HasSelection() const override;
  bool CanUndo() const override;
  bool CanRedo() const override;
  bool NeedsSaving() const override;
  int32_t CharFormatSlot(int slot) const override;
  bool IsInPreview() const override;
  bool IsEditingHeaderFooter() const override;
  bool IsInFirstSection() const override;
  bool HidesMainText() const override;
  bool ShowsSpecialSymbols() const override;
  int ZoomFitMode() const override;
  bool HyphenatesAutomatically() const override;
  int32_t ParFormatSlot(int slot) const override;
  int SectionBreakAtCaret() const override;

 private:
  TDocument& document_;
};

}  // namespace tavelmir
