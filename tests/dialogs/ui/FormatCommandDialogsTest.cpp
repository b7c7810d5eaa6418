// The picture, page numbers, numbering format and font scaling commands as the program runs
// them: the real dialog driven while it runs on a windowed document, the
// document changed by one edit that one Undo takes back byte for byte;
// Cancel changes neither the document nor its undo list.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "FormatDialogFixture.h"
#include "dialogs/PageNumberForms.h"
#include "dialogs/PictureForms.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "foundation/ui/ValidationEdit.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/FormatCommands.h"
#include "shell/core/commands/ModelCommandDocument.h"

namespace tavelmir::test {
namespace {

// Runs format commands through a real command manager, with TOneDocumentEnvironment naming the
// test document as the active one. A test first opens its RTF with OpenWithCommands, which wires
// document, environment and handler together, and then sets the selection the command works on.
// ExpectCancelChangesNothing comes first and leaves the document as it was; RunChanging then
// stores the RTF in Before and executes the command, and ExpectOneUndoRestores compares against
// that stored text, so it has to follow RunChanging.
const char* const kPictureRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Before {\\pict\\pngblip\\picw40\\pich20\\picwgoal1440\\pichgoal720 "
    "89504e470d0a1a0a0000000d49484452000000280000001408020000007024e8ec0000002449444154789c6350485830208861d4e251"
    "8b472d1eb578d4e2518b472d1eb578e4580c005aa7842ed8fe0df80000000049454e44ae426082} after\\par}";
const char* const kTextRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Hello world\\par Second\\par}";
constexpr int32_t kPictureOffset = 7;  // after "Before "

// The frame's answers the commands read: the one document.
struct TOneDocumentEnvironment final : TCommandEnvironment {
  // Not owned: it points at the fixture's Target and stays null until OpenWithCommands has run,
  // during which time the environment reports no document.
  TCommandDocument* Document = nullptr;
  TCommandDocument* ActiveDocument() override { return Document; }
  int DocumentCount() const override { return Document ? 1 : 0; }
};

class FormatCommandDialogsTest : public FormatDialogTest {
 protected:
  void OpenWithCommands(const std::string& rtf) {
    Open(rtf);
    // The adapter is built on *Doc, so Open must have created the document first.
    Target = std::make_unique<TModelCommandDocument>(*Doc);
    Environment.Document = Target.get();
    Manager.AddCommandHandler(TFormatCommands::Handles, std::make_unique<TFormatCommands>(Manager));
  }
  // Runs the command on the dialog `drive` works; checks that it changed
  // the document by `operations` undo steps (linked ones undo together).
  template <class TForm>
  void RunChanging(int32_t command, std::function<void(TForm&)> drive, int32_t operations = 1) {
    Before = SaveRtf();
    const int32_t undos = UndoCount();
    // The driver is queued before Execute, because Execute does not return until the dialog has
    // been closed.
    WhenShown<TForm>(drive);
    ASSERT_TRUE(Manager.IsCommandEnabled(command));
    Manager.Execute(command);
    EXPECT_NE(SaveRtf(), Before);
    // The count is exact: an edit split into more steps than expected fails here even if the
    // resulting text is right.
    EXPECT_EQ(UndoCount(), undos + operations);
  }
  void ExpectOneUndoRestores() {
    // A single call even where RunChanging counted two operations; linked steps have to come back
    // together.
    Undo();
    EXPECT_EQ(SaveRtf(), Before);
  }
  template <class TForm>
  void ExpectCancelChangesNothing(int32_t command, std::function<void(TForm&)> change) {
    const std::string before = SaveRtf();
    const int32_t undos = UndoCount();
    // The driver makes a real change before it cancels, so a dialog that wrote to the document
    // while still open would be caught.
    WhenShown<TForm>([change](TForm& form) {
      change(form);
      form.DlgButtons()->Button(dbkCancel)->click();
    });
    Manager.Execute(command);
    EXPECT_EQ(SaveRtf(), before);
    EXPECT_EQ(UndoCount(), undos);
  }
  // Dereferences without a check, so an object must exist at the offset. It is looked up anew at
  // each call, which avoids holding a reference across an edit or an undo.
  TDocObject& Picture() { return *Doc->GetObjectAt({0, kPictureOffset}); }
  int32_t SizeAt(int32_t paragraph, int32_t offset) {
    TCharFormat f;
    Doc->Paragraph(paragraph).GetCharFormatAt(offset, f);
    return f[csSize];
  }

