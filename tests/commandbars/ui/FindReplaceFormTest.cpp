// The Find / Replace window driven offscreen over a document.

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "commandbars/FindReplaceForm.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

// The form gets its document through a callback instead of holding it, and its window flags,
// search and closing are checked on one instance. Closing only hides it: the search text must
// still be there afterwards.
TEST(FindReplaceForm, AToolWindowThatHidesAndFinds) {
  TScopedCharacterTables tables(1033);
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  // The registry is handed the address of a local, so ResetAllServices at the end has to run
  // before boxes goes out of scope.
  InstallMessageBoxes(&boxes);
  test::TEditDocument d({"one cat", "two"});
  TFindReplaceForm form([&] { return &d.Doc; });
  EXPECT_TRUE(form.windowFlags() & Qt::Tool);
  form.ShowPage(0);
  form.FindBox()->setCurrentText("cat");
  form.RepeatSearch(0);  // not used yet: shows the window
  form.FindNext();
  // "one " takes offsets 0 to 3, so the match starts at 4. RepeatSearch came first and had nothing
  // to repeat, so a single history entry is expected.
  EXPECT_EQ(d.Doc.Selection.Start.Offset, 4);
  EXPECT_EQ(form.FindBox()->count(), 1);
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.FindBox()->currentText(), "cat") << "hidden, not freed";
  ResetAllServices();
}

// Return in the find box runs Find Next once; Escape from the box closes.
// Shown hidden, the window is placed first and takes the focus in its box.
TEST(FindReplaceForm, ReturnFindsOnceEscapeClosesAndShowingPlacesAndFocuses) {
  TScopedCharacterTables tables(1033);
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  test::TEditDocument d({"one cat two cat three cat"});
  TFindReplaceForm form([&] { return &d.Doc; });
  int placed = 0;
  form.Place = [&](QWidget& shown) {
    // Checked inside the callback, because only here can the test see that placing comes before
    // showing.
    EXPECT_FALSE(shown.isVisible());
    ++placed;
    shown.move(40, 300);
  };
  form.ShowPage(0);
  form.ShowPage(0);
  EXPECT_EQ(placed, 1) << "placed only when it was hidden";
  EXPECT_EQ(form.pos(), QPoint(40, 300));
  // The focus may rest on the combo box or on the line edit inside it, and either lets the user
  // type at once.
  const QWidget* focus = form.focusWidget();
  EXPECT_TRUE(focus == form.FindBox() || focus == form.FindBox()->lineEdit());
  QTest::keyClicks(form.FindBox()->lineEdit(), "cat");
  QTest::keyClick(form.FindBox()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(d.Doc.Selection.Start.Offset, 4) << "the first match, found once";
  // The end offset is exclusive: "cat" covers 4 to 6, so the selection ends at 7. A Return handled
  // twice would already stand on the match at 12.
  EXPECT_EQ(d.Doc.Selection.End.Offset, 7);
  EXPECT_EQ(form.FindBox()->count(), 1) << "the box adds no second history entry";
  QTest::keyClick(form.FindBox()->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(d.Doc.Selection.Start.Offset, 12);
  QTest::keyClick(form.FindBox()->lineEdit(), Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  // No message was raised, so every search above found its text.
  EXPECT_TRUE(dialog.Requests.empty());
  ResetAllServices();
}

TEST(FindReplaceForm, SpecialSymbolMenusTypeTheirEscapes) {
  // The callback may return null: the symbol menus and the box work without a document.
  TFindReplaceForm form([] { return nullptr; });
  QMenu* find = form.SpecialSymbolMenu(0);
  QMenu* replace = form.SpecialSymbolMenu(1);
  EXPECT_EQ(find->actions().size(), 18);
  EXPECT_EQ(replace->actions().size(), 11) << "no picture, object, note, section or wildcards to replace with";
  form.FindBox()->setCurrentText("ab");
  // Selects the one character after "a". The escape replaces the selection, so "ab" becomes "a^p",
  // and the next escape goes in behind it.
  form.FindBox()->lineEdit()->setSelection(1, 1);
  find->actions()[0]->trigger();  // "&Paragraph End Mark" over the selected "b"
  EXPECT_EQ(form.FindBox()->currentText(), "a^p");
  for (QAction* action : find->actions())
    if (action->text() == "An&y Character") action->trigger();
  EXPECT_EQ(form.FindBox()->currentText(), "a^p^?");
}

TEST(FindReplaceForm, HistoriesAndFlagsComeFromTheOptionsAndGoBack) {
  TFindReplaceForm form([] { return nullptr; });
  TFindReplaceHistory saved;
  // The saved lists run oldest first while the box shows the newest on top, so LoadState and State
  // each have to turn the order round.
  saved.Find = {"oldest", "middle", "newest"};
  saved.Replace = {"r"};
  saved.Flags = kFindWholeWords | kFindBackward;
  form.LoadState(saved);
  ASSERT_EQ(form.FindBox()->count(), 3);
  EXPECT_EQ(form.FindBox()->itemText(0), "newest") << "the newest on top";
  EXPECT_EQ(form.Engine().Flags, kFindWholeWords | kFindBackward);
  EXPECT_EQ(form.State(), saved) << "saved back oldest first";

  // At most 20 entries survive.
  for (int i = 0; i < 25; ++i) saved.Find.push_back("t" + std::to_string(i));
  // 3 + 25 = 28 entries go in and 20 come out, with t24 still the newest, so the limit cuts older
  // ones.
  form.LoadState(saved);
  EXPECT_EQ(form.State().Find.size(), 20u);
  EXPECT_EQ(form.State().Find.back(), "t24");
}

}  // namespace
}  // namespace tavelmir
