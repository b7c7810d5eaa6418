#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commandbars/core/TextSearch.h"
#include "foundation/settings/OptionsHolder.h"

namespace tavelmir {

class TDocument;

// The actions of the Find / Replace window, without the window: searching
// from the selection, the restart question, replacing through the edit entry
// and the histories. Messages go through the program's message routine.
// Replace All files every replacement into one operation and refreshes the
// screen once per pass; meanwhile the reformat queue defers layout, so each
// changed paragraph is laid out once per pass, not once per match.
class TFindReplaceEngine {
 public:
  enum TAction : uint8_t { faFindNext = 0, faReplace = 1, faReplaceAll = 3, faNone = 4 };
  // Restarts granted from the start after one action began.
  static constexpr int32_t kMaxRestarts = 32;

  // Selects the next match; false when none (the user was told).
  bool FindNext(TDocument& document, const std::string& findText);
  // Replaces the selection when it is the match there, then finds the next.
  bool ReplaceNext(TDocument& document, const std::string& findText, const std::string& replaceText);
  // Replaces every match (one Undo takes them all back); the count replaced.
  int32_t ReplaceAll(TDocument& document, const std::string& findText, const std::string& replaceText);

  uint8_t Flags = 0;  // kFindCaseSensitive, kFindWholeWords, kFindBackward
  TFindHistory FindHistory;
  TFindHistory ReplaceHistory;
  uint8_t LastAction = faNone;
  bool FindUsed = false;
  bool ReplaceUsed = false;
  // A match found is scrolled into the middle of the view (while the window
  // asking stands over the document), else only into view.
  bool RecentreMatches = false;
  int32_t Restarts() const { return restarts_; }

 private:
  bool CheckFindText(const std::string& findText);
  bool AskRestart(TDocument& document, const TDocRange& range);
  TCaretPos SearchStart(const TDocument& document, const TDocRange& range, bool& atBoundary) const;
  bool IsFinalMark(const TDocument& document, const TDocRange& range, const TDocRange& match) const;
  void Replace(TDocument& document, const TDocRange& match, const std::string& replacement, uint8_t caption);

  int32_t restarts_ = 0;
};

// The find and replacement histories and the option flags as the options
// keep them (oldest first) and back: loading adds from the oldest up, so the
// newest comes out on top.
void LoadFindReplaceState(TFindReplaceEngine& engine, const TFindReplaceHistory& saved);
TFindReplaceHistory FindReplaceState(const TFindReplaceEngine& engine);

// One line of the special-symbol menu: its caption, the escape letter it
// types after "^", and whether the replacement box's menu has it too.
struct TSpecialSymbol {
  const char* Caption;
  char Escape;
  bool InReplaceMenu;
};
const std::vector<TSpecialSymbol>& SpecialSymbols();

// "No (other) instance of||"%s"||could be found." for the typed text.
std::string NotFoundMessage(const std::string& findText);

}  // namespace tavelmir
