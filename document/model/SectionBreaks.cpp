/*
 * Changes a section's break kind and its header and footer references as undoable steps. Each step
 * swaps its stored values with the section's, so after a run it holds what is needed to go back.
 * The TDocument methods build a step, run it through Redo and then file it. ToggleSameAsPrevious
 * combines such a step with copying or deleting the story text.
 */
#include "document/model/SectionBreaks.h"

#include <string>

#include "document/layout/PageFieldServices.h"
#include "document/model/Document.h"
#include "foundation/Errors.h"

namespace tavelmir {

void TChangeSectionBreakOperation::Undo(TEditChangeInfo& change) {
  TDocument& document = Document();
  change = TEditChangeInfo{};
  change.SetCaret(document.Caret, document.Caret.LineHint);
  if (Paragraph < 0 || Paragraph > document.GetPartEnd(tpMain)) return;
  document.UpdateSectionBounds();
  TSection& section = document.GetSectionOfParagraph(Paragraph);
  // If the section has kind 2 and the step holds 1, they end as 1 and 2, and the next run puts 2
  // back.
  std::swap(section.Params.BreakKind, BreakKind);
  // The break kinds decide which section sets the format of each page.
  document.UpdateLargestPage();
  document.SetSwitch(TDocSwitch::SectionBoundsStale, true);
  change.FirstParagraph = Paragraph;
  change.FullRefresh = true;
}

TChangeSectionHeadersOperation::TChangeSectionHeadersOperation(
    TDocument& document, const TSection& section, const THandleTable::Handle (&references)[kHeaderFooterSlots])
    : TSubOperation(document), Section(section.Handle()) {
  for (int i = 0; i < kHeaderFooterSlots; ++i) References[i] = references[i];
}

void TChangeSectionHeadersOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  change.SetCaret(Document().Caret, Document().Caret.LineHint);
  TSection* section = ResolveHandle<TSection>(Section);
  if (!section) return;
  for (int i = 0; i < kHeaderFooterSlots; ++i) {
    TField* current = section->HeaderFooter(i);
    // Read before the slot is overwritten. A stored field that no longer resolves leaves the slot
    // empty, so the section inherits that story.
    const THandleTable::Handle was = current ? current->Handle() : THandleTable::kNull;
    section->SetHeaderFooter(i, ResolveHandle<TField>(References[i]));
    References[i] = was;
  }
  // FirstParagraph, read below, is a stored bound, so stale bounds are renewed first.
  if (Document().Switch(TDocSwitch::SectionBoundsStale)) Document().UpdateSectionBounds();
  change.FirstParagraph = section->FirstParagraph;
  change.FullRefresh = true;
}

void TDocument::ChangeSectionHeaders(const TSection& section,
                                     const THandleTable::Handle (&references)[kHeaderFooterSlots],
                                     TEditChangeInfo& change, TSubOperationSink* operation) {
  auto step = std::make_unique<TChangeSectionHeadersOperation>(*this, section, references);
  change = TEditChangeInfo{};
  step->Redo(change);
  FileRecord(operation, std::move(step));
}

int32_t TDocument::ChangeSectionBreak(int32_t paragraph, int32_t kind, TEditChangeInfo& change,
                                      TSubOperationSink* operation) {
  change = TEditChangeInfo{};
  if (kind < bkContinuous || kind > bkOddPage)
    throw EError("Section break kind " + std::to_string(kind) + " does not exist");
  if (paragraph < 0 || paragraph > GetPartEnd(tpMain))
    throw EError("Paragraph " + std::to_string(paragraph) + " is not in the main text");
  // Asking for the kind already set files no step and returns that kind; a change returns 0.
  if (GetSectionOfParagraph(paragraph).Params.BreakKind == kind) return kind;
  auto step = std::make_unique<TChangeSectionBreakOperation>(*this, kind, paragraph);
  step->Redo(change);
  change.SetSelection(TDocRange{Caret, Caret});
  change.SetCaret(Caret, kMixed);
  FileRecord(operation, std::move(step));
  return 0;
}

void TDocument::ToggleSameAsPrevious(TSubOperationSink* operation, TEditChangeInfo& change) {
  TField* field = HeaderFooterField();
  const int32_t page = HeaderFooterPage;
  if (!field || page < 0 || page >= PageCount()) return;
  TSection* section = Pages[page]->GetSection();
  if (!section) section = &GetSectionOfPage(page);
  int slot = -1;
  // GetHeaderFooter also resolves inherited stories, so a slot matches whether the section owns
  // the field or only shows it.
  for (int i = 0; i < kHeaderFooterSlots && slot < 0; ++i)
    if (GetHeaderFooter(section->Number, i) == field) slot = i;
  if (slot < 0) return;
  // The step swaps all six slots, so the set starts as a copy of the section's own references; a
  // slot left null would lose its story.
  THandleTable::Handle slots[kHeaderFooterSlots];
  for (int i = 0; i < kHeaderFooterSlots; ++i) {
    const TField* own = section->HeaderFooter(i);
    slots[i] = own ? own->Handle() : THandleTable::kNull;
  }
  TPageFieldServices& services = PageFieldServices();
  TField* next;
  if (section->HeaderFooter(slot) == field) {
    // Linking to the previous section: this section's own text goes.
    slots[slot] = THandleTable::kNull;
    ChangeSectionHeaders(*section, slots, change, operation);
    services.DeleteStoryText(*this, *field, change, operation);
    next = GetHeaderFooter(section->Number - 1, slot);
  } else {
    // Unlinking: the section gets a copy of the text it showed.
    next = services.CopyStory(*this, *field, change, operation);
    // Without a copy the slot stays inherited, and no header step is built.
    if (!next) return;
    slots[slot] = next->Handle();
    ChangeSectionHeaders(*section, slots, change, operation);
  }
  SetHeaderFooterField(next);
  TDocRange range;
  if (next) services.GetFieldRange(*this, *next, range);
  const TCaretPos caret = next ? range.Start : Caret;
  // ChangeSectionHeaders starts the change record afresh, so caret and selection are set after it.
  // With no story to show, the document's caret is kept.
  change.SetCaret(caret, caret.LineHint);
  change.SetSelection(TDocRange{caret, caret});
}

}  // namespace tavelmir
