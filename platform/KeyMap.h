// One map from the toolkit's key events to the program's key code: a shift
// state and a Windows virtual key. Letters and digits are named by what the
// key gives on the active layout without modifiers; punctuation by where
// the key sits (the US keyboard's position); keypad keys by the keypad flag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tavelmir {

// A key event as the toolkit reports it, without the toolkit's types.
struct TKeyInput {
  // Keys with fixed names (function, caret, editing, modifier and keypad
  // keys) come named by the toolkit side; 0 for a character key.
  uint8_t NamedKey = 0;
  char32_t Character = 0;       // the toolkit's character for the key, for events without a scan code
  uint32_t NativeScanCode = 0;  // the X key code (evdev + 8); 0 when unknown
  bool Shift = false, Ctrl = false, Alt = false;
  bool Keypad = false;  // the key is on the numeric keypad
  bool AltGr = false;   // the third-level shift (right Alt) is held
  bool NumLock = false;
};

struct TKeyStroke {
  uint8_t ShiftState = 0;  // bit 0 Shift, bit 1 Alt, bit 2 Ctrl
  uint8_t VirtualKey = 0;  // 0: a key the program does not name
  bool AltGr = false;
  bool NumLock = false;
};

class IKeyMap {
 public:
  virtual ~IKeyMap() = default;
  virtual TKeyStroke Map(const TKeyInput& input) const = 0;
  // What the layout prints on a punctuation key ("-" for VK_OEM_MINUS on
  // a US keyboard); empty for keys it has no name for.
  virtual std::string KeyName(uint8_t virtualKey) const = 0;
};

// The map over an XKB layout by name ("us", "de"); "" for the layout the
// system is set up with.
std::unique_ptr<IKeyMap> CreateKeyMap(const std::string& layout = "");
// The program's map, made on first use for the system's layout.
const IKeyMap& ProgramKeyMap();

}  // namespace tavelmir
