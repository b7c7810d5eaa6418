#include "dialogs/settings/SplashWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <memory>

#include "dialogs/settings/AboutForm.h"
#include "foundation/ProgramVersion.inc"

namespace tavelmir {

namespace {

constexpr int kSplashWidth = 400;
constexpr int kSplashHeight = 240;
constexpr qint64 kExposeWaitMs = 500;

std::unique_ptr<TSplashWindow>& TheSplash() {
  static std::unique_ptr<TSplashWindow> splash;
  return splash;
}

// The About box's picture across the window, the program's name and version beside the quill.
QPixmap SplashPicture() {
  QPixmap picture(kSplashWidth, kSplashHeight);
  QPainter painter(&picture);
  PaintQuillPicture(painter, picture.rect(), QPoint(10, -20), 0.9);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPointSize(26);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(170, 70, kSplashWidth - 180, 50), Qt::AlignLeft | Qt::AlignVCenter, "Tavelmir");
  font.setPointSize(10);
  font.setBold(false);
  painter.setFont(font);
  painter.drawText(QRect(172, 120, kSplashWidth - 180, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   "Version " TAVELMIR_VERSION_TEXT);
  painter.drawText(QRect(172, 180, kSplashWidth - 180, 24), Qt::AlignLeft | Qt::AlignVCenter, "Starting...");
  return picture;
}

}  // namespace

TSplashWindow::TSplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(SplashPicture()) {
  setObjectName("SplashWindow");
  setWindowTitle("Starting Tavelmir");
  // The picture covers every pixel: no background to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(picture_.size());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TSplashWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
  painter.setPen(QColor(0xC0, 0xC0, 0xC0));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TSplashWindow* SplashWindow() { return TheSplash().get(); }

bool ShowSplashWindow() {
  std::unique_ptr<TSplashWindow>& splash = TheSplash();
  if (!splash) splash = std::make_unique<TSplashWindow>();
  splash->show();
  splash->raise();
  // The start-up runs before the message loop: the window is brought onto
  // the screen and painted now, waiting a little for the display to map it.
  const auto exposed = [&] { return splash->windowHandle() && splash->windowHandle()->isExposed(); };
  QElapsedTimer waited;
  waited.start();
  while (!exposed() && waited.elapsed() < kExposeWaitMs)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  splash->repaint();
  QGuiApplication::sync();
  return exposed();
}

void ReleaseSplashWindow() { TheSplash().reset(); }

}  // namespace tavelmir
