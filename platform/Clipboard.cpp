/*
 * Keeps one clipboard for the whole process in a named service slot, through which the two public
 * functions fetch or replace it.
 */
#include "platform/Clipboard.h"

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

TServiceSlot<IClipboard>& Slot() {
  static TNullClipboard none;
  static TServiceSlot<IClipboard> slot("clipboard", &none);
  return slot;
}
[[maybe_unused]] const bool registered = (Slot(), true);

}  // namespace

IClipboard& SystemClipboard() { return Slot().Get(); }

void InstallClipboard(std::unique_ptr<IClipboard> clipboard) { Slot().Install(std::move(clipboard)); }

}  // namespace tavelmir
