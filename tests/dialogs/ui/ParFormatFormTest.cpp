// The paragraph dialog on a windowed document's caret paragraph.
#include "dialogs/ParFormatForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "FormatDialogFixture.h"
#include "document/model/Paragraph.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir::test {
namespace {

// Two short paragraphs, so a test can format paragraph 0 and use paragraph 1 to show that its
// neighbour was left alone.
const char* const kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 First paragraph\\par Second\\par}";

class ParFormatFormTest : public FormatDialogTest {
 protected:
  // The Paragraph command: the caret paragraph's format and section page in, eoFormatParagraphs out.
  bool RunParagraphCommand() {
    // The dialog changes this local format in place. When it returns false the function leaves
    // before any edit is built, so a cancelled command adds nothing to the undo list.
    TParFormat format;
    Doc->GetCommonParFormat(Doc->Selection, format, false);
    const TPageParams& page = Doc->GetPageSection(Doc->Caret.Paragraph).Page;
    if (!FormatDialogs().ShowParagraphFormatDialog(format, page, 0, 10000)) return false;
    TEditArgs args;
    args.Range = Doc->Selection;
    // The arguments hold only a pointer to the local format, so the edit has to run before this
    // function returns.
    args.ParFormat = &format;
    ExecuteEdit(*Doc, eoFormatParagraphs, args);
    return true;
  }
  // Reads the format through an empty range at position 1 of the given paragraph, so the answer
  // covers that one paragraph and does not depend on the current selection.
  TParFormat FormatOf(int32_t paragraph) {
    TParFormat f;
    Doc->GetCommonParFormat(MakeDocRange(paragraph, 1, paragraph, 1), f, false);
    return f;
  }
};

TEST_F(ParFormatFormTest, OkFormatsTheParagraphAsOneUndoableEdit) {
  Open(kRtf);
  // An empty selection inside paragraph 0: the command formats the whole paragraph that holds the
  // caret.
  Doc->SetSelection(0, 2, 0, 2);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  // The handler is registered before the command runs, because the command returns only once the
  // dialog has been closed from inside the handler.
  WhenShown<TParFormatForm>([](TParFormatForm& form) {
    form.LineSpacingList->setCurrentIndex(2);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to make the dialog react.
    emit form.LineSpacingList->activated(2);
    form.AlignmentList->setCurrentIndex(paCenter);
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(RunParagraphCommand());
  // Line spacing counts in twips with 240 to a single line, so double spacing gives 480.
  EXPECT_EQ(FormatOf(0)[psLineSpacing], 480);
  EXPECT_EQ(FormatOf(0)[psAlignment], paCenter);
  EXPECT_NE(FormatOf(1)[psAlignment], paCenter);
  EXPECT_EQ(UndoCount(), undos + 1);
  // One undo must bring back the exact RTF text, which also shows that both settings went in as a
  // single edit.
  Undo();
  EXPECT_EQ(SaveRtf(), before);
}

TEST_F(ParFormatFormTest, CancelChangesNothing) {
  Open(kRtf);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  WhenShown<TParFormatForm>([](TParFormatForm& form) {
    form.KeepNextBox->click();
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_FALSE(RunParagraphCommand());
  EXPECT_EQ(UndoCount(), undos);
  EXPECT_EQ(SaveRtf(), before);
}

TEST_F(ParFormatFormTest, TheControlsFollowTheIndentAndSpacingRules) {
  Open(kRtf);
  const TMeasurementsManager& units = MeasurementsManager();
  TParFormat format = FormatOf(0);
  // A left indent of 1440 with a first line at -720 puts the leftmost edge at 1440 - 720 = 720
  // twips. That edge is what the left box shows, while the outdent appears as a positive 720.
  format[psLeftIndent] = 1440;
  format[psFirstIndent] = -720;
  // With the multiple flag set, 600 means 600 / 240 = 2.5 lines, shown as 250.
  format[psLineSpacing] = 600;
  format[psLineMultiple] = 1;
  TParFormatForm form(format, Doc->Section(0).Page, 0, 10000);
  form.show();
  EXPECT_EQ(form.LeftEdit->Value(), units.TwipsToUnits(720)) << "the leftmost edge";
  EXPECT_EQ(form.FirstLineList->currentIndex(), flOutdent);
  EXPECT_EQ(form.FirstLineEdit->Value(), units.TwipsToUnits(720));
  EXPECT_EQ(form.LineSpacingList->currentIndex(), lsMultiple);
  EXPECT_EQ(form.LineSpacingEdit->Value(), 250);
  // The box holds the leftmost edge, so typing 1440 over an outdent of 720 stores 1440 + 720 =
  // 2160 as the left indent and leaves the first line at -720.
  form.LeftEdit->SetValue(units.TwipsToUnits(1440));
  EXPECT_EQ(form.Format()[psLeftIndent], 2160);
  EXPECT_EQ(form.Format()[psFirstIndent], -720);

  form.LineSpacingList->setCurrentIndex(lsExactly);
  emit form.LineSpacingList->activated(lsExactly);
  // Exact spacing is stored as a negative number of twips, 20 to the point: -240 is 12 pt, and
  // typing 15 below gives -300.
  EXPECT_EQ(form.Format()[psLineSpacing], -240);
  EXPECT_EQ(form.LineSpacingEdit->text().toStdString(), "12 pt");
  form.LineSpacingEdit->setText("15");
  EXPECT_EQ(form.Format()[psLineSpacing], -300);
}

TEST_F(ParFormatFormTest, AnIndentBeyondTheTextWidthIsShownAndRefusedAtOk) {
  Open(kRtf);
  TParFormat format = FormatOf(0);
  const TPageParams& page = Doc->Section(0).Page;
  format[psLeftIndent] = page.TextWidth + 1440;
  format[psFirstIndent] = 0;
  bool stayedOpen = false;
  WhenShown<TParFormatForm>([&](TParFormatForm& form) {
    EXPECT_FALSE(form.LeftEdit->text().isEmpty());
    form.DlgButtons()->Button(dbkOK)->click();
    stayedOpen = form.isVisible();
    // The refused OK leaves the dialog running, so the handler has to cancel it, or the call that
    // shows it would not return.
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_FALSE(FormatDialogs().ShowParagraphFormatDialog(format, page, 0, 10000));
  EXPECT_TRUE(stayedOpen);
}

}  // namespace
}  // namespace tavelmir::test
