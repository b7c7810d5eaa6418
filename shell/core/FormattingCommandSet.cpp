#include "shell/core/FormattingCommandSet.h"

#include <memory>

#include "shell/core/ClipCommands.h"
#include "shell/core/CommandManager.h"
#include "shell/core/FormatCommands.h"
#include "shell/core/InsertCommands.h"
#include "shell/core/ValueCommands.h"

namespace tavelmir {

void InstallFormattingCommandSet(TCommandManager& manager) {
  manager.AddCommandHandler(TFormatCommands::Handles, std::make_unique<TFormatCommands>(manager));
  manager.AddCommandHandler(TValueCommands::Handles, std::make_unique<TValueCommands>(manager));
  manager.AddCommandHandler(TInsertCommands::Handles, std::make_unique<TInsertCommands>(manager));
  manager.AddCommandHandler(TClipCommands::Handles, std::make_unique<TClipCommands>(manager));
}

}  // namespace tavelmir
