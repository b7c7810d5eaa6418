#include "platform/Fonts.h"

namespace tavelmir {
namespace {
std::unique_ptr<IFontSystem>& InstalledFontSystem() {
  static std::unique_ptr<IFontSystem> system;
  return system;
}
}  // namespace

IFontSystem& FontSystem() {
  auto& system = InstalledFontSystem();
  if (!system) system = CreatePosixFontSystem();
  return *system;
}

void InstallFontSystem(std::unique_ptr<IFontSystem> system) { InstalledFontSystem() = std::move(system); }

}  // namespace tavelmir
