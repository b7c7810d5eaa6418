/*
 * Turns a Qt key event into a TKeyInput record and passes it through the program's key map to get
 * a virtual key and shift state. KeyInputOf looks the key up in one of two tables, depending on
 * whether it came from the keypad.
 */
#include "commandbars/KeyEvents.h"

namespace tavelmir {
namespace {

constexpr uint32_t kX11NumLockMask = 0x10;     // Mod2
constexpr uint32_t kX11LevelThreeMask = 0x80;  // Mod5

// Gives the Windows virtual key code, or 0 for a key without an entry here. Function keys are
// computed: F5 is 0x70 + 4 = 0x74.
uint8_t FixedKey(int key) {
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint8_t>(0x70 + key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_AltGr: return 0xA5;
    default: return 0;
  }
}

uint8_t KeypadKey(int key) {
  // Keypad digits have codes of their own: 5 gives 0x65, not the code of the 5 in the top row.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint8_t>(0x60 + key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Minus: return 0x6D;
    case Qt::Key_Period:
    case Qt::Key_Comma: return 0x6E;
    case Qt::Key_Slash: return 0x6F;
    default: return FixedKey(key);  // the caret keys with Num Lock off, Enter
  }
}

}  // namespace

TKeyInput KeyInputOf(const QKeyEvent& event) {
  TKeyInput input;
  const int key = event.key();
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  input.Keypad = modifiers & Qt::KeypadModifier;
  input.NamedKey = input.Keypad ? KeypadKey(key) : FixedKey(key);
  // Qt numbers keys without a character from 0x01000000 up, while character keys carry their
  // Unicode code point, which is below 0x110000.
  if (key > 0 && key < 0x110000 && !(key & 0x01000000)) input.Character = static_cast<char32_t>(key);
  input.NativeScanCode = event.nativeScanCode();
  input.Shift = modifiers & Qt::ShiftModifier;
  input.Ctrl = modifiers & Qt::ControlModifier;
  input.Alt = modifiers & Qt::AltModifier;
  // Either sign is enough: Qt's own modifier or the native state bit.
  input.AltGr = (modifiers & Qt::GroupSwitchModifier) || (event.nativeModifiers() & kX11LevelThreeMask);
  input.NumLock = event.nativeModifiers() & kX11NumLockMask;
  return input;
}

TKeyStroke KeyStrokeOf(const QKeyEvent& event) { return ProgramKeyMap().Map(KeyInputOf(event)); }

}  // namespace tavelmir
