/*
 * Connects the edit kinds for page settings, section settings, section breaks and page numbers to
 * the document calls that do the work. RegisterSectionWorkers ties each kind to its worker and
 * installs the page format editor. A scope edit from that editor arrives at one of the first two
 * workers, goes on to ApplyPageScopeEdit and comes back to ApplySectionSettings once its breaks
 * are in. The workers cast args.Record by edit kind and Byte1 without a check, so a caller must
 * make the three agree.
 */
#include "editing/formatting/SectionWorkers.h"

#include <algorithm>
#include <memory>

#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/SectionRecords.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/PageScopeEdit.h"

namespace tavelmir {

void ApplySectionSettings(TDocument& d, const TDocRange& range, const TPageParams* page,
                          const TSectionParams* section, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  change.SetCaret(d.Caret, d.Caret.LineHint);
  TEditChangeInfo step;
  // Either part may be null and is then skipped; with both null the change holds just the caret.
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
  // Byte1 is all that tells a scope edit from plain settings here. A scope edit brings its own
  // range in its plan, so args.Range is not used for it.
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

// A break kind the document does not know, or a paragraph outside the main
// text, is refused: nothing is recorded.
void ChangeSectionBreakWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  // GetPartEnd is the last paragraph of the main text itself, so that one is still accepted.
  if (args.Byte1 > bkOddPage || args.Int1 < 0 || args.Int1 > d.GetPartEnd(tpMain))
    return;
  d.ChangeSectionBreak(args.Int1, args.Byte1, change, &operation);
}

void FormatPageNumbersWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  if (args.Record == nullptr) return;
  FormatPageNumbers(d, *static_cast<const TPageNumbering*>(args.Record), change, operation);
}

}  // namespace

void FormatPageNumbers(TDocument& d, const TPageNumbering& numbering, TEditChangeInfo& change,
                       TOperation& operation) {
  change = TEditChangeInfo{};
  // The bounds are read below to build the range, so they have to be up to date first.
  d.UpdateSectionBounds();
  TDocRange range;
  const int32_t page = d.HeaderFooterPage;
  // A page number outside the laid-out pages, such as 7 of 5, falls through to the selection or
  // the caret.
  if (d.HeaderFooterField() && page >= 0 && page < d.PageCount()) {
    TSection* section = d.Pages[static_cast<size_t>(page)]->GetSection();
    // A page may have no section of its own set; it is then looked up by page number.
    if (!section) section = &d.GetSectionOfPage(page);
    range.Start.Paragraph = section->FirstParagraph;
    range.End.Paragraph = section->LastParagraph;
  } else if (d.HasSelection() && d.GetTextPart(d.Selection.Start.Paragraph) == tpMain) {
    range = d.Selection;
    NormalizeRange(range);
  } else {
    // A caret beyond the main text is pulled back to its last paragraph: with the main text ending
    // at 40, a caret in 45 gives the section of 40.
    const int32_t caret = std::clamp(d.Caret.Paragraph, 0, d.GetPartEnd(tpMain));
    const TSection& section = d.GetSectionOfParagraph(caret);
    range.Start.Paragraph = section.FirstParagraph;
    range.End.Paragraph = section.LastParagraph;
  }
  auto record = std::make_unique<TFormatPageNumberOperation>(d, numbering, range);
  // The record runs while it is still owned here; Append takes it over afterwards.
  record->Redo(change);
  operation.Append(std::move(record));
  // Set after the run, so the caret and selection stand over what the record wrote to change.
  change.SetCaret(d.Caret, d.Caret.LineHint);
  change.SetSelection(d.Selection);
}

void RegisterSectionWorkers() {
  RegisterEditWorker(eoChangePageSettings, PageSettingsWorker);
  RegisterEditWorker(eoFormatSections, FormatSectionsWorker);
  RegisterEditWorker(eoChangeSectionBreak, ChangeSectionBreakWorker);
  RegisterEditWorker(eoFormatPageNumbers, FormatPageNumbersWorker);
  // The editor is a static object, so the pointer stays good after this call.
  SetPageFormatEditor(&EditPageFormatEditor());
}

}  // namespace tavelmir
