// Drives a modal dialog from inside its event loop: `drive` runs on the
// dialog of type TForm once it is shown (a failure, and the dialog closed,
// when another or none is).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tavelmir::test {

template <class TForm>
void WhenShown(std::function<void(TForm&)> drive) {
  QTimer::singleShot(0, [drive] {
    auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
    if (!form) {
      ADD_FAILURE() << "no dialog shown";
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    drive(*form);
  });
}

}  // namespace tavelmir::test
