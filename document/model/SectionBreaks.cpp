#include "document/model/SectionBreaks.h"

#include <string>

#include "document/layout/PageFieldServices.h"
#include "document/model/Document.h"
#include "foundation/Errors.h"

namespace tavelmir {

TChangeSectionBreakStep::TChangeSectionBreakStep(TDocument& document, int32_t kind, int32_t paragraph)
    : section_(document.GetSectionOfParagraph(paragraph).Handle()), kind_(kind) {}

void TChangeSectionBreakStep::Swap(TDocument& document, TEditChangeInfo& change) {
  TSection* section = ResolveHandle<TSection>(section_);
  if (!section) return;
  std::swap(section->Params.BreakKind, kind_);
  // The break kinds decide which section sets the format of each page.
  document.UpdateLargestPage();
  change.FullRefresh = true;
}

TChangeSectionHeadersStep::TChangeSectionHeadersStep(const TSection& section,
                                                     const THandleTable::Handle (&slots)[kHeaderFooterSlots])
    : section_(section.Handle()) {
  for (int i = 0; i < kHeaderFooterSlots; ++i) slots_[i] = slots[i];
}

void TChangeSectionHeadersStep::Swap(TEditChangeInfo& change) {
  TSection* section = ResolveHandle<TSection>(section_);
  if (!section) return;
  for (int i = 0; i < kHeaderFooterSlots; ++i) {
    TField* current = section->HeaderFooter(i);
    const THandleTable::Handle was = current ? current->Handle() : THandleTable::kNull;
    section->SetHeaderFooter(i, ResolveHandle<TField>(slots_[i]));
    slots_[i] = was;
  }
  change.FullRefresh = true;
}

int32_t TDocument::ChangeSectionBreak(int32_t paragraph, int32_t kind, TEditChangeInfo& change,
                                      TUndoStepSink* operation) {
  change = TEditChangeInfo{};
  if (kind < bkContinuous || kind > bkOddPage)
    throw EError("Section break kind " + std::to_string(kind) + " does not exist");
  if (paragraph < 0 || paragraph > GetPartEnd(tpMain))
    throw EError("Paragraph " + std::to_string(paragraph) + " is not in the main text");
  if (GetSectionOfParagraph(paragraph).Params.BreakKind == kind) return kind;
  auto step = std::make_unique<TChangeSectionBreakStep>(*this, kind, paragraph);
  step->Redo(*this, change);
  change.HasSelection = true;
  change.Selection = TDocRange{Caret, Caret};
  change.HasCaret = true;
  change.Caret = Caret;
  change.Caret.LineHint = kMixed;
  if (operation) operation->AppendStep(std::move(step));
  return 0;
}

void TDocument::ToggleSameAsPrevious(TUndoStepSink* operation, TEditChangeInfo& change) {
  TField* field = HeaderFooterField();
  const int32_t page = HeaderFooterPage;
  if (!field || page < 0 || page >= PageCount()) return;
  TSection* section = Pages[page]->GetSection();
  if (!section) section = &GetSectionOfPage(page);
  int slot = -1;
  for (int i = 0; i < kHeaderFooterSlots && slot < 0; ++i)
    if (GetHeaderFooter(section->Number, i) == field) slot = i;
  if (slot < 0) return;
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
    auto step = std::make_unique<TChangeSectionHeadersStep>(*section, slots);
    step->Redo(*this, change);
    if (operation) operation->AppendStep(std::move(step));
    services.DeleteStoryText(*this, *field, change, operation);
    next = GetHeaderFooter(section->Number - 1, slot);
  } else {
    // Unlinking: the section gets a copy of the text it showed.
    next = services.CopyStory(*this, *field, change, operation);
    if (!next) return;
    slots[slot] = next->Handle();
    auto step = std::make_unique<TChangeSectionHeadersStep>(*section, slots);
    step->Redo(*this, change);
    if (operation) operation->AppendStep(std::move(step));
  }
  SetHeaderFooterField(next);
  TDocRange range;
  if (next) services.GetFieldRange(*this, *next, range);
  change.HasCaret = true;
  change.Caret = next ? range.Start : Caret;
  change.HasSelection = true;
  change.Selection = TDocRange{change.Caret, change.Caret};
}

}  // namespace tavelmir
