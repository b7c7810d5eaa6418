/*
 * Keeps the one access point for the format dialogs, falling back on silent null dialogs.
 */
#include "editing/formatting/FormatDialogs.h"

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {
TServiceSlot<TFormatDialogs>& Slot() {
  static TNullFormatDialogs none;
  static TServiceSlot<TFormatDialogs> slot("format-dialogs", &none);
  return slot;
}
// Creates the slot during static initialization, even if no dialog is requested.
[[maybe_unused]] const bool registered = (Slot(), true);
}  // namespace

TFormatDialogs& FormatDialogs() { return Slot().Get(); }

void InstallFormatDialogs(TFormatDialogs* dialogs) { Slot().Install(dialogs); }

}  // namespace tavelmir
