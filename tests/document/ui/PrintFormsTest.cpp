/*
 * Drives the print dialog, the two-sided options wizard and the pass prompt by setting their
 * widgets and clicking their buttons, without running them modally. Message boxes go to a fake
 * that records each request, so a refused input can be checked without a user. Dialog tests start
 * from one shared setup and read the modal result and Result(); wizard and prompt tests build the
 * form straight from a printer name and two-sided settings. These settings are three numbers,
 * stored for a printer as the digits after "||".
 */
#include <gtest/gtest.h>

#include <QTest>

#include "document/ui/PrintDialog.h"
#include "document/ui/TwoSidePrintForm.h"
#include "document/ui/TwoSidePrnOptForm.h"
#include "document/ui/TwoSidedPictures.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir {
namespace {

class PrintFormsTest : public testing::Test {
 protected:
  PrintFormsTest() : boxes(messages) { InstallMessageBoxes(&boxes); }
  ~PrintFormsTest() override { ResetAllServices(); }

  TPrintDialogSetup DialogSetup() {
    TPrintDialogSetup setup;
    setup.PageCount = 6;
    setup.Collate = false;
    setup.Printer = kPdfPrinterEntry;
    // The entry names the chosen printer, so its two-sided settings count as known; the test that
    // clears it gets the wizard on OK.
    setup.PrnDuplexInfoEx = std::string(kPdfPrinterEntry) + "||001";
    return setup;
  }
  // Chooses an entry as a user would. setCurrentIndex() alone does not send activated(), so the
  // signal is emitted by hand; otherwise a handler of activated() would not run. A missing entry
  // stops only this helper, and the calling test goes on.
  void ChoosePerSheet(TPrintDlg& dialog, int count) {
    const int at = dialog.PerSheetCombo->findText(QString::number(count) + (count == 1 ? " page" : " pages"));
    ASSERT_GE(at, 0) << count;
    dialog.PerSheetCombo->setCurrentIndex(at);
    emit dialog.PerSheetCombo->activated(at);
  }
  std::vector<std::string> PerSheetItems(TPrintDlg& dialog) {
    std::vector<std::string> items;
    for (int i = 0; i < dialog.PerSheetCombo->count(); ++i) items.push_back(dialog.PerSheetCombo->itemText(i).toStdString());
    return items;
  }

