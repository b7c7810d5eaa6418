/*
 * Routes two view commands to the header and footer editing routines. The handler keeps only a
 * reference to the manager, which must outlive it; whether Header and Footer enters or leaves is
 * settled by the routine called.
 */
#include "shell/core/commands/HeaderFooterCommands.h"

#include <memory>

#include "editing/formatting/HeaderFooterEditing.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

THeaderFooterCommands::THeaderFooterCommands(TCommandManager& manager) : manager_(manager) {}

bool THeaderFooterCommands::Handles(int32_t command) {
  return command == cmd::HEADERANDFOOTER || command == cmd::SWITCHBETWEENHEADERANDFOOTER;
}

void THeaderFooterCommands::Execute(int32_t command) {
  // Looked up for each command; with no target or no model the command does nothing.
  TCommandDocument* target = manager_.GetTargetDocument();
  TDocument* document = target ? target->Model() : nullptr;
  if (!document) return;
  if (command == cmd::HEADERANDFOOTER)
    ToggleHeaderFooterMode(*document);
  else if (command == cmd::SWITCHBETWEENHEADERANDFOOTER)
    SwitchBetweenHeaderAndFooter(*document);
}

void AddHeaderFooterCommands(TCommandManager& manager) {
  manager.AddCommandHandler(THeaderFooterCommands::Handles, std::make_unique<THeaderFooterCommands>(manager));
}

}  // namespace tavelmir
