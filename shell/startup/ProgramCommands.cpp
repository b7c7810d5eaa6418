#include "shell/startup/ProgramCommands.h"

#include <memory>
#include <utility>

#include "dialogs/FormatPaletteCommands.h"
#include "shell/FrameCommandHosts.h"
#include "shell/FrameCommands.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/commands/FormattingCommandSet.h"
#include "shell/core/commands/HeaderFooterCommands.h"

namespace tavelmir {

TProgramCommandHandlers AddProgramCommandHandlers(TCommandManager& manager, TProgramCommandSetup setup) {
  TProgramCommandHandlers handlers;
  // The file, tools, edit, view, window and help commands.
  AddFrameCommandHandlers(manager, *setup.EditServices);
  // The formatting, value, insert, field, hyperlink and clip commands.
  InstallFormattingCommandSet(manager, FrameFormattingCommandHosts());
  AddHeaderFooterCommands(manager);
  // Find and replace, go to, the clip library and the menu editor.
  handlers.Tools = &InstallFrameToolCommands(manager, std::move(setup.Tools));
  auto palette = std::make_unique<TFormatPaletteCommands>(manager, std::move(setup.PaletteFile), setup.SavePaletteAtExit);
  handlers.Palette = palette.get();
  manager.AddCommandHandler(TFormatPaletteCommands::Handles, std::move(palette));
  return handlers;
}

}  // namespace tavelmir
