/*
 * Checks shell decisions that are worked out from plain values: mouse tool modes, the documents to
 * close, archive names, scroll bar options, window tiling and minimising. No window or document is
 * needed, because arguments go in and a result or an altered vector comes out. Several tests walk
 * a table and stream the row's inputs into the message, so a failure names its case. Only the
 * minimising test depends on order, since the undo works from what the first call stored in the
 * windows.
 */
#include "shell/core/commands/ShellCommandSteps.h"

#include <gtest/gtest.h>

#include "shell/core/CommandNumbers.h"

namespace tavelmir {
namespace {

TEST(MouseTools, StateMachine) {
  using A = TMouseToolAction;
  // Changed does not simply mean that the mode differs: TEXTTOOL in mode 0 stays at 0 and reports
  // a change, while FONTCOLOR in mode 2 with no brush colour reports none. MAGNIFYINGGLASSEASYHAND
  // swaps modes 1 and 3, and enters at 3 from mode 0.
  const struct {
    int Mode;
    int32_t Command;
    bool Selection, BrushContent, BrushColour;
    int NewMode;
    A Action;
    bool Changed;
  } cases[] = {
      {0, cmd::FORMATBYTEMPLATE, false, false, false, 2, A::ArmBrush, true},  // an empty brush arms
      {0, cmd::FORMATBYTEMPLATE, true, false, false, 2, A::ArmBrush, true},   // ... the selection untouched
      {2, cmd::FORMATBYTEMPLATE, false, true, false, 0, A::None, true},       // chosen again: mode 0
      {0, cmd::FORMATBYTEMPLATE, true, true, false, 2, A::ApplyBrush, true},
      {0, cmd::HIGHLIGHT, true, false, false, 0, A::ApplyHighlight, true},  // acts once
      {0, cmd::HIGHLIGHT, false, false, false, 4, A::None, true},           // stays on
      {0, cmd::FONTCOLOR, true, false, false, 0, A::ApplyFontColor, true},
      {0, cmd::FONTCOLOR, false, false, false, 5, A::None, true},
      {2, cmd::FONTCOLOR, false, true, true, 2, A::EmptyBrushColor, true},  // empties the brush's colour
      {2, cmd::FONTCOLOR, false, true, false, 2, A::None, false},
      {3, cmd::MAGNIFYINGGLASSEASYHAND, false, false, false, 1, A::None, true},
      {1, cmd::MAGNIFYINGGLASSEASYHAND, false, false, false, 3, A::None, true},
      {0, cmd::MAGNIFYINGGLASSEASYHAND, false, false, false, 3, A::None, true},
      {1, cmd::EASYHAND, false, false, false, 0, A::None, true},
      {0, cmd::TEXTTOOL, false, false, false, 0, A::None, true},
      {5, cmd::FORMATPALETTEPICK, false, false, false, 6, A::None, true},
  };
  for (const auto& c : cases) {
    const TMouseToolStep step = MouseToolStep(c.Mode, c.Command, c.Selection, c.BrushContent, c.BrushColour);
    EXPECT_EQ(step.NewMode, c.NewMode) << c.Mode << " " << c.Command;
    EXPECT_EQ(step.Action, c.Action) << c.Mode << " " << c.Command;
    EXPECT_EQ(step.Changed, c.Changed) << c.Mode << " " << c.Command;
  }
}

TEST(CloseAll, CtrlFromTheMenuKeepsTheActiveDocumentFromItsHotKeyClosesAll) {
  // The arguments are the document count, the active index, Ctrl and whether the hot key was used.
  // Here index 1 is spared, leaving 0 and 2.
  EXPECT_EQ(CloseAllSet(3, 1, true, false), (std::vector<int>{0, 2}));
  EXPECT_EQ(CloseAllSet(3, 1, true, true), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(CloseAllSet(3, 1, false, false), (std::vector<int>{0, 1, 2}));
  // With no documents the active index is -1, which must not turn up in the result.
  EXPECT_TRUE(CloseAllSet(0, -1, true, false).empty());
}

TEST(ArchiveNames, OneDocumentOrACount) {
  // A single document gives its name without folder and extension. Otherwise the count leads, and
  // the last flag chooses "Documents" over "docs".
  EXPECT_EQ(ArchiveName(true, "/home/u/Letter.rtf", 1, false), "Letter.zip");
  EXPECT_EQ(ArchiveName(false, "", 3, false), "3_docs.zip");
  EXPECT_EQ(ArchiveName(false, "", 3, true), "3_Documents.zip");
}

TEST(ScrollBarOption, EachCommandTogglesItsBar) {
  // 6080: 0->1, 1->0, 2->3, 3->2; 6081: 0->2, 1->3, 2->0, 3->1.
  const int horizontal[] = {1, 0, 3, 2}, vertical[] = {2, 3, 0, 1};
  // The option is a two-bit mask: one command flips bit 0, the other bit 1. From 2 the horizontal
  // command gives 3 and the vertical one 0.
  for (int bars = 0; bars < 4; ++bars) {
    EXPECT_EQ(ToggleScrollBar(bars, true), horizontal[bars]) << bars;
    EXPECT_EQ(ToggleScrollBar(bars, false), vertical[bars]) << bars;
  }
}

TEST(Tiling, GeometryTable) {
  // Four windows form a two by two grid, filled column by column in the horizontal case. Five in
  // the vertical case give three of width 200 above two of width 300, so the shorter row still
  // fills the area.
  const TRect area{0, 0, 600, 300};
  const struct {
    int Count;
    bool Horizontal;
    std::vector<TRect> Rects;
  } cases[] = {
      {1, true, {{0, 0, 600, 300}}},
      {2, true, {{0, 0, 600, 150}, {0, 150, 600, 300}}},
      {3, false, {{0, 0, 200, 300}, {200, 0, 400, 300}, {400, 0, 600, 300}}},
      {4, true, {{0, 0, 300, 150}, {0, 150, 300, 300}, {300, 0, 600, 150}, {300, 150, 600, 300}}},
      {5, false, {{0, 0, 200, 150}, {200, 0, 400, 150}, {400, 0, 600, 150}, {0, 150, 300, 300}, {300, 150, 600, 300}}},
      {0, true, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TileWindows(area, c.Count, c.Horizontal), c.Rects) << c.Count;
}

TEST(MinimizeAll, UndoGivesEachWindowItsStateBack) {
  // maximised, normal, already minimised
  std::vector<TMinimizeAllWindow> windows = {{2}, {0}, {1}};
  MinimizeAll(windows);
  for (const auto& w : windows) EXPECT_EQ(w.State, 1);
  EXPECT_TRUE(windows[0].MinimisedByAll);
  EXPECT_FALSE(windows[2].MinimisedByAll);
  windows[1].State = 0;  // the user restored it meanwhile
  const std::vector<int> changed = UndoMinimizeAll(windows);
  // Window 0 is the only one that was minimised by the call and still is. Window 1 has left state
  // 1, and window 2 was in it beforehand.
  EXPECT_EQ(changed, std::vector<int>{0});
  EXPECT_EQ(windows[0].State, 2);
  EXPECT_EQ(windows[1].State, 0);
  EXPECT_EQ(windows[2].State, 1);
  // The marks go from skipped windows too, so none is left over for a later undo.
  for (const auto& w : windows) EXPECT_FALSE(w.MinimisedByAll);
}

}  // namespace
}  // namespace tavelmir
