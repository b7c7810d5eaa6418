/*
 * Holds the installed shell dialogs in one slot; its fallback is a TNullShellDialogs without a
 * `tell` function, which cancels without a message.
 */
#include "shell/core/ShellDialogs.h"

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {
TServiceSlot<TShellDialogs>& Slot() {
  static TNullShellDialogs none;
  static TServiceSlot<TShellDialogs> slot("shell-dialogs", &none);
  return slot;
}
// Builds the slot during static initialisation, ahead of the first request.
[[maybe_unused]] const bool registered = (Slot(), true);
}  // namespace

TShellDialogs& ShellDialogs() { return Slot().Get(); }

void InstallShellDialogs(TShellDialogs* dialogs) { Slot().Install(dialogs); }

}  // namespace tavelmir
