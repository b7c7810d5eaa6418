#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tavelmir {

// The one guard for every entry from Qt into our code (connect lambdas,
// event overrides): no exception crosses into Qt. EAbort ends the operation
// in silence, EError shows its message in an error box, anything else goes
// to the emergency path (the shell installs its own; by default a system
// error box).
using TEmergencyHandler = std::function<void(const std::string& what)>;
// Empty: the default system error box.
void SetEmergencyHandler(TEmergencyHandler handler);
bool EmergencyHandlerInstalled();

// Reports the exception in flight (called from a catch-all).
void ReportEntryFailure(std::exception_ptr failure) noexcept;

template <class TBody>
void GuardEntry(TBody&& body) noexcept {
  try {
    body();
  } catch (...) {
    ReportEntryFailure(std::current_exception());
  }
}

// GuardEntry for a body that answers (an event filter's bool): `fallback`
// when it raised.
template <class TResult, class TBody>
TResult GuardEntry(TResult fallback, TBody&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportEntryFailure(std::current_exception());
    return fallback;
  }
}

}  // namespace tavelmir
