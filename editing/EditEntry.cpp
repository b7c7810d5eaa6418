/*
 * Runs one undoable edit from start to finish: a table indexed by kind supplies the worker, which
 * fills a new operation and a change record. The operation then goes to the document's operation
 * manager, or is dropped when it is empty or there is no manager. Some kinds need follow-up edits,
 * such as filling in a new field's result; these re-enter the same entry point and are linked to
 * the operation before them. Progress is shared through document switches and the pending caption,
 * so nested runs overwrite them and the order of steps matters.
 */
#include "editing/EditEntry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include <climits>

#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "document/layout/ReformatQueue.h"
#include "document/model/Section.h"
#include "editing/fields/TableOfContents.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"

namespace tavelmir {

namespace {

// Indexed by kind and null at start; a null slot means the kind has no worker and RunWorker does
// nothing further for it.
TEditWorker gWorkers[kEditOperationKindCount] = {};

// Kinds whose worker acts on a field the entry finds first.
TField* FindEntryField(TDocument& document, TEditOperationKind kind, const TEditArgs& args) {
  TDocRange range;
  switch (kind) {
    case eoDeleteBookmark: {
      // The index is rebuilt first so that the names compared below match the current fields. The
      // comparison is exact, and the first entry with the name wins.
      document.RebuildFieldIndex();
      for (const TBookmarkEntry& entry : document.BookmarkNames())
        if (entry.Name == args.Text1) return ResolveHandle<TField>(entry.Bookmark);
      return nullptr;
    }
    case eoRemoveHyperlink:
      return document.FindFieldAtCaret(range, fieldtype::kHyperlink);
    case eoRemoveTableOfContents:
    case eoRemoveField:
      // The caller chooses the field type through Byte1, whereas a hyperlink's type is fixed
      // above.
      return document.FindFieldAtCaret(range, args.Byte1);
    default:
      return args.Field;
  }
}

// Keep this list in step with the cases of FindEntryField: a kind added only here would get
// args.Field back unchanged. eoEditField is left out because its caller already supplies the
// field.
bool NeedsEntryField(TEditOperationKind kind) {
  return kind == eoDeleteBookmark || kind == eoRemoveHyperlink || kind == eoRemoveTableOfContents ||
         kind == eoRemoveField;
}

void RunWorker(TDocument& document, TEditOperationKind kind, const TEditArgs& args, TEditChangeInfo& change,
               TOperation& operation) {
  if (kind >= kEditOperationKindCount) return;
  TEditWorker worker = gWorkers[kind];
  // Done before the test for a worker, so the typing format is brought up to date even for a kind
  // that has none.
  if (kind == eoTypeText || kind == eoInsertObject) document.UpdateTypingFormat(document.Caret, 1);
  if (kind == eoDeactivateBrokenHyperlinks) document.SetSwitch(TDocSwitch::PaintPostponed, false);
  if (!worker) return;
  if (NeedsEntryField(kind)) {
    TField* field = FindEntryField(document, kind, args);
    if (!field) return;  // no such field at the caret: nothing to record
    // The caller's arguments are const, so the field found goes into a copy.
    TEditArgs withField = args;
    withField.Field = field;
    worker(document, withField, change, operation);
    return;
  }
  if (kind == eoDeleteBlock) {
    worker(document, args, change, operation);
    // Sent after the worker returns, even if it recorded nothing; an exception from the worker
    // skips it.
    NotifyEvent(ProgramEvent::Delete);
    return;
  }
  if (kind == eoPaste || kind == eoPasteClipCollector) {
    TSwitchGuard pasting(document, TDocSwitch::Pasting, TSwitchGuard::TValue::On);
    worker(document, args, change, operation);
    return;
  }
  worker(document, args, change, operation);
}

constexpr int kRemoveTocBookmarksMessage = 16;
constexpr const char* kNoHeadingsMessage =
    "Tavelmir found no paragraph associated with \"Heading\" styles in this document.||The Table Of Contents "
    "for this document could not be created.||||Note: Tavelmir scans for \"Heading\" styles starting from "
    "current cursor position||down to end of documents, or till another Table Of Contents is encountered.||You "
    "might need to re-position the cursor to a proper location,||or create \"Heading\" style associations for "
    "this document.";


// After an insertion the caret stands behind the new field, so one character back lies inside it:
// offset 5 gives 4. Offset 0 stays 0 and does not move into the previous paragraph.
TDocPos CaretBefore(const TDocument& document) {
  return TDocPos{document.Caret.Paragraph, std::max(document.Caret.Offset - 1, 0)};
}

// Record borrows the caller's type set, which is enough because the linked edit finishes before
// this returns.
void UpdateFieldsOf(TDocument& document, const TDocRange& range, const TFieldTypeSet& types, uint8_t caption) {
  TEditArgs update;
  update.Range = range;
  update.Record = &types;
  RunLinkedEdit(document, eoUpdateFields, update, caption);
}

// The page numbers of a new table of contents.
void AfterTableOfContents(TDocument& document) {
  TDocRange range;
  if (!document.FindField(CaretBefore(document), range, TFieldTypeSet{}, fieldtype::kToc,
                          static_cast<int>(TFieldKind::Field)))
    return;
  // The pages from the table on are built anew: the headings moved down.
  document.ReformatQueue().ReformatPending();
  // Walks back from the paragraph before the table to the nearest one that is on a page and starts
  // at the page of its last line. If the table starts at paragraph 12, 11 is on no page and 10
  // ends on page index 3, pagination starts at 3. When none is found it starts at 0. This has to
  // precede the update below, which writes page numbers into the table.
  int32_t firstPage = 0;
  for (int32_t p = range.Start.Paragraph - 1; p >= 0; --p)
    if (document.Paragraph(p).IsOnPage()) {
      firstPage = document.Paragraph(p).Lines.back()->Page->PageIndex;
      break;
    }
  document.Paginate(firstPage, INT_MAX, document.PageCount());
  static constexpr TFieldTypeSet kPageReferences{fieldtype::kPageRef};
  UpdateFieldsOf(document, range, kPageReferences, caption::kTableOfContents);
}

// The result of a new field, the caret after it.
void AfterInsertField(TDocument& document, uint8_t type) {
  TDocRange range;
  TField* field =
      document.FindField(CaretBefore(document), range, TFieldTypeSet{}, type, static_cast<int>(TFieldKind::Field));
  if (!field) return;
  const TFieldTypeSet types{type};
  UpdateFieldsOf(document, range, types, caption::kInsertField);
  // Updating the result can change the field's length, so the range found earlier is out of date
  // and is read again.
  document.SetSwitch(TDocSwitch::FieldIndexStale, true);
  document.GetFieldRange(*field, range);
  if (TOperationManager* manager = OperationManagerOf(document))
    if (TOperation* last = manager->LastOperation()) {
      // The last operation is the linked update if that recorded something, otherwise the
      // insertion itself. Its stored caret is set to the field's end, the same place the caret
      // moves to below.
      last->CaretAfter[0] = range.End.Paragraph;
      last->CaretAfter[1] = range.End.Offset;
    }
  document.MoveCaretTo(range.End.Paragraph, range.End.Offset, 0, 0);
}

// Page numbers and page references of the section whose page numbering changed.
void AfterPageNumbers(TDocument& document) {
  // Refreshed first because the paragraph bounds of sections are read below.
  document.UpdateSectionBounds();
  int32_t first = document.Caret.Paragraph, last = first;
  const TSection* edited = nullptr;
  if (document.HeaderFooterField() && document.HeaderFooterPage >= 0 &&
      document.HeaderFooterPage < document.PageCount())
    edited = document.Pages[static_cast<size_t>(document.HeaderFooterPage)]->GetSection();
  // While a header or footer is edited, its page decides the section. Otherwise the selection, or
  // the caret paragraph without one, is widened to whole sections: a selection inside two
  // neighbouring sections covers both from first to last paragraph.
  if (edited) {
    first = edited->FirstParagraph;
    last = edited->LastParagraph;
  } else {
    if (document.HasSelection()) {
      TDocRange selection = document.Selection;
      NormalizeRange(selection);
      first = selection.Start.Paragraph;
      last = selection.End.Paragraph;
    }
    first = document.GetSectionOfParagraph(first).FirstParagraph;
    last = document.GetSectionOfParagraph(last).LastParagraph;
  }
  TDocRange range;
  range.Start.Paragraph = first;
  range.End.Paragraph = last;
  range.End.Offset = std::max(document.Paragraph(last).TextLength() - 1, 0);
  static constexpr TFieldTypeSet kPageFields{fieldtype::kPage, fieldtype::kPageRef};
  UpdateFieldsOf(document, range, kPageFields, caption::kPageNumbers);
}

// The bookmarks of a removed table go too when the user says so, each a
// linked removal.
void OfferTocBookmarkRemoval(TDocument& document, const std::vector<std::string>& names) {
  // With nothing to remove, the user is not asked. Any answer other than yes keeps the bookmarks.
  if (names.empty()) return;
  if (ShowOptionalMessageBox(OptionalMessage(kRemoveTocBookmarksMessage).Text, mkConfirmation,
                             kRemoveTocBookmarksMessage) != mrYes)
    return;
  for (const std::string& name : names) {
    TEditArgs remove;
    remove.Text1 = name;
    RunLinkedEdit(document, eoDeleteBookmark, remove, caption::kRemoveField);
  }
}

// Leaves EditRecorded and CaretLost alone, since they are still read after the edit has ended.
void EndEdit(TDocument& document) {
  document.SetSwitch(TDocSwitch::EditInProgress, false);
  document.SetSwitch(TDocSwitch::PaintSkipped, false);
  document.SetSwitch(TDocSwitch::PaintPostponed, false);
}

}  // namespace

// The caption is set first because ExecuteEdit consumes and clears it. ExecuteEdit also resets
// EditRecorded at its start, so the test tells about this edit alone; without it, an edit that
// recorded nothing would mark an unrelated earlier operation as linked.
void RunLinkedEdit(TDocument& document, TEditOperationKind kind, const TEditArgs& args, uint8_t caption) {
  document.PendingOperationName = caption;
  ExecuteEdit(document, kind, args);
  if (!document.Switch(TDocSwitch::EditRecorded)) return;
  if (TOperationManager* manager = OperationManagerOf(document))
    if (TOperation* last = manager->LastOperation()) last->Linked = true;
}

// A later registration for the same kind replaces the earlier one; a kind out of range is ignored.
void RegisterEditWorker(TEditOperationKind kind, TEditWorker worker) {
  if (kind < kEditOperationKindCount) gWorkers[kind] = worker;
}

TEditWorker EditWorker(TEditOperationKind kind) { return kind < kEditOperationKindCount ? gWorkers[kind] : nullptr; }

void ExecuteEdit(TDocument& document, TEditOperationKind kind, const TEditArgs& args) {
  TSensitiveOperation sensitive(document);
  document.SetSwitch(TDocSwitch::EditInProgress, true);
  document.SetSwitch(TDocSwitch::PaintPostponed, true);
  document.SetSwitch(TDocSwitch::EditRecorded, false);
  document.SetSwitch(TDocSwitch::CaretLost, false);
  TDocumentWindow* window = document.Window();
  // Installed before the worker runs: the records report their lines to it.
  TOperationManager* manager = OperationManagerOf(document);

  auto operation = std::make_unique<TOperation>(document, caption::kOperation);
  TEditChangeInfo change;
  // The bookmarks of a table of contents about to be removed, by name.
  std::vector<std::string> tocBookmarks;
  // Collected before the worker runs, because the table they are found through is gone afterwards.
  // Names are kept instead of field pointers, and each is looked up again when its bookmark is
  // removed.
  if (kind == eoRemoveTableOfContents && EditWorker(kind)) {
    TDocRange range;
    if (TField* toc = document.FindFieldAtCaret(range, args.Byte1))
      for (TField* f : CollectTocBookmarks(document, *toc)) tocBookmarks.push_back(f->Code);
  }
  try {
    operation->NameIndex = CaptionOf(kind, args);
    RunWorker(document, kind, args, change, *operation);
  } catch (const EAbort&) {
    // A worker that stopped silently: what it performed goes back, so the
    // undo list's earlier steps meet the state they were made for, and the
    // window paints again.
    operation->Rollback();
    operation.reset();
    EndEdit(document);
    // This early return skips the clearing at the end, and a caption left here would name the next
    // edit.
    document.PendingOperationName = caption::kNone;
    if (window) window->Redraw();
    return;
  }

  // Painting left out during the edit cannot be made up from the changed parts alone, so the whole
  // view is refreshed.
  if (document.Switch(TDocSwitch::PaintSkipped)) {
    change.FullRefresh = true;
    if (window) window->InvalidateRulers();
  }
  if (operation->IsEmpty() || !manager) {
    operation.reset();
    // UpdateAfterChange is not called on this path, so the skipped painting is made up here
    // directly.
    if (document.Switch(TDocSwitch::PaintSkipped) && window) {
      window->Redraw();
      document.Host().RequestInterfaceUpdate();
    }
  } else {
    // Taken while the operation is still owned here; AddOperation below takes it over and leaves
    // this pointer null.
    operation->SaveFieldResultsAfter();
    {
      TSwitchPushesGuard keep(document);
      if (KeepsView(kind)) keep.On(TDocSwitch::KeepView);
      manager->UpdateAfterChange(change);
      // A pending caption, as set by RunLinkedEdit, replaces the one CaptionOf chose.
      if (document.PendingOperationName != caption::kNone) {
        operation->NameIndex = document.PendingOperationName;
        document.PendingOperationName = caption::kNone;
      }
      manager->AddOperation(std::move(operation));
    }
    document.SetSwitch(TDocSwitch::EditRecorded, true);
    document.SetSwitch(TDocSwitch::FieldIndexStale, true);
    document.SetSwitch(TDocSwitch::JustOpened, false);
    if (kind == eoClickAndType) document.SetSwitch(TDocSwitch::ClickAndTypeDone, true);
    // Follow-ups: a changed language or default language is checked again.
    if (kind == eoChangeDefaultLanguage || (kind == eoFormatText && args.CharFormat &&
                                            (*args.CharFormat)[csLanguage] != kMixed))
      document.RestartBackgroundSpellCheck();
    // These follow-ups come after AddOperation, because a linked edit joins the operation before
    // it in the list.
    if (kind == eoInsertTableOfContents) AfterTableOfContents(document);
    if (kind == eoInsertField) AfterInsertField(document, args.Byte1);
    if (kind == eoFormatPageNumbers) AfterPageNumbers(document);
    // Set again because a follow-up that recorded nothing leaves the switch off, although the
    // outer edit was recorded.
    document.SetSwitch(TDocSwitch::EditRecorded, true);
  }
  const bool recorded = document.Switch(TDocSwitch::EditRecorded);
  EndEdit(document);
  // A pending caption names the edit of this call only, recorded or not.
  document.PendingOperationName = caption::kNone;
  // Does not depend on anything being recorded: an edit may change only the format for the next
  // typed text.
  if ((kind == eoFormatText || kind == eoStepCharAttribute) && document.Switch(TDocSwitch::TypingFormatChanged) &&
      window) {
    window->RecreateCaret();
    document.Host().RequestInterfaceUpdate();
  }
  // A missing worker or manager also leaves nothing recorded, so both are ruled out before the
  // lack of headings is blamed.
  if (kind == eoInsertTableOfContents && !recorded && EditWorker(kind) && manager)
    ShowInformation(kNoHeadingsMessage);
  if (kind == eoRemoveTableOfContents && recorded) OfferTocBookmarkRemoval(document, tocBookmarks);
  if (document.Switch(TDocSwitch::CaretLost) && window && window->CanShowCaret()) window->RecreateCaret();
  document.Host().CloseOverflowWindows();
}

// A document without a window is never busy.
bool IsDocumentViewBusy(const TDocument& document) {
  const TDocumentWindow* window = document.Window();
  return window && ((window->MouseTrackingState() & mousetracking::kBusyMask) != 0 || window->IsRulerDragged());
}

bool IsDocumentViewCapturing(const TDocument& document) {
  const TDocumentWindow* window = document.Window();
  return window && (window->MouseTrackingState() & mousetracking::kCapturingMask) != 0;
}

}  // namespace tavelmir
