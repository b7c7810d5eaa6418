// The password forms offscreen: the saving checks in their order, the
// length limit, the remember box with Close, and the suggested password.
#include "formats/ui/PasswordDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "formats/encryption/EncryptionManager.h"
#include "formats/files/LoadSaveUiMessageBox.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir {
namespace {

// The fake dialog records each message box request instead of showing it, so a test can count the
// requests and read their text and kind. Message boxes go through the installed object, which has
// to be in place before a form raises one.
class PasswordDialogsTest : public ::testing::Test {
 protected:
  PasswordDialogsTest() : boxes_(messages_) { InstallMessageBoxes(&boxes_); }
  ~PasswordDialogsTest() override {
    // The destructor body runs while boxes_ still exists, so the services are reset before the
    // object they were given goes away. The encryption manager outlives the fixture, and a
    // password left in it could prefill a form in a later test.
    ResetAllServices();
    GetEncryptionManager().RememberedOpeningPassword.clear();
    GetEncryptionManager().RememberedSavingPassword.clear();
  }

  // Sends real key events rather than setting the text, so the length limit and the handling of
  // typed keys are exercised as well.
  static void Type(QLineEdit* edit, const char* text) {
    edit->clear();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }

  // Must stay declared before boxes_, which is constructed from it and destroyed first.
  TFakeMessageDialog messages_;
  TMessageBoxes boxes_;
  // The forms read their remember bit from this byte and write it back when the box is clicked, so
  // one test can pass the state from one form to the next.
  uint8_t option_ = 0;
};

// Each row passes the checks of the rows before it and fails the next one. "abcdefg" matches its
// copy but has 7 characters, and "abcdefgH" differs only in case. A missing second entry keeps the
// first, while the other failures empty both edits.
TEST_F(PasswordDialogsTest, SavingChecksComeInOrderAndKeepTheDialogOpen) {
  TEncPswdForSavingForm form(option_);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Specify Password");
  QPushButton* ok = form.DlgButtons()->Button(dbkOK);
  struct TStep {
    const char* Password;
    const char* Retype;
    const char* Message;
    uint8_t Kind;
    bool PasswordEmptied, RetypeEmptied;
  } const steps[] = {
      {"", "abcdefgh", "Please specify a non-blank password.", mkInformation, true, true},
      {"abcdefg", "abcdefg", "The password cannot be shorter than 8 characters.", mkWarning, true, true},
      {"abcdefgh", "", "Please reenter password.", mkInformation, false, true},
      {"abcdefgh", "abcdefgH", "Both password entries must match.", mkWarning, true, true},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Message);
    Type(form.PasswordEdit, step.Password);
    Type(form.RetypePasswordEdit, step.Retype);
    const size_t before = messages_.Requests.size();
    ok->click();
    // Exactly one new message shows that the first failed check ends the attempt and later ones
    // are not reached.
    ASSERT_EQ(messages_.Requests.size(), before + 1);
    EXPECT_EQ(messages_.Requests.back().Text, step.Message);
    EXPECT_EQ(messages_.Requests.back().Kind, step.Kind);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.PasswordEdit->text().isEmpty(), step.PasswordEmptied);
    EXPECT_EQ(form.RetypePasswordEdit->text().isEmpty(), step.RetypeEmptied);
  }
  Type(form.PasswordEdit, "abcdefgh");
  Type(form.RetypePasswordEdit, "abcdefgh");
  ok->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.ModalResult(), kModalOK);
  // The password is remembered in encrypted form, so it has to be decrypted for the comparison. It
  // is stored although the remember box was not ticked.
  EXPECT_EQ(GetEncryptionManager().DecryptString(GetEncryptionManager().RememberedSavingPassword).Text(), "abcdefgh");
}

// Seventy keys are typed into each edit and the last six are dropped without an error.
TEST_F(PasswordDialogsTest, PasswordsStopAtSixtyFourCharacters) {
  TEncPswdForSavingForm saving(option_);
  TEncPswdForOpeningForm opening(option_);
  for (QLineEdit* edit : {saving.PasswordEdit, saving.RetypePasswordEdit, opening.PasswordEdit}) {
    QTest::keyClicks(edit, QString(70, QLatin1Char('k')));
    EXPECT_EQ(edit->text().size(), 64);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  }
}

