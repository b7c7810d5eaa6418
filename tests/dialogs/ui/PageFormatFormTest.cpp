// The page settings dialog on a windowed document, its questions answered
// by the scripted message dialog.
#include "dialogs/PageFormatForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

#include "FormatDialogFixture.h"
#include "document/model/PageFormatScope.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/PaperSizes.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir::test {
namespace {

const char* const kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 One\\par}";
// Two sections, the second following without a page break, which is what brings up the question
// about continuous sections.
const char* const kContinuousRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 One\\sect\\sbknone Two\\par}";

class PageFormatFormTest : public FormatDialogTest {
 protected:
  // The Page Settings command, the record applied to the whole document.
  bool RunPageCommand(uint8_t& scope) {
    // The dialog works on a copy of the first section's page settings. On Cancel the function
    // returns before the edit, so neither the document nor the undo list is touched.
    TPageParams page = Doc->Section(0).Page;
    if (!FormatDialogs().ShowPageSettingsDialog(*Doc, page, scope)) return false;
    TEditArgs args;
    args.Range = WholeDocumentRange(*Doc);
    // The record is a local variable passed by address, so it has to live until ExecuteEdit
    // returns.
    args.Record = &page;
    ExecuteEdit(*Doc, eoChangePageSettings, args);
    return true;
  }
  // Empty printer margins leave nothing for the page margins to fall outside of, so OK asks no
  // question whatever printer the machine has.
  static void NoPrinter(TPageFormatForm& form) {
    form.PrinterMargins = [](const TPageParams&) { return TPrinterMargins{}; };
  }
};

TEST_F(PageFormatFormTest, OkChangesThePaperAsOneUndoableEditAndNoPrinterAsksNothing) {
  Open(kRtf);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  WhenShown<TPageFormatForm>([](TPageFormatForm& form) {
    NoPrinter(form);
    // Landscape is chosen before the paper, and the new paper has to keep it: the result is 16838
    // wide and 11905 high.
    form.LandscapeBtn->click();
    form.PaperList->setCurrentIndex(9);
    // setCurrentIndex does not send activated, which Qt keeps for the user's own choice, so the
    // test sends it.
    emit form.PaperList->activated(9);
    form.DlgButtons()->Button(dbkOK)->click();
  });
  uint8_t scope = psWholeDocument;
  ASSERT_TRUE(RunPageCommand(scope));
  EXPECT_TRUE(Questions.Requests.empty());
  EXPECT_EQ(Doc->Section(0).Page.PageWidth, 16838);
  EXPECT_EQ(Doc->Section(0).Page.PageHeight, 11905);
  EXPECT_EQ(UndoCount(), undos + 1);
  Undo();
  EXPECT_EQ(SaveRtf(), before);
}

