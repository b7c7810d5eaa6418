/*
 * Presses F1 in shown dialogs and checks which help page the installed Qt viewer opens. The
 * fixture sets up help over the resource folder and takes it down again around each test. Its
 * options object links the two ends: it goes in at installation and is read back once the window
 * placement is saved.
 */
#include "foundation/ui/HelpWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "foundation/ui/TavelmirForm.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

std::string HelpFolder() { return test::FixturesDir() + "/../../resources/help/"; }

class HelpWindowTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs and destroyed after the destructor's body, so
  // the pointer to options stays valid for as long as help is installed.
  HelpWindowTest() { InstallQtHelp(HelpFolder(), &options); }
  ~HelpWindowTest() override { UninstallQtHelp(); }
  TOptions options;
};

TEST_F(HelpWindowTest, F1InADialogOpensItsPageAndASecondRequestKeepsTheWindow) {
  TStandardDialogForm form;
  form.SetHelpTopic(23000);
  form.show();
  QTest::keyClick(&form, Qt::Key_F1);
  TQtHelpViewer* viewer = InstalledQtHelpViewer();
  ASSERT_NE(viewer, nullptr);
  ASSERT_NE(viewer->Window(), nullptr);
  EXPECT_TRUE(viewer->Window()->isVisible());
  const QUrl source = viewer->Window()->Browser()->source();
  EXPECT_TRUE(source.toLocalFile().endsWith("sounds.html")) << source.toString().toStdString();
  EXPECT_EQ(source.fragment(), "sounds");
  EXPECT_TRUE(viewer->Window()->Browser()->toPlainText().contains("sound scheme"));

  viewer->Window()->move(40, 50);
  // The position is read back instead of assumed to be (40, 50), because the window system may
  // adjust a move.
  const QPoint where = viewer->Window()->pos();
  THelpWindow* window = viewer->Window();
  form.SetHelpTopic(35000);
  QTest::keyClick(&form, Qt::Key_F1);
  EXPECT_EQ(viewer->Window(), window);
  EXPECT_EQ(viewer->Window()->pos(), where);
  EXPECT_TRUE(viewer->Window()->Browser()->source().toLocalFile().endsWith("activate_window.html"));
  HelpManager()->SaveWindowPlacement();
  EXPECT_EQ(options.Internal.HelpWindow.Normal.Left, viewer->Window()->geometry().left());
}

TEST_F(HelpWindowTest, TopicWithoutAPageOpensNothing) {
  TStandardDialogForm form;
  form.SetHelpTopic(4242);
  form.show();
  QTest::keyClick(&form, Qt::Key_F1);
  TQtHelpViewer* viewer = InstalledQtHelpViewer();
  // Passes both when no window was ever created and when one exists but is hidden.
  EXPECT_TRUE(viewer->Window() == nullptr || !viewer->Window()->isVisible());
}

}  // namespace
}  // namespace tavelmir
