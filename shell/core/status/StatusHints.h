// The hints of the status bar's panels; "\r" breaks a hint's line.
#pragma once

#include <string>

namespace tavelmir {

// The hint of a panel for the active document (none without one): panels 0
// and 1 the caret, 3 the typing mode, 4 the icon under the mouse (its hint
// given, empty when that icon is off), 5 the language, 6 the spelling state
// (0 when checking as you type is off; nothing in print preview).
std::string StatusPanelHint(int panel, const std::string& iconHint, int spellingState, bool inPreview);

}  // namespace tavelmir
