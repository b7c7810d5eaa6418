/*
 * Checks the texts and icon cells of the status bar as plain functions of panel number, spelling
 * state and animation phase, with no window involved. Both tests walk a table of inputs and
 * expected results.
 */
#include "shell/core/status/StatusHints.h"
#include "shell/core/status/StatusIcons.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(StatusHintsTest, EachPanelHasItsHint) {
  struct TCase {
    int Panel, State;
    bool Preview;
    // Only the beginning of the hint is compared; an empty string means that the whole hint must
    // be empty.
    std::string Starts;
  } cases[] = {
      {0, 0, false, "Caret position"},
      {1, 0, false, "Caret position"},
      {2, 0, false, ""},
      {3, 0, false, "Insert/Overwrite mode (double click to toggle value)"},
      {4, 0, false, "Encrypted"},
      {5, 0, false, "Current Language Coding (double click to change)"},
      {6, 0, false, "Automatic spellchecking disabled.\rRight-click for options."},
      {6, 2, false, "Automatic spellchecking: operation complete. No misspelling to report."},
      {6, 5, false, "Automatic spellchecking: checking document."},
      {6, 5, true, ""},
      {7, 0, false, ""},
  };
  for (const TCase& c : cases) {
    const std::string hint = StatusPanelHint(c.Panel, "Encrypted", c.State, c.Preview);
    EXPECT_EQ(hint.substr(0, c.Starts.size()), c.Starts) << c.Panel << "/" << c.State;
    // A prefix of length zero matches any hint, so emptiness needs a check of its own.
    if (c.Starts.empty()) {
      EXPECT_TRUE(hint.empty()) << c.Panel;
    }
  }
}

TEST(StatusHintsTest, TheSpellingBookShowsTheStateOnlyWhileCheckingAsYouType) {
  struct TCase {
    bool AsYouType;
    // Only state 5 is animated: phase 5 gives cell 10, while phases 0 and 6 both give cell 5, so
    // the phase wraps after six steps.
    int State, Phase, Cell;
  } cases[] = {{true, 1, 3, 1}, {true, 2, 3, 2}, {true, 3, 0, 3}, {true, 4, 5, 4}, {true, 5, 0, 5},
               {true, 5, 5, 10}, {true, 5, 6, 5}, {false, 4, 0, 0}, {false, 5, 2, 0}};
  for (const TCase& c : cases)
    EXPECT_EQ(SpellingIconCell(c.AsYouType, c.State, c.Phase), c.Cell) << c.AsYouType << c.State << c.Phase;
  EXPECT_EQ(SpellingPanelText(true, false, 4), "17");
  EXPECT_EQ(SpellingPanelText(false, true, 0), "2");
}

}  // namespace
}  // namespace tavelmir
