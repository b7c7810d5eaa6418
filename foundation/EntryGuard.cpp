/*
 * Turns an exception caught at an entry point into a message or an emergency call, chosen by its
 * type. The emergency handler lives in one service slot, which SetEmergencyHandler fills and
 * RunEmergency reads, falling back to a system error box when it is empty.
 */
#include "foundation/EntryGuard.h"

#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

TServiceValue<TEmergencyHandler>& Emergency() {
  static TServiceValue<TEmergencyHandler> slot("emergency-save");
  return slot;
}
// Creates the slot during static initialisation rather than at the first call.
[[maybe_unused]] const bool registered = (Emergency(), true);

void RunEmergency(const std::string& what) {
  if (const TEmergencyHandler& handler = Emergency().Get()) handler(what);
  else ShowSystemErrorBox(what);
}

}  // namespace

void SetEmergencyHandler(TEmergencyHandler handler) { Emergency().Install(std::move(handler)); }
bool EmergencyHandlerInstalled() { return !Emergency().IsNull(); }

void ReportEntryFailure(std::exception_ptr failure) noexcept {
  // Reporting must not raise in turn: whatever the message box or the
  // handler throws ends here.
  try {
    try {
      // Rethrowing recovers the type. EAbort derives from EError, so its handler must come first
      // or aborts would show a message.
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
