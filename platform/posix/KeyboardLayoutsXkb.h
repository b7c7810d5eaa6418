#pragma once

#include <string>
#include <vector>

#include "platform/KeyboardLayouts.h"

namespace tavelmir::posix {

// The character keys by position: the evdev key code of the key where a US
// keyboard has a virtual key's character, and back; 0 for none.
uint8_t VirtualKeyAtPosition(uint16_t evdev);
uint16_t PositionOfVirtualKey(uint8_t virtualKey);
inline constexpr uint32_t kXkbEvdevOffset = 8;  // XKB key codes are evdev codes plus 8

// Layouts compiled by libxkbcommon from their names. Keys are taken by
// position: a virtual key names the key where a US keyboard has that
// character, so translating between layouts gives what the same key types.
class TXkbKeyboardLayouts final : public IKeyboardLayouts {
 public:
  // Layout names as XKB spells them ("us", "ru", "de"); none or none that
  // compiles gives the built-in US layout.
  explicit TXkbKeyboardLayouts(const std::vector<std::string>& names);

  std::vector<TLayoutHandle> InstalledLayouts() override;
  TLayoutHandle ActiveLayout() override;
  int16_t KeyScan(TLayoutHandle layout, int32_t charset, uint8_t code) override;
  int32_t KeyToChar(TLayoutHandle layout, int32_t charset, uint8_t virtualKey, bool shift) override;

  // The names the system is set up with: XKB_DEFAULT_LAYOUT, else XKBLAYOUT
  // of /etc/default/keyboard.
  static std::vector<std::string> ConfiguredLayoutNames();
  // The language id XKB's layout name stands for (US English when unknown).
  static uint16_t LanguageOfLayout(const std::string& name);

 private:
  struct TKeys {
    TLayoutHandle Handle = 0;
    char32_t Plain[256] = {};    // by virtual key
    char32_t Shifted[256] = {};
  };
  const TKeys* Find(TLayoutHandle layout) const;

  std::vector<TKeys> layouts_;
};

}  // namespace tavelmir::posix