  // Members are built in declaration order, so this one has to stay above boxes, which is built
  // from it.
  TFakeMessageDialog messages;
  TMessageBoxes boxes;
};

TEST_F(PrintFormsTest, PagesPerSheetForceCollateAndRestoreIt) {
  TPrintDlg dialog(DialogSetup());
  EXPECT_EQ(dialog.AllRadio->text(), "&All pages (6)");
  EXPECT_FALSE(dialog.CollateCheck->isChecked());
  ChoosePerSheet(dialog, 4);
  EXPECT_TRUE(dialog.CollateCheck->isChecked());
  EXPECT_FALSE(dialog.CollateCheck->isEnabled());
  // Going from 4 to 2 must not mistake the forced check for the user's own choice; the unchecked
  // state from the setup has to survive both steps.
  ChoosePerSheet(dialog, 2);
  EXPECT_TRUE(dialog.CollateCheck->isChecked());
  ChoosePerSheet(dialog, 1);
  EXPECT_FALSE(dialog.CollateCheck->isChecked());  // the user's choice comes back
  EXPECT_TRUE(dialog.CollateCheck->isEnabled());
}

TEST_F(PrintFormsTest, BookletsRestrictPagesPerSheetAndForceTwoSided) {
  TPrintDlg dialog(DialogSetup());
  ChoosePerSheet(dialog, 6);
  EXPECT_EQ(dialog.PerSheetLabel->text(), "Pages per s&heet:");
  // The earlier choice of 6 has no booklet form, so the list falls back to 2, while 6 is
  // remembered for when booklets are switched off.
  dialog.BookletCheck->setChecked(true);
  EXPECT_EQ(PerSheetItems(dialog), (std::vector<std::string>{"2 pages", "4 pages", "8 pages", "16 pages"}));
  EXPECT_EQ(dialog.PerSheetCombo->currentText(), "2 pages");  // 6 is not offered
  EXPECT_TRUE(dialog.TwoSidedCheck->isChecked());
  EXPECT_FALSE(dialog.TwoSidedCheck->isEnabled());
  EXPECT_TRUE(dialog.BookletSizeCombo->isEnabled());
  EXPECT_TRUE(dialog.CutLinesCheck->isEnabled());
  EXPECT_EQ(dialog.PerSheetLabel->text(), "Pages per s&heet side:");
  dialog.BookletCheck->setChecked(false);
  EXPECT_EQ(PerSheetItems(dialog).size(), 6u);
  EXPECT_EQ(dialog.PerSheetCombo->currentText(), "6 pages");
  EXPECT_FALSE(dialog.TwoSidedCheck->isChecked());
  EXPECT_TRUE(dialog.TwoSidedCheck->isEnabled());
}

TEST_F(PrintFormsTest, InvalidRangeKeepsTheDialogOpen) {
  TPrintDlg dialog(DialogSetup());
  dialog.show();
  dialog.PagesRadio->setChecked(true);
  dialog.RangeEdit->setText("3-2");
  dialog.DlgButtons()->Button(dbkOK)->click();
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_EQ(messages.Requests[0].Text, "Page range is invalid");
  EXPECT_EQ(dialog.ModalResult(), kModalNone);
  EXPECT_TRUE(dialog.isVisible());
  dialog.RangeEdit->setText("2-3,5");
  dialog.CopiesEdit->setText("x");
  dialog.DlgButtons()->Button(dbkOK)->click();
  EXPECT_EQ(dialog.ModalResult(), kModalOK);
  // Typed pages count from 1, spans from 0 with both ends included: "2-3" becomes {1, 2} and "5"
  // becomes {4, 4}.
  EXPECT_EQ(dialog.Result().Spans, (std::vector<TPageSpan>{{1, 2}, {4, 4}}));
  EXPECT_EQ(dialog.Result().Copies, 1);
  EXPECT_EQ(dialog.Result().Printer, kPdfPrinterEntry);
}

TEST_F(PrintFormsTest, TwoSidedOnAnUnknownPrinterRunsTheWizard) {
  TPrintDialogSetup setup = DialogSetup();
  setup.PrnDuplexInfoEx.clear();
  TPrintDlg dialog(setup);
  int wizards = 0;
  bool confirm = false;
  // Takes the place of the real wizard. The variable confirm is captured by reference, so setting
  // it later changes the answer to the second OK click.
  dialog.RunWizard = [&](const std::string&, TTwoSidedSettings& s) {
    ++wizards;
    s.Stacking = 3;
    return confirm;
  };
  dialog.TwoSidedCheck->setChecked(true);
  dialog.DlgButtons()->Button(dbkOK)->click();
  EXPECT_EQ(wizards, 1);
  EXPECT_EQ(dialog.ModalResult(), kModalNone);  // wizard cancelled: the dialog stays
  confirm = true;
  dialog.DlgButtons()->Button(dbkOK)->click();
  EXPECT_EQ(dialog.ModalResult(), kModalOK);
  EXPECT_EQ(dialog.Result().PrnDuplexInfoEx, std::string(kPdfPrinterEntry) + "||003");
}

TEST_F(PrintFormsTest, WizardNavigation) {
  TTwoSidePrnOptFrm wizard("Laser", {});
  EXPECT_EQ(wizard.windowTitle(), "Two-sided Printing Options for \"Laser\"");
  EXPECT_EQ(wizard.CurrentPage(), TTwoSidePrnOptFrm::pgMain);
  EXPECT_FALSE(wizard.BackBtn->isEnabled());
  wizard.NextBtn->click();
  EXPECT_EQ(wizard.CurrentPage(), TTwoSidePrnOptFrm::pgInput);
  EXPECT_TRUE(wizard.BackBtn->isEnabled());
  wizard.FrontRadio->setChecked(true);
  wizard.NextBtn->click();
  EXPECT_EQ(wizard.CurrentPage(), TTwoSidePrnOptFrm::pgOutput);
  EXPECT_EQ(wizard.NextBtn->text(), "OK");
  wizard.BackBtn->click();
  EXPECT_EQ(wizard.CurrentPage(), TTwoSidePrnOptFrm::pgInput);
  wizard.BackBtn->click();
  EXPECT_EQ(wizard.CurrentPage(), TTwoSidePrnOptFrm::pgMain);
  wizard.DuplexRadio->setChecked(true);
  wizard.NextBtn->click();
  EXPECT_EQ(wizard.CurrentPage(), TTwoSidePrnOptFrm::pgDuplex);
  EXPECT_TRUE(wizard.TopLabel->text().startsWith("Duplex printers allow"));
  EXPECT_EQ(wizard.NextBtn->text(), "OK");
  wizard.BackBtn->click();
  EXPECT_EQ(wizard.CurrentPage(), TTwoSidePrnOptFrm::pgMain);
  EXPECT_TRUE(wizard.TopLabel->text().startsWith("In order to print"));
  // The duplex choice survives going back, so Next leads to the binding page again, where the
  // tablet choice is made.
  wizard.NextBtn->click();
  wizard.TabletRadio->setChecked(true);
  wizard.NextBtn->click();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  // The first number is the duplex choice and the second the tablet binding. The third is still 1
  // although the duplex path skips the input and output pages.
  EXPECT_EQ(wizard.Settings(), (TTwoSidedSettings{1, 1, 1}));
}

// Pass 0 asks for blank paper, pass 1 for the printed sheets to be put back. In pass 1, stacking 1
// gives UP and 2 gives DOWN, and a single sheet gets its own wording.
TEST_F(PrintFormsTest, PromptTexts) {
  struct {
    int32_t Pass, Sheets, Stacking;
    const char* Want;
    bool Tip;
  } const cases[] = {
      {0, 3, 0, "Please place 3 blank paper sheet(s) in the input tray of your printer, then click OK.", false},
      {1, 1, 1,
       "When printing of the first side is complete, please move the sheet of paper back into the input tray with "
       "the blank side facing UP, then click OK.",
       true},
      {1, 4, 2,
       "When printing of the 4 page(s) is complete, please move the stack of printed pages back into the input tray "
       "with the blank side facing DOWN, then click OK.",
       true},
  };
  for (const auto& c : cases) {
    TTwoSidePrintFrm prompt("Inkjet", c.Sheets, c.Pass, {0, 0, c.Stacking});
    EXPECT_EQ(prompt.windowTitle(), "Two-Sided Printing (Inkjet)");
    EXPECT_EQ(prompt.PromptLabel->text().toStdString(), c.Want);
    // The prompt is never shown, so isVisible() would be false in every case; isVisibleTo() tells
    // whether the button would appear along with its form.
    EXPECT_EQ(prompt.TipBtn->isVisibleTo(&prompt), c.Tip);
  }
}

// Every choice of the wizard but the binding shows its own picture, and a
// click on it chooses it; the prompt's picture tells UP from DOWN.
TEST_F(PrintFormsTest, WizardAndPromptPictures) {
  TTwoSidePrnOptFrm wizard("Laser", {});
  const struct {
    int Page;
    QRadioButton *First, *Second;
  } pages[] = {{TTwoSidePrnOptFrm::pgMain, wizard.NotDuplexRadio, wizard.DuplexRadio},
               {TTwoSidePrnOptFrm::pgInput, wizard.FrontRadio, wizard.ReverseRadio},
               {TTwoSidePrnOptFrm::pgOutput, wizard.FaceUpRadio, wizard.FaceDownRadio}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.Page);
    // The clicks below rely on the pictures being found in the order of their radio buttons: index
    // 0 belongs to First, index 1 to Second.
    const QList<QLabel*> pictures = wizard.Pages->widget(page.Page)->findChildren<QLabel*>("Picture");
    ASSERT_EQ(pictures.size(), 2);
    const QImage first = pictures[0]->pixmap().toImage(), second = pictures[1]->pixmap().toImage();
    EXPECT_FALSE(first.isNull());
    EXPECT_NE(first, second);
    page.First->setChecked(true);
    QTest::mouseClick(pictures[1], Qt::LeftButton);
    EXPECT_TRUE(page.Second->isChecked());
    QTest::mouseClick(pictures[0], Qt::LeftButton);
    EXPECT_TRUE(page.First->isChecked());
  }
  EXPECT_TRUE(wizard.Pages->widget(TTwoSidePrnOptFrm::pgDuplex)->findChildren<QLabel*>("Picture").isEmpty());

  TTwoSidePrintFrm load("Inkjet", 3, 0, {0, 0, 0});
  TTwoSidePrintFrm up("Inkjet", 3, 1, {0, 0, kStackingPrintsUpperSide});
  TTwoSidePrintFrm down("Inkjet", 3, 1, {0, 0, 0});
  const QImage a = load.Picture->pixmap().toImage(), b = up.Picture->pixmap().toImage(),
               c = down.Picture->pixmap().toImage();
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
  // Differing pictures alone would not tell which is which; this ties the UP prompt to the
  // return-stack picture for stacking 1.
  EXPECT_EQ(b, TwoSidedPixmap(TwoSidedPictureOverlays(TTwoSidedPicture::ReturnStack, {0, 0, 1})).toImage());
}

}  // namespace
}  // namespace tavelmir
