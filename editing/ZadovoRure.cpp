/*
 * Keeps the collected clips in a document of its own, the bank, and pastes them elsewhere in one
 * go. A selection or the bank's text is saved as RTF and read back into a scratch document;
 * scratch content is then imported into the receiving document and inserted there as formatted
 * text. Appending and clearing gather their steps in one operation and one merged change record,
 * which Record files at the end. InsertInto instead adds its steps to an operation that its caller
 * owns.
 */
#include "editing/ZadovoRure.h"

#include "document/model/Document.h"
#include "document/model/DocumentHost.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "editing/EditEntry.h"
#include "editing/EditingShell.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/ScratchDocuments.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "formats/files/FormatTable.h"
#include "foundation/Errors.h"

namespace tavelmir {

namespace {

// Before the final mark of the main text.
TDocPos MainTextEnd(const TDocument& document) {
  // TextLength counts the closing mark, so a last paragraph of length 1 gives offset 0 and one of
  // length 6 gives offset 5.
  const int32_t last = document.GetPartEnd(tpMain);
  return MakeDocPos(last, document.Paragraph(last).TextLength() - 1);
}

// Files a finished operation into the bank's undo list and refreshes its view.
void Record(TDocument& bank, std::unique_ptr<TOperation> operation, TEditChangeInfo& change) {
  // An operation without steps is dropped here, so an edit that did nothing neither adds an undo
  // step nor marks the bank as modified.
  if (operation->IsEmpty()) return;
  if (TOperationManager* manager = OperationManagerOf(bank)) {
    manager->UpdateAfterChange(change);
    manager->AddOperation(std::move(operation));
  }
  bank.SetModified(true);
}

}  // namespace

TZadovoRure::TZadovoRure(TDocumentHost& host, TTemplateSource defaultTemplate)
    : host_(host), template_(std::move(defaultTemplate)) {
  NewDocument();
}

TZadovoRure::~TZadovoRure() = default;

bool TZadovoRure::IsEmpty() const {
  return bank_->GetPartEnd(tpMain) == 0 && bank_->Paragraph(0).TextLength() == 1;
}

void TZadovoRure::NewDocument() {
  try {
    bank_.reset();
  } catch (...) {
    // The old bank goes whatever its window says.
  }
  auto bank = std::make_unique<TDocument>(TDocumentKind::Windowed, host_);
  if (template_) {
    if (std::unique_ptr<TDocument> model = template_()) bank->Section(0).Page = model->Section(0).Page;
  }
  bank->InitNewDocument();
  bank->FileName.clear();
  bank->SetSwitch(TDocSwitch::CollectorDocument, true);
  bank_ = std::move(bank);
}

void TZadovoRure::Clear() {
  if (IsEmpty()) return;
  TDocument& bank = *bank_;
  auto operation = std::make_unique<TOperation>(bank, caption::kDeleteText);
  TEditChangeInfo change;
  try {
    bank.CancelSelection();
    DeleteRange(bank, MakeDocPos(0, 0), MainTextEnd(bank), change, operation.get(), 0);
    Record(bank, std::move(operation), change);
  } catch (...) {
    // The operation was built on the old bank, so it has to go before NewDocument destroys that
    // document.
    operation.reset();
    NewDocument();
  }
}

void TZadovoRure::AppendSelection(TDocument& source, const TDocRange& range) {
  std::string rtf;
  try {
    rtf = SaveRangeToMemory(source, range, dfRtf);
  } catch (const EAbort&) {
    return;
  }
  if (std::unique_ptr<TDocument> scratch = LoadClipDocument(rtf, dfRtf)) AppendDocument(*scratch);
}

void TZadovoRure::AppendClipboard(TEditClipboard& clipboard) {
  std::unique_ptr<TDocument> scratch;
  try {
    int32_t charset = 0;
    TPasteResult result;
    scratch = clipboard.LoadPasteDocument(false, 0, charset, result);
  } catch (const EAbort&) {
    return;
  }
  AppendDocument(*scratch);
}

void TZadovoRure::AppendDocument(TDocument& scratch) {
  TDocument& bank = *bank_;
  auto operation = std::make_unique<TOperation>(bank, caption::kTextInput);
  TEditChangeInfo change;
  try {
    bank.CancelSelection();
    // Each clip starts a paragraph of its own.
    if (!IsEmpty() && bank.Paragraph(bank.GetPartEnd(tpMain)).TextLength() > 1) {
      // Reached only when the last paragraph has text; a last paragraph that is still empty takes
      // the clip as it is.
      TMemory mark;
      mark.AppendByte('\r');
      TEditChangeInfo typed;
      InsertPlainText(bank, mark, MainTextEnd(bank), typed, operation.get(), 0);
      MergeChangeInfo(bank, change, typed);
    }
    TEncodedText content;
    TEditChangeInfo imported;
    InsertDocumentContent(bank, scratch, content, *operation, imported);
    MergeChangeInfo(bank, change, imported);
    if (content.Stream.Size > 0) {
      bank.UpdateTypingFormat(bank.Caret, 1);
      TEditChangeInfo inserted;
      // The end of the text is asked for again because the mark inserted above has moved it.
      InsertFormattedText(bank, content, MainTextEnd(bank), inserted, operation.get(),
                          SmartSpacing ? kInsertSmartSpacing : 0, tpMain);
      MergeChangeInfo(bank, change, inserted);
    }
    Record(bank, std::move(operation), change);
  } catch (...) {
    operation.reset();
    NewDocument();
  }
}

// Apart from an EAbort while the bank is being saved, exceptions pass through to the caller,
// together with whatever steps the operation holds by then.
void TZadovoRure::InsertInto(TDocument& target, TOperation& operation, TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  if (IsEmpty()) return;
  TDocRange whole;
  const TDocPos end = MainTextEnd(*bank_);
  whole.End.Paragraph = end.Paragraph;
  whole.End.Offset = end.Offset;
  std::string rtf;
  try {
    rtf = SaveRangeToMemory(*bank_, whole, dfRtf);
  } catch (const EAbort&) {
    return;
  }
  std::unique_ptr<TDocument> scratch = LoadClipDocument(rtf, dfRtf);
  if (!scratch) return;
  TEncodedText content;
  TEditChangeInfo imported;
  // The import comes before the deletion below, so a bank that yields no text leaves the target's
  // selection in place.
  InsertDocumentContent(target, *scratch, content, operation, imported);
  MergeChangeInfo(target, change, imported);
  scratch.reset();
  if (content.Stream.Size == 0) return;

  TDocPos at = MakeDocPos(target.Caret.Paragraph, target.Caret.Offset);
  if (target.HasSelection() && target.Host().ReplaceSelection()) {
    TDocRange range = target.Selection;
    // A selection can run backwards; the insertion point must be its earlier end, which is still
    // valid once the text after it is gone.
    NormalizeRange(range);
    TEditChangeInfo deleted;
    at = MakeDocPos(range.Start.Paragraph, range.Start.Offset);
    DeleteRange(target, at, MakeDocPos(range.End.Paragraph, range.End.Offset), deleted, &operation, 0);
    MergeChangeInfo(target, change, deleted);
  }
  target.CancelSelection();
  target.Caret.Paragraph = at.Paragraph;
  target.Caret.Offset = at.Offset;
  target.UpdateTypingFormat(target.Caret, 1);
  TEditChangeInfo inserted;
  // The bank's own insertions name tpMain, but the target's caret may stand in another part, so
  // the part is looked up from the paragraph.
  InsertFormattedText(target, content, at, inserted, &operation, SmartSpacing ? kInsertSmartSpacing : 0,
                      target.GetTextPart(at.Paragraph));
  MergeChangeInfo(target, change, inserted);
}

}  // namespace tavelmir
