// System-wide keys: a key that runs a command even while another program
// has the keyboard. Grabbed on X11; elsewhere nothing is grabbed, and a
// failure never stops the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace tavelmir {

class IGlobalHotKeys {
 public:
  virtual ~IGlobalHotKeys() = default;
  // shiftState: bit 0 Shift, bit 1 Alt, bit 2 Ctrl. False when the key
  // could not be taken (another program holds it).
  virtual bool Register(int32_t id, uint8_t shiftState, uint8_t virtualKey) = 0;
  virtual void Unregister(int32_t id) = 0;
  // Runs with the id of a registered key when it is pressed.
  std::function<void(int32_t id)> OnHotKey;
};

// Takes no key and reports none: the display has no system-wide keys.
class TNullGlobalHotKeys final : public IGlobalHotKeys {
 public:
  bool Register(int32_t, uint8_t, uint8_t) override { return false; }
  void Unregister(int32_t) override {}
};

// The display's keys: X11 grabs when the program runs on X11, else the null ones.
std::unique_ptr<IGlobalHotKeys> CreateGlobalHotKeys();

}  // namespace tavelmir
