/*
 * Tests the pop-up list browser, the two string list editors and the combo box with its hint, by
 * sending keys, clicks and signals straight to the widgets. The browser keeps some state outside a
 * single form, namely the last position and the beep handler, so tests close their forms and put
 * the handler back. Forms that were closed are freed by deferred deletion, which the tests have to
 * trigger themselves. The editors are checked through the enabled state of their buttons and the
 * list they return.
 */
#include <gtest/gtest.h>

#include "support/LayoutFaults.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "foundation/ui/BrowseStringListForm.h"
#include "foundation/ui/StringListEditForm.h"

namespace tavelmir {
namespace {

// Counting from 1000 keeps the numbers at four digits, so the items are equally long and text
// order matches list order: 400 items run from "item 1000" to "item 1399".
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) items.push_back("item " + std::to_string(1000 + i));
  return items;
}

QPoint Center(const TRect& r) { return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

TEST(StringListBrowserForm, AnEmptyListShowsNothing) {
  EXPECT_EQ(ShowStringListBrowser({}, QPoint(10, 10), nullptr), nullptr);
}

TEST(StringListBrowserForm, AReopenedPopUpHasItsPositionRestored) {
  const std::vector<std::string> items = Numbered(400);  // needs scroll buttons
  TBrowseStringListForm* form = ShowStringListBrowser(items, QPoint(10, 10), nullptr);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->Layout().HasButtons);
  QTest::keyClick(form, Qt::Key_PageDown);
  QTest::keyClick(form, Qt::Key_PageDown);
  // The position reached depends on how many rows fit a page, so it is recorded here instead of
  // written as fixed numbers.
  const int32_t top = form->TopIndex(), sel = form->SelIndex();
  ASSERT_GT(top, 0);
  QTest::keyClick(form, Qt::Key_Escape);
  QApplication::processEvents();
  // Deferred deletions wait for control to return to an event loop, which does not happen inside a
  // test body, and processEvents leaves them pending. Sending them by hand removes the old form
  // before the next one opens.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  form = ShowStringListBrowser(items, QPoint(10, 10), nullptr);
  EXPECT_EQ(form->TopIndex(), top);
  EXPECT_EQ(form->SelIndex(), sel);
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  std::vector<std::string> changed = items;
  // One altered item is enough for the list to count as a different one, so the remembered
  // position is dropped and the browser opens at the top.
  changed[top] = "another";
  form = ShowStringListBrowser(changed, QPoint(10, 10), nullptr);
  EXPECT_EQ(form->TopIndex(), 0);
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(StringListBrowserForm, APrefixWithNoMatchBeepsAndClearsIt) {
  int beeps = 0;
  // The handler is static and captures a local by reference, so it has to be cleared before the
  // test ends; otherwise a later beep would write to a dead variable.
  TBrowseStringListForm::SetBeepHandler([&] { ++beeps; });
  int32_t picked = -1;
  TBrowseStringListForm* form =
      ShowStringListBrowser({"apple", "banana", "blueberry"}, QPoint(0, 0), [&](int32_t i) { picked = i; });
  // Both letters count together: "b" alone would also fit "banana" at index 1, while "bl" fits
  // only "blueberry" at index 2.
  QTest::keyClicks(form, "bl");
  EXPECT_EQ(form->SelIndex(), 2);
  EXPECT_EQ(beeps, 0);
  // The prefix would become "blz", which matches nothing: one beep, the typed text is forgotten
  // and the selection stays where it was.
  QTest::keyClick(form, 'z');
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(form->TypedPrefix(), "");
  EXPECT_EQ(form->SelIndex(), 2);
  QTest::keyClick(form, Qt::Key_Return);
  EXPECT_EQ(picked, 2);
  TBrowseStringListForm::SetBeepHandler({});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(StringListBrowserForm, AHeldLineButtonRepeatsEvery300MsFromTheSecondTick) {
  TBrowseStringListForm* form = ShowStringListBrowser(Numbered(400), QPoint(0, 0), nullptr);
  EXPECT_EQ(form->RepeatTimer().interval(), 300);
  const QPoint lineDown = Center(form->Layout().ButtonRects[bbLineDown]);
  QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, lineDown);
  EXPECT_EQ(form->PressedButton(), bbLineDown);
  // Ticks are called directly, so the test need not wait for the 300 ms timer.
  form->TimerTick();
  EXPECT_EQ(form->TopIndex(), 0);  // the first tick only counts
  form->TimerTick();
  EXPECT_EQ(form->TopIndex(), 1);
  form->TimerTick();
  EXPECT_EQ(form->TopIndex(), 2);
  // Releasing the button makes the single step of a short click only if no repeat has happened.
  // Here the top index has already gone 0, 1, 2 and stays at 2; the click afterwards moves it to
  // 3.
  QTest::mouseRelease(form, Qt::LeftButton, Qt::NoModifier, lineDown);
  EXPECT_EQ(form->TopIndex(), 2);  // no extra step once it repeated

  QTest::mouseClick(form, Qt::LeftButton, Qt::NoModifier, lineDown);  // a short click: one step
  EXPECT_EQ(form->TopIndex(), 3);
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


std::string Joined(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  return all;
}

// The pixel-drawn list dialogs, scaled to their font, keep their controls apart and their captions whole.
TEST(StringListEditDialogs, ControlsFitTheirTextsAndNeverOverlap) {
  const std::vector<std::string> predefined{"one", "two"};
  // Without a predefined list the editor takes typed text; with one, as in the next form, it
  // offers a combo box. Both layouts are measured.
  TStrLstEditForm typed({"Beta"}, nullptr, [](const std::string&) { return true; });
  TStrLstEditForm chosen({"Beta"}, &predefined, [](const std::string&) { return true; });
  TStrEditForm single("text", [](const std::string&) { return true; });
  for (TStandardDialogForm* form : std::initializer_list<TStandardDialogForm*>{&typed, &chosen, &single}) {
    form->show();
    const std::vector<std::string> faults = test::LayoutFaults(*form);
    EXPECT_TRUE(faults.empty()) << form->windowTitle().toStdString() << Joined(faults);
  }
}

TEST(StringListEditDialogs, AddAndDeleteInTypedMode) {
  TStrLstEditForm form({"Beta", "alpha"}, nullptr, [](const std::string& s) { return s != "bad"; });
  // The items are already in byte order, capital B (66) before small a (97), and come back
  // unchanged.
  EXPECT_EQ(form.Items(), (std::vector<std::string>{"Beta", "alpha"}));  // sorted
  struct TCase {
    const char* Text;
    // Add needs text that is new and passes the validator; Delete needs text that is in the list.
    // "ALPHA" matches "alpha" regardless of case, so it can be deleted but not added.
    bool Add, Delete;
  } cases[] = {{"", false, false}, {"gamma", true, false}, {"ALPHA", false, true}, {"bad", false, false}};
  for (const TCase& c : cases) {
    form.StrEdit->setText(c.Text);
    EXPECT_EQ(form.AddBtn->isEnabled(), c.Add) << c.Text;
    EXPECT_EQ(form.DelBtn->isEnabled(), c.Delete) << c.Text;
  }
  form.StrEdit->setText("gamma");
  form.AddBtn->click();
  EXPECT_EQ(form.Items().size(), 3u);
  // The text stays in the box after Add. As it now names a listed item, the two buttons swap their
  // states, and Delete can undo the addition at once.
  EXPECT_EQ(form.StrEdit->text(), "gamma");
  EXPECT_FALSE(form.AddBtn->isEnabled());
  EXPECT_TRUE(form.DelBtn->isEnabled());
  form.DelBtn->click();
  EXPECT_EQ(form.Items(), (std::vector<std::string>{"Beta", "alpha"}));
}

TEST(StringListEditDialogs, AddAndDeleteInPredefinedMode) {
  const std::vector<std::string> predefined = {"one", "two"};
  TStrLstEditForm form({"one"}, &predefined, nullptr);
  EXPECT_FALSE(form.StrEdit->isVisibleTo(&form));
  EXPECT_FALSE(form.AddBtn->isEnabled());
  EXPECT_FALSE(form.DelBtn->isEnabled());
  form.PredefinedComboBox->setCurrentIndex(0);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is sent by hand to make the form react.
  emit form.PredefinedComboBox->activated(0);
  EXPECT_FALSE(form.AddBtn->isEnabled());  // already in the list
  form.PredefinedComboBox->setCurrentIndex(1);
  emit form.PredefinedComboBox->activated(1);
  EXPECT_TRUE(form.AddBtn->isEnabled());
  form.AddBtn->click();
  EXPECT_EQ(form.Items(), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(form.DelBtn->isEnabled());
}

TEST(StringListEditDialogs, ARejectingValidatorKeepsTheDialogOpen) {
  // The validator runs on OK: "no" is refused, so the form stays open without a result, and the
  // same button closes it once the text is "yes".
  TStrEditForm form("no", [](const std::string& s) { return s == "yes"; });
  form.show();
  form.DlgButtons()->Button(dbkOK)->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.ModalResult(), kModalNone);
  form.StrEdt->setText("yes");
  form.DlgButtons()->Button(dbkOK)->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.ModalResult(), kModalOK);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST(ComboBoxHint, FollowsTheHighlightedItemWhileTheListIsDown) {
  TAdvComboBox combo;
  combo.addItems({"Arial", "Courier", "Times"});
  combo.show();
  // Declared before the hint because the paint callback refers to it and must not outlive it.
  std::vector<int> painted;
  TComboBoxHint hint(&combo, [&](QPainter&, const QRect&, int item) { painted.push_back(item); }, 40, 120);
  combo.showPopup();
  EXPECT_TRUE(hint.isVisible());
  // No pointer moves over the list in this test, so the highlight signal is emitted directly.
  emit combo.highlighted(2);
  EXPECT_EQ(hint.CurrentItem(), 2);
  combo.hidePopup();
  EXPECT_FALSE(hint.isVisible());
  // Enabled is consulted when the list drops down; answering false keeps the hint hidden although
  // the list is open.
  hint.Enabled = [] { return false; };
  combo.showPopup();
  EXPECT_FALSE(hint.isVisible());
  combo.hidePopup();
}

TEST(AdvComboBox, TheChoiceComesWhenTheListCloses) {
  TAdvComboBox combo;
  combo.addItems({"one", "two"});
  combo.show();
  // The spy is attached before the list opens, so a signal sent too early would be counted as
  // well.
  QSignalSpy closeUps(&combo, &TAdvComboBox::CloseUp);
  combo.showPopup();
  EXPECT_TRUE(combo.DroppedDown());
  combo.hidePopup();
  EXPECT_EQ(closeUps.count(), 1);
  EXPECT_FALSE(combo.DroppedDown());
}

}  // namespace
}  // namespace tavelmir
