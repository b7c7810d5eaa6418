/*
 * Builds the format, value, insert and clip command handlers and passes ownership of each to the
 * command manager, paired with that class's own Handles. Value commands receive the Format host
 * besides their own, and insert commands also get the AutoCorrect host.
 */
#include "shell/core/FormattingCommandSet.h"

#include <memory>

#include "shell/core/ClipCommands.h"
#include "shell/core/CommandManager.h"
#include "shell/core/FormatCommands.h"
#include "shell/core/InsertCommands.h"
#include "shell/core/ValueCommands.h"

namespace tavelmir {

void InstallFormattingCommandSet(TCommandManager& manager, const TFormattingCommandHosts& hosts) {
  manager.AddCommandHandler(TFormatCommands::Handles, std::make_unique<TFormatCommands>(manager, hosts.Format));
  manager.AddCommandHandler(TValueCommands::Handles,
                            std::make_unique<TValueCommands>(manager, hosts.Values, hosts.Format));
  manager.AddCommandHandler(TInsertCommands::Handles,
                            std::make_unique<TInsertCommands>(manager, hosts.Insert, hosts.AutoCorrect));
  manager.AddCommandHandler(TClipCommands::Handles,
                            std::make_unique<TClipCommands>(manager, hosts.ClipPanel, hosts.Clips));
}

}  // namespace tavelmir
