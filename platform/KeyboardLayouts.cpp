#include "platform/KeyboardLayouts.h"

namespace tavelmir {
namespace {
std::unique_ptr<IKeyboardLayouts>& Installed() {
  static std::unique_ptr<IKeyboardLayouts> layouts;
  return layouts;
}
}  // namespace

IKeyboardLayouts& KeyboardLayouts() {
  auto& layouts = Installed();
  if (!layouts) layouts = CreatePosixKeyboardLayouts();
  return *layouts;
}

void InstallKeyboardLayouts(std::unique_ptr<IKeyboardLayouts> layouts) { Installed() = std::move(layouts); }

}  // namespace tavelmir
