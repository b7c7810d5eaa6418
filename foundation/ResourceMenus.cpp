/*
 * Reads binary menu data into a tree of TMenuItem, pulling in further menu resources for the
 * toolbar and document-bar items. TParser does one pass: Level reads items recursively and records
 * which ones got a submenu from a resource, and Prune then cuts these back to their recorded
 * length. The public functions differ in where the data comes from and whether they prune.
 * FindMenuItemByCommand and CombineMenus work on finished trees.
 */
#include "foundation/ResourceMenus.h"

#include <algorithm>

#include "foundation/Errors.h"
#include "foundation/Memory.h"

namespace tavelmir {

// A TMenuBuildContext copies this when it is created, so a later change does not affect a context
// already made.
bool MenuEditMode = false;

namespace {

bool IsPlaceholder(int32_t command) {
  switch (command) {
    case MenuCommand::RecentDocuments:
    case MenuCommand::FavoriteDocuments:
    case MenuCommand::ToolbarOptions:
    case MenuCommand::DocumentBarOptions:
    case MenuCommand::WindowList: return true;
    default: return false;
  }
}

[[noreturn]] void Damaged(const std::string& why) { throw EError("A menu is damaged: " + why); }

// One parse, with the items whose special submenu came from a resource:
// their place (indexes from the top) and their number of subitems then.
struct TParser {
  const uint8_t* Data;
  size_t Size;
  const TMenuBuildContext& Context;
  std::vector<std::string>& Expanding;  // resources being built, against a menu that contains itself
  // Indexes are used instead of pointers because the item vectors reallocate while they grow. Path
  // {2, 0} means the first subitem of the third top item.
  struct TRecorded {
    std::vector<size_t> Path;
    size_t Count;
  };
  std::vector<TRecorded> Recorded;

  TResourceData MenuData(std::string_view name) const {
    return Context.MenuResource ? Context.MenuResource(name) : GetResource(name, "_MENU");
  }

  // A name already being expanded adds nothing, which ends the recursion of a menu that contains
  // itself. The nested parser shares Expanding but has its own records, whose paths start at
  // built, so it must prune before the items are moved into the real menu.
  void AppendFromResource(TMenuItem& item, std::string_view name) const {
    if (std::find(Expanding.begin(), Expanding.end(), name) != Expanding.end()) return;
    Expanding.emplace_back(name);
    TMenuItem built;
    const TResourceData data = MenuData(name);
    if (!data.Empty()) {
      TParser inner{data.Data, data.Size, Context, Expanding, {}};
      size_t pos = 0;
      inner.Level(built, pos, 1, {});
      inner.Prune(built);
    }
    Expanding.pop_back();
    item.Items.insert(item.Items.begin(), std::make_move_iterator(built.Items.begin()),
                      std::make_move_iterator(built.Items.end()));
  }

  // Reads one level and leaves pos behind its closing code. At the top level a closing code also
  // ends the parse, and the bytes after it stay unread.
  void Level(TMenuItem& parent, size_t& pos, int depth, const std::vector<size_t>& path) {
    if (depth > MaxMenuDepth) Damaged("it nests deeper than " + std::to_string(MaxMenuDepth) + " levels");
    while (pos < Size) {
      const uint8_t code = Data[pos];
      if (code == MenuSubmenuEnd) {
        ++pos;
        return;
      }
      if (code == MenuSubmenuBegin) {
        if (parent.Items.empty()) Damaged("a submenu has no item to belong to");
        ++pos;
        std::vector<size_t> inner = path;
        // The submenu belongs to the item read last, so its index is appended to the path.
        inner.push_back(parent.Items.size() - 1);
        Level(parent.Items.back(), pos, depth + 1, inner);
        continue;
      }
      // Checks the length byte, the caption and the four command bytes together before any is
      // used: a 4-byte caption needs 9 bytes. Subtracting cannot wrap, since pos is below Size
      // here.
      if (Size - pos < size_t{1} + code + 4) Damaged("an item is cut short");
      TMenuItem item;
      item.Caption.assign(reinterpret_cast<const char*>(Data) + pos + 1, code);
      item.Command = ReadIntegerLE(Data + pos + 1 + code);
      pos += 1 + code + 4;
      // In edit mode placeholders stay as visible items and no resource submenu is expanded, so
      // nothing is recorded for Prune.
      if (Context.EditMode) {
        if (IsPlaceholder(item.Command) && Context.PlaceholderHint) {
          std::string hint = Context.PlaceholderHint(item.Command);
          if (!hint.empty()) item.Caption = std::move(hint);
        } else if (item.Command == MenuCommand::EmptyPlaceholder) {
          item.Caption = "(Empty)";
          item.Enabled = false;
        }
      } else if (item.Command == MenuCommand::EmptyPlaceholder) {
        // The item's bytes are already consumed, so dropping it keeps the reader in step.
        continue;
      } else if (item.Command == MenuCommand::ToolbarOptions || item.Command == MenuCommand::DocumentBarOptions) {
        const bool toolbars = item.Command == MenuCommand::ToolbarOptions;
        item.Caption = toolbars ? "Toolbars" : "Document Bar";
        AppendFromResource(item, toolbars ? "TLBAR" : "DOCBAR2");
        std::vector<size_t> where = path;
        where.push_back(parent.Items.size());
        // The path uses the index the item gets from the push_back below. If the resource gave 5
        // subitems and the data then opens a submenu with 2 more, the item holds 7 and Prune cuts
        // it back to 5.
        Recorded.push_back({std::move(where), item.Items.size()});
      }
      parent.Items.push_back(std::move(item));
    }
  }

