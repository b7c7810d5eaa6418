/*
 * Brings page-dependent field results up to date once the pages have changed, and moves editing
 * into and out of header and footer stories. UpdatePageFields gathers the word, character, page
 * and section page counts first, then paginates again so that the pages are built with them, and
 * finally refreshes a header or footer being edited. Field evaluation, statistics and caret moves
 * go through the installed page-field services, with a null set as the default. Before a story is
 * evaluated, the document's field-update page and section must be set, which UpdateStoryForPage
 * does.
 */
#include <algorithm>
#include <climits>

#include "document/layout/PageFieldServices.h"
#include "document/layout/Pagination.h"
#include "document/layout/ParLine.h"
#include "document/layout/ReformatQueue.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

// Function-local statics are built on first use, so callers in other files do not depend on the
// order of static initialisation. The null services come first because the slot holds their
// address.
TServiceSlot<TPageFieldServices>& Slot() {
  static TNullPageFieldServices none;
  static TServiceSlot<TPageFieldServices> slot("page-field-services", &none);
  return slot;
}
// Creates the slot at program start instead of at its first use; the comma expression serves just
// to give the constant a value.
[[maybe_unused]] const bool registered = (Slot(), true);

// A field of one of the types that lies wholly in the header/footer text.
bool HasStoryField(TDocument& document, const TFieldTypeSet& types) {
  const int32_t partStart = document.GetPartStart(tpHeadersFooters);
  const int32_t partEnd = document.GetPartEnd(tpHeadersFooters);
  if (partEnd < partStart) return false;
  for (int32_t i = 0; i < document.FieldCount(); ++i) {
    const TField& field = document.Field(i);
    if (field.Kind != TFieldKind::Field || !types.Contains(field.Type)) continue;
    TDocRange range;
    PageFieldServices().GetFieldRange(document, field, range);
    // Comparing paragraphs is enough here, since the part begins and ends on whole paragraphs; a
    // field reaching outside at either end does not count.
    if (range.Start.Paragraph >= partStart && range.End.Paragraph <= partEnd) return true;
  }
  return false;
}

// The page index of a paragraph's first line, -1 when it is not placed.
int32_t PageOfParagraph(const TDocument& document, int32_t paragraph) {
  if (paragraph < 0 || paragraph >= document.ParagraphCount()) return -1;
  const TParagraph& p = document.Paragraph(paragraph);
  if (p.GetLineCount() == 0 || !p.Lines.front()->Page) return -1;
  return p.Lines.front()->Page->PageIndex;
}

// Evaluates a story's page fields for one page, keeping the caret.
void UpdateStoryForPage(TDocument& document, TField& story, int32_t page) {
  TSwitchGuard updating(document, TDocSwitch::UpdatingHeaderFooterFields, TSwitchGuard::TValue::On);
  const TCaretPos caret = document.Caret;
  // The field-update page counts from 1, so page index 0 is stored as 1.
  document.FieldUpdatePage = page + 1;
  document.SetFieldUpdateSection(&document.GetSectionOfPage(page));
  PageFieldServices().UpdateStoryPageFields(document, story);
  document.Caret = caret;
}

void CountSectionPages(TDocument& document) {
  for (int32_t s = 0; s < document.SectionCount(); ++s) {
    TSection& section = document.Section(s);
    const int32_t first = PageOfParagraph(document, section.FirstParagraph);
    if (first < 0) {
      // A section whose first paragraph is not on a page yet counts as one page.
      section.PageCount = 1;
      continue;
    }
    // This end is exclusive and stands for the last section, or when the next section is not
    // placed yet.
    int32_t end = document.PageCount();
    if (s + 1 < document.SectionCount()) {
      const TSection& next = document.Section(s + 1);
      const int32_t nextFirst = PageOfParagraph(document, next.FirstParagraph);
      if (nextFirst >= 0) {
        // A next section starting at the top of its page leaves that page out.
        const TPage& page = *document.Pages[nextFirst];
        const bool atTop = !page.Paragraphs.empty() && page.Paragraphs.front().Paragraph->Index == next.FirstParagraph;
        // With this section starting on page index 2 and the next on 5, a next section at the top
        // gives 5 - 2 = 3 pages. One starting further down gives 6 - 2 = 4, and page 5 counts for
        // both sections.
        end = atTop ? nextFirst : nextFirst + 1;
      }
    }
    // Two sections starting on the same page can give a difference of 0, which still counts as one
    // page.
    section.PageCount = std::max(1, end - first);
  }
}

}  // namespace

