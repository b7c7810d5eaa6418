/*
 * Runs the calculator, click-and-type and go-to-last-edit commands on small documents. The fixture
 * registers edit workers and installs options, a clipboard manager and message boxes as global
 * services, the last two on top of fakes, so that a command started through ExecuteEdit finds them
 * and a test can look at what it left there. Results are read from the text, the selection, the
 * clipboard, the dialog requests and the undo list. Where a command must be a single step, the
 * tests count the operations and undo once.
 */
#include "editing/fields/CalculationWorkers.h"

#include <gtest/gtest.h>

#include "foundation/services/ServiceRegistry.h"
#include "tests/editing/EditFixture.h"
#include "editing/ClipboardFormats.h"
#include "commandbars/core/ClipboardManager.h"
#include "editing/fields/Calculator.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/fonts-styles/TabTables.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/window/HitTesting.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

class CalculationWorkers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitFormatDefaults(); }
  void SetUp() override {
    RegisterCalculationWorkers();
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    InstallProgramOptions(&options_);
    InstallClipboardManager(&manager_);
    InstallMessageBoxes(&boxes_);
  }
  // Services and workers are global while the installed objects belong to the fixture, so both are
  // taken out before the members are destroyed.
  void TearDown() override {
    ResetAllServices();
    for (TEditOperationKind k : {eoCalculateExpression, eoClickAndType, eoTypeText, eoInsertObject, eoDelete,
                                 eoReplace, eoMoveText})
      RegisterEditWorker(k, nullptr);
  }
  static void Calculate(TEditDocument& d, int32_t from, int32_t to) {
    TEditArgs args;
    args.Range.Start.Paragraph = args.Range.End.Paragraph = 0;
    args.Range.Start.Offset = from;
    args.Range.End.Offset = to;
    // Equal offsets set no selection, which makes the command look for an expression around the
    // caret instead.
    if (from != to) d.Doc.SetSelection(0, from, 0, to);
    ExecuteEdit(d.Doc, eoCalculateExpression, args);
  }
  static std::string Selected(const TEditDocument& d) {
    // A selection may run backwards, so a copy is put in order and the document's own selection
    // stays as it is.
    TDocRange r = d.Doc.Selection;
    NormalizeRange(r);
    return d.Doc.GetRangeText(r);
  }

  TOptions options_;
  TFakeClipboard clipboard_;
  // Declared after the fake it refers to, as members are built in this order; the same holds for
  // boxes_ and dialog_.
  TClipboardManager manager_{clipboard_};
  TFakeMessageDialog dialog_;
  TMessageBoxes boxes_{dialog_};
  TScopedCharacterTables tables_{1033};
};

TEST_F(CalculationWorkers, AutodetectSelectsTheExpressionTheCaretTouches) {
  const struct {
    const char* Text;
    int32_t Caret;
    const char* Selected;
  } cases[] = {
      {"We need 2+3*4 apples.", 13, "2+3*4"},  // right after it
      {"We need 2+3*4 apples.", 8, "2+3*4"},   // right before it
      {"(1+2)*3", 3, "(1+2)*3"},
  };
  for (const auto& c : cases) {
    TEditDocument d({c.Text});
    d.Doc.MoveCaretTo(0, c.Caret, 0, 0);
    // In the first text the 2 is at offset 8 and the 4 at 12, so caret 13 touches the end of the
    // expression and caret 8 its start. Detection just selects: the text and the undo list stay as
    // they were.
    Calculate(d, c.Caret, c.Caret);
    EXPECT_EQ(Selected(d), c.Selected) << c.Text;
    EXPECT_EQ(Plain(d.Doc), c.Text);
    EXPECT_FALSE(d.Manager().CanUndo());
  }
  // Nothing evaluates around the caret: the warning.
  TEditDocument words({"no numbers"});
  words.Doc.MoveCaretTo(0, 2, 0, 0);
  Calculate(words, 2, 2);
  // A count of one also shows that none of the detections above raised a message.
  ASSERT_EQ(dialog_.Requests.size(), 1u);
  EXPECT_NE(dialog_.Requests[0].Text.find("Unable to detect the expression"), std::string::npos);
}

