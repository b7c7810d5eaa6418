#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Resources.h"

namespace tavelmir {

// A menu as the program's menus hold it, free of any toolkit: the user
// interface turns it into its widgets. A caption of "-" is a separator; "&"
// marks the accelerator. The tag is the command number.
struct TMenuItem {
  std::string Caption;
  int32_t Command = 0;
  bool Enabled = true;
  bool Checked = false;
  bool Default = false;
  bool Visible = true;
  bool Radio = false;  // shown as one of an exclusive group
  // What a click does: run the command, or open an entry of a run-time list
  // (the tag is minus its index there).
  enum TRole : uint8_t {
    RunCommand,
    OpenFavorite,
    OpenRecentDocument,
    SpellingSuggestion,       // tag -1 to -6: suggestion -tag - 1
    AutoCorrectSuggestion,    // the same, added to AutoCorrect first
    LanguageItem,             // tag: minus the language id
    LanguageItemOfDocumentMenu,
  } Role = RunCommand;
  std::vector<TMenuItem> Items;

  bool IsSeparator() const { return Caption == "-"; }
  bool operator==(const TMenuItem&) const = default;
};

// Commands with a meaning in menus.
namespace MenuCommand {
inline constexpr int32_t RecentDocuments = 1300;
inline constexpr int32_t FavoriteDocuments = 1250;
inline constexpr int32_t ToolbarOptions = 6030;      // gets the "TLBAR" menu
inline constexpr int32_t DocumentBarOptions = 6095;  // gets the "DOCBAR2" menu
inline constexpr int32_t WindowList = 90300;
inline constexpr int32_t EmptyPlaceholder = 1000002000;
}  // namespace MenuCommand

// The binary menu format: an item is u8 L, L caption bytes, u32 command;
// 0xFE opens the submenu of the item just read, 0xFF closes it; the top
// level ends with the data. L = 254 and 255 are the structure codes, so a
// caption holds at most 253 bytes.
inline constexpr uint8_t MenuSubmenuBegin = 0xFE;
inline constexpr uint8_t MenuSubmenuEnd = 0xFF;
inline constexpr size_t MaxMenuCaption = 253;
// Deeper nesting than this is refused as damage.
inline constexpr int MaxMenuDepth = 16;

// Set while the menu customisation dialog is open: menus built meanwhile
// show their placeholders.
extern bool MenuEditMode;

// What building a menu needs from the command manager and the resources.
struct TMenuBuildContext {
  bool EditMode = MenuEditMode;
  // The hint of a placeholder command, shown as its caption in edit mode
  // ("(list of recent documents)"); empty keeps the stored caption.
  std::function<std::string(int32_t command)> PlaceholderHint;
  // The data of a "_MENU" resource; by default the built-in one.
  std::function<TResourceData(std::string_view name)> MenuResource;
};

// Parses menu data into parent's items. Raises EError for data that is
// truncated inside an item, opens a submenu without an item before it, or
// nests deeper than MaxMenuDepth; data ending without a final 0xFF is fine.
// Returns the bytes consumed.
size_t ParseMenuData(TMenuItem& parent, const uint8_t* data, size_t size, const TMenuBuildContext& context);
// Parses, then drops what an inline submenu added behind the submenu of a
// toolbar or document-bar item; true when it dropped anything.
bool PruneMenuItems(TMenuItem& menu, const uint8_t* data, size_t size, const TMenuBuildContext& context);
// The "_MENU" resource `name` as a menu (its items are the top level).
TMenuItem BuildMenuFromResource(std::string_view name, const TMenuBuildContext& context = {});
// Puts the items of menu `name` in front of item's submenu.
void AppendMenuFromResource(TMenuItem& item, std::string_view name, const TMenuBuildContext& context = {});
// Depth first from the last item, a submenu before its item; null when absent.
TMenuItem* FindMenuItemByCommand(TMenuItem& menu, int32_t command);
// One pop-up menu of several: a null slot is a separator, null slots at the
// end are left out.
TMenuItem CombineMenus(const std::vector<const TMenuItem*>& slots);

// The binary form of a top-level item list. Raises EError for a caption
// longer than MaxMenuCaption or nesting deeper than MaxMenuDepth.
std::vector<uint8_t> WriteMenuData(const std::vector<TMenuItem>& items);
// The binary form of a text table (see Resources.h); texts of up to 255 bytes.
std::vector<uint8_t> WriteResourceTextTable(const std::vector<std::pair<int32_t, std::string>>& entries);

}  // namespace tavelmir
