// The hyphenation windows offscreen: the options' fields and Manual's
// question, the customizing list, and the manual window's box.
#include "language/ui/HyphenationForms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "document/model/Document.h"
#include "foundation/services/MessageBox.h"
#include "foundation/ui/ValidationEdit.h"
#include "language/HyphenationData.h"
#include "platform/fake/FakeMessageDialog.h"
#include "support/HarnessServices.h"
#include "support/LayoutFaults.h"
#include "support/TestPaths.h"
#include "support/WhenShown.h"

namespace tavelmir {
namespace {

using test::WhenShown;

// Plays the user of the hyphenation options, the customizing list and the manual window, and
// checks what they return and store. The fixture gives every test a fake message dialog, which
// takes its answer in advance and records each request, and a hyphenation setup without a data
// file. Calls that show a window return only when it closes, so a test first registers a WhenShown
// action that fills in the form and presses the closing button. Results are then read from the
// settings, the return value or the language data. TearDown removes the file hook, the setup and
// the message boxes, so nothing installed by one test reaches the next.
class HyphenationForms : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseHarnessServices();
    InstallMessageBoxes(&Boxes);
    // No data file: the forms work on the user's words alone.
    ConfigureHyphenation({"/nonexistent/Hyphenation.dat", nullptr, nullptr});
  }
  void TearDown() override {
    SetAskPatternFile(nullptr);
    ConfigureHyphenation({});
    InstallMessageBoxes(nullptr);
  }
  TFakeMessageDialog Questions;
  // Declared after Questions because it is built from it, and members are initialised in order of
  // declaration.
  TMessageBoxes Boxes{Questions};
};

TEST_F(HyphenationForms, LimitReadsNoLimitAsZeroAndShowsZeroSo) {
  THyphenationSettings options;
  options.MaxConsecutive = 0;
  THyphOptForm form(options, 1033);
  EXPECT_EQ(form.ConsecHyphLimitUpDnEdt->text(), "No limit");
  form.ConsecHyphLimitUpDnEdt->setText("3");
  EXPECT_EQ(form.ConsecHyphLimitUpDnEdt->Value(), 3);
  form.ConsecHyphLimitUpDnEdt->setText("no LIMIT");
  EXPECT_TRUE(form.ConsecHyphLimitUpDnEdt->IsTextValid());
  EXPECT_EQ(form.ConsecHyphLimitUpDnEdt->Value(), 0);
  // The 7 differs from what the form holds, so the 0 below can only come from WriteBack.
  options.MaxConsecutive = 7;
  form.WriteBack(options);
  EXPECT_EQ(options.MaxConsecutive, 0);
}

