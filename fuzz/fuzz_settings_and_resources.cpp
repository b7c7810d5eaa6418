// The readers of settings and built-in data over arbitrary bytes: menus in
// both modes, text tables, the registry's text form and ini text. Each must
// either read or raise EError, never crash or read past its input.
#include <cstdint>
#include <string>

#include "foundation/Errors.h"
#include "foundation/settings/IniFile.h"
#include "foundation/ResourceMenus.h"
#include "foundation/Resources.h"
#include "platform/RegistryTree.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool editMode : {false, true}) {
    TMenuBuildContext context;
    context.EditMode = editMode;
    context.MenuResource = [data, size](std::string_view) { return TResourceData{data, size}; };
    try {
      TMenuItem menu;
      PruneMenuItems(menu, data, size, context);
    } catch (const EError&) {
    }
  }
  try {
    LoadResourceTextTable({data, size});
    FindResourceText({data, size}, 100);
  } catch (const EError&) {
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  // What the store writes back reads as the same store: unreadable lines
  // stay where they were, and no value changes key.
  TRegistryTree tree = TRegistryTree::Parse(text);
  const std::string once = tree.Serialize();
  if (TRegistryTree::Parse(once).Serialize() != once) __builtin_trap();
  TIniFile ini("", false);
  ini.LoadFromText(text);
  ini.OpenSection("General");
  ini.ReadInteger("Zoom", 0, 100, 5);
  ini.ReadLongString("Long", "");
  return 0;
}
