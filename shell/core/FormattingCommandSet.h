// Adds the handlers of the formatting, value, insert, field, hyperlink and
// clip library commands to the command manager, each for exactly its own
// commands, ahead of the group handlers.
#pragma once

namespace tavelmir {

class TCommandManager;

void InstallFormattingCommandSet(TCommandManager& manager);

}  // namespace tavelmir