TEST_F(HyphenationForms, OkWritesBackAndCancelWritesNothing) {
  THyphenationSettings options;
  options.Automatic = 0;
  options.Zone = 360;
  WhenShown<THyphOptForm>([](THyphOptForm& form) {
    form.AutoChkBx->setChecked(true);
    form.ConsecHyphLimitUpDnEdt->setText("2");
    form.DlgButtons()->Button(dbkOK)->click();
  });
  EXPECT_EQ(ShowHyphenationOptions(options, 1033), hoOk);
  EXPECT_EQ(options.Automatic, 1);
  EXPECT_EQ(options.MaxConsecutive, 2);
  EXPECT_EQ(options.Zone, 360);  // untouched, not rounded through the unit
  WhenShown<THyphOptForm>([](THyphOptForm& form) {
    form.AutoChkBx->setChecked(false);
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  // The box was cleared before Cancel, yet Automatic keeps the 1 that the first round stored.
  EXPECT_EQ(ShowHyphenationOptions(options, 1033), hoCancel);
  EXPECT_EQ(options.Automatic, 1);
}

// A zone below 0.1 inch or above 22 inches keeps the dialog open on OK and on Manual.
TEST_F(HyphenationForms, ZoneOutsideItsRangeIsRefused) {
  for (const char* zone : {"0.01", "99999"}) {
    for (bool manual : {false, true}) {
      THyphenationSettings options;
      THyphOptForm form(options, 1033);
      form.show();
      form.HyphZoneUpDnEdt->setText(zone);
      // The answer is queued before the click, since the message is asked and answered while the
      // click is being handled.
      Questions.Click(mbOK);
      if (manual)
        form.ManualBtn->click();
      else
        form.DlgButtons()->Button(dbkOK)->click();
      EXPECT_TRUE(form.isVisible()) << zone << (manual ? " manual" : " OK");
      ASSERT_EQ(Questions.Requests.size(), 1u);
      EXPECT_NE(Questions.Requests[0].Text.find("must be between"), std::string::npos);
      // Questions outlives the loop pass, and without this the next pass would count two requests.
      Questions.Requests.clear();
    }
  }
}

TEST_F(HyphenationForms, ManualWithAutomaticAsksFirst) {
  THyphenationSettings options;
  options.Automatic = 1;
  {
    THyphOptForm form(options, 1033);
    form.show();
    // No leaves the form open with the automatic box still checked. Yes, further down, closes it
    // with hoManual and turns Automatic off.
    Questions.Click(mbNo);
    form.ManualBtn->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.AutoChkBx->isChecked());
    ASSERT_EQ(Questions.Requests.size(), 1u);
    EXPECT_NE(Questions.Requests[0].Text.find("cannot be run concurrently"), std::string::npos);
    EXPECT_TRUE(Questions.Requests[0].OfferDoNotShowAgain);  // optional message 28
  }
  WhenShown<THyphOptForm>([this](THyphOptForm& form) {
    Questions.Click(mbYes);
    form.ManualBtn->click();
  });
  EXPECT_EQ(ShowHyphenationOptions(options, 1033), hoManual);
  EXPECT_EQ(options.Automatic, 0);
}

// Once the user's words were edited, Cancel reads "Close" and keeps the options as well.
TEST_F(HyphenationForms, CloseAfterCustomizingKeepsTheOptions) {
  THyphenationSettings options;
  options.Capitals = 1;
  std::string cancelCaption;
  WhenShown<THyphOptForm>([&cancelCaption](THyphOptForm& form) {
    form.CapsChkBx->setChecked(false);
    // Registered inside the outer action, because the Customize click opens its window and comes
    // back only after that window closes.
    WhenShown<TCustomizeAutoHyphForm>([](TCustomizeAutoHyphForm& customize) {
      customize.PatternEdt->setText("tea-ching");
      // OK takes the pattern still standing in the field, with no need to press Add first.
      customize.OKBtn->click();
    });
    form.CustomizeBtn->click();
    cancelCaption = form.DlgButtons()->Button(dbkCancel)->text().toStdString();
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  // The same button that gave hoCancel before now gives hoOk, since the user's words have changed.
  EXPECT_EQ(ShowHyphenationOptions(options, 1033), hoOk);
  EXPECT_EQ(cancelCaption, "Close");
  EXPECT_EQ(options.Capitals, 0);
  const TLanguageHyphData& english = GetHyphManager().GetLanguageData(1033);
  EXPECT_TRUE(english.Changed);
  EXPECT_EQ(english.UserHyphenated, std::vector<std::string>{"tea-ching"});
}

TEST_F(HyphenationForms, PatternIsNormalisedAndItsWordFoundInTheList) {
  TCustomizeAutoHyphForm form({"com-bin-a-tion", "hy-phen"}, 1033, "");
  // Spaces, doubled hyphens and a hyphen at the end are dropped. Without hyphens the rest spells
  // "combination", the same word as row 0, so the button offers to replace that entry rather than
  // add a second one.
  form.PatternEdt->setText(" com--bi-na-tion- ");
  EXPECT_EQ(form.NormalizePattern(), "com-bi-na-tion");
  EXPECT_EQ(form.PatternLstBx->currentRow(), 0);
  EXPECT_EQ(form.AddBtn->text(), "&Replace");
  form.AddBtnClick();
  EXPECT_EQ(form.PatternLstBx->item(0)->text(), "com-bi-na-tion");
  form.PatternEdt->setText("ab-ba");
  EXPECT_EQ(form.AddBtn->text(), "&Add");
  form.AddBtnClick();
  // New entries go in at their sorted place, and Hyphenated and Words run in parallel.
  EXPECT_EQ(form.Hyphenated(), (std::vector<std::string>{"ab-ba", "com-bi-na-tion", "hy-phen"}));
  EXPECT_EQ(form.Words(), (std::vector<std::string>{"abba", "combination", "hyphen"}));
  form.PatternLstBx->setCurrentRow(1);
  form.DelBtnClick();
  EXPECT_EQ(form.Words(), (std::vector<std::string>{"abba", "hyphen"}));
  // After row 1 is deleted, the entry that moves up is selected and copied into the field.
  EXPECT_EQ(form.PatternEdt->text(), "hy-phen");
}

TEST_F(HyphenationForms, LoadKeepsAWordsFirstLineAndSaveProposesTheFirstFreeName) {
  const std::string folder = test::MakeScratchDir("hyphenation-patterns");
  const std::string file = folder + "/patterns.txt";
  // "hy-phen" and "hyp-hen" spell the same word, so only the first of them is kept. The lines are
  // out of order to show that loading sorts them.
  std::ofstream(file, std::ios::binary) << "zeb-ra\r\nhy-phen\r\nhyp-hen\r\nab-ba\r\n";
  std::vector<std::string> asked;
  // Stands in for the file window: it notes the proposed path and answers with a fixed one,
  // depending on whether a load or a save asks.
  SetAskPatternFile([&](bool save, const std::string& proposed) {
    asked.push_back(proposed);
    return save ? folder + "/saved.txt" : file;
  });
  TCustomizeAutoHyphForm form({"old-word"}, 1033, "");
  form.LoadBtnClick();
  // "old-word" is gone, so loading replaces the list instead of adding to it.
  EXPECT_EQ(form.Words(), (std::vector<std::string>{"abba", "hyphen", "zebra"}));
  EXPECT_EQ(form.Hyphenated(), (std::vector<std::string>{"ab-ba", "hy-phen", "zeb-ra"}));
  form.SaveBtnClick();
  EXPECT_EQ(test::ReadFileBytes(folder + "/saved.txt"), "ab-ba\r\nhy-phen\r\nzeb-ra\r\n");
  ASSERT_EQ(asked.size(), 2u);
  const std::filesystem::path proposed(asked[1]);
  EXPECT_EQ(proposed.filename(), "Hyphenation Patterns 1.txt");
  // That name taken, the next number is proposed.
  std::ofstream(asked[1]) << "";
  form.SaveBtnClick();
  // Index 2 is the second save, as the load made the first entry and the first save the next.
  EXPECT_EQ(std::filesystem::path(asked[2]).filename(), "Hyphenation Patterns 2.txt");
  // This file was created at the proposed path, which need not lie in the scratch folder.
  std::filesystem::remove(asked[1]);
  std::filesystem::remove_all(folder);
}

TEST_F(HyphenationForms, CustomizeOkReplacesTheLanguagesWords) {
  TLanguageHyphData& data = GetHyphManager().GetLanguageData(1033);
  data.SetUserWords({"ab-a-ci"});
  WhenShown<TCustomizeAutoHyphForm>([](TCustomizeAutoHyphForm& form) {
    form.PatternEdt->setText("kit-chen");
    form.OKBtn->click();
  });
  ASSERT_TRUE(CustomizeHyphenation(data.UserWords, data.UserHyphenated, 1033, ""));
  std::vector<int32_t> points;
  data.GetHyphenPoints("Kitchen", points);
  // "kit-chen" breaks after three letters, and the capital in "Kitchen" makes no difference.
  EXPECT_EQ(points, (std::vector<int32_t>{3}));
  // The form started from the words already there, so "ab-a-ci" stays beside the new one.
  EXPECT_EQ(data.UserHyphenated, (std::vector<std::string>{"ab-a-ci", "kit-chen"}));
}

// "information" with one letter locked at the start and three at the end.
TEST_F(HyphenationForms, ManualBoxKeepsTheChoiceInsideTheUnlockedLetters) {
  TManualHyphForm form("information", 1033, {2, 5, 7}, 3, 1);
  form.show();
  THyphenationBox& box = *form.Box;
  // All of 2, 5 and 7 may be chosen, since the last allowed place is 11 letters - 3 locked = 8.
  EXPECT_EQ(box.Selection(), 7);  // the last suggested point that may be chosen
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.PositionOf(1) + 4, box.height() / 2));
  EXPECT_EQ(box.Selection(), 2);
  // A click near place 10 falls in the locked end and is pulled back to 8.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.PositionOf(10) + 4, box.height() / 2));
  EXPECT_EQ(box.Selection(), 8);
  EXPECT_FALSE(box.PlaceAt(2).has_value());  // left of the first letter
  EXPECT_TRUE(form.YesBtn->isEnabled());
}

TEST_F(HyphenationForms, ManualWindowAnswers) {
  TQtManualHyphenationDialog dialog;
  int32_t chosen = 0;
  WhenShown<TManualHyphForm>([](TManualHyphForm& form) { form.NoBtn->click(); });
  // No counts as an answer, so the call returns true with -1 as the chosen point. Only Cancel,
  // below, makes it return false.
  EXPECT_TRUE(dialog.ShowManualHyphenation("information", 1033, {2, 5}, chosen, 3, 1));
  EXPECT_EQ(chosen, -1);
  WhenShown<TManualHyphForm>([](TManualHyphForm& form) {
    // 4 is not among the suggested points 2 and 5; any place between the locked letters can be
    // chosen.
    form.Box->SetSelection(4);
    form.YesBtn->click();
  });
  EXPECT_TRUE(dialog.ShowManualHyphenation("information", 1033, {2, 5}, chosen, 3, 1));
  EXPECT_EQ(chosen, 4);
  WhenShown<TManualHyphForm>([](TManualHyphForm& form) { form.CancelBtn->click(); });
  EXPECT_FALSE(dialog.ShowManualHyphenation("information", 1033, {2, 5}, chosen, 3, 1));
  // No suggestion: nothing chosen, and "Hyphenate" cannot be pressed.
  TManualHyphForm none("information", 1033, {}, 0, 0);
  EXPECT_EQ(none.Box->Selection(), -1);
  EXPECT_FALSE(none.YesBtn->isEnabled());
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// As a person sees them: no control over another and no caption cut short.
TEST_F(HyphenationForms, FormsShowEveryControlWhole) {
  THyphenationSettings options;
  THyphOptForm optionsForm(options, 1033);
  TCustomizeAutoHyphForm customize({"com-bi-na-tion"}, 1033, "hy-phen");
  TManualHyphForm manual("information", 1033, {2, 5, 7}, 3, 1);
  for (QWidget* form : std::initializer_list<QWidget*>{&optionsForm, &customize, &manual}) {
    form->show();
    // Pending layout and show events have to run before the controls have their final positions
    // and sizes.
    QApplication::processEvents();
    const std::vector<std::string> faults = test::LayoutFaults(*form);
    // Only the first fault is printed, and the check for an empty list keeps faults[0] from being
    // read when there is none.
    EXPECT_TRUE(faults.empty()) << form->windowTitle().toStdString() << ": " << (faults.empty() ? "" : faults[0]);
    form->hide();
  }
}

}  // namespace
}  // namespace tavelmir
