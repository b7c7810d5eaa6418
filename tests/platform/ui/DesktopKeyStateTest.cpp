#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "platform/DesktopKeyState.h"

namespace tavelmir {
namespace {

// Off the X11 display the toolkit's own modifiers and buttons answer: what
// the window was last told is down, and nothing else.
TEST(DesktopKeyState, OffTheX11DisplayTheToolkitsModifiersAndButtonsAnswer) {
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

}  // namespace
}  // namespace tavelmir
