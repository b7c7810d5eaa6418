// The menu editor window over a small menu.

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "foundation/services/ServiceRegistry.h"
#include "tests/commandbars/MenuEntries.h"

#include "commandbars/CustomizeMenusForm.h"
#include "foundation/services/MessageBox.h"
#include "platform/fake/FakeMessageDialog.h"
#include "support/LayoutFaults.h"

namespace tavelmir {
namespace {

using menuedit::TMenuPath;

using test::MenuEntry;

// Drives the menu editor window over a menu of two titles, with lambdas standing in for the
// program's services. The lambdas read and write the fixture's fields, so a test prepares hotKeys
// and answers, acts on the form, then checks the editor, the recorded message requests, the
// counters and the saved bytes. LoadMenu consults hotKeys when it is called, so a test that wants
// hot keys in the captions sets the flag before building the form. The lambdas capture the fixture
// itself, which therefore has to outlive each form.
class CustomizeMenusTest : public ::testing::Test {
 protected:
  // The boxes are built over dialog, so dialog must stay declared before boxes: members are
  // initialised in declaration order.
  CustomizeMenusTest() : boxes(dialog) {
    InstallMessageBoxes(&boxes);
    services.LoadMenu = [this] {
      return std::vector<TMenuItem>{
          MenuEntry("&File", 0, {MenuEntry(hotKeys ? "&New\tCtrl+N" : "&New", 100), MenuEntry("&Open", 110)}),
          MenuEntry("&Edit", 0, {MenuEntry("&Undo", 300)})};
    };
    // Of the four numbers in category 0 just 100 and 120 get past the form's filter; with the
    // separator row that makes three rows.
    services.Commands = [](int category) {
      return category == 0 ? std::vector<int32_t>{100, 6263, 250000, 120} : std::vector<int32_t>{300};
    };
    services.Hint = [](int32_t n) { return n == 100 ? std::string("Creates a document") : "Command " + std::to_string(n); };
    services.MenuCaption = [](int32_t n) { return n == 100 ? std::string("&New") : "&Save"; };
    services.SaveMenu = [this](const std::vector<uint8_t>& bytes) { saved = bytes; ++saves; };
    services.DiscardSavedMenu = [this] { ++discards; };
    services.ShowHotKeys = [this] { return hotKeys; };
    services.SetShowHotKeys = [this](bool on) { hotKeys = on; };
    // Answers are used up from the front. An empty list returns false, like a cancelled question,
    // so a form that keeps asking comes to an end.
    services.AskText = [this](const std::string&, std::string& text) {
      if (answers.empty()) return false;
      text = answers.front();
      answers.erase(answers.begin());
      return true;
    };
  }
  // The body runs before the members are destroyed, so the services are reset while boxes still
  // exists.
  ~CustomizeMenusTest() override { ResetAllServices(); }

  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  TMenuEditorServices services;
  bool hotKeys = false;
  std::vector<uint8_t> saved;
  int saves = 0, discards = 0;
  std::vector<std::string> answers;
};

TEST_F(CustomizeMenusTest, ControlsFitTheirTextsAndNeverOverlap) {
  TCustomizeMenusForm form(services);
  form.show();
  std::string all;
  // Faults are collected first so that one failure lists them all.
  for (const std::string& fault : test::LayoutFaults(form)) all += "\n  " + fault;
  EXPECT_TRUE(all.empty()) << all;
}

TEST_F(CustomizeMenusTest, CommandsAreListedAddedAndDuplicatesTold) {
  TCustomizeMenusForm form(services);
  // "Separator" first; 6263 and numbers above 199,999 are never offered.
  ASSERT_EQ(form.CommandList()->count(), 3);
  EXPECT_EQ(form.CommandList()->item(0)->text(), "Separator");
  EXPECT_EQ(form.CommandList()->item(1)->text(), "Creates a document");
  EXPECT_EQ(form.Editor().Selection(), (TMenuPath{0, 0}));

  form.CommandList()->setCurrentRow(1);  // New, already in File
  form.AddButton()->click();
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_NE(dialog.Requests[0].Text.find("duplicate command(s):\n\nCreates a document"), std::string::npos);
  // The user is told about the duplicate, but it is added all the same: File grows from two
  // entries to three, with the new one right after the selected first entry.
  EXPECT_EQ(form.Editor().Bar()[0].Items.size(), 3u);
  EXPECT_EQ(form.Editor().Bar()[0].Items[1].Caption, "N&ew") << "the taken letter moves";

  form.CommandList()->setCurrentRow(0);
  form.AddButton()->click();
  EXPECT_TRUE(form.Editor().Selected().IsSeparator());
  EXPECT_FALSE(form.RenameButton()->isEnabled());
  form.grab();  // paints the bar and the open list

  form.Accept();
  EXPECT_EQ(saves, 1);
  TMenuItem parsed;
  // Reading the saved bytes back checks the whole round trip. File then has four entries: the two
  // it began with, the duplicate and the separator.
  ParseMenuData(parsed, saved.data(), saved.size(), {});
  ASSERT_EQ(parsed.Items.size(), 2u);
  EXPECT_EQ(parsed.Items[0].Items.size(), 4u);
}

TEST_F(CustomizeMenusTest, RenamingRefusesEmptyAndOverlongCaptionsAndKeepsTheHotKey) {
  hotKeys = true;
  TCustomizeMenusForm form(services);
  // The empty and the 300-character answers are each refused with one message, which gives the two
  // requests below; the third answer is taken.
  answers = {"", std::string(300, 'x'), "&Fresh"};
  form.Rename();
  EXPECT_EQ(dialog.Requests.size(), 2u);
  // The answer has no tab part, so the hot key text must come from the old caption.
  EXPECT_EQ(form.Editor().Selected().Caption, "&Fresh\tCtrl+N");
  form.Accept();
  // The saved menu holds no hot key text.
  const std::string bytes(saved.begin(), saved.end());
  EXPECT_NE(bytes.find("&Fresh"), std::string::npos);
  EXPECT_EQ(bytes.find("Ctrl"), std::string::npos);
}

TEST_F(CustomizeMenusTest, CancelRestoresTheHotKeyOptionRestoreDefaultActsAtOnce) {
  {
    TCustomizeMenusForm form(services);
    form.ToggleHotKeys();  // the box was not clicked: it still says off
    form.reject();
    EXPECT_FALSE(hotKeys);
    EXPECT_EQ(saves, 0);
  }
  TCustomizeMenusForm form(services);
  // Deleting an entry first gives the restore something to undo: afterwards File has two entries
  // again and the editor counts as unmodified.
  form.Editor().DeleteSelection();
  // The answer has to be set up beforehand, because the question is asked inside RestoreDefault.
  dialog.Click(mbYes);
  form.RestoreDefault();
  EXPECT_EQ(discards, 1);
  EXPECT_FALSE(form.Editor().Modified());
  EXPECT_EQ(form.Editor().Bar()[0].Items.size(), 2u);
  form.reject();
  EXPECT_EQ(discards, 1) << "the default menu stays restored after Cancel";
}

TEST_F(CustomizeMenusTest, DraggingAnEntryMovesItAndReleasingOutsideRemovesIt) {
  TCustomizeMenusForm form(services);
  form.resize(700, 500);
  form.show();
  QWidget* area = form.MenuArea();
  // The File list lies under its title at (5, 5): New first, Open below it.
  const QPoint newEntry(20, 30);
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, newEntry);
  EXPECT_EQ(form.Editor().Selection(), (TMenuPath{0, 0}));
  const int step = 19;
  // Built by hand so that the move carries the left button as held. It ends at y = 30 + 19 + 12 =
  // 61, one row and 12 pixels below the press, far enough to put New after Open.
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 30 + step + 12), area->mapToGlobal(QPointF(20, 30 + step + 12)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(20, 30 + step + 12));
  EXPECT_EQ(form.Editor().Bar()[0].Items[0].Caption, "&Open");
  EXPECT_EQ(form.Editor().Bar()[0].Items[1].Caption, "&New");

  // The same point as before now hits Open, because the first drag swapped the two entries.
  const QPoint open(20, 30);
  QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, open);
  QMouseEvent away(QEvent::MouseMove, QPointF(-50, -50), area->mapToGlobal(QPointF(-50, -50)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &away);
  QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
  ASSERT_EQ(form.Editor().Bar()[0].Items.size(), 1u);
  EXPECT_EQ(form.Editor().Bar()[0].Items[0].Caption, "&New");
  EXPECT_TRUE(form.Editor().Modified());
}

}  // namespace
}  // namespace tavelmir
