// The header and footer commands of the view group: Header and Footer
// (7200) enters or leaves header and footer editing, Switch Between Header
// and Footer (7350) edits the other story of the page.
#pragma once

#include <cstdint>

#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

class THeaderFooterCommands final : public TCommandGroupHandler {
 public:
  explicit THeaderFooterCommands(TCommandManager& manager);
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  static bool Handles(int32_t command);

 private:
  TCommandManager& manager_;
};

// Adds the handler to the manager.
void AddHeaderFooterCommands(TCommandManager& manager);

}  // namespace tavelmir
