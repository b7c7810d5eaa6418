#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <vector>

#include "platform/DesktopKeyState.h"

namespace tavelmir {
namespace {

// Off the X11 display the toolkit's own modifiers and buttons answer: what
// the window was last told is down, and nothing else.
TEST(DesktopKeyState, OffTheX11DisplayTheToolkitsModifiersAndButtonsAnswer) {
  if (QGuiApplication::platformName() == "xcb") GTEST_SKIP() << "on X11 the server answers";
  QWindow window;
  window.resize(100, 100);
  window.show();
  const std::unique_ptr<TKeyStateSource> keys = CreateDesktopKeyState();
  InstallKeyStateSource(keys.get());
  EXPECT_EQ(GetShiftState(), 0u);
  QTest::keyPress(&window, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(IsKeyDown(kVkShift));
  EXPECT_TRUE(IsKeyDown(0xA0)) << "left Shift";
  EXPECT_FALSE(IsKeyDown(kVkControl));
  QTest::keyPress(&window, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(GetShiftState(), kShiftStateShift | kShiftStateControl);
  QTest::keyRelease(&window, Qt::Key_Control, Qt::ShiftModifier);
  QTest::keyRelease(&window, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(GetShiftState(), 0u);
  QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(GetShiftState(), kShiftStateLeftButton);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(IsKeyDown(kVkLeftButton));
  // Keys it knows nothing of, and codes out of range, are up.
  EXPECT_FALSE(IsKeyDown('A'));
  EXPECT_FALSE(IsKeyDown(-1));
  EXPECT_FALSE(IsKeyDown(4096));
  InstallKeyStateSource(nullptr);
}

// On X11 the server answers: a key held down by another client (xdotool)
// is down now, with no event through the program's windows. Runs where the
// tests are started on an X display with xdotool (QT_QPA_PLATFORM=xcb).
TEST(DesktopKeyState, OnX11TheServerAnswersForAKeyHeldNow) {
  if (QGuiApplication::platformName() != "xcb" || std::system("command -v xdotool > /dev/null") != 0)
    GTEST_SKIP() << "needs an X display and xdotool";
  const std::unique_ptr<TKeyStateSource> keys = CreateDesktopKeyState();
  ASSERT_EQ(std::system("xdotool keydown shift keydown a"), 0);
  EXPECT_TRUE(keys->IsKeyDown(kVkShift));
  EXPECT_TRUE(keys->IsKeyDown('A'));
  // Exactly the keys held: Shift (generic and left) and A.
  std::vector<int> down;
  for (int key = 0; key < 256; ++key)
    if (keys->IsKeyDown(key)) down.push_back(key);
  EXPECT_EQ(down, (std::vector<int>{kVkShift, 'A', 0xA0}));
  EXPECT_FALSE(keys->IsKeyDown(kVkControl));
  ASSERT_EQ(std::system("xdotool keyup a keyup shift"), 0);
  EXPECT_FALSE(keys->IsKeyDown(kVkShift));
  EXPECT_FALSE(keys->IsKeyDown('A'));
  ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
  EXPECT_TRUE(keys->IsKeyDown(kVkLeftButton));
  ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
  EXPECT_FALSE(keys->IsKeyDown(kVkLeftButton));
}

}  // namespace
}  // namespace tavelmir
