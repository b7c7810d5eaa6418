/*
 * Hands out the process-wide hyphenator from one service slot, made during static initialization
 * over a null hyphenator that serves while none is installed.
 */
#include "language/HyphenationPoints.h"

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {
TServiceSlot<THyphenator>& Slot() {
  static TNullHyphenator none;
  static TServiceSlot<THyphenator> slot("hyphenator", &none);
  return slot;
}
[[maybe_unused]] const bool registered = (Slot(), true);
}  // namespace

THyphenator& Hyphenator() { return Slot().Get(); }

void InstallHyphenator(std::unique_ptr<THyphenator> hyphenator) { Slot().Install(std::move(hyphenator)); }

}  // namespace tavelmir
