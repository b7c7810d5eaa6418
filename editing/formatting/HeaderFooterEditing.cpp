/*
 * Switches a document in and out of header and footer editing and puts page numbers into those
 * stories. Entering creates the stories that the section of paragraph 0 lacks, so
 * InsertPageNumbers enters the mode first and then has stories to fill. The document's
 * HeaderFooterField tells whether the mode is on, and HeaderFooterReturnCaret holds the place to
 * go back to. Edits are collected in a TOperation, the kept caret and selection are restored, and
 * RefreshAndRecord updates the view before it hands the operation to the manager.
 */
#include "editing/formatting/HeaderFooterEditing.h"

#include <memory>

#include "document/model/Document.h"
#include "document/model/fields/FieldTypes.h"
#include "document/model/RunRecords.h"
#include "editing/EditEntry.h"
#include "editing/EditingShell.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/formatting/StyleOperations.h"
#include "editing/fields/TableOfContents.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextRecords.h"
#include "editing/formatting/FormatDialogs.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

constexpr uint8_t kHeaderAndFooterCaption = 54;
constexpr int32_t kPrintPreviewCommand = 290;
constexpr int32_t kInsertPageNumberCommand = 3570;

bool IsHeaderSlot(int slot) { return slot == hfEvenHeader || slot == hfHeader || slot == hfFirstHeader; }

// The caret and selection a step puts back once it is done.
struct TKeptView {
  // Copies the positions at once, so it must be created before the first edit that moves them.
  explicit TKeptView(const TDocument& document) : Caret(document.Caret), Selection(document.Selection) {}
  // Puts the saved positions back unchanged, without adjusting them to text inserted or deleted
  // meanwhile, and reports them in the change info.
  void Restore(TDocument& document, TEditChangeInfo& change) const {
    document.Caret = Caret;
    document.Selection = Selection;
    change.SetSelection(Selection);
    change.SetCaret(Caret, Caret.Line);
  }
  TCaretPos Caret;
  TDocRange Selection;
};

// A new story in front of the header and footer texts, styled as a header or footer.
TField& CreateStory(TDocument& document, int slot, TEditChangeInfo& change, TOperation& operation) {
  auto owned = std::make_unique<TField>(TFieldKind::HeaderFooter);
  // Taken before ownership moves into the encoded text. Moving a unique_ptr leaves the object at
  // its address, and the code below relies on the insertion keeping that same object.
  TField& story = *owned;
  TEncodedText text;
  WriteNewStoryStream(story, text);
  text.Fields.push_back(std::move(owned));
  InsertStoryInFront(document, text, change, operation);
  TEditChangeInfo step;
  const int32_t style = document.StyleList().IndexOfBuiltIn(IsHeaderSlot(slot) ? kBuiltInHeader : kBuiltInFooter);
  // If the style list has no such built-in style, the story simply stays unstyled.
  if (style >= 0) {
    TDocRange range;
    document.GetFieldRange(story, range);
    document.SetSwitch(TDocSwitch::TocApplyingStyles, true);
    ApplyStyle(document, range, style, step, operation, nullptr, nullptr, true);
    document.SetSwitch(TDocSwitch::TocApplyingStyles, false);
    MergeChangeInfo(document, change, step);
  }
  return story;
}