void TNullPageFieldServices::GetFieldRange(TDocument& document, const TField& field, TDocRange& range) {
  document.GetFieldRange(field, range);
}

void TNullPageFieldServices::MoveCaretTo(TDocument& document, const TCaretPos& caret) { document.Caret = caret; }

TPageFieldServices& PageFieldServices() { return Slot().Get(); }

void SetPageFieldServices(TPageFieldServices* services) { Slot().Install(services); }

void TDocument::UpdatePageFields() {
  if (!Switch(TDocSwitch::PagesChanged)) return;
  // Cleared before the field check, so a document without page fields in its headers and footers
  // is not searched again until its pages change.
  SetSwitch(TDocSwitch::PagesChanged, false);
  if (!HasStoryField(*this, kPageFieldTypes)) return;
  TPageFieldServices& services = PageFieldServices();
  if (HasStoryField(*this, kStatisticsFieldTypes)) {
    // The selection is borrowed to span the main text while counting, up to the last character of
    // its last paragraph, and is put back whether or not the count succeeds.
    const TDocRange selection = Selection;
    Selection = TDocRange{};
    Selection.End.Paragraph = GetPartEnd(tpMain);
    Selection.End.Offset = std::max(0, Paragraph(Selection.End.Paragraph).TextLength() - 1);
    int32_t words = 0, characters = 0;
    bool counted;
    {
      TSwitchGuard quick(*this, TDocSwitch::QuickStatistics, TSwitchGuard::TValue::On);
      counted = services.CollectStatistics(*this, words, characters);
    }
    Selection = selection;
    // When nothing was counted, the earlier results stay.
    if (counted) {
      WordCountResult = words;
      CharCountResult = characters;
    }
  }
  // The totals come from the pages as they stand and are stored before the rebuild, because field
  // results are read from them.
  PageCountResult = PageCount();
  CountSectionPages(*this);
  {
    TSwitchGuard printing(*this, TDocSwitch::PrintPassRunning, TSwitchGuard::TValue::On);
    Paginate(0, INT_MAX, PageCount());
  }
  // The pages were rebuilt for the new results: nothing is left to update, so
  // the idle timer does not paginate again and again.
  SetSwitch(TDocSwitch::PagesChanged, false);
  // The rebuild may have dropped the edited page or changed its header, so the editing state is
  // checked and the story placed again.
  RefreshHeaderFooterEditing();
  {
    TSwitchGuard keep(*this, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
    TCaretPos caret = Caret;
    caret.LineHint = Caret.Line;
    services.MoveCaretTo(*this, caret);
  }
  if (Window()) Window()->Redraw();
}

// With a field, that story is opened on the given page; without one, pageIndex is ignored and the
// header of the caret's page is taken. If that page has no header, editing returns to the main
// text. An earlier story is taken off its page first.
void TDocument::EditHeaderFooter(TField* field, int32_t pageIndex) {
  TPageFieldServices& services = PageFieldServices();
  services.CloseGoToWindow();
  {
    TSwitchGuard quiet(*this, TDocSwitch::SelectionQuiet, TSwitchGuard::TValue::On);
    Selection = TDocRange{Caret, Caret};
  }
  if (HeaderFooterField()) {
    ReformatQueue().ReformatPending();
    // The remembered page may no longer be built, hence the range check.
    if (HeaderFooterPage >= 0 && HeaderFooterPage < PageCount()) Pages[HeaderFooterPage]->RemoveHeaderFooter();
  }
  if (field) {
    pageIndex = std::max(0, pageIndex);
    if (pageIndex < PageCount()) UpdateStoryForPage(*this, *field, pageIndex);
  } else {
    pageIndex = std::max(0, Caret.Page);
    if (pageIndex < PageCount()) field = Pages[pageIndex]->Header();
  }
  // Builds the missing pages up to the wanted one; with 3 pages built and index 5 wanted, it
  // starts at index 3.
  if (pageIndex >= PageCount()) Paginate(PageCount(), pageIndex, PageCount());
  services.RestartSpellChecking(*this);
  if (!field || pageIndex >= PageCount()) {
    // Nothing to edit there: the main text stays the one edited.
    SetHeaderFooterField(nullptr);
    if (Window()) Window()->Redraw();
    Host().RequestInterfaceUpdate();
    return;
  }
  SetHeaderFooterField(field);
  HeaderFooterPage = pageIndex;
  Pages[pageIndex]->PlaceHeaderFooter(field);
  TDocRange range;
  services.GetFieldRange(*this, *field, range);
  services.MoveCaretTo(*this, range.Start);
  // Typing there takes the story's own format, not the one the body's caret had.
  SetSwitch(TDocSwitch::TypingFormatChanged, false);
  SetSwitch(TDocSwitch::KeepTypingFormat, false);
  // Read after the caret has moved, since the format is taken from the caret's new place.
  GetCharFormatAtPos(Caret, TypingFormat);
  if (Window()) Window()->Redraw();
  Host().RequestInterfaceUpdate();
}

void TDocument::RefreshHeaderFooterEditing() {
  TField* field = HeaderFooterField();
  if (!field) return;
  TPageFieldServices& services = PageFieldServices();
  const int32_t page = HeaderFooterPage;
  // An edit before the page drops the pages after its own until they are
  // built again: the edited page is built before its header is looked at.
  if (page >= PageCount()) Paginate(PageCount(), page, PageCount());
  // Editing ends when the page cannot be built or no longer shows this story as its header or
  // footer. A caret already in the main text then stays where it is; otherwise it goes to the
  // default position.
  if (page < 0 || page >= PageCount() || (Pages[page]->Header() != field && Pages[page]->Footer() != field)) {
    SetHeaderFooterField(nullptr);
    if (GetTextPart(Caret.Paragraph) != tpMain) services.MoveCaretTo(*this, TCaretPos{});
    Selection = TDocRange{Caret, Caret};
  } else {
    TSwitchGuard updating(*this, TDocSwitch::HeaderFooterFieldsUpdating, TSwitchGuard::TValue::On);
    UpdateStoryForPage(*this, *field, page);
    TDocRange range;
    // The range is fetched after the update, because new field results can change the length of
    // the story's text.
    services.GetFieldRange(*this, *field, range);
    if (!IsPosInRange(Caret, range)) services.MoveCaretTo(*this, range.Start);
    // One end outside the story is enough to reset the whole selection, so it cannot reach across
    // into other text.
    if (!IsPosInRange(Selection.Start, range) || !IsPosInRange(Selection.End, range)) Selection = TDocRange{};
    Pages[page]->PlaceHeaderFooter(field);
  }
  Host().RequestInterfaceUpdate();
}

void TDocument::EditDocumentProperties() {
  TPageFieldServices& services = PageFieldServices();
  if (!services.ShowDocumentProperties(*this)) return;
  // Properties may feed fields, so the next UpdatePageFields must not return early. Cancelling the
  // dialog skips this and leaves the modified state alone.
  SetSwitch(TDocSwitch::PagesChanged, true);
  services.MarkSavedStateUnreachable(*this);
  SetModified(true);
}

}  // namespace tavelmir
