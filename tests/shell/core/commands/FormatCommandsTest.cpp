/*
 * Checks character, paragraph and section formatting first as bare value rules, then as whole
 * commands run through a command manager on a small document. The rule tests feed a current value
 * to the toggle functions and compare what they write. The document tests set a caret or
 * selection, execute a command, then read back slots, paragraph formats, check states and the
 * number of undo steps. Commands find their document through the environment, so a test can point
 * them at another document, or at none, by changing that one pointer.
 */
#include "shell/core/commands/FormatCommands.h"

#include <gtest/gtest.h>

#include "commandbars/core/FormatBrushCommands.h"
#include "document/model/SectionRecords.h"
#include "editing/formatting/SectionWorkers.h"
#include "foundation/text/Languages.h"
#include "foundation/services/ProgramEvents.h"
#include "tests/shell/CommandTestFixture.h"

namespace tavelmir::test {
namespace {

// Stands in the tables both for a selection whose characters disagree and for a slot a brush
// leaves unset.
constexpr int32_t U = kMixed;

TEST(ToggleRules, FlagsAndCharacterSlotsFromTheirCurrentValue) {
  struct TCase {
    int32_t Current;
    bool Brush;
    int32_t Command;
    // Without a brush the toggle has two results: the command's own value, or 0 when that value is
    // already there. With a brush, 0 goes to U instead, so repeated presses run 1, 0, U and back
    // to 1.
    int32_t Expected;
  } cases[] = {
      {U, false, cmd::BOLD, 1},  {0, false, cmd::BOLD, 1},  {1, false, cmd::BOLD, 0},
      {U, true, cmd::BOLD, 1},   {0, true, cmd::BOLD, U},   {1, true, cmd::BOLD, 0},
      {U, false, cmd::UNDERLINE, 1}, {U, false, cmd::DOUBLEUNDERLINE, 3}, {3, false, cmd::DOUBLEUNDERLINE, 0},
      {1, false, cmd::WAVEUNDERLINE, 11}, {0, true, cmd::WAVEUNDERLINE, U}, {43, true, cmd::DOUBLEWAVEUNDERLINE, 0},
      {U, false, cmd::LONGDASHUNDERLINE, 39},
  };
  for (const TCase& c : cases) {
    TCharFormat f = MixedCharFormat();
    // Bold writes 1, while an underline command writes its own kind, so only that same kind counts
    // as on. A current 1 under WAVEUNDERLINE therefore becomes 11 rather than 0, and 3 under
    // DOUBLEUNDERLINE becomes 0.
    const int slot = c.Command == cmd::BOLD ? csBold : csUnderline;
    ToggleCharSlot(f, slot, c.Current, c.Brush, slot == csUnderline ? UnderlineKindOfCommand(c.Command) : 1);
    EXPECT_EQ(f[slot], c.Expected) << c.Command << " from " << c.Current << (c.Brush ? " brush" : "");
  }
  // A plain flag follows the same cycle, but any nonzero value counts as on: the row with 5 gives
  // 0, just as 1 does.
  const struct {
    int32_t Current;
    bool Brush;
    int32_t Expected;
  } flags[] = {{U, false, 1}, {U, true, 1}, {0, false, 1}, {0, true, U}, {1, false, 0}, {1, true, 0}, {5, false, 0}};
  for (const auto& c : flags) EXPECT_EQ(ToggleFlagValue(c.Current, c.Brush), c.Expected) << c.Current;
}

TEST(ToggleRules, ANewOneClearsTheOpposites) {
  const struct {
    int Slot;
    std::vector<int> Cleared;
  } cases[] = {{csStrike, {csDoubleStrike}}, {csDoubleStrike, {csStrike}}, {csSmallCaps, {csAllCaps}},
               {csAllCaps, {csSmallCaps}},   {csShadow, {csEmboss, csEngrave}}};
  for (const auto& c : cases) {
    TCharFormat f = MixedCharFormat();
    // The format starts out mixed in its slots, so a 0 found in an opposite slot must have been
    // written by this call.
    ToggleCharSlot(f, c.Slot, 0, false);
    EXPECT_EQ(f[c.Slot], 1);
    for (int cleared : c.Cleared) EXPECT_EQ(f[cleared], 0) << c.Slot;
    // Turning it off leaves the opposites alone.
    TCharFormat off = MixedCharFormat();
    ToggleCharSlot(off, c.Slot, 1, false);
    for (int cleared : c.Cleared) EXPECT_EQ(off[cleared], U) << c.Slot;
  }
  // The arguments are the current position, the one the command asks for, and brush mode. Asking
  // for the position already set gives 0, asking for the other one replaces it (2 becomes 1), and
  // a brush holding 0 goes to unset.
  EXPECT_EQ(VerticalPositionValue(1, 1, false), 0);
  EXPECT_EQ(VerticalPositionValue(2, 1, false), 1);
  EXPECT_EQ(VerticalPositionValue(0, 2, true), U);
}

TEST(FormatBrushList, FortyCommandsWithTheBoxes) {
  // The size is pinned, so adding a command to the brush list or taking one away means changing
  // this number too.
  EXPECT_EQ(FormatBrushCommands().size(), 40u);
  for (int32_t c : {702, 209050, 12120, 212100, 212400, 12285}) EXPECT_TRUE(IsFormatBrushCommand(c)) << c;
  for (int32_t c : {212500, 9100, 12220}) EXPECT_FALSE(IsFormatBrushCommand(c)) << c;
}

// "one " plain, "two" with the slot at the value.
void PartlySet(TDocument& doc, int slot, int32_t value) {
  TParagraph& p = doc.Paragraph(0);
  p.ClearContent();
  p.AppendText("one ");
  // The slot code applies to the text appended after it, so offsets 0 to 3 stay plain and 4 to 6
  // carry the value. The paragraph is rebuilt from empty, which is why its end code is appended
  // again before the runs are normalized.
  p.AppendSlot(slot, value);
  p.AppendText("two");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
}

using FormatCommands = CommandTest;

TEST_F(FormatCommands, BoldOnPartlyBoldMakesAllBoldThenRemovesItEachOneUndoStep) {
  PartlySet(D.Doc, csBold, 1);
  Select(0, 0, 0, 7);
  // A partly bold selection reads as mixed, and mixed toggles to on. That is why the first press
  // fills all seven characters with 1 and only the second clears them.
  EXPECT_EQ(Manager.GetCheckState(cmd::BOLD), csMixed);
  Manager.Execute(cmd::BOLD);
  EXPECT_EQ(SlotValues(D.Doc, 0, csBold), std::vector<int32_t>(7, 1));
  EXPECT_EQ(UndoCount(), 1);
  EXPECT_EQ(Manager.GetCheckState(cmd::BOLD), csChecked);
  Manager.Execute(cmd::BOLD);
  EXPECT_EQ(SlotValues(D.Doc, 0, csBold), std::vector<int32_t>(7, 0));
  EXPECT_EQ(UndoCount(), 2);
  EXPECT_EQ(Manager.GetCheckState(cmd::BOLD), csUnchecked);
  D.Manager().Undo();
  D.Manager().Undo();
  // Two undos bring back the uneven start, not a uniform value, so each step has to keep the old
  // value of every character it changed.
  EXPECT_EQ(SlotValues(D.Doc, 0, csBold), (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1}));
}

TEST_F(FormatCommands, StrikeoutOverDoubleStrikeoutLeavesSingleOnly) {
  PartlySet(D.Doc, csDoubleStrike, 1);
  // The selection is just "two", the struck part. The first four characters never had either
  // strike, so they stay 0 in both lists.
  Select(0, 4, 0, 7);
  Manager.Execute(cmd::STRIKETHROUGH);
  EXPECT_EQ(SlotValues(D.Doc, 0, csStrike), (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(SlotValues(D.Doc, 0, csDoubleStrike), std::vector<int32_t>(7, 0));
  // Setting one strike and clearing the other belong to the same step; one undo must take back
  // both.
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(FormatCommands, InBrushModeBoldChangesTheBrushNotTheDocument) {
  // This tool value switches the formatting commands to the brush: they then read and write the
  // clipboard format, even though text is selected.
  Environment.MouseTool = 2;
  CharFormatClipboard().Format[csBold] = 0;
  CharFormatClipboard().Format[csItalic] = 1;
  const std::string before = RunBytes(D.Doc);
  Select(0, 0, 0, 3);
  Manager.Execute(cmd::BOLD);
  EXPECT_EQ(CharFormatClipboard().Format[csBold], U);  // a brush holding 0 gives unset
  EXPECT_EQ(CharFormatClipboard().Format[csItalic], 1);
  Manager.Execute(cmd::BOLD);
  // The second press starts from unset, which turns on, so two presses lead from 0 through U to 1.
  // The check state is then taken from the brush too, since the document is still not bold.
  EXPECT_EQ(CharFormatClipboard().Format[csBold], 1);
  EXPECT_EQ(Manager.GetCheckState(cmd::BOLD), csChecked);
  EXPECT_EQ(RunBytes(D.Doc), before);
  EXPECT_EQ(UndoCount(), 0);
  // A command off the brush's list is not enabled in brush mode.
  EXPECT_FALSE(Manager.IsCommandEnabled(cmd::GROWFONTSIZE));
}

TEST_F(FormatCommands, SpacingBeforeAndAfterSetsBothUnlessBothAre240) {
  D.Doc.Paragraph(0).Format[psSpaceBefore] = 240;
  D.Doc.Paragraph(0).Format[psSpaceAfter] = 0;
  // Starting from 240 and 0, the command fills in the missing side and gives 240 and 240. Only
  // from that state does the next press set both to 0.
  Manager.Execute(cmd::SPACEBEFOREAFTER);
  EXPECT_EQ(D.Doc.Paragraph(0).Format[psSpaceBefore], 240);
  EXPECT_EQ(D.Doc.Paragraph(0).Format[psSpaceAfter], 240);
  EXPECT_EQ(UndoCount(), 1);
  Manager.Execute(cmd::SPACEBEFOREAFTER);
  EXPECT_EQ(D.Doc.Paragraph(0).Format[psSpaceBefore], 0);
  EXPECT_EQ(D.Doc.Paragraph(0).Format[psSpaceAfter], 0);
  EXPECT_EQ(UndoCount(), 2);
}

TEST_F(FormatCommands, CheckStatesFromTheFormats) {
  // Paragraph 0 all bold and single spaced; paragraph 1 not bold, double spaced.
  for (int32_t p : {0, 1}) {
    TParagraph& par = D.Doc.Paragraph(p);
    // The lengths, 3 and 5, match the end offsets of the ranges in the table below.
    const std::string text = p == 0 ? "one" : "three";
    par.ClearContent();
    par.AppendSlot(csBold, p == 0 ? 1 : 0);
    par.AppendText(text.c_str());
    par.AppendCode(tcParagraphEnd);
    par.NormalizeRuns();
    par.Format[psLineSpacing] = p == 0 ? 240 : 480;
    // Both paragraphs get the same multiple, so the spacing value alone, 240 against 480, tells
    // single from double.
    par.Format[psLineMultiple] = 1;
    par.Format[psAlignment] = p == 0 ? paCenter : paLeft;
  }
  // The ranges from 0.1 to 1.2 reach into both paragraphs, whose formats differ, and so expect a
  // mixed state for character and paragraph commands alike.
  const struct {
    TDocRange Range;
    int32_t Command;
    TCheckState Expected;
  } cases[] = {
      {MakeDocRange(0, 0, 0, 3), cmd::BOLD, csChecked},
      {MakeDocRange(1, 0, 1, 5), cmd::BOLD, csUnchecked},
      {MakeDocRange(0, 1, 1, 2), cmd::BOLD, csMixed},
      {MakeDocRange(0, 0, 0, 3), cmd::LINESPACING1, csChecked},
      {MakeDocRange(1, 0, 1, 5), cmd::LINESPACING1, csUnchecked},
      {MakeDocRange(1, 0, 1, 5), cmd::LINESPACING2, csChecked},
      {MakeDocRange(0, 1, 1, 2), cmd::LINESPACING1, csMixed},
      {MakeDocRange(0, 0, 0, 3), cmd::CENTEREDALIGN, csChecked},
      {MakeDocRange(0, 1, 1, 2), cmd::CENTEREDALIGN, csMixed},
  };
  for (const auto& c : cases) {
    Select(c.Range.Start.Paragraph, c.Range.Start.Offset, c.Range.End.Paragraph, c.Range.End.Offset);
    EXPECT_EQ(Manager.GetCheckState(c.Command), c.Expected)
        << c.Command << " over " << c.Range.Start.Paragraph << "." << c.Range.Start.Offset;
  }
}

TEST_F(FormatCommands, PasteParagraphFormatCarriesTheTabStopsToAnotherDocument) {
  TTabTable stops;
  stops.AddTab(PackTabStop(1440, tkLeft, tlNone));
  stops.AddTab(PackTabStop(2880, tkRight, tlNone));
  // A paragraph holds only an index into its own document's tab tables, and that index means
  // nothing elsewhere. Pasting has to register the stops in the target document, so the checks
  // below look the index up there and compare the stops, not the numbers.
  D.Doc.Paragraph(0).Format[psTabTable] = D.Doc.TabManager().RegisterTable(stops);
  Manager.Execute(cmd::COPYPARFORMAT);
  EXPECT_TRUE(Manager.IsCommandEnabled(cmd::PASTEPARFORMAT));

  TEditDocument other{"alpha", "beta"};
  TModelCommandDocument otherTarget(other.Doc);
  Environment.Document = &otherTarget;
  other.Doc.SetSelection(0, 0, 1, 2);
  Manager.Execute(cmd::PASTEPARFORMAT);
  for (int32_t p : {0, 1}) {
    const int32_t index = other.Doc.Paragraph(p).Format[psTabTable];
    ASSERT_TRUE(other.Doc.TabManager().IsValidIndex(index)) << p;
    EXPECT_EQ(other.Doc.TabManager().Table(index).Stops, stops.Stops) << p;
  }
  // Current is the index of the latest operation, so 0 means that pasting over two paragraphs made
  // a single one.
  EXPECT_EQ(other.Manager().Current(), 0);
}

TEST_F(FormatCommands, ProportionalScalingBy150ScalesEverySize) {
  TParagraph& p = D.Doc.Paragraph(0);
  p.ClearContent();
  p.AppendSlot(csSize, 20);
  p.AppendText("one ");
  p.AppendSlot(csSize, 40);
  p.AppendText("two");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  Select(0, 0, 0, 7);
  // No scaling answer is set yet, which the command takes as Cancel.
  Manager.Execute(cmd::PROPORTIONALFONTSCALING);  // cancelled
  EXPECT_EQ(UndoCount(), 0);
  Dialogs.ScaleFont = [](int32_t& percent) {
    percent = 150;
    return true;
  };
  Manager.Execute(cmd::PROPORTIONALFONTSCALING);
  // Each run is scaled from its own size: 20 * 150 / 100 gives 30 and 40 gives 60, so the
  // proportion between the two words is kept.
  EXPECT_EQ(SlotValues(D.Doc, 0, csSize), (std::vector<int32_t>{30, 30, 30, 30, 60, 60, 60}));
  EXPECT_EQ(UndoCount(), 1);
}

// The page numbers dialog's Format...: the numbering chosen there reaches
// the caret's section, and the caller learns whether anything changed.
TEST_F(FormatCommands, ThePageNumbersDialogsFormatRunsTheNumberingFormatCommand) {
  // The numbering change is carried out by a registered edit worker, so registration has to come
  // before the command runs.
  RegisterSectionWorkers();
  Dialogs.PageNumbering = [](TPageNumbering& numbering) {
    numbering.Style = 3;
    numbering.Start = 5;
    return true;
  };
  EXPECT_TRUE(RunPageNumberingFormat(Manager, &D.Doc));
  EXPECT_EQ(D.Doc.Section(0).PageNumberFormat, 3);
  EXPECT_EQ(D.Doc.Section(0).FirstPageNumber, 5);
  EXPECT_EQ(UndoCount(), 1);
  Dialogs.PageNumbering = [](TPageNumbering&) { return false; };
  EXPECT_FALSE(RunPageNumberingFormat(Manager, &D.Doc)) << "cancelled";
  // Without a document the call reports no change, the same answer as for Cancel, and the undo
  // count stays at 1.
  EXPECT_FALSE(RunPageNumberingFormat(Manager, nullptr));
  EXPECT_EQ(UndoCount(), 1);
  // The worker table outlives the test, so the entry is emptied here rather than left for later
  // tests.
  RegisterEditWorker(eoFormatPageNumbers, nullptr);
}

TEST_F(FormatCommands, SectionBreakItemsOnlyOnABreakMark) {
  TSection& section = EndWithSectionBreak(D, 0, "one");
  section.Params.BreakKind = bkEvenPage;
  D.Doc.MoveCaretTo(1, 0, 0, 0);
  // The loops count from the first break command to the last and rely on their numbers being
  // consecutive.
  for (int32_t c = cmd::CONTINUOUS; c <= cmd::ODDPAGESECTIONBREAK; ++c) EXPECT_FALSE(Manager.IsCommandEnabled(c)) << c;
  // Offset 3 is just behind "one", where the section break mark stands.
  D.Doc.MoveCaretTo(0, 3, 0, 0);
  for (int32_t c = cmd::CONTINUOUS; c <= cmd::ODDPAGESECTIONBREAK; ++c) {
    EXPECT_TRUE(Manager.IsCommandEnabled(c)) << c;
    EXPECT_EQ(Manager.GetCheckState(c), c == cmd::EVENPAGESECTIONBREAK ? csChecked : csUnchecked) << c;
  }
}

TEST_F(FormatCommands, EachFormattingCommandIsOneUndoStep) {
  const int32_t commands[] = {cmd::CENTEREDALIGN, cmd::INCREASELEFTINDENT, cmd::LINESPACING15, cmd::SPACEBEFORE,
                              cmd::KEEPWITHNEXTPARAGRAPH, cmd::BULLET, cmd::ITALIC, cmd::DOUBLEUNDERLINE,
                              cmd::SUPERSCRIPT, cmd::GROWFONTSIZE, cmd::EXPANDTEXT, cmd::OFFSETUP, cmd::SMALLCAPS};
  // The selection reaches into both paragraphs, so a command that made one step per paragraph
  // would show up in the count.
  Select(0, 0, 1, 2);
  int32_t expected = 0;
  for (int32_t command : commands) {
    Manager.Execute(command);
    // The expected count grows by one per command, which catches a command that changes nothing as
    // well as one that splits into several steps.
    EXPECT_EQ(UndoCount(), ++expected) << command;
  }
  while (D.Manager().CanUndo()) D.Manager().Undo();
  EXPECT_EQ(D.Doc.Paragraph(0).Format[psAlignment], paLeft);
  EXPECT_EQ(SlotValues(D.Doc, 0, csItalic), std::vector<int32_t>(7, 0));
}

// Keeps the announced events in order. Declaring one is enough to receive them; the test makes no
// call to subscribe it.
struct TEventRecorder final : TEventHandler {
  std::vector<int32_t> Events;
  void OnEvent(int32_t event) override { Events.push_back(event); }
};

TEST_F(FormatCommands, ColumnsSaysItsDialogIsMissingAndCommandsAnnounceTheirEvents) {
  Manager.Execute(cmd::COLUMNS);
  ASSERT_EQ(Environment.StatusMessages.size(), 1u);
  EXPECT_EQ(Environment.StatusMessages[0], "The \"Columns\" dialog is not part of this program yet");
  // Created after the Columns command, so the list begins with Bold's event.
  TEventRecorder recorder;
  Select(0, 0, 0, 3);
  for (int32_t c : {cmd::BOLD, cmd::ITALIC, cmd::WAVEUNDERLINE, cmd::RIGHTALIGN, cmd::BULLET}) Manager.Execute(c);
  // One event per command, in the order they were executed.
  EXPECT_EQ(recorder.Events, (std::vector<int32_t>{4200, 4220, 4240, 4002, 4100}));
  // Clearing the language history needs no document.
  GetLanguageManager().History = {1036, 1031};
  Environment.Document = nullptr;
  Manager.Execute(cmd::CLEARLANGUAGEHISTORY);
  EXPECT_TRUE(GetLanguageManager().History.empty());
}

}  // namespace
}  // namespace tavelmir::test
