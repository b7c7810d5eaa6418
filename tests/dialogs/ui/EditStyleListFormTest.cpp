// The style list dialog on a windowed document: re-basing, deleting, and
// the edit that re-formats the changed style's paragraphs.
#include "dialogs/EditStyleListForm.h"

#include <QImage>
#include <QListWidget>
#include <QTreeWidget>

#include "FormatDialogFixture.h"
#include "dialogs/ImportStylesForm.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir::test {
namespace {

// Tests the style list dialog by itself and as a whole command whose result is run as an edit. The
// dialog works on a list of its own; OK hands back a new list with the indices of the changed and
// deleted styles in a TFormatStyleListInfo. The eoChangeStyleList edit then puts that list into
// the document and re-formats the paragraphs as one undo step, while Cancel stops before the edit.
// In the shared RTF the centring belongs to Base, and Child, the style of the only paragraph, has
// none of its own.
const char* const kRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\qc\\sbasedon0 Base;}"
    "{\\s2\\sbasedon1 Child;}}\\pard\\plain\\s2\\qc Text\\par}";

class EditStyleListFormTest : public FormatDialogTest {
 protected:
  // Gives places in the document's list. The dialog's working list can number the same styles
  // differently once one is deleted, so it is searched separately.
  int32_t IndexOf(const char* name) { return Doc->StyleList().IndexOfName(name); }
  // The Style List command: the caret style in, eoChangeStyleList out.
  bool RunStyleListCommand(TFormatStyleListInfo& info) {
    TParFormat format;
    Doc->GetCommonParFormat(Doc->Selection, format, false);
    // A selection whose paragraphs differ in style reads as kMixed and is handed to the dialog as
    // -1.
    info.CurrentStyle = format[psStyle] == kMixed ? -1 : format[psStyle];
    // A cancelled dialog returns before ExecuteEdit, so it leaves no undo step behind.
    if (!FormatDialogs().ShowStyleListDialog(info, Doc->StyleList())) return false;
    TEditArgs args;
    args.Range = Doc->Selection;
    args.Record = &info;
    // 1 when the dialog handed back a new list, 0 when NewStyleList is null.
    args.Byte1 = info.NewStyleList ? 1 : 0;
    ExecuteEdit(*Doc, eoChangeStyleList, args);
    return true;
  }
  // Asks the document for the paragraph's own alignment, not the style's, so it shows whether a
  // change of style has reached the text.
  int32_t Alignment() {
    TParFormat f;
    Doc->GetCommonParFormat(MakeDocRange(0, 1, 0, 1), f, false);
    return f[psAlignment];
  }
};

TEST_F(EditStyleListFormTest, ARebaseReformatsTheStylesParagraphsAndOneUndoRestoresThem) {
  Open(kRtf);
  const int32_t base = IndexOf("Base"), child = IndexOf("Child");
  ASSERT_GT(child, base);
  ASSERT_EQ(Alignment(), paCenter);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  WhenShown<TEditStyleListForm>([=](TEditStyleListForm& form) {
    // Child is based on Base, so basing Base on Child would close a circle; the drop has to be
    // refused.
    EXPECT_FALSE(form.DropStyle(base, child)) << "onto its own derivative";
    // Style 0 is Normal, which has no centring to pass on, so the paragraph should end up left
    // aligned.
    EXPECT_TRUE(form.DropStyle(child, 0));
    form.DlgButtons()->Button(dbkOK)->click();
  });
  TFormatStyleListInfo info;
  ASSERT_TRUE(RunStyleListCommand(info));
  EXPECT_EQ(Doc->StyleList()[IndexOf("Child")].BasedOn, 0);
  EXPECT_EQ(Alignment(), paLeft) << "re-formatted from its new base";
  // The new list and the re-formatted paragraph count as one step, so the single Undo below brings
  // back both.
  EXPECT_EQ(UndoCount(), undos + 1);
  Undo();
  EXPECT_EQ(SaveRtf(), before);
}

// A style changed in the list (made bold and larger): its paragraph is shown
// changed at once in the document's window, as a whole repaint shows it.
TEST_F(EditStyleListFormTest, AModifiedStylesParagraphsAreRepaintedAtOnce) {
  Open(kRtf);
  const int32_t child = IndexOf("Child");
  auto& form = static_cast<TDocumentForm&>(*Doc->Window());
  form.Redraw();
  QCoreApplication::processEvents();
  // A deep copy: the picture has to stay as it is when the window is painted again.
  const QImage before = form.Backing().copy();
  TFormatStyleListInfo info;
  // The record is filled by hand, without the dialog. The styles are changed in a copy, so the
  // document sees them only when the edit runs.
  info.NewStyleList = std::make_unique<TStyleList>(Doc.get(), &Doc->TabManager());
  info.NewStyleList->Assign(Doc->StyleList());
  info.NewStyleList->Item(child).CharFormat[csBold] = 1;
  info.NewStyleList->Item(child).CharFormat[csSize] = 32;
  info.ListChanged = true;
  // Names the style the edit has to re-format; the new list alone does not say which entries
  // differ.
  info.ChangedStyles = {child};
  TEditArgs args;
  args.Range = Doc->Selection;
  args.Record = &info;
  args.Byte1 = 1;
  ExecuteEdit(*Doc, eoChangeStyleList, args);
  QCoreApplication::processEvents();
  const QImage shown = form.Backing().copy();
  EXPECT_NE(shown, before) << "the window still shows the old look";
  // The whole repaint comes after the picture in shown is taken; done earlier, it would hide a
  // paragraph the edit had failed to repaint.
  form.Redraw();
  EXPECT_EQ(shown, form.Backing()) << "differs from a whole repaint";
}

