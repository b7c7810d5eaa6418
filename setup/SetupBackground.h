// The setup's full-screen background: a blue screen with a pale gradient in
// its top-left corner and the product name, behind the wizard until it ends.
#pragma once

#include <QColor>
#include <QWidget>

namespace tavelmir {

class TSetupBackground : public QWidget {
  Q_OBJECT
 public:
  explicit TSetupBackground(QWidget* parent = nullptr);
  // The corner's colour at (x, y) of its 378 x 96 pixels.
  static QColor GradientPixel(int x, int y);
  // Closing is refused until the wizard has ended.
  void AllowClosing() { closable_ = true; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool gradient_ = true;
  bool closable_ = false;
};

}  // namespace tavelmir
