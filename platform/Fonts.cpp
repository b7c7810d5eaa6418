#include "platform/Fonts.h"

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {
namespace {
// The system's fonts, opened when first asked for.
TServiceSlot<IFontSystem>& Slot() {
  static TServiceSlot<IFontSystem> slot("font-system", &CreatePosixFontSystem);
  return slot;
}
[[maybe_unused]] const bool registered = (Slot(), true);
}  // namespace

IFontSystem& FontSystem() { return Slot().Get(); }

void InstallFontSystem(std::unique_ptr<IFontSystem> system) { Slot().Install(std::move(system)); }

}  // namespace tavelmir
