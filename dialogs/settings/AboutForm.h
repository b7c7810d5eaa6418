// The About box: the program's picture, its version and the notices of the
// libraries it is built on. A click or Esc closes it.
#pragma once

#include <QLabel>
#include <QPainter>
#include <string>

#include "foundation/ui/TavelmirForm.h"

namespace tavelmir {

// Our own picture, drawn rather than shipped: `sky` filled with evening
// blue, and the quill drawn from `quillAt` at `scale` (1: 140 x 260 pixels).
void PaintQuillPicture(QPainter& painter, const QRect& sky, QPoint quillAt, double scale);

// "Tavelmir Marivane (version: 1.6.0.0)", the cipher strength (0: 128-bit,
// else 256-bit), then the credits.
std::string AboutText(const std::string& version, bool strongCipher);

class TAboutForm : public TTavelmirForm {
  Q_OBJECT

 public:
  TAboutForm(const std::string& version, bool strongCipher, QWidget* parent = nullptr);

  QLabel* Image;
  QLabel* Lbl;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormClick();
};

// Sounds the About event, then shows the box modally.
void ShowAboutBox(const std::string& version, bool strongCipher, QWidget* parent);

}  // namespace tavelmir
