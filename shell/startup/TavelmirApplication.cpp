/*
 * Delivers events so that an exception ends only its own event, which then counts as unhandled;
 * EAbort is dropped without a message.
 */
#include "shell/startup/TavelmirApplication.h"

#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

TTavelmirApplication::TTavelmirApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TTavelmirApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    // Reporting can throw as well, and without this inner try that exception would leave notify.
    try {
      if (OnException)
        OnException(e.what());
      else
        ShowError(std::string("Exception:||") + e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      if (OnException) OnException("Unknown error");
    } catch (...) {
    }
  }
  return false;
}

}  // namespace tavelmir