// Takes over the operation. Without a manager it is destroyed on return, so the edit stays in the
// document but cannot be undone through it.
void RefreshAndRecord(TDocument& document, std::unique_ptr<TOperation> operation, TEditChangeInfo& change,
                      bool saveFieldResults) {
  {
    // The inner block ends this guard before the operation is handed over, so KeepView covers just
    // the update.
    TSwitchGuard keepView(document, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
    if (saveFieldResults) operation->SaveFieldResultsAfter();
    if (TOperationManager* manager = OperationManagerOf(document)) manager->UpdateAfterChange(change);
  }
  if (TOperationManager* manager = OperationManagerOf(document)) manager->AddOperation(std::move(operation));
}

// Ends the mode and brings the caret back to the main text. The page is read and its header and
// footer are removed before the field is cleared.
void LeaveHeaderFooterMode(TDocument& document, const TCaretPos& returnTo) {
  {
    TSwitchGuard quiet(document, TDocSwitch::SelectionQuiet, TSwitchGuard::TValue::On);
    document.CancelSelection(1);
  }
  const int32_t page = document.HeaderFooterPage;
  // The remembered page may lie outside the present page list, hence the check before it is used
  // as an index.
  if (page >= 0 && page < document.PageCount()) document.Pages[page]->RemoveHeaderFooter();
  document.SetHeaderFooterField(nullptr);
  document.RestartBackgroundSpellCheck();
  // With kNoReturnParagraph the caret saved on entry stays in force; any other paragraph replaces
  // it.
  if (returnTo.Paragraph != kNoReturnParagraph) document.HeaderFooterReturnCaret = returnTo;
  TCaretPos back = document.HeaderFooterReturnCaret;
  // The text may have become shorter since the caret was saved. A paragraph outside the main text
  // falls back to the default position, and the offset is held before the paragraph's last
  // character: at length 10 it is at most 9.
  if (back.Paragraph < 0 || back.Paragraph > document.GetPartEnd(tpMain)) back = TCaretPos{};
  back.Offset = std::clamp(back.Offset, 0, document.Paragraph(back.Paragraph).TextLength() - 1);
  document.MoveCaretTo(back.Paragraph, back.Offset, back.Line, 0);
  if (document.Window()) document.Window()->Redraw();
  document.Host().RequestInterfaceUpdate();
}

// Prepares the document, adds missing stories as one operation, and opens the field for editing
// last, when each slot of the section has a story.
void EnterHeaderFooterMode(TDocument& document, TField* field, int32_t page) {
  // Saved before anything below can move the caret, because leaving the mode returns here.
  document.HeaderFooterReturnCaret = document.Caret;
  // When a certain field was asked for on another page, the caret goes to the first line of that
  // page; a page without lines leaves it in place.
  if (field && document.Caret.Page != page && page >= 0 && page < document.PageCount() &&
      !document.Pages[page]->Lines.empty()) {
    TSwitchGuard keepView(document, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
    const TParLine& first = *document.Pages[page]->Lines.front();
    document.MoveCaretTo(first.Paragraph->Index, first.FirstChar, TCaretPos::kLaterLine, 0);
  }
  if (document.PrintPreview) {
    // If the command cannot be run, preview is switched off directly, so that editing does not
    // start inside it.
    if (!CommandRunner().RunCommand(kPrintPreviewCommand)) document.SetPreviewMode(false);
  }
  auto operation = std::make_unique<TOperation>(document, kHeaderAndFooterCaption);
  const TKeptView kept(document);
  TEditChangeInfo change;
  {
    TSensitiveOperation sensitive(document);
    // Comes before the loop because CreateStory looks up the built-in header and footer styles.
    ImportHeaderFooterStyles(document, change, *operation);
    TSection& section = document.GetSectionOfParagraph(0);
    THandleTable::Handle references[kHeaderFooterSlots];
    bool created = false;
    for (int slot = 0; slot < kHeaderFooterSlots; ++slot) {
      TField* story = section.HeaderFooter(slot);
      if (!story) {
        story = &CreateStory(document, slot, change, *operation);
        created = true;
      }
      // Handles of existing stories are collected too, since ChangeSectionHeaders is given the
      // full set of slots and not just the new ones.
      references[slot] = story->Handle();
    }
    if (created) {
      TEditChangeInfo step;
      document.ChangeSectionHeaders(section, references, step, operation.get());
      MergeChangeInfo(document, change, step);
    }
  }
  // If nothing was missing, no empty operation reaches the manager.
  if (!operation->IsEmpty()) {
    kept.Restore(document, change);
    RefreshAndRecord(document, std::move(operation), change, false);
  }
  document.EditHeaderFooter(field, page);
}

// The target references of a position choice: headers or footers, in the
// order right page, left page, first page.
void TargetSlots(uint8_t position, int (&slots)[3]) {
  // Position 0 means headers, any other value footers. InsertPageNumbers keeps its alignments and
  // fill flags in the same order and uses one index for all three.
  const bool header = position == 0;
  slots[0] = header ? hfHeader : hfFooter;
  slots[1] = header ? hfEvenHeader : hfEvenFooter;
  slots[2] = header ? hfFirstHeader : hfFirstFooter;
}

// A story holds nothing but paragraph marks and page numbers.
bool HoldsOnlyPageNumbers(TDocument& document, TField& story) {
  TDocRange range;
  document.GetFieldRange(story, range);
  for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p) {
    const int32_t length = document.Paragraph(p).TextLength();
    // A length of 1 is the paragraph mark alone.
    if (length <= 1) continue;
    TDocPos at;
    at.Paragraph = p;
    TDocRange found;
    if (!document.FindField(at, found, TFieldTypeSet{}, fieldtype::kPage, static_cast<int>(TFieldKind::Field)))
      return false;
    // The field has to reach up to the mark. In a paragraph of length 10 it must end at 9; ending
    // at 6 means other text follows it.
    if (found.End.Paragraph == p && found.End.Offset < length - 1) return false;
  }
  return true;
}

// Empties the paragraphs but keeps their marks, so the paragraph numbers taken before the loop
// stay valid while it deletes.
void ClearStory(TDocument& document, TField& story, TEditChangeInfo& change, TOperation& operation) {
  TDocRange range;
  document.GetFieldRange(story, range);
  for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p) {
    const int32_t length = document.Paragraph(p).TextLength();
    if (length <= 1) continue;
    TEditChangeInfo step;
    DeleteRange(document, TDocPos{p, 0}, TDocPos{p, length - 1}, step, &operation, 0);
    MergeChangeInfo(document, change, step);
  }
}

}  // namespace

