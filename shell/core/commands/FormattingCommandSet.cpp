/*
 * Registers one handler per command family on the manager, each paired with its class's own static
 * Handles test. The manager takes ownership of the handlers, while the hosts remain the caller's
 * and are passed on even when null.
 */
#include "shell/core/commands/FormattingCommandSet.h"

#include <memory>

#include "shell/core/commands/ClipCommands.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/commands/FormatCommands.h"
#include "shell/core/commands/InsertCommands.h"
#include "shell/core/commands/ValueCommands.h"

namespace tavelmir {

void InstallFormattingCommandSet(TCommandManager& manager, const TFormattingCommandHosts& hosts) {
  manager.AddCommandHandler(TFormatCommands::Handles, std::make_unique<TFormatCommands>(manager, hosts.Format));
  // The value commands are also given the format host, so both handlers work with the same one.
  manager.AddCommandHandler(TValueCommands::Handles,
                            std::make_unique<TValueCommands>(manager, hosts.Values, hosts.Format));
  manager.AddCommandHandler(TInsertCommands::Handles,
                            std::make_unique<TInsertCommands>(manager, hosts.Insert, hosts.AutoCorrect));
  manager.AddCommandHandler(TClipCommands::Handles,
                            std::make_unique<TClipCommands>(manager, hosts.ClipPanel, hosts.Clips));
}

}  // namespace tavelmir
