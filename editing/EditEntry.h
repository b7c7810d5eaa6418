#pragma once

#include <cstdint>

#include "document/model/EditChangeInfo.h"
#include "editing/EditKinds.h"

namespace tavelmir {

class TDocument;
class TOperation;

// A kind's worker: reads its members of args, sets change to its initial
// value, appends every record it performs to the operation (or none, when
// it refuses its input) and merges the records' change records into change.
using TEditWorker = void (*)(TDocument& document, const TEditArgs& args, TEditChangeInfo& change,
                             TOperation& operation);

// The editing workers install themselves here (one per kind). A kind
// without a worker records nothing. Kinds 35, 37, 42 and 45 are looked up
// by the entry first: their worker gets the field found in args.Field and is
// not called when there is none.
void RegisterEditWorker(TEditOperationKind kind, TEditWorker worker);
TEditWorker EditWorker(TEditOperationKind kind);

// The single entry of undoable edits: runs the kind's worker inside a new
// operation, refreshes the screen and appends the operation to the undo list
// when the worker recorded something (switch 89 tells afterwards), frees it
// otherwise. A background document's edits change the text but are never
// recorded. A silent abort from a worker takes back what it performed and
// ends the edit cleanly; other exceptions propagate with the document
// marked for the emergency save.
void ExecuteEdit(TDocument& document, TEditOperationKind kind, const TEditArgs& args = {});
// A follow-up edit under the outer edit's caption, undone and redone with it
// (joined to the operation before it).
void RunLinkedEdit(TDocument& document, TEditOperationKind kind, const TEditArgs& args, uint8_t caption);

// A mouse action or a ruler drag holds the view: edits and background layout wait.
bool IsDocumentViewBusy(const TDocument& document);
// The window holds the mouse capture for a drag, block selection, resize or panning.
bool IsDocumentViewCapturing(const TDocument& document);

}  // namespace tavelmir
