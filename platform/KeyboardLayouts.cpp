#include "platform/KeyboardLayouts.h"

#include "foundation/text/TextRoutinesLocale.h"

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

int32_t ActiveInputCodePage() {
  const int32_t language = static_cast<int32_t>(KeyboardLayouts().ActiveLayout() & 0xFFFF);
  const int32_t codePage = GetLocaleAnsiCodePage(language);
  return codePage != 0 ? codePage : DefaultCodePage();
}

}  // namespace tavelmir