TEST_F(CalculationWorkers, TheResultGoesWhereTheOptionsSay) {
  // 1 appends an equals sign and the result after the expression, 2 replaces the expression, and 0
  // leaves the text alone and puts the result on the clipboard.
  options_.Calculator.ResHandling = 1;
  TEditDocument appended({"2+2 is"});
  Calculate(appended, 0, 3);
  EXPECT_EQ(Plain(appended.Doc), "2+2=4 is");
  appended.Manager().Undo();
  EXPECT_EQ(Plain(appended.Doc), "2+2 is");

  options_.Calculator.ResHandling = 2;
  TEditDocument replaced({"10/4"});
  Calculate(replaced, 0, 4);
  EXPECT_EQ(Plain(replaced.Doc), "2.5");

  options_.Calculator.ResHandling = 0;
  TEditDocument copied({"6*7"});
  Calculate(copied, 0, 3);
  EXPECT_EQ(Plain(copied.Doc), "6*7");
  EXPECT_FALSE(copied.Manager().CanUndo());
  ASSERT_NE(clipboard_.Find(cf::MimeTypeOf(cf::kText)), nullptr);
  EXPECT_EQ(*clipboard_.Find(cf::MimeTypeOf(cf::kText)), "42");
  EXPECT_NE(clipboard_.Find(cf::MimeTypeOf(cf::kNotWholeWordsSelection)), nullptr);
}

TEST_F(CalculationWorkers, OnlyTheFirstParagraphCountsAndAnErrorIsSelected) {
  options_.Calculator.ResHandling = 1;
  TEditDocument two({"1+1", "+5"});
  TEditArgs args;
  args.Range.End.Paragraph = 1;
  args.Range.End.Offset = 2;
  // The selection reaches into the second paragraph. Were both taken as one expression, the result
  // would be 7; the first alone gives 2, put before its paragraph mark.
  two.Doc.SetSelection(0, 0, 1, 2);
  ExecuteEdit(two.Doc, eoCalculateExpression, args);
  EXPECT_EQ(Plain(two.Doc), "1+1=2|+5");

  TEditDocument faulty({"1+(2"});
  Calculate(faulty, 0, 4);
  EXPECT_EQ(Plain(faulty.Doc), "1+(2");
  EXPECT_FALSE(faulty.Manager().CanUndo());
  // The faulty part is selected, the caret at its start.
  TOperation operation(faulty.Doc, 36);
  TEditChangeInfo change;
  TDocRange range;
  range.End.Offset = 4;
  // Called directly to get at the change information, which the ExecuteEdit call above does not
  // hand back. The expected place and length come from the evaluator itself.
  CalculateExpression(faulty.Doc, range, change, operation);
  const TExpressionEvaluationResult result = EvaluateExpression("1+(2", true);
  EXPECT_EQ(change.CaretOffset, result.ErrorPos);
  EXPECT_EQ(change.SelEndOffset - change.SelStartOffset, result.ErrorLength);
}

TEST_F(CalculationWorkers, ClickAndTypeAddsParagraphsAndCentresTheLast) {
  TEditDocument d({"Text"});
  d.Doc.MoveCaretTo(0, 4, 0, 0);
  TClickTypePlan plan;
  plan.Available = true;
  // Paragraph 3 does not exist yet: the first action creates it by adding three after paragraph 0,
  // so the alignment has to come second.
  plan.Paragraph = 3;
  plan.Actions = {{ctAddParagraphs, 3, 0}, {ctSetAlignment, paCenter, 0}};
  TEditArgs args;
  args.Record = &plan;
  ExecuteEdit(d.Doc, eoClickAndType, args);
  EXPECT_EQ(Plain(d.Doc), "Text|||");
  ASSERT_EQ(d.Doc.ParagraphCount(), 4);
  EXPECT_EQ(d.Doc.Paragraph(3).Format[psAlignment], paCenter);
  EXPECT_NE(d.Doc.Paragraph(2).Format[psAlignment], paCenter);
  EXPECT_EQ(d.Doc.Caret.Paragraph, 3);
  ASSERT_EQ(d.Manager().Count(), 1);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "Text");
}