  TOneDocumentEnvironment Environment;
  // Takes a reference to Environment, which must therefore stay declared above it: members are
  // initialised in the order of declaration.
  TCommandManager Manager{Environment};
  std::unique_ptr<TModelCommandDocument> Target;
  std::string Before;
};

TEST_F(FormatCommandDialogsTest, PictureDialogResizesTheSelectedPicture) {
  OpenWithCommands(kPictureRtf);
  ASSERT_NE(Doc->GetObjectAt({0, kPictureOffset}), nullptr);
  // The picture takes up one character position, so the range from 7 to 8 selects it and nothing
  // else.
  Doc->SetSelection(0, kPictureOffset, 0, kPictureOffset + 1);
  const int32_t width = Picture().Width;
  ExpectCancelChangesNothing<TObjectFormatForm>(cmd::PICTUREFORMAT,
                                                [](TObjectFormatForm& form) { form.ScaleXEdit->setText("50"); });
  RunChanging<TObjectFormatForm>(cmd::PICTUREFORMAT, [](TObjectFormatForm& form) {
    form.LockBox->setChecked(false);
    form.ScaleXEdit->setText("50");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  EXPECT_EQ(Picture().ScaleX, 50);
  // Scaling is kept apart from the size: ScaleX drops to 50 while Width keeps its value, and the
  // undo below brings ScaleX back to 100.
  EXPECT_EQ(Picture().Width, width) << "the picture's own size stays";
  ExpectOneUndoRestores();
  EXPECT_EQ(Picture().ScaleX, 100);
}

TEST_F(FormatCommandDialogsTest, PageNumbersDialogPutsAPageFieldIntoTheFooters) {
  OpenWithCommands(kTextRtf);
  // Start and end are equal, so this is a bare caret in the first paragraph with nothing selected.
  Doc->SetSelection(0, 2, 0, 2);
  ExpectCancelChangesNothing<TPageNumForm>(cmd::INSERTPAGENUMBERS,
                                           [](TPageNumForm& form) { form.PositionList->setCurrentIndex(0); });
  // The switch into header and footer editing is linked to the insertion: one Undo takes both.
  RunChanging<TPageNumForm>(
      cmd::INSERTPAGENUMBERS,
      [](TPageNumForm& form) {
        form.PositionList->setCurrentIndex(1);  // bottom of page
        form.AlignmentList->setCurrentIndex(2);  // right
        form.DlgButtons()->Button(dbkOK)->click();
      },
      2);
  ASSERT_GT(Doc->ParagraphCount(), Doc->GetPartEnd(tpMain) + 1) << "a footer was made";
  ExpectOneUndoRestores();
  // The command had moved editing into the footer; a null field shows that the undo took back this
  // switch as well as the inserted text.
  EXPECT_EQ(Doc->HeaderFooterField(), nullptr) << "back in the main text";
}

TEST_F(FormatCommandDialogsTest, PageNumberingFormatChangesTheCaretsSection) {
  OpenWithCommands(kTextRtf);
  Doc->SetSelection(0, 2, 0, 2);
  // The cancelled run picks row 2 and the confirmed one row 1, so a value leaking from the first
  // would not pass for the second's result.
  ExpectCancelChangesNothing<TPgnFmtForm>(cmd::PAGENUMBERINGFORMAT,
                                          [](TPgnFmtForm& form) { form.StyleList->setCurrentIndex(2); });
  RunChanging<TPgnFmtForm>(cmd::PAGENUMBERINGFORMAT, [](TPgnFmtForm& form) {
    form.StyleList->setCurrentIndex(1);  // upper roman
    form.StartEdit->setText("5");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  EXPECT_EQ(Doc->Section(0).PageNumberFormat, 1);
  EXPECT_EQ(Doc->Section(0).FirstPageNumber, 5);
  ExpectOneUndoRestores();
}

TEST_F(FormatCommandDialogsTest, FontScalingScalesTheSelectedSizes) {
  OpenWithCommands(kTextRtf);
  Doc->SetSelection(0, 0, 0, 5);
  ExpectCancelChangesNothing<TScaleFontForm>(cmd::PROPORTIONALFONTSCALING,
                                             [](TScaleFontForm& form) { form.ScaleEdit->setText("150"); });
  RunChanging<TScaleFontForm>(cmd::PROPORTIONALFONTSCALING, [](TScaleFontForm& form) {
    form.ScaleEdit->setText("150");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  // The slot holds half points: 24 by 1.5 is 36, that is 18 pt. Offset 7 lies in "world", beyond
  // the selected 0 to 5, and keeps 24.
  EXPECT_EQ(SizeAt(0, 1), 36) << "12 pt by 150 %";
  EXPECT_EQ(SizeAt(0, 7), 24) << "outside the selection";
  ExpectOneUndoRestores();
}

}  // namespace
}  // namespace tavelmir::test
