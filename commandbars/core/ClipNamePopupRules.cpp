/*
 * Turns the text before the caret into a search and the search into a list to offer. FindStarWord
 * reads the mode and the typed text, and ClipNameMatches uses both to gather entries from the
 * library tree. PlaceClipNamePopup then works out the list's corner from the sizes it is given; no
 * state is kept between calls.
 */
#include "commandbars/core/ClipNamePopupRules.h"

#include <algorithm>

namespace tavelmir {

bool FindStarWord(std::string_view text, int32_t caretOffset, TStarWord& word) {
  const size_t star = text.rfind('*');
  if (star == std::string_view::npos) return false;
  int mode = 1;
  if (star >= 2 && text[star - 1] == '*' && text[star - 2] == '*') mode = 3;
  else if (star >= 1 && text[star - 1] == '*') mode = 2;
  word.Mode = mode;
  word.Text = std::string(text.substr(star + 1));
  // The mode equals the number of asterisks counted. For "see *bird" with the caret at 9, Start is
  // 9 - 4 - 1 = 4.
  word.Start = caretOffset - static_cast<int32_t>(word.Text.size()) - mode;
  if (word.Start < 0) return false;
  return mode == 3 || word.Text.size() > 2;
}

std::vector<TClipMatch> FolderClipMatches(const TClipLibFolder& folder) {
  std::vector<TClipMatch> matches;
  for (const TClipLibFolder::TClip& clip : folder.Clips) matches.push_back({folder.Path + clip.Name, &folder});
  return matches;
}

std::vector<TClipMatch> ClipNameMatches(const TClipLibFolder* root, const TClipLibFolder* panelFolder,
                                        const TStarWord& word) {
  std::vector<TClipMatch> matches;
  if (word.Mode == 3) {
    const TClipLibFolder* folder = panelFolder ? panelFolder : root;
    if (folder) matches = FolderClipMatches(*folder);
  } else if (root) {
    CollectMatchingClips(*root, word.Text, word.Mode, matches);
    // The root itself is no folder to offer.
    if (word.Mode == 2)
      matches.erase(std::remove_if(matches.begin(), matches.end(), [root](const TClipMatch& m) { return m.Folder == root; }),
                    matches.end());
  }
  std::sort(matches.begin(), matches.end(), [](const TClipMatch& a, const TClipMatch& b) { return a.Path < b.Path; });
  return matches;
}

TPoint PlaceClipNamePopup(TPoint belowCaret, int32_t caretHeight, TSize popup, const TRect& screen, bool shown,
                          int32_t shownLeft) {
  TPoint at;
  // The outer max wins when the pop-up is wider than the screen, so its left edge stays visible.
  at.X = shown ? shownLeft : std::max(screen.Left, std::min(belowCaret.X, screen.Right - popup.Width));
  at.Y = belowCaret.Y;
  if (at.Y + popup.Height > screen.Bottom) at.Y = belowCaret.Y - caretHeight - popup.Height;
  return at;
}

}  // namespace tavelmir
