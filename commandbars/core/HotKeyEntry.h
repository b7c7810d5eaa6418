// The rules of the hot key entry control: the key the user presses is held
// and shown in words; a prefix key waits for the second key of a sequence.
#pragma once

#include <cstdint>
#include <string>

#include "commandbars/core/HotKeyManager.h"

namespace tavelmir {

// "Ctrl+", "Shift+", "Alt+" in that order for the modifiers held.
std::string ShiftStateToText(uint8_t shiftState);

class THotKeyEntry {
 public:
  explicit THotKeyEntry(const THotKeyManager& manager) : manager_(manager) { SetHotKey(0); }

  void SetHotKey(uint32_t key);
  // shiftState: the modifiers held with the key, the key itself included.
  // typed: the characters the key types with them (UTF-32, empty for none).
  void KeyDown(uint8_t virtualKey, uint8_t shiftState, const std::u32string& typed);
  // shiftState: the modifiers still held after the release.
  void KeyUp(uint8_t virtualKey, uint8_t shiftState);
  void FocusLost();

  uint32_t HotKey() const { return key_; }
  bool ChordPending() const { return chordPending_; }
  const std::string& Text() const { return text_; }
  bool SupportsComplexHotKeys = true;

 private:
  const THotKeyManager& manager_;
  uint32_t key_ = 0;
  bool chordPending_ = false;
  std::string text_;
};

}  // namespace tavelmir