std::string NonEmptyHeadersMessage(const std::string& keyText) {
  return "This document contains one or more nonempty headers or footers. Page numbers cannot be inserted "
         "automatically in the existing headers/footers because this might affect the current contents of "
         "these headers or footers badly.||||To insert a page number, please|||| a) activate the \"View | "
         "Header and Footer\" mode,|| b) place the caret within the target header or footer,|| c) use the "
         "\"Insert Page Number\" button from the \"Header/Footer\" toolbar,||or press " +
         keyText + ".";
}

// Writes a story of one empty paragraph: begin mark, paragraph end, end mark, in that order. Both
// marks carry the story's handle, which ties them to the field; the caller must add that field to
// the text's Fields itself.
void WriteNewStoryStream(const TField& story, TEncodedText& text) {
  TMemory& s = text.Stream;
  s.AppendItem(rkFieldBegin, static_cast<int32_t>(story.Handle()));
  s.AppendItem(rkSpecial, tcParagraphEnd);
  s.AppendItem(rkFieldEnd, static_cast<int32_t>(story.Handle()));
  s.AppendByte(kStreamParagraphEnd);
  // Matches the single paragraph end written above.
  text.Breaks = 1;
}

void InsertStoryInFront(TDocument& document, TEncodedText& text, TEditChangeInfo& change, TOperation& operation) {
  const TDocPos at{document.GetPartStart(tpHeadersFooters), 0};
  // The part can start behind the last paragraph when there are no stories yet; then there is no
  // paragraph to take a typing format from.
  if (at.Paragraph < document.ParagraphCount()) {
    TCaretPos typing;
    typing.Paragraph = at.Paragraph;
    document.UpdateTypingFormat(typing, 0);
  }
  // The stories already there begin after the new one: their begin marks
  // at the insertion point are lifted and put back behind it.
  InsertAheadOfFieldMarks(document, text, at, TDocSwitch::InsertingWholeStory, tpHeadersFooters, change, operation);
}

std::string CommandKeyText(int32_t command) { return CommandRunner().CommandKeyText(command); }

