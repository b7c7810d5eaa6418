/*
 * Turns key presses in an entry box into a key code and keeps its display text in step. KeyDown
 * builds the code, while KeyUp and FocusLost reset the text of an unfinished press. While
 * chordPending_ is set, the low 16 bits of key_ hold the prefix key.
 */
#include "commandbars/core/HotKeyEntry.h"

namespace tavelmir {

std::string ShiftStateToText(uint8_t shiftState) {
  std::string text;
  if (shiftState & hotkey::kCtrl) text += "Ctrl+";
  if (shiftState & hotkey::kShift) text += "Shift+";
  if (shiftState & hotkey::kAlt) text += "Alt+";
  return text;
}

void THotKeyEntry::SetHotKey(uint32_t key) {
  key_ = key;
  text_ = key == 0 ? "(None)" : manager_.KeyToText(key);
  chordPending_ = false;
}

void THotKeyEntry::KeyDown(uint8_t virtualKey, uint8_t shiftState, const std::u32string& typed) {
  if (chordPending_) {
    // The second key goes above bit 15 without its modifiers. Modifier presses are ignored, so the
    // wait survives them.
    if (!vk::IsModifier(virtualKey)) SetHotKey((key_ & 0xFFFF) | (uint32_t{virtualKey} << 16));
    return;
  }
  if (vk::IsModifier(virtualKey)) {
    key_ = 0;
    text_ = ShiftStateToText(shiftState);
    return;
  }
  // Keys that type an ordinary character are typing, not shortcuts.
  const bool alt = shiftState & hotkey::kAlt;
  const bool ctrlSpace = virtualKey == vk::kSpace && (shiftState & hotkey::kShiftStateMask) == hotkey::kCtrl;
  const bool printable = typed.size() == 1 && typed[0] >= 32;
  if (printable && !alt && !ctrlSpace) return;
  const uint32_t key = hotkey::Make(shiftState & hotkey::kShiftStateMask, virtualKey);
  if (!manager_.IsChordPrefix(key)) {
    SetHotKey(key);
  } else if (SupportsComplexHotKeys) {
    SetHotKey(key);
    // Must follow SetHotKey, which rewrites the text and clears chordPending_.
    text_ += ", ";
    chordPending_ = true;
  } else {
    SetHotKey(0);
  }
}

void THotKeyEntry::KeyUp(uint8_t virtualKey, uint8_t shiftState) {
  // A key already taken stays shown after release; just the text of modifiers pressed alone is
  // updated.
  if (chordPending_ || key_ != 0 || !vk::IsModifier(virtualKey)) return;
  const std::string held = ShiftStateToText(shiftState);
  text_ = held.empty() ? "(None)" : held;
}

void THotKeyEntry::FocusLost() {
  if (chordPending_) {
    key_ = 0;
    chordPending_ = false;
  }
  if (key_ == 0) text_ = "(None)";
}

}  // namespace tavelmir
