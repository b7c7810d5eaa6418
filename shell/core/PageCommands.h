// Page Settings and Change Page Orientation: the page parameters of the
// caret's section applied to a scope as one undoable operation.
#pragma once

namespace tavelmir {

class TDocument;

// Shows the page settings dialog; on OK applies its parameters to the scope
// chosen there. Undo and redo leave the selection where it was.
void RunPageSettings(TDocument& document);

// Turns the orientation of the selected sections (or the caret's section,
// or the whole document, the narrowest scope offered).
void ChangePageOrientation(TDocument& document);

}  // namespace tavelmir