// Whether a field is being edited decides the direction. The field and page matter only on
// entering, the return caret only on leaving.
void ToggleHeaderFooterMode(TDocument& document, TField* field, int32_t page, const TCaretPos& returnTo) {
  if (document.HeaderFooterField())
    LeaveHeaderFooterMode(document, returnTo);
  else
    EnterHeaderFooterMode(document, field, page);
}

void ToggleHeaderFooterMode(TDocument& document) {
  TCaretPos none;
  // Marks that the caller names no place to return to, so leaving uses the caret saved on entry.
  none.Paragraph = kNoReturnParagraph;
  ToggleHeaderFooterMode(document, nullptr, 0, none);
}

void SwitchBetweenHeaderAndFooter(TDocument& document) {
  TField* story = document.HeaderFooterField();
  const int32_t page = document.HeaderFooterPage;
  if (!story || page < 0 || page >= document.PageCount()) return;
  const TPage& shown = *document.Pages[page];
  TField* other = shown.Header() == story ? shown.Footer() : shown.Header();
  // A page that shows only a header or only a footer has nothing to switch to, and the current
  // story stays open.
  if (other && other != story) document.EditHeaderFooter(other, page);
}

// Puts a page number at the start of a story and aligns all its paragraphs. It moves the caret,
// drops the selection and changes the typing format; InsertPageNumbers restores caret and
// selection afterwards.
void InsertPageNumberFieldAt(TDocument& document, TField* field, uint8_t alignment, TEditChangeInfo& change,
                             TOperation& operation) {
  if (!field) return;
  TDocRange range;
  document.GetFieldRange(*field, range);
  document.CancelSelection(1);
  // The insert worker's arguments carry no position, so the caret is placed at the story's start
  // for it.
  document.Caret = range.Start;
  // The typing format is taken from the story's first character, so that the number does not get
  // the format of the place the caret came from.
  document.GetCharFormat(document.Caret.Paragraph, 0, document.TypingFormat);
  document.FormatAfterCaret = document.TypingFormat;
  TEditArgs args;
  args.Byte1 = fieldtype::kPage;
  TEditChangeInfo step;
  if (TEditWorker insertField = EditWorker(eoInsertField)) {
    insertField(document, args, step, operation);
    MergeChangeInfo(document, change, step);
  }
  TParFormat format = MixedParFormat();
  format[psAlignment] = alignment;
  // Read again because the insertion may have moved the end of the story.
  document.GetFieldRange(*field, range);
  FormatParagraphs(document, range.Start.Paragraph, range.End.Paragraph, format, step, &operation);
  MergeChangeInfo(document, change, step);
}

// Offers the choices stored in the program options; cancelling the dialog leaves both the options
// and the document as they were.
void InsertPageNumbers(TDocument& document) {
  TPageNumbersRecord choice;
  TOptions* options = ProgramOptions();
  if (options) {
    choice.Position = options->PageNum.PageNumPos;
    choice.Alignment = options->PageNum.PageNumAlign;
    choice.ShowOnFirstPage = options->PageNum.FirstPage;
  }
  if (!FormatDialogs().ShowPageNumbersDialog(choice)) return;
  InsertPageNumbers(document, choice);
}

