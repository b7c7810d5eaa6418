/*
 * Turns the saved menu layout into the main menu's item tree, or builds the built-in menu when no
 * layout is saved. Commands newer than the last run are placed next to an item already in the
 * tree, found by a depth-first search. A changed tree is written back into the caller's layout
 * bytes.
 */
#include "shell/core/commands/MainMenuLayout.h"

#include <cstdlib>

namespace tavelmir {

namespace {

// The first item of the command, depth-first in order: its parent and index.
bool FindItem(TMenuItem& parent, int32_t command, TMenuItem*& found, size_t& index) {
  // The result names the parent and not the item, because inserting a neighbour needs the parent's
  // vector. Both outputs stay untouched when nothing matches.
  for (size_t i = 0; i < parent.Items.size(); ++i) {
    if (parent.Items[i].Command == command) {
      found = &parent;
      index = i;
      return true;
    }
    if (FindItem(parent.Items[i], command, found, index)) return true;
  }
  return false;
}

bool Carries(const TMenuItem& parent, size_t index, int32_t command) {
  return index < parent.Items.size() && parent.Items[index].Command == command;
}

}  // namespace

int InsertNewCommandItems(TMenuItem& menu, std::span<const TNewCommand> table, int32_t lastRunVersion,
                          const std::function<std::string(int32_t command)>& caption) {
  int added = 0;
  for (const TNewCommand& row : table) {
    if (row.Version <= lastRunVersion || row.Reference == 0) continue;
    TMenuItem* parent = nullptr;
    size_t at = 0;
    if (!FindItem(menu, std::abs(row.Reference), parent, at)) continue;
    // The sign of the reference picks the side. With the reference item at index 3, a positive
    // reference inserts at 4; a negative one inserts at 3 and pushes the reference item to 4.
    const size_t position = row.Reference > 0 ? at + 1 : at;
    // Already beside the reference item, on either side (an item placed
    // before it sits at its former position minus one).
    if ((at > 0 && Carries(*parent, at - 1, row.Command)) || Carries(*parent, at + 1, row.Command)) continue;
    TMenuItem item;
    item.Caption = caption(row.Command);
    item.Command = row.Command;
    parent->Items.insert(parent->Items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
    ++added;
  }
  return added;
}

TMenuItem BuildMainMenu(std::vector<uint8_t>& layout, int32_t lastRunVersion, bool startingUp,
                        const TMenuBuildContext& context, const std::function<std::string(int32_t command)>& caption,
                        std::span<const TNewCommand> table) {
  // The layout stays empty here, so a menu the user never customised is not stored as a customised
  // one.
  if (layout.empty()) return BuildMenuFromResource("MAIN", context);
  TMenuItem menu;
  bool changed = PruneMenuItems(menu, layout.data(), layout.size(), context);
  if (startingUp && InsertNewCommandItems(menu, table, lastRunVersion, caption) > 0) changed = true;
  if (changed) layout = WriteMenuData(menu.Items);
  return menu;
}

}  // namespace tavelmir
