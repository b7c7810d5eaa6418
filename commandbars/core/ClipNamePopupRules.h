#pragma once

// The clip-name pop-up's rules: the star word before the caret ("*name"
// clips, "**name" folders, "***" the clips of the panel's folder), its
// matches in the clip library, and where the pop-up stands by the caret.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commandbars/core/ClipLibrary.h"
#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

// How far back the text before the caret is searched for the asterisk.
inline constexpr int32_t kStarWordReach = 260;

struct TStarWord {
  int Mode = 0;       // 1 clips, 2 folders, 3 the panel folder's clips
  std::string Text;   // after the asterisks
  int32_t Start = 0;  // offset of the first asterisk in the paragraph
};

// text: the paragraph from caretOffset - text.size() to the caret. False
// when there is no asterisk, or modes 1 and 2 have 2 characters or fewer.
bool FindStarWord(std::string_view text, int32_t caretOffset, TStarWord& word);

// The matches, sorted by path; folder paths end with "/".
std::vector<TClipMatch> ClipNameMatches(const TClipLibFolder* root, const TClipLibFolder* panelFolder,
                                        const TStarWord& word);
// A folder's own clips, as full paths.
std::vector<TClipMatch> FolderClipMatches(const TClipLibFolder& folder);
inline bool IsFolderMatch(const TClipMatch& match) { return !match.Path.empty() && match.Path.back() == '/'; }

// The pop-up's top-left: below the caret, or above its line when it would
// reach past the screen's bottom; a pop-up already shown keeps its left.
TPoint PlaceClipNamePopup(TPoint belowCaret, int32_t caretHeight, TSize popup, const TRect& screen, bool shown,
                          int32_t shownLeft);

}  // namespace tavelmir
