/*
 * Holds the one opener the program uses, in a service slot that falls back to an opener refusing
 * everything, and builds file URLs byte by byte.
 */
#include "platform/ShellOpener.h"

#include <cctype>

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

TServiceSlot<IShellOpener>& Slot() {
  static TNullShellOpener none;
  // Keeps the address of `none`, which is declared first so that it outlives the slot.
  static TServiceSlot<IShellOpener> slot("desktop-opener", &none);
  return slot;
}
[[maybe_unused]] const bool registered = (Slot(), true);

}  // namespace

IShellOpener& ShellOpener() { return Slot().Get(); }

void InstallShellOpener(std::unique_ptr<IShellOpener> opener) { Slot().Install(std::move(opener)); }

std::string FileUrlOf(const std::string& absolutePath) {
  static const char* const hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolutePath) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

}  // namespace tavelmir
