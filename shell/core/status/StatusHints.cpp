/*
 * Picks the hover text for one status bar panel from the panel's number and the state passed in.
 * It keeps no state of its own, and a panel without a hint, such as 2, gives an empty string.
 */
#include "shell/core/status/StatusHints.h"

namespace tavelmir {

namespace {

// Indexed directly by the spelling state, 0 to 5, so the order of the entries matters and a new
// state needs both an entry here and a wider range check in StatusPanelHint.
const char* const kSpellingHints[] = {
    "Automatic spellchecking disabled.\rRight-click for options.",
    "Automatic spellchecking will only start when changes are made to the current document.\rDouble-click the "
    "Tavelmir status bar spellchecking icon (open book below)\rto start automatic spellchecking manually.",
    "Automatic spellchecking: operation complete. No misspelling to report.",
    "Automatic spellchecking: operation complete. Some words have no identifiable\rlanguage (<none> marking) or "
    "belong to a language with no installed spellchecker.\rRight-click words with a wavy underline for spelling "
    "suggestions.\rDouble-click the Tavelmir status bar spellchecking icon (open book below)\rto move on to the next "
    "item.",
    "Automatic spellchecking: operation complete. Potential misspellings.\rRight-click words with a wavy underline "
    "for spelling suggestions.\rDouble-click the Tavelmir status bar spellchecking icon\r(open book below) to move "
    "on to the next item.",
    "Automatic spellchecking: checking document.\rRight-click for options.",
};

}  // namespace

std::string StatusPanelHint(int panel, const std::string& iconHint, int spellingState, bool inPreview) {
  switch (panel) {
    case 0:
    case 1:
      return "Caret position";
    case 3:
      return "Insert/Overwrite mode (double click to toggle value)";
    case 4:
      return iconHint;
    case 5:
      return "Current Language Coding (double click to change)";
    case 6:
      // The range check guards the array index below; preview hides the hint whatever the state.
      if (inPreview || spellingState < 0 || spellingState > 5) return {};
      return kSpellingHints[spellingState];
    default:
      return {};
  }
}

}  // namespace tavelmir
