/*
 * Carries page and section settings from an edit request into the document. Both workers read
 * Byte1 to learn what the untyped Record holds: a scope edit goes on whole to ApplyPageScopeEdit,
 * a plain settings record to ApplySectionSettings, which files it into the running operation.
 * RegisterSectionWorkers has to run before such edits are made.
 */
#include "editing/SectionWorkers.h"

#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/PageScopeEdit.h"

namespace tavelmir {

void ApplySectionSettings(TDocument& d, const TDocRange& range, const TPageParams* page,
                          const TSectionParams* section, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  change.SetCaret(d.Caret, d.Caret.LineHint);
  TEditChangeInfo step;
  if (page) {
    d.ChangePageSettings(range, *page, step, &operation);
    MergeChangeInfo(d, change, step);
  }
  if (section) {
    d.FormatSections(range, *section, step, &operation);
    MergeChangeInfo(d, change, step);
  }
}

namespace {

void PageSettingsWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (args.Record == nullptr) return;
  // Byte1 is the only clue to the type behind Record, so it is tested before either cast; a caller
  // that sets it wrongly has its record read as the other type.
  if (args.Byte1 == kScopeEditRecord)
    return ApplyPageScopeEdit(d, *static_cast<const TPageScopeEdit*>(args.Record), change, operation);
  ApplySectionSettings(d, args.Range, static_cast<const TPageParams*>(args.Record), nullptr, change, operation);
}

void FormatSectionsWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (args.Record == nullptr) return;
  if (args.Byte1 == kScopeEditRecord)
    return ApplyPageScopeEdit(d, *static_cast<const TPageScopeEdit*>(args.Record), change, operation);
  ApplySectionSettings(d, args.Range, nullptr, static_cast<const TSectionParams*>(args.Record), change, operation);
}

}  // namespace

void RegisterSectionWorkers() {
  RegisterEditWorker(eoChangePageSettings, PageSettingsWorker);
  RegisterEditWorker(eoFormatSections, FormatSectionsWorker);
  SetPageFormatEditor(&EditPageFormatEditor());
}

}  // namespace tavelmir