  bool Prune(TMenuItem& root) {
    bool removed = false;
    // Innermost first: an item is recorded before the items of its submenu, and
    // pruning an outer item first would free inner items still to be visited.
    for (auto record = Recorded.rbegin(); record != Recorded.rend(); ++record) {
      TMenuItem* item = &root;
      bool present = true;
      for (size_t index : record->Path) {
        // A path that does not lead to an item is skipped.
        if (index >= item->Items.size()) {
          present = false;
          break;
        }
        item = &item->Items[index];
      }
      if (!present) continue;
      while (item->Items.size() > record->Count) {
        item->Items.pop_back();
        removed = true;
      }
    }
    Recorded.clear();
    return removed;
  }
};

TMenuItem* FindIn(TMenuItem& menu, int32_t command) {
  // The test comes before the decrement, so the unsigned index runs down to 0 without wrapping.
  // The menu passed in is not itself compared, and the pointer returned holds only while the item
  // vectors stay unchanged.
  for (size_t i = menu.Items.size(); i-- > 0;) {
    TMenuItem& item = menu.Items[i];
    if (TMenuItem* inner = FindIn(item, command)) return inner;
    if (item.Command == command) return &item;
  }
  return nullptr;
}

}  // namespace

// Does not prune, so items from an inline submenu stay behind those from the resource.
size_t ParseMenuData(TMenuItem& parent, const uint8_t* data, size_t size, const TMenuBuildContext& context) {
  std::vector<std::string> expanding;
  TParser parser{data, size, context, expanding, {}};
  size_t pos = 0;
  parser.Level(parent, pos, 1, {});
  return pos;
}

bool PruneMenuItems(TMenuItem& menu, const uint8_t* data, size_t size, const TMenuBuildContext& context) {
  std::vector<std::string> expanding;
  TParser parser{data, size, context, expanding, {}};
  size_t pos = 0;
  // The records index from this menu's existing items on.
  parser.Level(menu, pos, 1, {});
  return parser.Prune(menu);
}

TMenuItem BuildMenuFromResource(std::string_view name, const TMenuBuildContext& context) {
  TMenuItem menu;
  // The name is entered up front, so an item inside this menu that refers to the same resource
  // does not expand it again.
  std::vector<std::string> expanding{std::string(name)};
  TParser parser{nullptr, 0, context, expanding, {}};
  const TResourceData data = parser.MenuData(name);
  parser.Data = data.Data;
  parser.Size = data.Size;
  size_t pos = 0;
  parser.Level(menu, pos, 1, {});
  parser.Prune(menu);
  return menu;
}

// Expanding starts empty because AppendFromResource enters the name itself; entered here, it would
// be skipped.
void AppendMenuFromResource(TMenuItem& item, std::string_view name, const TMenuBuildContext& context) {
  std::vector<std::string> expanding;
  TParser parser{nullptr, 0, context, expanding, {}};
  parser.AppendFromResource(item, name);
}

TMenuItem* FindMenuItemByCommand(TMenuItem& menu, int32_t command) { return FindIn(menu, command); }

// Items are copied and the slots stay as they were. Only null slots at the end are dropped: null,
// A, null, null, B, null gives a separator, A's items, two separators and B's items.
TMenuItem CombineMenus(const std::vector<const TMenuItem*>& slots) {
  TMenuItem combined;
  size_t last = slots.size();
  while (last > 0 && !slots[last - 1]) --last;
  for (size_t i = 0; i < last; ++i) {
    if (!slots[i]) {
      TMenuItem separator;
      separator.Caption = "-";
      combined.Items.push_back(separator);
    } else {
      combined.Items.insert(combined.Items.end(), slots[i]->Items.begin(), slots[i]->Items.end());
    }
  }
  return combined;
}

}  // namespace tavelmir
