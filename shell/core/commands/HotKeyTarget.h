// What a hot key runs in the program: commands through the command manager,
// style shortcuts of the active document through the edit entry.
#pragma once

#include <functional>

#include "commandbars/core/HotKeyManager.h"

namespace tavelmir {

class TCommandManager;

class TProgramHotKeyTarget final : public IHotKeyTarget {
 public:
  explicit TProgramHotKeyTarget(TCommandManager& manager) : manager_(manager) {}
  void ExecuteCommand(int32_t command) override;
  bool DocumentTakesInput() override;
  bool ApplyStyleWithHotKey(uint32_t key) override;
  void StampCommandTime() override;
  void AddEntropy(uint8_t value) override;
  // The active document window accepts input (no modal dialog, not busy).
  std::function<bool()> WindowTakesInput;

 private:
  TCommandManager& manager_;
};

}  // namespace tavelmir