TEST_F(CalculationWorkers, ClickAndTypeSetsTheTabStopAtTheClickInOneStep) {
  // The format workers are needed by this test alone; eoFormatTabs is taken out again at its end,
  // as TearDown does not list it.
  RegisterFormatWorkers();
  auto stops = [](const TDocument& doc, int32_t p) {
    std::vector<std::pair<int32_t, int>> out;
    const int32_t index = doc.Paragraph(p).Format[psTabTable];
    // A paragraph without tab stops has no valid table index and counts as an empty list.
    if (!doc.TabManager().IsValidIndex(index)) return out;
    for (TTabStop s : doc.TabManager().Table(index).Stops) out.emplace_back(TabStopPosition(s), TabStopKind(s));
    return out;
  };
  using TStops = std::vector<std::pair<int32_t, int>>;
  const struct {
    std::vector<TClickTypeAction> Actions;
    TStops After;
    std::string Text;
  } cases[] = {
      // A click at 2 in: the stops after the margin go, one at the click, a tab to reach it.
      {{{ctSetAlignment, 0, 0}, {ctClearTabsFrom, 0, 0}, {ctSetTabStop, 2880, tkLeft}, {ctInsertTab, 0, 0}},
       {{2880, tkLeft}},
       std::string(1, static_cast<char>(tcTab))},
      // Only the stops at or after the position go; a stop at the same place is replaced, the rest stay sorted.
      {{{ctClearTabsFrom, 4320, 0}, {ctSetTabStop, 720, tkRight}, {ctSetTabStop, 1440, tkCenter}},
       {{720, tkRight}, {1440, tkCenter}, {2160, tkLeft}},
       ""},
      // Clearing everything leaves the paragraph without a table.
      {{{ctClearTabsFrom, 0, 0}}, {}, ""},
  };
  for (const auto& c : cases) {
    TEditDocument d({"", "after"});
    TTabTable table;
    // Added out of order and sorted before registration, so the table starts as 720, 2160, 4320.
    // In the second case clearing from 4320 leaves two stops, the right stop at 720 takes the
    // place of the left one, and 1440 goes in between.
    for (int32_t at : {2160, 720, 4320}) table.AddTab(PackTabStop(at, tkLeft, tlNone));
    table.Sort();
    d.Doc.Paragraph(0).Format[psTabTable] = d.Doc.TabManager().RegisterTable(table);
    const TStops before = stops(d.Doc, 0);
    ASSERT_EQ(before.size(), 3u);
    TClickTypePlan plan;
    plan.Available = true;
    plan.Paragraph = 0;
    plan.Actions = c.Actions;
    TEditArgs args;
    args.Record = &plan;
    ExecuteEdit(d.Doc, eoClickAndType, args);
    EXPECT_EQ(stops(d.Doc, 0), c.After);
    EXPECT_EQ(Plain(d.Doc), c.Text + "|after");
    EXPECT_EQ(stops(d.Doc, 1), TStops{});
    // The tab stops and the inserted tab are one operation, so the single undo has to restore the
    // table as well as the text.
    ASSERT_EQ(d.Manager().Count(), 1);
    d.Manager().Undo();
    EXPECT_EQ(stops(d.Doc, 0), before);
    EXPECT_EQ(Plain(d.Doc), "|after");
  }
  RegisterEditWorker(eoFormatTabs, nullptr);
}

TEST_F(CalculationWorkers, GoToLastEditWithAndWithoutARedoTail) {
  TEditDocument d({"one", "two", "three"});
  GoToLastEdit(d.Doc);  // no edits: the caret stays
  EXPECT_EQ(d.Doc.Caret.Paragraph, 0);
  d.Doc.MoveCaretTo(1, 3, 0, 0);
  d.Type('!');
  d.Doc.MoveCaretTo(2, 0, 0, 0);
  // Element 0 is the paragraph and element 1 the offset. With these values the applied edit leads
  // to paragraph 1, offset 4, and the undone one to its starting place at offset 3.
  d.Manager().Operation(0).CaretBefore[0] = 1;
  d.Manager().Operation(0).CaretBefore[1] = 3;
  d.Manager().Operation(0).CaretAfter[0] = 1;
  d.Manager().Operation(0).CaretAfter[1] = 4;
  GoToLastEdit(d.Doc);
  EXPECT_EQ(d.Doc.Caret.Paragraph, 1);
  EXPECT_EQ(d.Doc.Caret.Offset, 4);
  // Undone: only a redo tail, whose first step started at offset 3.
  d.Manager().Undo();
  d.Doc.MoveCaretTo(0, 0, 0, 0);
  GoToLastEdit(d.Doc);
  EXPECT_EQ(d.Doc.Caret.Paragraph, 1);
  EXPECT_EQ(d.Doc.Caret.Offset, 3);
}

}  // namespace
}  // namespace tavelmir
