// The template dialog on a windowed document: previews are one undo step.
#include "dialogs/ApplyTemplateForm.h"

#include <QCheckBox>
#include <QListWidget>

#include "FormatDialogFixture.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir::test {
namespace {

const char* const kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Body text\\par}";

class ApplyTemplateFormTest : public FormatDialogTest {
 protected:
  // The base fixture is set up first. The fake sources are a member of the fixture, so the pointer
  // handed to the dialogs stays valid for the whole test body.
  void SetUp() override {
    FormatDialogTest::SetUp();
    Dialogs.TemplateSources = &Sources;
  }
  TFakeTemplateSources Sources;
};

// Turning the preview on and then moving through rows 1 and 2 replaces the applied source each
// time. OK must keep the last one without stacking another step on top.
TEST_F(ApplyTemplateFormTest, ThreePreviewsLeaveOneUndoStepWithTheLastSource) {
  Open(kRtf);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  // The callback is registered before the dialog is opened, because it does its work while
  // ShowApplyTemplateDialog has the form on screen.
  WhenShown<TApplyTemplateForm>([](TApplyTemplateForm& form) {
    form.PreviewBox->setChecked(true);
    // QCheckBox::setChecked does not emit clicked, so the signal of a real mouse click is sent by
    // hand.
    emit form.PreviewBox->clicked(true);
    form.SourceList->setCurrentRow(1);
    form.SourceList->setCurrentRow(2);
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(FormatDialogs().ShowApplyTemplateDialog());
  // Row 2 brings a page width of 12000 and row 1 brings 11000, so this number tells which source
  // ended up in the document.
  EXPECT_EQ(Doc->Section(0).Page.PageWidth, 12000);
  EXPECT_GE(Doc->StyleList().IndexOfName("Style C"), 0);
  EXPECT_LT(Doc->StyleList().IndexOfName("Style A"), 0) << "earlier previews are taken back";
  EXPECT_EQ(UndoCount(), undos + 1);
  EXPECT_FALSE(OperationManagerOf(*Doc)->CanRedo());
  Undo();
  EXPECT_EQ(SaveRtf(), before);
}

TEST_F(ApplyTemplateFormTest, CancelLeavesTheDocumentAsItWasWithNothingToRedo) {
  Open(kRtf);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  WhenShown<TApplyTemplateForm>([](TApplyTemplateForm& form) {
    form.PreviewBox->setChecked(true);
    emit form.PreviewBox->clicked(true);
    form.SourceList->setCurrentRow(1);
    EXPECT_TRUE(form.PreviewApplied());
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  EXPECT_FALSE(FormatDialogs().ShowApplyTemplateDialog());
  EXPECT_EQ(SaveRtf(), before);
  EXPECT_EQ(UndoCount(), undos);
  // Taking a preview back must not leave it on the redo list, or the user could redo a change that
  // was canceled.
  EXPECT_FALSE(OperationManagerOf(*Doc)->CanRedo());
}

TEST_F(ApplyTemplateFormTest, WithoutPreviewApplyAppliesTheChosenSourceOnce) {
  Open(kRtf);
  const int32_t undos = UndoCount();
  WhenShown<TApplyTemplateForm>([](TApplyTemplateForm& form) {
    form.PreviewBox->setChecked(false);
    emit form.PreviewBox->clicked(false);
    form.SourceList->setCurrentRow(1);
    // Choosing a row with the preview off leaves the document alone; the source goes in only when
    // OK is clicked.
    EXPECT_FALSE(form.PreviewApplied());
    form.DlgButtons()->Button(dbkOK)->click();
  });
  ASSERT_TRUE(FormatDialogs().ShowApplyTemplateDialog());
  EXPECT_EQ(Doc->Section(0).Page.PageWidth, 11000);
  EXPECT_EQ(UndoCount(), undos + 1);
}

}  // namespace
}  // namespace tavelmir::test
