#include "foundation/EntryGuard.h"

#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

namespace {

TEmergencyHandler& Emergency() {
  static TEmergencyHandler handler;
  return handler;
}

void RunEmergency(const std::string& what) {
  if (const TEmergencyHandler& handler = Emergency()) handler(what);
  else ShowSystemErrorBox(what);
}

}  // namespace

void SetEmergencyHandler(TEmergencyHandler handler) { Emergency() = std::move(handler); }
bool EmergencyHandlerInstalled() { return static_cast<bool>(Emergency()); }

void ReportEntryFailure(std::exception_ptr failure) noexcept {
  // Reporting must not raise in turn: whatever the message box or the
  // handler throws ends here.
  try {
    try {
      std::rethrow_exception(failure);
    } catch (const EAbort&) {
    } catch (const EError& e) {
      ShowError(e.what());
    } catch (const std::exception& e) {
      RunEmergency(e.what());
    } catch (...) {
      RunEmergency("An unknown error occurred.");
    }
  } catch (...) {
  }
}

}  // namespace tavelmir
