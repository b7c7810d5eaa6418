/*
 * Holds the process's one set of keyboard layouts in a replaceable slot, and derives from the
 * active layout the code page of typed text.
 */
#include "platform/KeyboardLayouts.h"

#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {
namespace {
// The desktop's layouts, read when first asked for.
TServiceSlot<IKeyboardLayouts>& Slot() {
  static TServiceSlot<IKeyboardLayouts> slot("keyboard-layouts", &CreatePosixKeyboardLayouts);
  return slot;
}
// Constructs the slot during static initialisation; the layouts themselves still wait for first
// use.
[[maybe_unused]] const bool registered = (Slot(), true);
}  // namespace

IKeyboardLayouts& KeyboardLayouts() { return Slot().Get(); }

void InstallKeyboardLayouts(std::unique_ptr<IKeyboardLayouts> layouts) { Slot().Install(std::move(layouts)); }

int32_t ActiveInputCodePage() {
  // The mask keeps the language id: handle 0x04070409 gives 0x0409. A code page of 0 falls back to
  // the default.
  const int32_t language = static_cast<int32_t>(KeyboardLayouts().ActiveLayout() & 0xFFFF);
  const int32_t codePage = GetLocaleAnsiCodePage(language);
  return codePage != 0 ? codePage : DefaultCodePage();
}

}  // namespace tavelmir
