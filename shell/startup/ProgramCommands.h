// Every command handler the program adds to its command manager, in one
// place: the start-up wiring calls this once after making the frame (whose
// own file and window groups TMainForm sets), and the command table's test
// calls it on a frame of its own, so docs/COMMANDS.md is the program's table.
#pragma once

#include <string>

#include "shell/FrameToolCommands.h"

namespace tavelmir {

class TCommandManager;
class TEditCommandServices;
class TFormatPaletteCommands;

struct TProgramCommandSetup {
  TEditCommandServices* EditServices = nullptr;  // outlives the manager's handlers
  TFrameToolOptions Tools;
  std::string PaletteFile;
  bool SavePaletteAtExit = true;
};

// The handlers the program keeps talking to; the manager owns them.
struct TProgramCommandHandlers {
  TFrameToolCommands* Tools = nullptr;
  TFormatPaletteCommands* Palette = nullptr;
};

TProgramCommandHandlers AddProgramCommandHandlers(TCommandManager& manager, TProgramCommandSetup setup);

}  // namespace tavelmir
