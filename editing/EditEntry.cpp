#include "editing/EditEntry.h"

#include <memory>

#include "document/model/Document.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "foundation/Errors.h"
#include "foundation/ProgramEventNumbers.h"
#include "foundation/ProgramEvents.h"

namespace tavelmir {

namespace {

TEditWorker gWorkers[kEditOperationKindCount] = {};

// Kinds whose worker acts on a field the entry finds first.
TField* FindEntryField(TDocument& document, TEditOperationKind kind, const TEditArgs& args) {
  TDocRange range;
  switch (kind) {
    case eoDeleteBookmark: {
      document.RebuildFieldIndex();
      for (const TBookmarkEntry& entry : document.BookmarkNames())
        if (entry.Name == args.Text1) return ResolveHandle<TField>(entry.Bookmark);
      return nullptr;
    }
    case eoRemoveHyperlink:
      return document.FindFieldAtCaret(range, fieldtype::kHyperlink);
    case eoRemoveTableOfContents:
    case eoRemoveField:
      return document.FindFieldAtCaret(range, args.Byte1);
    default:
      return args.Field;
  }
}

bool NeedsEntryField(TEditOperationKind kind) {
  return kind == eoDeleteBookmark || kind == eoRemoveHyperlink || kind == eoRemoveTableOfContents ||
         kind == eoRemoveField;
}

void RunWorker(TDocument& document, TEditOperationKind kind, const TEditArgs& args, TEditChangeInfo& change,
               TOperation& operation) {
  if (kind >= kEditOperationKindCount) return;
  TEditWorker worker = gWorkers[kind];
  if (kind == eoTypeText || kind == eoInsertObject) document.UpdateTypingFormat(document.Caret, 1);
  if (kind == eoDeactivateBrokenHyperlinks) document.SetSwitch(TDocSwitch::PaintPostponed, false);
  if (!worker) return;
  if (NeedsEntryField(kind)) {
    TField* field = FindEntryField(document, kind, args);
    if (!field) return;  // no such field at the caret: nothing to record
    TEditArgs withField = args;
    withField.Field = field;
    worker(document, withField, change, operation);
    return;
  }
  if (kind == eoDeleteBlock) {
    worker(document, args, change, operation);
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

void EndEdit(TDocument& document) {
  document.SetSwitch(TDocSwitch::EditInProgress, false);
  document.SetSwitch(TDocSwitch::PaintSkipped, false);
  document.SetSwitch(TDocSwitch::PaintPostponed, false);
}

}  // namespace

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
    document.PendingOperationName = caption::kNone;
    if (window) window->Redraw();
    return;
  }

  if (document.Switch(TDocSwitch::PaintSkipped)) {
    change.FullRefresh = true;
    if (window) window->InvalidateRulers();
  }
  if (operation->IsEmpty() || !manager) {
    operation.reset();
    if (document.Switch(TDocSwitch::PaintSkipped) && window) {
      window->Redraw();
      document.Host().RequestInterfaceUpdate();
    }
  } else {
    operation->SaveFieldResultsAfter();
    {
      TSwitchPushesGuard keep(document);
      if (KeepsView(kind)) keep.On(TDocSwitch::KeepView);
      manager->UpdateAfterChange(change);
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
    document.SetSwitch(TDocSwitch::EditRecorded, true);
  }
  EndEdit(document);
  // A pending caption names the edit of this call only, recorded or not.
  document.PendingOperationName = caption::kNone;
  if ((kind == eoFormatText || kind == eoStepCharAttribute) && document.Switch(TDocSwitch::TypingFormatChanged) &&
      window) {
    window->RecreateCaret();
    document.Host().RequestInterfaceUpdate();
  }
  if (document.Switch(TDocSwitch::CaretLost) && window && window->CanShowCaret()) window->RecreateCaret();
  document.Host().CloseOverflowWindows();
}

bool IsDocumentViewBusy(const TDocument& document) {
  const TDocumentWindow* window = document.Window();
  return window && ((window->MouseTrackingState() & mousetracking::kBusyMask) != 0 || window->IsRulerDragged());
}

bool IsDocumentViewCapturing(const TDocument& document) {
  const TDocumentWindow* window = document.Window();
  return window && (window->MouseTrackingState() & mousetracking::kCapturingMask) != 0;
}

}  // namespace tavelmir