TEST_F(PageFormatFormTest, CancelChangesNothing) {
  Open(kRtf);
  const std::string before = SaveRtf();
  const int32_t undos = UndoCount();
  WhenShown<TPageFormatForm>([](TPageFormatForm& form) {
    form.LandscapeBtn->click();
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  uint8_t scope = psWholeDocument;
  EXPECT_FALSE(RunPageCommand(scope));
  EXPECT_EQ(UndoCount(), undos);
  EXPECT_EQ(SaveRtf(), before);
}

TEST_F(PageFormatFormTest, TheCustomItemComesAndGoesWithTheSize) {
  Open(kRtf);
  TPageParams page = Doc->Section(0).Page;
  // Both sides are 10 twips away from US Letter, 12240 by 15840, and still count as that paper. A
  // width of 12265 is 25 away and no longer does, so the custom item is added at the end of the
  // list; back at 12240 it goes again.
  page.PageWidth = 12250;
  page.PageHeight = 15830;
  TPageFormatForm form(*Doc, page, psWholeDocument);
  EXPECT_EQ(form.PaperList->currentIndex(), 0) << "US Letter";
  EXPECT_EQ(form.PaperList->count(), kCustomPageIndex);
  form.WidthEdit->SetValue(MeasurementsManager().TwipsToUnits(12265));
  EXPECT_EQ(form.PaperList->count(), kCustomPageIndex + 1);
  EXPECT_EQ(form.PaperList->currentIndex(), kCustomPageIndex);
  form.WidthEdit->SetValue(MeasurementsManager().TwipsToUnits(12240));
  EXPECT_EQ(form.PaperList->count(), kCustomPageIndex);
}

TEST_F(PageFormatFormTest, MarginsOutsideThePrinterAreRaisedOnYesAndTheDialogStays) {
  Open(kRtf);
  Questions.Click(mbYes);
  bool stayed = false;
  int32_t raised = 0;
  WhenShown<TPageFormatForm>([&](TPageFormatForm& form) {
    // Only the left margin of 2000 is meant to be too wide for the page's own; the other three are
    // 300.
    form.PrinterMargins = [](const TPageParams&) { return TPrinterMargins{2000, 300, 300, 300}; };
    // The dialog is put on another tab first, so that the jump to the Margins tab can be seen.
    form.Tabs->setCurrentIndex(2);
    form.DlgButtons()->Button(dbkOK)->click();
    stayed = form.isVisible();
    EXPECT_EQ(form.Tabs->currentIndex(), 0) << "the Margins tab";
    // The first OK asks, raises the margin and keeps the dialog open. The value is noted here
    // because the second OK, which finds nothing left to ask, closes the dialog.
    raised = form.Page().LeftMargin;
    form.DlgButtons()->Button(dbkOK)->click();
  });
  TPageParams page = Doc->Section(0).Page;
  uint8_t scope = psWholeDocument;
  ASSERT_TRUE(FormatDialogs().ShowPageSettingsDialog(*Doc, page, scope));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(raised, 2000);
  EXPECT_EQ(page.LeftMargin, 2000);
  ASSERT_EQ(Questions.Requests.size(), 1u) << "inside the area now: no second question";
  EXPECT_NE(Questions.Requests[0].Text.find("printable area"), std::string::npos);
}

TEST_F(PageFormatFormTest, AnInvalidNumberIsRefusedOnItsTab) {
  Open(kRtf);
  std::string message;
  WhenShown<TPageFormatForm>([&](TPageFormatForm& form) {
    NoPrinter(form);
    form.TopEdit->setText("abc");
    // The bad number is on tab 0 while tab 1 is showing, so OK has to bring the right tab forward.
    // It also leaves the dialog open, and the callback then has to cancel it.
    form.Tabs->setCurrentIndex(1);
    form.DlgButtons()->Button(dbkOK)->click();
    EXPECT_EQ(form.Tabs->currentIndex(), 0);
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  TPageParams page = Doc->Section(0).Page;
  uint8_t scope = psWholeDocument;
  EXPECT_FALSE(FormatDialogs().ShowPageSettingsDialog(*Doc, page, scope));
  ASSERT_EQ(Questions.Requests.size(), 1u);
  EXPECT_EQ(Questions.Requests[0].Text, "The specified number is invalid");
}

TEST_F(PageFormatFormTest, ContinuousSectionsYesWidensTheScopeToSelectedSections) {
  Open(kContinuousRtf);
  ASSERT_EQ(Doc->SectionCount(), 2);
  // The selection starts and ends in the first paragraph, so an end in paragraph 1 afterwards can
  // only come from the widening.
  Doc->SetSelection(0, 1, 0, 1);
  Questions.Click(mbYes);
  WhenShown<TPageFormatForm>([](TPageFormatForm& form) {
    NoPrinter(form);
    const int thisSection = form.ScopeList->findData(int{psThisSection});
    ASSERT_GE(thisSection, 0);
    form.ScopeList->setCurrentIndex(thisSection);
    form.DlgButtons()->Button(dbkOK)->click();
  });
  TPageParams page = Doc->Section(0).Page;
  uint8_t scope = psWholeDocument;
  ASSERT_TRUE(FormatDialogs().ShowPageSettingsDialog(*Doc, page, scope));
  // The list was set to this section, but answering Yes widens the choice, and the caller gets the
  // wider scope through the reference.
  EXPECT_EQ(scope, psSelectedSections);
  ASSERT_EQ(Questions.Requests.size(), 1u);
  EXPECT_NE(Questions.Requests[0].Text.find("(2 sections will be affected)"), std::string::npos);
  EXPECT_EQ(Doc->Selection.End.Paragraph, 1) << "the widened range is selected";
}

}  // namespace
}  // namespace tavelmir::test
