// The splash window of the start-up: our own picture in a borderless
// window centred on the screen, shown and painted at once, before the
// message loop runs, and freed once the start-up documents are open.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace tavelmir {

class TSplashWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit TSplashWindow(QWidget* parent = nullptr);
  const QPixmap& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QPixmap picture_;
};

// The one splash window; null when none is shown.
TSplashWindow* SplashWindow();
// Creates the splash window (when there is none), shows it and paints it;
// false when the display had not put it on the screen within half a second.
bool ShowSplashWindow();
// Frees the splash window; nothing when there is none.
void ReleaseSplashWindow();

}  // namespace tavelmir
