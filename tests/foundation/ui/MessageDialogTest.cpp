/*
 * Runs the Qt message dialog through the same free functions the program calls, with the message
 * boxes installed as a service. Those calls block in a modal loop, so a test first queues actions
 * that will inspect and answer the dialogs, then makes the call and checks its result. Values seen
 * inside a dialog are carried out through captured locals. The queue must hold one action for each
 * dialog expected to appear, in order of appearance.
 */
#include "foundation/ui/MessageDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>

#include <gtest/gtest.h>

#include "foundation/services/ServiceRegistry.h"
#include "support/LayoutFaults.h"

namespace tavelmir {
namespace {

// Drives the real dialog: each shown dialog is handed to the next action
// once its modal loop runs.
class QtMessageDialogTest : public ::testing::Test {
 protected:
  // boxes is built on dialog, so dialog has to be declared first: members are initialised in
  // declaration order.
  QtMessageDialogTest() : boxes(dialog) {
    InstallMessageBoxes(&boxes);
    dialog.OnShown = [this](QDialog& shown) {
      ASSERT_FALSE(actions.empty());
      auto action = actions.front();
      // The action is taken off the queue before it runs, so a dialog that follows this one gets
      // the next action and not the same one again.
      actions.pop_front();
      // A zero timer fires only once the dialog's own event loop is running. Naming the dialog as
      // context drops the call if the dialog is destroyed first.
      QTimer::singleShot(0, &shown, [action, &shown] { action(shown); });
    };
  }
  ~QtMessageDialogTest() override { ResetAllServices(); }

  // Looks the button up by its object name, so it returns null when the dialog has no button for
  // that bit.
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
  // Captures by reference are valid here because ShowMessageBox returns only after the action has
  // closed the dialog.
  actions.push_back([&](QDialog& d) {
    shownText = d.findChild<QLabel*>(TQtMessageDialog::kTextName)->text();
    yesIsDefault = ButtonOf(d, mbYes)->isDefault();
    buttonCount = static_cast<int>(d.findChildren<QPushButton*>().size());
    EXPECT_EQ(d.windowTitle(), "Confirm");
    EXPECT_EQ(d.findChild<QCheckBox*>(), nullptr);
    EXPECT_EQ(ButtonOf(d, mbCancel)->text(), "Cancel");
    QTest::mouseClick(ButtonOf(d, mbNo), Qt::LeftButton);
  });
  // The double bar in the message comes out as a line break, while the ampersand between A and B
  // is kept as text.
  EXPECT_EQ(ShowMessageBox("Save \"A & B\"?||Really", mkConfirmation, kMsgYesNoCancel), mrNo);
  EXPECT_EQ(shownText, "Save \"A & B\"?\nReally");
  EXPECT_TRUE(yesIsDefault);
  EXPECT_EQ(buttonCount, 3);
}

TEST_F(QtMessageDialogTest, EscapeClicksTheEscapeButtonAndTheCloseBoxGivesCancel) {
  // Escape picks a button according to the set on offer: No when there are only Yes and No, and OK
  // when OK stands alone. Closing the window instead gives mrCancel, even though that dialog
  // offers no Cancel button.
  actions.push_back([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(ShowMessageBox("q", mkConfirmation, kMsgYesNo), mrNo);
  actions.push_back([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(ShowInformation("i"), mrOk);
  actions.push_back([](QDialog& d) { d.close(); });
  EXPECT_EQ(ShowInformation("i"), mrCancel);
}

TEST_F(QtMessageDialogTest, NoIgnoreHasNoDefaultButton) {
  // Starts as true so that the test fails if the action never runs.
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
  // Ticking the box brings up a second dialog, a notice with just an OK to click, so a second
  // action has to be waiting.
  actions.push_back([&](QDialog& d) {
    noticeHasCheckBox = d.findChild<QCheckBox*>() != nullptr;
    QTest::mouseClick(ButtonOf(d, mbOK), Qt::LeftButton);
  });
  EXPECT_EQ(ShowOptionalMessageBox("Spellcheck the rest?", mkConfirmation, 14), mrYes);
  EXPECT_EQ(checkCaption, "Do not &show this message again");
  EXPECT_FALSE(noticeHasCheckBox);
  // The remembered answer is the bit of the clicked button with 0x80 added.
  EXPECT_EQ(boxes.Answers().Answer(14), 0x80 | mbYes);
  // Both actions are used up by now, so this call has to answer from memory. A dialog appearing
  // here would fail the queue check in OnShown.
  EXPECT_EQ(ShowOptionalMessageBox("Spellcheck the rest?", mkConfirmation, 14), mrYes);
  EXPECT_TRUE(actions.empty());
}

// A button's underlined letter answers without Alt, in either case; a letter
// no button has does nothing.
TEST_F(QtMessageDialogTest, AButtonsUnderlinedLetterAnswersWithoutAlt) {
  struct TCase {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int16_t Result;
  };
  // The three cases cover a plain letter, a letter with Shift and a letter with Alt; the last
  // shows that the usual shortcut still works.
  for (const TCase& c : {TCase{Qt::Key_N, Qt::NoModifier, mrNo}, TCase{Qt::Key_Y, Qt::ShiftModifier, mrYes},
                         TCase{Qt::Key_N, Qt::AltModifier, mrNo}}) {
    actions.push_back([c](QDialog& d) {
      QTest::keyClick(&d, Qt::Key_Q);  // no button's letter
      EXPECT_TRUE(d.isVisible());
      // Keys normally arrive at the focused control, often a button, so the letter is sent there;
      // the dialog itself is used only when nothing has focus.
      QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, c.Key, c.Modifiers);
      // If the letter did not answer, closing ends the modal loop, and the test reports a wrong
      // result instead of hanging.
      if (d.isVisible()) d.close();
    });
    EXPECT_EQ(ShowMessageBox("Save?", mkConfirmation, kMsgYesNoCancel), c.Result) << c.Key;
  }
}

// The optional message's check box shows its whole caption and leaves the
// buttons room: nothing overlaps, nothing is cut.
TEST_F(QtMessageDialogTest, TheOptionalMessageFitsItsCheckBoxBesideTheButtons) {
  std::vector<std::string> faults;
  actions.push_back([&](QDialog& d) {
    // The layout is measured while the dialog is on screen; Escape then lets the blocked call
    // return.
    faults = test::LayoutFaults(d);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  ShowOptionalMessageBox("Spellcheck the rest?", mkConfirmation, 15);
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
}  // namespace tavelmir
