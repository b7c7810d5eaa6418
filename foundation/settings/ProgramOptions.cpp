/*
 * Keeps the running program's options pointer in one named service slot that both functions share,
 * so what InstallProgramOptions stores is what ProgramOptions hands back.
 */
#include "foundation/settings/ProgramOptions.h"

#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/Options.h"

namespace tavelmir {

namespace {
TServiceSlot<TOptions>& Slot() {
  static TServiceSlot<TOptions> slot("program-options");
  return slot;
}
// Runs Slot() during static initialisation, so the slot exists even before its first real use.
[[maybe_unused]] const bool registered = (Slot(), true);
}  // namespace

TOptions* ProgramOptions() { return Slot().Installed(); }
void InstallProgramOptions(TOptions* options) { Slot().Install(options); }

}  // namespace tavelmir
