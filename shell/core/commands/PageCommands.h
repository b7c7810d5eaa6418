// Page Settings and Change Page Orientation: the page parameters of the
// caret's section applied to a scope as one undoable operation; and Same As
// Previous for the header or footer being edited.
#pragma once

namespace tavelmir {

class TDocument;

// Shows the page settings dialog; on OK applies its parameters to the scope
// chosen there. Undo and redo leave the selection where it was.
void RunPageSettings(TDocument& document);

// Turns the orientation of the selected sections (or the caret's section,
// or the whole document, the narrowest scope offered).
void ChangePageOrientation(TDocument& document);

// Links the edited header or footer to the previous section's. When it is
// the section's own (not inherited), the user is asked first.
void SameAsPrevious(TDocument& document, bool inherited);

}  // namespace tavelmir
