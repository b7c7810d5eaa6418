/*
 * Checks the list of calculator functions: how typed letters move the selection, how a popup is
 * kept on the screen, and how a chosen function goes into a document as one undoable step.
 */
#include "editing/fields/CalculatorFunctionList.h"

#include <gtest/gtest.h>

#include "tests/editing/EditFixture.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

TEST(CalculatorFunctionList, SortedSearchAndPreselection) {
  TCalculatorFunctionList list(0);
  ASSERT_EQ(list.Items().size(), 97u);
  EXPECT_EQ(list.SelectedRow(), 0);
  EXPECT_EQ(list.Items().front().Name, "abs");
  for (size_t i = 1; i < list.Items().size(); ++i)
    EXPECT_LE(CompareTextLocale(list.Items()[i - 1].Name, list.Items()[i].Name), 0);

  list.TypeCharacter('s');
  list.TypeCharacter('q');
  EXPECT_EQ(list.Items()[static_cast<size_t>(list.SelectedRow())].Name, "sqrt");
  // A letter that starts no name after "sq" restarts the search with it.
  list.TypeCharacter('l');
  EXPECT_EQ(list.SearchText(), "l");
  EXPECT_EQ(list.Items()[static_cast<size_t>(list.SelectedRow())].Name, "lg");
  // No match at all leaves the selection.
  const int32_t row = list.SelectedRow();
  list.TypeCharacter('#');
  EXPECT_EQ(list.SelectedRow(), row);

  // The argument is the number of the function to preselect, not a row of the sorted list.
  TCalculatorFunctionList again(27);
  EXPECT_EQ(again.SelectedFunction(), 27);
}

TEST(CalculatorFunctionList, PlacementStaysOnScreen) {
  // 1800 + 300 passes the right edge, so X becomes 1920 - 300 = 1620; in the same way Y becomes
  // 1080 - 150 = 930. Negative positions move to 0.
  EXPECT_EQ(KeepPopupOnScreen(1800, 100, 300, 150, 0, 0, 1920, 1080).X, 1620);
  EXPECT_EQ(KeepPopupOnScreen(-5, 1000, 300, 150, 0, 0, 1920, 1080).X, 0);
  EXPECT_EQ(KeepPopupOnScreen(-5, 1000, 300, 150, 0, 0, 1920, 1080).Y, 930);
  EXPECT_EQ(KeepPopupOnScreen(10, -3, 300, 150, 0, 0, 1920, 1080).Y, 0);
}

TEST(CalculatorFunctionList, InsertedAroundTheSelectionOrWithTheCaretInside) {
  TEditDocument d({"x 30", "next"});
  d.Doc.Caret.Offset = 1;
  InsertCalculatorFunction(d.Doc, 27);
  EXPECT_EQ(Plain(d.Doc), "xsqrt() 30|next");
  // 1 for the x plus 5 for "sqrt(" puts the caret between the brackets.
  EXPECT_EQ(d.Doc.Caret.Offset, 6);
  ASSERT_EQ(d.Manager().Count(), 1);
  EXPECT_EQ(d.Manager().Operation(0).NameIndex, 19);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "x 30|next");

  // A selection ending after the paragraph mark is wrapped without it.
  d.Doc.SetSelection(0, 2, 0, 5);
  // The text is four characters long, so the mark is at offset 4 and a selection end of 5 includes
  // it.
  InsertCalculatorFunction(d.Doc, 2);
  EXPECT_EQ(Plain(d.Doc), "x sin(30)|next");
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "x 30|next");
}

}  // namespace
}  // namespace tavelmir
