/*
 * Checks the common behaviour of the program's forms: the button row, how a dialog ends, the F1
 * key and the labels' access keys. OK, Cancel, Escape and the close box lead through one virtual
 * hook, DlgButtonClick, which sets the modal result or refuses. Because exec blocks, the input is
 * queued with a zero timer beforehand and delivered inside the dialog's own loop.
 */
#include "foundation/ui/TavelmirForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

// Counts the passes through the hook and can veto Cancel. A veto sets the result to none and skips
// the base class, so the dialog stays open.
class TCountingDialog : public TStandardDialogForm {
 public:
  int Clicks = 0;
  bool RefuseCancel = false;
  void DlgButtonClick(QObject* sender) override {
    ++Clicks;
    // The cast gives null for a sender that is not a dialog button; such a call is never refused
    // and goes on to the base class.
    auto* button = qobject_cast<TDlgButton*>(sender);
    if (RefuseCancel && button && button->Kind() == dbkCancel) {
      SetModalResult(kModalNone);
      return;
    }
    TStandardDialogForm::DlgButtonClick(sender);
  }
};

TEST(DlgButtonsTest, IndexesChooseButtonsAndTheirPlaces) {
  // The position in the string stands for the button (OK, Cancel, Apply) and the digit there for
  // its place from the left; a space leaves the button out. So "10" puts OK second and Cancel
  // first, " 0" gives Cancel alone, and "0 1" gives OK followed by Apply.
  struct {
    const char* Indexes;
    bool Ok, Cancel, Apply;
  } const cases[] = {{"01", true, true, false}, {"10", true, true, false}, {" 0", false, true, false},
                     {"0 1", true, false, true}, {"012", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Indexes);
    TStandardDialogForm form;
    form.resize(300, 200);
    TDlgButtons* row = form.DlgButtons();
    row->ButtonIndexes = c.Indexes;
    row->RecreateButtons();
    EXPECT_EQ(row->Button(dbkOK) != nullptr, c.Ok);
    EXPECT_EQ(row->Button(dbkCancel) != nullptr, c.Cancel);
    EXPECT_EQ(row->Button(dbkApply) != nullptr, c.Apply);
    // The rightmost place ends HorMargin from the right edge, VerMargin above the bottom.
    TDlgButton* last = nullptr;
    // The rightmost button is found by its x position, since the order of kinds says nothing about
    // places: in "10" it is OK.
    for (TDlgButtonKind k : {dbkOK, dbkCancel, dbkApply})
      if (row->Button(k) && (!last || row->Button(k)->x() > last->x())) last = row->Button(k);
    ASSERT_NE(last, nullptr);
    // QRect::right() is left + width - 1, so one is added to get the true edge; the same holds for
    // bottom().
    EXPECT_EQ(last->geometry().right() + 1, 300 - row->HorMargin);
    EXPECT_EQ(last->geometry().bottom() + 1, 200 - row->VerMargin);
  }
  TStandardDialogForm form;
  form.resize(300, 200);
  form.DlgButtons()->ButtonIndexes = "10";
  form.DlgButtons()->RecreateButtons();
  EXPECT_LT(form.DlgButtons()->Button(dbkCancel)->x(), form.DlgButtons()->Button(dbkOK)->x());
  EXPECT_EQ(form.DlgButtons()->Button(dbkOK)->x() - form.DlgButtons()->Button(dbkCancel)->x(),
            form.DlgButtons()->ButtonWidth + form.DlgButtons()->Clearance);
  // OK remains the default button even when it stands in second place.
  EXPECT_TRUE(form.DlgButtons()->Button(dbkOK)->isDefault());
}

TEST(StandardDialogTest, CancelClickRunsTheHookOnce) {
  TCountingDialog dialog;
  QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.DlgButtons()->Button(dbkCancel), Qt::LeftButton); });
  dialog.exec();
  // Exactly one pass: closing the dialog as a result of the click must not run the hook again.
  EXPECT_EQ(dialog.Clicks, 1);
  EXPECT_EQ(dialog.ModalResult(), kModalCancel);
  EXPECT_EQ(dialog.DlgButtons()->LastClicked, dbkCancel);
}