// Typing a style's name in the list chooses it, as a click does: Apply then
// applies that style.
TEST_F(EditStyleListFormTest, AStyleChosenWithTheKeyboardIsTheOneApplied) {
  Open(kRtf);
  const int32_t base = IndexOf("Base");
  WhenShown<TEditStyleListForm>([](TEditStyleListForm& form) {
    form.Tree->setFocus();
    // Moves the tree's current item without a mouse click, so the form has to follow the current
    // item to know what Apply means.
    form.Tree->keyboardSearch("Base");
    form.DlgButtons()->Button(dbkApply)->click();
  });
  TFormatStyleListInfo info;
  ASSERT_TRUE(FormatDialogs().ShowStyleListDialog(info, Doc->StyleList()));
  EXPECT_EQ(info.CurrentStyle, base);
}

TEST_F(EditStyleListFormTest, CancelChangesNothingAndDeleteWithNoRebasesTheDerivatives) {
  Open(kRtf);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  WhenShown<TEditStyleListForm>([](TEditStyleListForm& form) {
    // Child (2) onto Normal (0): a real change, so that Cancel has something to throw away.
    EXPECT_TRUE(form.DropStyle(2, 0));
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  TFormatStyleListInfo cancelled;
  EXPECT_FALSE(RunStyleListCommand(cancelled));
  EXPECT_EQ(SaveRtf(), before);
  EXPECT_EQ(UndoCount(), undos);

  TFormatStyleListInfo info;
  info.CurrentStyle = -1;
  // Built directly and never run modally, so the test calls its methods in turn and needs no
  // WhenShown.
  TEditStyleListForm form(info, Doc->StyleList());
  const int32_t base = IndexOf("Base");
  form.Select(base);
  // Queued before the delete, which asks its question at once. No keeps the derivatives and moves
  // them to another base.
  Questions.Click(mbNo);
  form.DeleteBtnClick();
  // Searched again in the working list, because removing Base may have moved the styles after it.
  const int32_t child = form.Working().IndexOfName("Child");
  ASSERT_GE(child, 0);
  EXPECT_EQ(form.Working()[child].BasedOn, 0) << "the deleted style's base";
  EXPECT_EQ(form.Selected(), 0);
  form.DlgButtons()->Button(dbkOK)->click();
  EXPECT_EQ(info.DeletedStyles, std::vector<int32_t>{base});
  // Changed and deleted styles are reported by their places in the document's list, which the form
  // has not touched, and not by those in the working list.
  EXPECT_EQ(info.ChangedStyles, std::vector<int32_t>{IndexOf("Child")});
  ASSERT_NE(info.NewStyleList, nullptr);
}

TEST_F(EditStyleListFormTest, ImportedStylesJoinTheWorkingList) {
  Open(kRtf);
  TFakeTemplateSources sources;
  Dialogs.TemplateSources = &sources;
  TFormatStyleListInfo info;
  TEditStyleListForm form(info, Doc->StyleList());
  WhenShown<TImportStylesForm>([](TImportStylesForm& form) {
    form.SourceList->setCurrentRow(1);
    form.DlgButtons()->Button(dbkOK)->click();
    // OK with no style selected raises a message and leaves the form open for another try.
    EXPECT_TRUE(form.isVisible()) << "nothing selected";
    const auto found = form.StyleList->findItems("Style B", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    found.front()->setSelected(true);
    form.DlgButtons()->Button(dbkOK)->click();
  });
  form.ImportBtnClick();
  const int32_t imported = form.Working().IndexOfName("Style B");
  ASSERT_GE(imported, 0);
  // -1 marks a style that has no place in the document's old list.
  EXPECT_EQ(form.Working()[imported].OldIndex, -1);
  EXPECT_EQ(form.Selected(), imported);
  ASSERT_EQ(Questions.Requests.size(), 1u);
  EXPECT_EQ(Questions.Requests[0].Text, "Please select the Styles to be imported.");
}

}  // namespace
}  // namespace tavelmir::test
