/*
 * Runs a small dialog whose edits and check box are tied to a record through the form manager,
 * then tests the edits on their own. A change in a control leads to GetData, which stores the
 * valid values, and then to SetData, which refreshes the other controls, so the sum follows while
 * the typed text stays. Lengths are held in hundredths: 1275 shows as 12.75.
 */
#include "foundation/ui/DlgFormManager.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/ui/TavelmirForm.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir {
namespace {

// A dialog over a record of two lengths and a flag, with an edit showing
// the sum that follows the other two.
class TRecordDialog : public TStandardDialogForm {
 public:
  struct TRecord {
    int32_t First = 100;
    int32_t Second = 200;
    bool Flag = false;
  } Record;

  TRecordDialog() {
    auto* tabs = new QTabWidget(this);
    tabs->addTab(new QWidget, "General");
    auto* page = new QWidget;
    tabs->addTab(page, "Sizes");
    first = new TUpDownEdit(page);
    second = new TValidationEdit(page);
    sum = new TValidationEdit(page);
    flag = new QCheckBox("Flag", page);
    for (TValidationEdit* e : {static_cast<TValidationEdit*>(first), second, sum}) {
      e->SetMax(100000);
      manager.RegisterEdit(e);
      manager.ConnectControl(e);
    }
    manager.ConnectControl(flag);
    manager.OnSetDataToControls = [this](TDlgFormManager*) { SetData(); };
    manager.OnGetDataFromControls = [this](QObject* sender) { GetData(sender); };
    SetData();
    show();
    // Starts on the page without the edits, so that the move to page 1 in the OK test can be seen.
    tabs->setCurrentIndex(0);
  }

  void SetData() {
    // Inactive while the controls are set, so that these changes are not taken for input and sent
    // back to GetData.
    manager.Active = false;
    if (manager.CanRefreshControl(first)) first->SetValue(Record.First);
    if (manager.CanRefreshControl(second)) second->SetValue(Record.Second);
    if (manager.CanRefreshControl(sum)) sum->SetValue(Record.First + Record.Second);
    if (manager.CanRefreshControl(flag)) flag->setChecked(Record.Flag);
    manager.Active = true;
  }

  void GetData(QObject*) {
    // Invalid edits are frozen before the refresh that follows; with HasDefinedValue this keeps
    // both the record's old length and the faulty text on screen.
    manager.FreezeInvalidEdits();
    if (manager.HasDefinedValue(first)) Record.First = first->Value();
    if (manager.HasDefinedValue(second)) Record.Second = second->Value();
    Record.Flag = flag->isChecked();
  }

  void DlgButtonClick(QObject* sender) override {
    if (ModalResult() == kModalOK && !manager.ValidateEdits()) {
      // Clearing the result and leaving before the base handler keeps the dialog open. Only OK is
      // checked, so a faulty text does not hold up a button with another result.
      SetModalResult(kModalNone);
      return;
    }
    TStandardDialogForm::DlgButtonClick(sender);
  }

  TDlgFormManager manager;
  TUpDownEdit* first;
  TValidationEdit* second;
  TValidationEdit* sum;
  QCheckBox* flag;
};

TEST(DlgFormManagerTest, TypingRefreshesOtherControlsButNotTypedOrInvalidTexts) {
  TRecordDialog d;
  EXPECT_EQ(d.sum->text(), "3");
  d.first->setText("12,75");
  EXPECT_EQ(d.Record.First, 1275);
  EXPECT_EQ(d.first->text(), "12,75");  // the typed text stays as typed
  // The comma was read as a decimal separator: 1275 + 200 = 1475.
  EXPECT_EQ(d.sum->text(), "14.75");

  d.second->setText("abc");
  EXPECT_EQ(d.Record.Second, 200);  // an invalid text changes nothing
  d.first->setText("1");
  EXPECT_EQ(d.second->text(), "abc");
  EXPECT_EQ(d.first->text(), "1");
  EXPECT_EQ(d.sum->text(), "3");
  d.flag->setChecked(true);
  EXPECT_TRUE(d.Record.Flag);
  EXPECT_EQ(d.second->text(), "abc");
}

TEST(DlgFormManagerTest, OkWithAnInvalidEditWarnsAndStaysOpen) {
  TFakeMessageDialog messages;
  TMessageBoxes boxes(messages);
  InstallMessageBoxes(&boxes);
  TRecordDialog d;
  d.second->setText("abc");
  d.DlgButtons()->Button(dbkOK)->click();
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_EQ(messages.Requests[0].Text, "The specified number is invalid");
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.findChild<QTabWidget*>()->currentIndex(), 1);  // the page of the faulty edit

  // 2000 means 200000 hundredths, above the limit of 100000, which the message shows as 1000.
  d.second->setText("2000");
  d.DlgButtons()->Button(dbkOK)->click();
  ASSERT_EQ(messages.Requests.size(), 2u);
  EXPECT_EQ(messages.Requests[1].Text, "The number must be between 0 and 1000");
  d.second->setText("20");
  d.DlgButtons()->Button(dbkOK)->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.ModalResult(), kModalOK);
  ResetAllServices();
}

TEST(ValidationEditTest, SetValueEmptyAndStepping) {
  QWidget parent;
  TUpDownEdit edit(&parent);
  edit.SetTailString(" pt");
  edit.SetMax(10000);
  int changes = 0;
  edit.OnValueChanged = [&](TValidationEdit*) { ++changes; };
  edit.SetValue(1200);
  EXPECT_EQ(edit.text(), "12 pt");
  EXPECT_EQ(changes, 1);
  edit.SetValue(20000);  // outside Min..Max: nothing changes
  EXPECT_EQ(edit.Value(), 1200);
  // Emptying clears the text but does not lose the value: 1200 comes back as "12 pt" below.
  edit.SetEmpty(true);
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_TRUE(edit.Empty());
  edit.SetEmpty(false);
  EXPECT_EQ(edit.text(), "12 pt");

  // The results match adding the step first, 10 for arrows and 100 for page keys, and then cutting
  // down to a multiple of it: 37 - 10 = 27 gives 20, not 30, and 150 - 100 = 50 gives 0.
  struct {
    int32_t Start;
    Qt::Key Key;
    int32_t Result;
  } const cases[] = {{37, Qt::Key_Up, 40}, {37, Qt::Key_Down, 20}, {9950, Qt::Key_Up, 9960},
                     {150, Qt::Key_PageUp, 200}, {150, Qt::Key_PageDown, 0}};
  for (const auto& c : cases) {
    edit.SetValue(c.Start);
    QTest::keyClick(&edit, c.Key);
    EXPECT_EQ(edit.Value(), c.Result) << c.Start;
  }
  edit.SetMax(100);
  edit.SetValue(95);
  QTest::keyClick(&edit, Qt::Key_Up);
  EXPECT_EQ(edit.Value(), 100);
  edit.SetMax(10000);
  edit.setText("+50");
  // 5000 - 10 = 4990; the typed plus sign stays and the tail is added.
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.text(), "+49.9 pt");
  edit.setEnabled(false);
  EXPECT_FALSE(edit.UpDown()->isEnabled());
}

}  // namespace
}  // namespace tavelmir
