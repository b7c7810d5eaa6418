/*
 * Paints a blue window with an optional corner gradient and a shadowed title. The constructor sets
 * gradient_ from the colour depth, and that flag picks both the palette's fill and what paintEvent
 * draws over it. closeEvent goes by closable_, so AllowClosing must come before close().
 */
#include "setup/SetupBackground.h"

#include <QCloseEvent>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace tavelmir {

namespace {

constexpr int kGradientWidth = 378;
constexpr int kGradientHeight = 96;

// a * 255 / b, rounded half up.
int Scaled(int a, int b) { return (2 * 255 * a + b) / (2 * b); }

}  // namespace

TSetupBackground::TSetupBackground(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
  setWindowTitle("Tavelmir Marivane");
  // Screens of few colours get a plain navy background.
  gradient_ = depth() >= 17;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, gradient_ ? QColor(0, 0, 208) : QColor(0, 0, 128));
  setPalette(colours);
  setAutoFillBackground(true);
  setEnabled(false);
}

QColor TSetupBackground::GradientPixel(int x, int y) {
  // The larger distance decides: (0, 0) gives 255, while (377, 0) gives 255 - 254 = 1, almost the
  // plain (0, 0, 208) around the corner.
  const int pale = 255 - std::max(Scaled(x, kGradientWidth), Scaled(y, kGradientHeight));
  return QColor(pale, pale, 208);
}

void TSetupBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (gradient_) {
    QImage corner(kGradientWidth, kGradientHeight, QImage::Format_RGB32);
    for (int y = 0; y < kGradientHeight; ++y)
      for (int x = 0; x < kGradientWidth; ++x) corner.setPixelColor(x, y, GradientPixel(x, y));
    painter.drawImage(0, 0, corner);
  }
  QFont font("Arial", 24, QFont::Bold, true);
  painter.setFont(font);
  // drawText places the baseline, so adding the ascent makes 19 and 15 the tops of the texts. The
  // shadow goes first, to lie under the white.
  const int ascent = painter.fontMetrics().ascent();
  painter.setPen(gradient_ ? QColor(0, 0, 160) : QColor(0, 0, 255));
  painter.drawText(23, 19 + ascent, "Tavelmir Marivane");
  painter.setPen(Qt::white);
  painter.drawText(19, 15 + ascent, "Tavelmir Marivane");
}

void TSetupBackground::closeEvent(QCloseEvent* event) {
  if (closable_) event->accept();
  else event->ignore();
}

}  // namespace tavelmir
