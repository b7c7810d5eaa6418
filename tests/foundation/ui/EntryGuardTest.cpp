/*
 * Checks that exceptions raised in event handlers are stopped at the edge to Qt and turned into
 * silence, a message or an emergency call. The fixture collects both kinds of report: message
 * boxes go to a fake dialog and emergencies to a list. The first test sends mouse clicks through a
 * dialog, the second calls the guard directly.
 */
#include "foundation/EntryGuard.h"

#include <QApplication>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/ui/TavelmirForm.h"
#include "platform/fake/FakeMessageDialog.h"

namespace tavelmir {
namespace {

// A dialog whose OK handler raises what the test asks for.
class TThrowingDialog : public TStandardDialogForm {
 public:
  enum class TRaise { Nothing, Abort, Error, Other };
  TRaise Raise = TRaise::Nothing;
  int Clicks = 0;
  void DlgButtonClick(QObject* sender) override {
    // Counted before the throw, so that clicks whose handler raises count too.
    ++Clicks;
    switch (Raise) {
      case TRaise::Nothing: break;
      case TRaise::Abort: throw EAbort();
      case TRaise::Error: throw EError("The value is not allowed.");
      case TRaise::Other: throw std::logic_error("broken invariant");
    }
    TStandardDialogForm::DlgButtonClick(sender);
  }
};

class EntryGuardTest : public ::testing::Test {
 protected:
  EntryGuardTest() : boxes(dialog) {
    InstallMessageBoxes(&boxes);
    SetEmergencyHandler([this](const std::string& what) { emergencies.push_back(what); });
  }
  ~EntryGuardTest() override {
    // Runs before the members are destroyed, so the services are reset while boxes still exists.
    ResetAllServices();
  }
  // Declared before boxes, which is built on it: members are made in this order and destroyed in
  // reverse.
  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  std::vector<std::string> emergencies;
};

// An exception from a button's handler never reaches Qt: the form stays,
// EAbort says nothing, EError shows its message, anything else takes the
// emergency path; the next click is handled as usual.
TEST_F(EntryGuardTest, ThrowingButtonHandlerLeavesTheFormStanding) {
  TThrowingDialog form;
  form.resize(300, 200);
  form.show();
  TDlgButton* ok = form.DlgButtons()->Button(dbkOK);
  ASSERT_NE(ok, nullptr);

  form.Raise = TThrowingDialog::TRaise::Abort;
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(dialog.Requests.empty());
  EXPECT_TRUE(emergencies.empty());

  form.Raise = TThrowingDialog::TRaise::Error;
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_NE(dialog.Requests[0].Text.find("The value is not allowed."), std::string::npos);
  EXPECT_EQ(dialog.Requests[0].Kind, mkError);

  form.Raise = TThrowingDialog::TRaise::Other;
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_EQ(emergencies.size(), 1u);
  EXPECT_EQ(emergencies[0], "broken invariant");

  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Clicks, 3);
  form.Raise = TThrowingDialog::TRaise::Nothing;
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(form.Clicks, 4);
  EXPECT_FALSE(form.isVisible());  // OK closed it as usual
}

TEST_F(EntryGuardTest, AnsweringEntryGivesTheFallbackWhenItRaises) {
  EXPECT_TRUE(GuardEntry(true, [] { return true; }));
  // The fallback is what the caller gets, and the count of 1 below shows that the message still
  // appears, for this call alone.
  EXPECT_FALSE(GuardEntry(false, []() -> bool { throw EError("x"); }));
  EXPECT_EQ(dialog.Requests.size(), 1u);
}

}  // namespace
}  // namespace tavelmir
