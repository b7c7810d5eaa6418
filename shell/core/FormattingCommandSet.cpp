#include "shell/core/FormattingCommandSet.h"

#include <memory>

#include "shell/core/CommandManager.h"
#include "shell/core/FormatCommands.h"
#include "shell/core/ValueCommands.h"

namespace tavelmir {

void InstallFormattingCommandSet(TCommandManager& manager) {
  manager.AddCommandHandler(TFormatCommands::Handles, std::make_unique<TFormatCommands>(manager));
  manager.AddCommandHandler(TValueCommands::Handles, std::make_unique<TValueCommands>(manager));
}

}  // namespace tavelmir
