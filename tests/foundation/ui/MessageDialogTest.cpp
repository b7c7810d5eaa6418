#include "foundation/ui/MessageDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

// Drives the real dialog: each shown dialog is handed to the next action
// once its modal loop runs.
class QtMessageDialogTest : public ::testing::Test {
 protected:
  QtMessageDialogTest() : boxes(dialog) {
    InstallMessageBoxes(&boxes);
    dialog.OnShown = [this](QDialog& shown) {
      ASSERT_FALSE(actions.empty());
      auto action = actions.front();
      actions.pop_front();
      QTimer::singleShot(0, &shown, [action, &shown] { action(shown); });
    };
  }
  ~QtMessageDialogTest() override { InstallMessageBoxes(nullptr); }

  static QPushButton* ButtonOf(QDialog& d, int bit) {
    return d.findChild<QPushButton*>(TQtMessageDialog::ButtonName(bit));
  }

  TQtMessageDialog dialog;
  TMessageBoxes boxes;
  std::deque<std::function<void(QDialog&)>> actions;
};

TEST_F(QtMessageDialogTest, ShowsTextButtonsAndDefaultAndAnswersTheClick) {
  QString shownText;
  bool yesIsDefault = false;
  int buttonCount = 0;
  actions.push_back([&](QDialog& d) {
    shownText = d.findChild<QLabel*>(TQtMessageDialog::kTextName)->text();
    yesIsDefault = ButtonOf(d, mbYes)->isDefault();
    buttonCount = static_cast<int>(d.findChildren<QPushButton*>().size());
    EXPECT_EQ(d.windowTitle(), "Confirm");
    EXPECT_EQ(d.findChild<QCheckBox*>(), nullptr);
    EXPECT_EQ(ButtonOf(d, mbCancel)->text(), "Cancel");
    QTest::mouseClick(ButtonOf(d, mbNo), Qt::LeftButton);
  });
  EXPECT_EQ(ShowMessageBox("Save \"A & B\"?||Really", mkConfirmation, kMsgYesNoCancel), mrNo);
  EXPECT_EQ(shownText, "Save \"A & B\"?\nReally");
  EXPECT_TRUE(yesIsDefault);
  EXPECT_EQ(buttonCount, 3);
}

TEST_F(QtMessageDialogTest, EscapeClicksTheEscapeButtonAndTheCloseBoxGivesCancel) {
  actions.push_back([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(ShowMessageBox("q", mkConfirmation, kMsgYesNo), mrNo);
  actions.push_back([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(ShowInformation("i"), mrOk);
  actions.push_back([](QDialog& d) { d.close(); });
  EXPECT_EQ(ShowInformation("i"), mrCancel);
}

TEST_F(QtMessageDialogTest, NoIgnoreHasNoDefaultButton) {
  bool anyDefault = true;
  actions.push_back([&](QDialog& d) {
    anyDefault = ButtonOf(d, mbNo)->isDefault() || ButtonOf(d, mbIgnore)->isDefault();
    QTest::mouseClick(ButtonOf(d, mbIgnore), Qt::LeftButton);
  });
  EXPECT_EQ(ShowOptionalMessageBox("Paper size?", mkWarning, 8), mrIgnore);
  EXPECT_FALSE(anyDefault);
}

TEST_F(QtMessageDialogTest, TickedCheckBoxRemembersTheAnswer) {
  QString checkCaption;
  actions.push_back([&](QDialog& d) {
    auto* check = d.findChild<QCheckBox*>(TQtMessageDialog::kCheckBoxName);
    ASSERT_NE(check, nullptr);
    checkCaption = check->text();
    check->setChecked(true);
    QTest::mouseClick(ButtonOf(d, mbYes), Qt::LeftButton);
  });
  bool noticeHasCheckBox = true;
  actions.push_back([&](QDialog& d) {
    noticeHasCheckBox = d.findChild<QCheckBox*>() != nullptr;
    QTest::mouseClick(ButtonOf(d, mbOK), Qt::LeftButton);
  });
  EXPECT_EQ(ShowOptionalMessageBox("Spellcheck the rest?", mkConfirmation, 14), mrYes);
  EXPECT_EQ(checkCaption, "Do not &show this message again");
  EXPECT_FALSE(noticeHasCheckBox);
  EXPECT_EQ(boxes.Answers().Answer(14), 0x80 | mbYes);
  EXPECT_EQ(ShowOptionalMessageBox("Spellcheck the rest?", mkConfirmation, 14), mrYes);
  EXPECT_TRUE(actions.empty());
}

}  // namespace
}  // namespace tavelmir