TEST_F(PasswordDialogsTest, OpeningRefusesAnEmptyPassword) {
  TEncPswdForOpeningForm form(option_);
  form.show();
  form.DlgButtons()->Button(dbkOK)->click();
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests[0].Text, "Please specify a non-blank password.");
  EXPECT_TRUE(form.isVisible());
}

// The click sets the option bit at once, before the dialog closes. Leaving through the renamed
// button still returns kModalCancel, yet the typed password is kept, so callers cannot take that
// result to mean that nothing was stored.
TEST_F(PasswordDialogsTest, TickingTheBoxMakesCancelCloseAndRemembersThePassword) {
  TEncPswdForOpeningForm form(option_);
  form.show();
  EXPECT_FALSE(form.MemChkBx->isChecked());
  Type(form.PasswordEdit, "typed-password");
  form.MemChkBx->click();
  EXPECT_EQ(option_ & kReuseOpeningPassword, kReuseOpeningPassword);
  QPushButton* cancel = form.DlgButtons()->Button(dbkCancel);
  EXPECT_EQ(cancel->text(), "Close");
  cancel->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.ModalResult(), kModalCancel);
  EXPECT_EQ(GetEncryptionManager().DecryptString(GetEncryptionManager().RememberedOpeningPassword).Text(),
            "typed-password");
  // The box shows the bit the next time.
  TEncPswdForOpeningForm again(option_);
  // The box follows the bit from the start, but the caption changes only on a click, so a new form
  // opens with "Cancel".
  EXPECT_TRUE(again.MemChkBx->isChecked());
  EXPECT_EQ(again.DlgButtons()->Button(dbkCancel)->text(), "Cancel");
}

TEST_F(PasswordDialogsTest, BitOnePrefillsBothEditsWithTheRememberedSavingPassword) {
  GetEncryptionManager().RememberedSavingPassword = GetEncryptionManager().EncryptString("remembered-one");
  {
    // With the bit clear the stored password is not offered, even though one exists.
    TEncPswdForSavingForm form(option_);
    EXPECT_TRUE(form.PasswordEdit->text().isEmpty());
  }
  // The bit has to be set before the form is constructed, since the edits are checked without
  // showing it.
  option_ = kSuggestSavingPassword;
  TEncPswdForSavingForm form(option_);
  EXPECT_EQ(form.PasswordEdit->text(), "remembered-one");
  EXPECT_EQ(form.RetypePasswordEdit->text(), "remembered-one");
  EXPECT_TRUE(form.MemChkBx->isChecked());
}

TEST_F(PasswordDialogsTest, TypingFeedsTheEntropyPool) {
  TEncPswdForSavingForm form(option_);
  // Declared with plain auto, this is a copy of the pool; a reference would change along with it
  // and the comparison would find no difference.
  const auto before = GetEncryptionManager().Pool();
  QTest::keyClicks(form.PasswordEdit, QStringLiteral("abc"));
  EXPECT_NE(GetEncryptionManager().Pool(), before);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// AskPassword blocks until the form closes, so the typing is queued beforehand and runs in the
// form's own event loop. If no such form is active, the assertion leaves only the lambda and
// nothing accepts the dialog.
TEST(PasswordQuestion, MessageBoxInterfaceShowsTheInstalledForms) {
  uint8_t option = 0;
  InstallPasswordDialogs(&option);
  TMessageBoxLoadSaveUi ui;
  std::string password;
  // The form runs modally: type and accept from inside its event loop.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TEncPswdForOpeningForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->PasswordEdit, QStringLiteral("from-the-form"));
    form->DlgButtons()->Button(dbkOK)->click();
  });
  EXPECT_TRUE(ui.AskPassword(TPasswordQuestion::Opening, password));
  EXPECT_EQ(password, "from-the-form");
  // Withdraws the forms while the local option byte still exists. With none installed the question
  // returns false straight away and needs no event loop.
  InstallPasswordDialogs(nullptr);
  EXPECT_FALSE(ui.AskPassword(TPasswordQuestion::Saving, password));
  // This test has no fixture to tidy up after it, so it clears the remembered password itself.
  GetEncryptionManager().RememberedOpeningPassword.clear();
}

}  // namespace
}  // namespace tavelmir
