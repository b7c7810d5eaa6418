/*
 * Takes the splash window through its whole life in one test: absent, shown, shown again, released
 * and released again. SplashWindow() gives null whenever no window exists, and the test checks
 * this first and last, so it relies on nothing else in the process having a splash window open.
 */
#include "dialogs/settings/SplashWindow.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>

namespace tavelmir {
namespace {

TEST(SplashWindowTest, ShownCentredWithItsPictureInASilverFrameThenReleased) {
  ASSERT_EQ(SplashWindow(), nullptr);
  EXPECT_TRUE(ShowSplashWindow()) << "on the screen before any event loop runs";
  // A QPointer becomes null by itself when its object is destroyed. That lets the end of the test
  // tell a freed window from one that SplashWindow() has merely stopped returning.
  QPointer<TSplashWindow> splash = SplashWindow();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(splash->size(), splash->Picture().size());
  EXPECT_EQ(splash->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
  // Shown a second time: still the one window.
  ShowSplashWindow();
  EXPECT_EQ(SplashWindow(), splash.data());

  const QImage shot = splash->grab().toImage();
  const QImage picture = splash->Picture().toImage();
  const QPoint inside(splash->width() / 2, splash->height() / 2);
  for (const QPoint corner : {QPoint(0, 0), QPoint(shot.width() - 1, shot.height() - 1), QPoint(shot.width() / 2, 0)})
    EXPECT_EQ(shot.pixelColor(corner), QColor(0xC0, 0xC0, 0xC0)) << corner.x() << "," << corner.y();
  // Window and picture have the same size, so one point addresses the same pixel in both. The
  // centre must also differ from silver, or a window filled with the frame colour could pass.
  EXPECT_EQ(shot.pixelColor(inside), picture.pixelColor(inside));
  EXPECT_NE(shot.pixelColor(inside), QColor(0xC0, 0xC0, 0xC0));

  ReleaseSplashWindow();
  EXPECT_EQ(SplashWindow(), nullptr);
  EXPECT_TRUE(splash.isNull()) << "the window itself is freed";
  ReleaseSplashWindow();  // nothing left to free
  EXPECT_EQ(SplashWindow(), nullptr);
}

}  // namespace
}  // namespace tavelmir
