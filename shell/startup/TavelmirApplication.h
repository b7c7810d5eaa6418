// The application object: every event passes through notify, which keeps
// exceptions from crossing into Qt and hands them to the frame.
#pragma once

#include <QApplication>
#include <functional>
#include <string>

namespace tavelmir {

class TTavelmirApplication : public QApplication {
  Q_OBJECT
 public:
  TTavelmirApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
  // What an exception's message goes to; a plain error box until the frame sets it.
  std::function<void(const std::string&)> OnException;
};

}  // namespace tavelmir
