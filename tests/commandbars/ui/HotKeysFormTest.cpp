// The hot key entry control and the Hot Keys dialog, driven offscreen.

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "commandbars/HotKeysForm.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/GlobalHotKeys.h"
#include "platform/fake/FakeMessageDialog.h"
#include "shell/core/commands/CommandManager.h"
#include "support/LayoutFaults.h"

namespace tavelmir {
namespace {

using namespace hotkey;

// Drives one edit control through a whole sequence of keys. Each step starts from the state the
// previous one left, so the order of the blocks matters.
TEST(HotKeyEdit, ShowsWhatIsPressed) {
  THotKeyManager keys;
  QWidget window;
  THotKeyEdit edit(&window, keys);
  QLineEdit other(&window);
  window.show();
  edit.setFocus();
  EXPECT_EQ(edit.text(), "(None)");
  EXPECT_TRUE(edit.isReadOnly());
  // A letter without a modifier cannot start a hot key and leaves the box unchanged.
  QTest::keyClick(&edit, Qt::Key_A);
  EXPECT_EQ(edit.text(), "(None)");
  // Held modifiers are shown as a preview only, and releasing them without another key takes it
  // back.
  QTest::keyPress(&edit, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "Ctrl+");
  QTest::keyRelease(&edit, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(edit.text(), "(None)");
  // Ctrl+K opens a two-key sequence: the trailing comma shows that the second key is awaited, and
  // X completes it without a modifier.
  QTest::keyClick(&edit, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "Ctrl+K, ");
  QTest::keyClick(&edit, Qt::Key_X);
  EXPECT_EQ(edit.text(), "Ctrl+K, X");
  EXPECT_EQ(edit.HotKey(), Make(kCtrl, 'K', 'X'));
  // After a finished sequence the next key starts a new entry instead of extending the old one.
  QTest::keyClick(&edit, Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(edit.text(), "Shift+F5");
  // Leaving after a prefix holds nothing.
  QTest::keyClick(&edit, Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(edit.ChordPending());
  // The event is sent directly, so the result does not depend on the window really losing focus.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&edit, &out);
  EXPECT_EQ(edit.text(), "(None)");
  EXPECT_EQ(edit.HotKey(), 0u);
  // Shortcuts never see the keys pressed here.
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_1, Qt::AltModifier);
  QApplication::sendEvent(&edit, &shortcut);
  // In Qt, accepting ShortcutOverride makes the key arrive as an ordinary key press instead of
  // triggering a shortcut.
  EXPECT_TRUE(shortcut.isAccepted());
}

// The members are built in the order declared: Boxes needs Dialog and Commands needs Environment,
// so they must stay below them.
struct HotKeysDialog : testing::Test {
  TFakeMessageDialog Dialog;
  TMessageBoxes Boxes{Dialog};
  TCommandEnvironment Environment;
  TCommandManager Commands{Environment};
  THotKeyManager Keys;
  void SetUp() override { InstallMessageBoxes(&Boxes); }
  // Runs before the members are destroyed, so the registry does not keep the address of a dead
  // Boxes.
  void TearDown() override { ResetAllServices(); }
  // Returns void because ASSERT macros need it. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  static void Select(THotKeysForm& form, int32_t command) {
    form.CatLstBx->setCurrentRow(form.CatLstBx->count() - 1);  // All Commands
    for (int row = 0; row < form.CmdLstBx->count(); ++row)
      if (form.CmdLstBx->item(row)->data(Qt::UserRole).toInt() == command) form.CmdLstBx->setCurrentRow(row);
    ASSERT_EQ(form.SelectedCommand(), command);
  }
};

TEST_F(HotKeysDialog, ControlsFitTheirTextsAndNeverOverlap) {
  THotKeysForm form(Keys, Commands);
  form.show();
  std::string all;
  for (const std::string& fault : test::LayoutFaults(form)) all += "\n  " + fault;
  EXPECT_TRUE(all.empty()) << all;
}

TEST_F(HotKeysDialog, AssignRemoveAndRestore) {
  THotKeysForm form(Keys, Commands);
  EXPECT_EQ(form.CatLstBx->count(), 8);  // seven categories without the special menu one, and All Commands
  Select(form, 180);
  EXPECT_EQ(form.HotKey->text(), "Ctrl+S");
  EXPECT_FALSE(form.RestoreBtn->isEnabled());
  // F2 moves to Italic after Yes: Save keeps no key at all.
  Select(form, 12140);
  form.HotKey->SetHotKey(Make(0, vk::kF1 + 1));
  // The answer is set up beforehand, because AssignBtnClick asks its question while it runs.
  Dialog.Click(mbYes);
  form.AssignBtnClick();
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_NE(Dialog.Requests[0].Text.find("\"F2\" hot key is already assigned"), std::string::npos);
  EXPECT_EQ(Keys.KeyToCommand(Make(0, vk::kF1 + 1)), 12140);
  EXPECT_EQ(Keys.CommandToKey(180), 0u);
  EXPECT_TRUE(form.RestoreBtn->isEnabled());
  // Reserved keys and sequences on Exit are refused with a message.
  form.HotKey->SetHotKey(Make(kCtrl, vk::kLeft));
  form.AssignBtnClick();
  // The refused Ctrl+Left must not cost the command the F2 it already had.
  EXPECT_EQ(Keys.CommandToKey(12140), Make(0, vk::kF1 + 1));
  Select(form, 360);
  form.HotKey->SetHotKey(Make(kCtrl, 'K', 'X'));
  form.AssignBtnClick();
  // One question about F2 and two refusals, for the reserved key and for the sequence.
  ASSERT_EQ(Dialog.Requests.size(), 3u);
  EXPECT_NE(Dialog.Requests[2].Text.find("Ctrl+K"), std::string::npos);
  EXPECT_NE(Dialog.Requests[2].Text.find("Shift+Alt+K"), std::string::npos);
  EXPECT_EQ(Keys.CommandToKey(360), 0u);
  Select(form, 12140);
  form.RestoreBtnClick();
  EXPECT_EQ(Keys.CommandToKey(12140), Make(kCtrl, 'I'));
  form.RemoveBtnClick();
  // -1 stands for no command; in the other direction, 0 stands for no key.
  EXPECT_EQ(Keys.KeyToCommand(Make(kCtrl, 'I')), -1);
}

TEST_F(HotKeysDialog, CancelGivesBackEveryChange) {
  // Takes away the key of command 12120 before the dialog opens. This tells the state at opening
  // apart from the defaults, where it has Ctrl+B.
  Keys.SetOverride(12120, 0);
  TNullGlobalHotKeys global;
  // ShowHotKeysDialog blocks until the dialog closes, so the steps are queued first and run inside
  // its event loop.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<THotKeysForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    Dialog.Click(mbYes);
    form->RestoreAllBtnClick();
    Select(*form, 180);
    form->RemoveBtnClick();
    EXPECT_EQ(Keys.CommandToKey(12120), Make(kCtrl, 'B'));
    form->reject();
  });
  ShowHotKeysDialog(Keys, Commands, global);
  // Cancel returns to the state at opening, not to the defaults: 12120 is without a key again, and
  // 180 has Ctrl+S back.
  EXPECT_EQ(Keys.CommandToKey(12120), 0u);
  EXPECT_EQ(Keys.CommandToKey(180), Make(kCtrl, 'S'));
}

TEST_F(HotKeysDialog, ChooseListsTheFreeKeys) {
  TChooseHotKeyForm form(Keys);
  EXPECT_EQ(form.LstBx->count(), static_cast<int>(Keys.GetFreeKeys().size()));
  // F4 leads the list and is selected from the start; as F1 + 3 it is also what SelectedKey
  // returns.
  EXPECT_EQ(form.LstBx->item(0)->text(), "F4");
  EXPECT_EQ(form.SelectedKey(), Make(0, vk::kF1 + 3));
}

}  // namespace
}  // namespace tavelmir