TEST(StandardDialogTest, EscapeGoesThroughTheHookWhichMayRefuse) {
  TCountingDialog dialog;
  dialog.RefuseCancel = true;
  bool stillOpen = false;
  QTimer::singleShot(0, &dialog, [&] {
    QTest::keyClick(&dialog, Qt::Key_Escape);
    stillOpen = dialog.isVisible();
    dialog.close();  // the close box is refused too
    stillOpen = stillOpen && dialog.isVisible();
    dialog.RefuseCancel = false;
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  dialog.exec();
  EXPECT_TRUE(stillOpen);
  // Three passes: the refused Escape, the refused close and the Escape that is let through once
  // RefuseCancel is off.
  EXPECT_EQ(dialog.Clicks, 3);
  EXPECT_EQ(dialog.ModalResult(), kModalCancel);
}

TEST(StandardDialogTest, OkEndsWithOkAndRoutedDoubleClickToo) {
  TCountingDialog dialog;
  QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.DlgButtons()->Button(dbkOK), Qt::LeftButton); });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.ModalResult(), kModalOK);

  TCountingDialog routed;
  // Stands for a control, such as a list, whose double click is routed to the hook. A sender that
  // is no dialog button ends the dialog as OK does.
  QObject list;
  QTimer::singleShot(0, &routed, [&] { routed.DlgButtonClick(&list); });
  EXPECT_EQ(routed.exec(), QDialog::Accepted);
  EXPECT_EQ(routed.ModalResult(), kModalOK);
}

TEST(TavelmirFormTest, HelpKeyOpensTheTopicOfTheCurrentPage) {
  std::vector<int32_t> opened;
  // The handler is global and captures a local, so it is removed at the end of the test.
  SetHelpTopicHandler([&](int32_t topic) { opened.push_back(topic); });
  TTavelmirForm form;
  auto* tabs = new QTabWidget(&form);
  for (int i = 0; i < 3; ++i) tabs->addTab(new QWidget, QString::number(i));
  tabs->setCurrentIndex(2);
  QTest::keyClick(&form, Qt::Key_F1);
  EXPECT_TRUE(opened.empty());  // no topic, no help
  form.SetHelpTopic(500);
  QTest::keyClick(&form, Qt::Key_F1);
  // The form's topic plus the index of the current tab page: 500 + 2 = 502.
  EXPECT_EQ(opened, std::vector<int32_t>{502});
  EXPECT_TRUE(form.windowFlags() & Qt::WindowContextHelpButtonHint);
  SetHelpTopicHandler(nullptr);
}

TEST(TavelmirFormTest, LabelsWithAnAccessKeyNameTheNextControlWhenShown) {
  TStandardDialogForm form;
  auto* layout = new QVBoxLayout(&form);
  auto* name = new QLabel("&Name:", &form);
  auto* plain = new QLabel("Plain && simple", &form);
  auto* edit = new QLineEdit(&form);
  auto* size = new QLabel("Si&ze:", &form);
  auto* box = new QCheckBox("Bold", &form);
  for (QWidget* w : std::initializer_list<QWidget*>{name, plain, edit, size, box}) layout->addWidget(w);
  form.show();
  // The label skips the plain label between them and takes the next control that can be edited.
  // The links are made on showing the form, hence the checks after show().
  EXPECT_EQ(name->buddy(), edit);
  // A doubled ampersand is a literal character and not an access key, so this label gets no buddy.
  EXPECT_EQ(plain->buddy(), nullptr);
  EXPECT_EQ(size->buddy(), box);
  form.hide();
}

TEST(TavelmirFormTest, ExecuteDialogIsTrueOnOk) {
  class TAutoOk : public TStandardDialogForm {
   public:
    TAutoOk() {
      // ExecuteDialog creates the dialog itself, so the test has no object to click on. The class
      // therefore queues its own click, which arrives once the modal loop runs.
      QTimer::singleShot(0, this, [this] { DlgButtons()->Button(dbkOK)->click(); });
    }
  };
  EXPECT_TRUE(ExecuteDialog<TAutoOk>());
}

}  // namespace
}  // namespace tavelmir
