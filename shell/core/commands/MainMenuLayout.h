// The main menu: the built-in "MAIN" layout, or the one the user customised
// and saved, into which the first start after an update adds the items of
// commands that did not exist when the user customised it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "foundation/ResourceMenus.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

// Adds the item of each new command (newer than lastRunVersion, with a
// reference) beside its reference command's item, unless it is there
// already; the number added.
int InsertNewCommandItems(TMenuItem& menu, std::span<const TNewCommand> table, int32_t lastRunVersion,
                          const std::function<std::string(int32_t command)>& caption);

// Builds the main menu. With a customised layout (not empty) the menu is
// built from it and, while starting up, gets the new commands; when that
// changed it, the layout is written back.
TMenuItem BuildMainMenu(std::vector<uint8_t>& layout, int32_t lastRunVersion, bool startingUp,
                        const TMenuBuildContext& context, const std::function<std::string(int32_t command)>& caption,
                        std::span<const TNewCommand> table = NewCommandTable());

}  // namespace tavelmir
