#pragma once

#include <cstdint>

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TField;
class TSubOperationSink;

// What page fields and header/footer editing need of the subsystems built
// later: field evaluation, the field index, statistics, caret moves, the
// story text operations of editing and the document-properties dialog.
// Those subsystems install the real one; until then TNullPageFieldServices.
class TPageFieldServices {
 public:
  virtual ~TPageFieldServices() = default;
  // Recomputes the page-dependent field results of a story for the
  // document's field-update page and section.
  virtual void UpdateStoryPageFields(TDocument& document, TField& story) = 0;
  // The range between a field's marks, rebuilding a stale field index first.
  virtual void GetFieldRange(TDocument& document, const TField& field, TDocRange& range) = 0;
  // Words and characters without spaces of the main text; false when not counted.
  virtual bool CollectStatistics(TDocument& document, int32_t& words, int32_t& characters) = 0;
  virtual void MoveCaretTo(TDocument& document, const TCaretPos& caret) = 0;
  virtual void CloseGoToWindow() = 0;
  virtual void RestartSpellChecking(TDocument& document) = 0;
  // Deletes a story's text as an undoable step.
  virtual void DeleteStoryText(TDocument& document, TField& story, TEditChangeInfo& change,
                               TSubOperationSink* operation) = 0;
  // A new header/footer story holding a copy of a story's formatted text,
  // inserted as an undoable step; nil when it cannot be made.
  virtual TField* CopyStory(TDocument& document, const TField& source, TEditChangeInfo& change,
                            TSubOperationSink* operation) = 0;
  // Shows the document-properties dialog; true on OK.
  virtual bool ShowDocumentProperties(TDocument& document) = 0;
  // The undo list's saved mark becomes unreachable, so the document stays modified.
  virtual void MarkSavedStateUnreachable(TDocument& document) = 0;
};

// Evaluates no field, takes ranges from the field index, counts nothing, sets
// the caret directly, and has no story text operations or dialog.
class TNullPageFieldServices : public TPageFieldServices {
 public:
  void UpdateStoryPageFields(TDocument&, TField&) override {}
  void GetFieldRange(TDocument& document, const TField& field, TDocRange& range) override;
  bool CollectStatistics(TDocument&, int32_t&, int32_t&) override { return false; }
  void MoveCaretTo(TDocument& document, const TCaretPos& caret) override;
  void CloseGoToWindow() override {}
  void RestartSpellChecking(TDocument&) override {}
  void DeleteStoryText(TDocument&, TField&, TEditChangeInfo&, TSubOperationSink*) override {}
  TField* CopyStory(TDocument&, const TField&, TEditChangeInfo&, TSubOperationSink*) override { return nullptr; }
  bool ShowDocumentProperties(TDocument&) override { return false; }
  void MarkSavedStateUnreachable(TDocument&) override {}
};

// The installed services; nil restores the null ones. The installer keeps ownership.
TPageFieldServices& PageFieldServices();
void SetPageFieldServices(TPageFieldServices* services);

}  // namespace tavelmir
