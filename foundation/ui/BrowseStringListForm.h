#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "foundation/services/StringListBrowser.h"

namespace tavelmir {

// A borderless pop-up list for picking one string with the keyboard or the
// mouse. It frees itself when it closes (a pick, Esc, or a click elsewhere)
// and remembers its position for the next one.
class TBrowseStringListForm : public QWidget {
  Q_OBJECT

 public:
  using TPickHandler = std::function<void(int32_t index)>;
  TBrowseStringListForm(const std::vector<std::string>& strings, TPickHandler onPick, int32_t y, int32_t x);
  ~TBrowseStringListForm() override;

  const TBrowseLayout& Layout() const { return layout_; }
  int32_t TopIndex() const { return top_; }
  int32_t SelIndex() const { return sel_; }
  const std::string& TypedPrefix() const { return prefix_; }
  int PressedButton() const { return pressed_; }
  QTimer& RepeatTimer() { return timer_; }
  // One tick of the repeat timer (the timer calls it every 300 ms).
  void TimerTick();

  // What a beep does; QApplication::beep by default (tests count them).
  static void SetBeepHandler(std::function<void()> beep);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int32_t ItemAt(const QPoint& p) const;
  int ButtonAt(const QPoint& p) const;
  void Select(int32_t index);
  void SetTop(int32_t top);
  void Pick();

  std::vector<std::string> items_;
  TPickHandler onPick_;
  TBrowseLayout layout_;
  int32_t top_ = 0;
  int32_t sel_ = 0;
  int pressed_ = kNoBrowseButton;
  int32_t repeatCount_ = 0;
  bool mouseDown_ = false;
  QPoint mousePos_;
  std::string prefix_;
  QTimer timer_;
};

// Shows the pop-up at a screen point; nothing for an empty list. Returns the
// form (owned by itself), or nullptr.
TBrowseStringListForm* ShowStringListBrowser(const std::vector<std::string>& strings, QPoint point,
                                             TBrowseStringListForm::TPickHandler onPick);

}  // namespace tavelmir
