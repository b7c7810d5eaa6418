/*
 * Holds the installed insert dialogs in one slot whose fallback is a TNullInsertDialogs built
 * without a `tell` function, so its answers come without a message.
 */
#include "shell/core/InsertDialogs.h"

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {
TServiceSlot<TInsertDialogs>& Slot() {
  static TNullInsertDialogs none;
  static TServiceSlot<TInsertDialogs> slot("insert-dialogs", &none);
  return slot;
}
// Builds the slot during static initialisation instead of at the first call.
[[maybe_unused]] const bool registered = (Slot(), true);
}  // namespace

TInsertDialogs& InsertDialogs() { return Slot().Get(); }

void InstallInsertDialogs(TInsertDialogs* dialogs) { Slot().Install(dialogs); }

}  // namespace tavelmir