// Checks the stories of all sections first and changes the document only if each one may be
// overwritten. Then it enters the mode if needed, sets the page options, clears the target stories
// and fills them again.
void InsertPageNumbers(TDocument& document, const TPageNumbersRecord& chosen) {
  TPageNumbersRecord choice = chosen;
  TOptions* options = ProgramOptions();
  // Out-of-range choices are corrected before they are stored: a position above 1 becomes 1 and an
  // alignment above 4 becomes 2.
  if (choice.Position > 1) choice.Position = 1;
  if (choice.Alignment > 4) choice.Alignment = 2;
  if (options) {
    options->PageNum.PageNumPos = choice.Position;
    options->PageNum.PageNumAlign = choice.Alignment;
    options->PageNum.FirstPage = choice.ShowOnFirstPage;
  }
  int slots[3];
  TargetSlots(choice.Position, slots);
  document.RebuildFieldIndex();
  // This pass only reads, so a single story with other content stops the command while the text is
  // still untouched.
  for (int32_t s = document.SectionCount(); s-- > 0;)
    for (int slot : slots)
      if (TField* story = document.Section(s).HeaderFooter(slot); story && !HoldsOnlyPageNumbers(document, *story)) {
        ShowInformation(NonEmptyHeadersMessage(CommandKeyText(kInsertPageNumberCommand)));
        return;
      }

  TOperationManager* manager = OperationManagerOf(document);
  // Entering the mode may add an operation of its own for new stories. Comparing the last
  // operation before and after shows whether it did, and the page number operation is then marked
  // as linked.
  const TOperation* lastBefore = manager ? manager->LastOperation() : nullptr;
  if (!document.HeaderFooterField()) ToggleHeaderFooterMode(document);

  // Taken after the mode is entered, so the caret returns to the story being edited and not to the
  // main text.
  const TKeptView kept(document);
  TEditChangeInfo change;
  std::unique_ptr<TOperation> operation;
  {
    TSensitiveOperation sensitive(document);
    operation = std::make_unique<TOperation>(document, caption::kPageNumbers);
    operation->Linked = manager && manager->LastOperation() && manager->LastOperation() != lastBefore;

    TSection& first = document.Section(0);
    TPageParams page = first.Page;
    // Alternating alignments need separate stories for left and right pages. The other alignments
    // leave the section's setting as it is.
    if (choice.Alignment >= 3) page.DifferentOddEven = 1;
    // Hiding the number on the first page works by giving that page its own story, which is
    // cleared below and left empty.
    page.DifferentFirstPage = choice.ShowOnFirstPage ? 0 : 1;
    TDocRange whole;
    whole.Start.Paragraph = first.FirstParagraph;
    whole.End.Paragraph = first.LastParagraph;
    whole.End.Offset = document.Paragraph(first.LastParagraph).TextLength();
    TEditChangeInfo step;
    document.ChangePageSettings(whole, page, step, operation.get());
    MergeChangeInfo(document, change, step);

    // Right page, left page, first page.
    uint8_t alignments[3] = {choice.Alignment, choice.Alignment, choice.Alignment};
    bool fill[3] = {true, true, choice.ShowOnFirstPage};
    // Choice 3 gives right pages alignment 0 and left pages 2; choice 4 swaps them. The first-page
    // story is not filled in either case.
    if (choice.Alignment == 3) alignments[0] = 0, alignments[1] = 2, fill[2] = false;
    if (choice.Alignment == 4) alignments[0] = 2, alignments[1] = 0, fill[2] = false;
    for (int32_t s = document.SectionCount(); s-- > 0;) {
      TSection& section = document.Section(s);
      // All three stories are cleared, including those that get no number, so an old number cannot
      // remain there.
      for (int slot : slots)
        if (TField* story = section.HeaderFooter(slot)) ClearStory(document, *story, change, *operation);
      for (int i = 0; i < 3; ++i)
        if (fill[i]) InsertPageNumberFieldAt(document, section.HeaderFooter(slots[i]), alignments[i], change, *operation);
    }
    // Filling the stories moved the caret, so the view is put back before the refresh uses the
    // change info.
    kept.Restore(document, change);
    RefreshAndRecord(document, std::move(operation), change, true);
  }

  TField* edited = document.HeaderFooterField();
  const int32_t at = document.HeaderFooterPage;
  if (edited && at >= 0 && at < document.PageCount()) {
    const bool editingHeader = document.Pages[at]->Header() == edited;
    // Moves editing to the kind of story that received the numbers: after choosing footers while a
    // header is open, the page's footer is opened.
    if (editingHeader != (choice.Position == 0)) SwitchBetweenHeaderAndFooter(document);
  }
}

}  // namespace tavelmir
