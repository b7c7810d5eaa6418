#include "editing/HyperlinkRemoval.h"

#include <memory>

#include "document/model/Document.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"

namespace tavelmir {

void RemoveFieldObject(TDocument& document, TField& field, TEditChangeInfo& change, TOperation& operation) {
  TDocRange range;
  document.GetFieldRange(field, range);
  auto record = std::make_unique<TInsertDeleteFieldOperation>(document, true, field);
  record->Marks = 3;
  record->BeginPos = TDocPos{range.Start.Paragraph, range.Start.Offset};
  record->EndPos = TDocPos{range.End.Paragraph, range.End.Offset};
  TEditChangeInfo step;
  record->Redo(step);
  MergeChangeInfo(document, change, step);
  operation.Append(std::move(record));
}

void RemoveHyperlink(TDocument& document, TField& field, TEditChangeInfo& change, TOperation& operation) {
  // Hyperlinks are inserted without a look of their own here, so taking
  // the field away leaves the text as it was.
  RemoveFieldObject(document, field, change, operation);
  change.SelStartParagraph = kMixed;
}

}  // namespace tavelmir
