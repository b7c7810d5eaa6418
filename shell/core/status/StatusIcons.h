#pragma once

#include <array>
#include <string>

namespace tavelmir {

class TDocument;

// The six condition icons of status panel 4, 15 pixels each: new, template,
// safe copy written, restored from a safe copy, print preview, encrypted.
inline constexpr int kStatusIconCount = 6;
inline constexpr int kStatusIconWidth = 15;
inline constexpr const char* kStatusIconHints[kStatusIconCount] = {
    "Newly created document", "Document Template", "Safe Copy created",
    "Restored from Safe Copy", "Preview mode On",  "Encrypted"};

using TStatusIcons = std::array<bool, kStatusIconCount>;
TStatusIcons StatusIconsOf(const TDocument& document);
// Panel 4's text: "0" or "1" per icon, so the panel repaints when one changes.
std::string StatusIconString(const TStatusIcons& icons);
// The icon under a point `x` pixels into the panel; -1 when none is there.
int StatusIconAt(int x);
// Panel 6's text: option + 2 x preview + 4 x cell.
std::string SpellingPanelText(bool checkAsYouType, bool inPreview, int cell);
// Panel 6's picture: the document's spelling state (0-5) while checking as
// you type, 0 otherwise; a pass under way (5) steps through cells 5-10.
int SpellingIconCell(bool checkAsYouType, int state, int phase);
// The state the panel's hint and double click go by: 0 with the option off.
inline int ShownSpellingState(bool checkAsYouType, int state) { return checkAsYouType ? state : 0; }

// Panel 1: where the caret's line stands on its page (twips from the page
// top), its number on the page from 1 (header lines above the main text not
// counted for a caret in the main text) and the caret's column from 1.
struct TCaretLineOnPage {
  int TopTwips = 0;
  int Line = 1;
  int Column = 1;
};
TCaretLineOnPage CaretLineOnPage(const TDocument& document);

}  // namespace tavelmir
