/*
 * Turns a Windows virtual key into the X keysyms that can stand for it. Letters, digits, function
 * keys and keypad digits are worked out by their offset in a range, single keys through a switch.
 * A key found in neither gives an empty list, so emptiness marks an unknown key.
 */
#include "platform/qt/X11Keysyms.h"

#include <xkbcommon/xkbcommon.h>

namespace tavelmir {

std::vector<uint32_t> KeysymsOfVirtualKey(uint8_t key) {
  // Lower-case keysyms, as the key gives them without Shift: 'C' (0x43) becomes XKB_KEY_a + 2,
  // which is XKB_KEY_c.
  if (key >= 'A' && key <= 'Z') return {static_cast<uint32_t>(XKB_KEY_a + (key - 'A'))};
  if (key >= '0' && key <= '9') return {static_cast<uint32_t>(XKB_KEY_0 + (key - '0'))};
  // 0x74 lies four past 0x70 and so becomes XKB_KEY_F1 + 4, the keysym of F5.
  if (key >= 0x70 && key <= 0x87) return {static_cast<uint32_t>(XKB_KEY_F1 + (key - 0x70))};
  if (key >= 0x60 && key <= 0x69) return {static_cast<uint32_t>(XKB_KEY_KP_0 + (key - 0x60))};
  switch (key) {
    case 0x08: return {XKB_KEY_BackSpace};
    case 0x09: return {XKB_KEY_Tab};
    case 0x0C: return {XKB_KEY_KP_Begin};
    case 0x0D: return {XKB_KEY_Return};
    case 0x13: return {XKB_KEY_Pause};
    case 0x1B: return {XKB_KEY_Escape};
    case 0x20: return {XKB_KEY_space};
    case 0x21: return {XKB_KEY_Prior};
    case 0x22: return {XKB_KEY_Next};
    case 0x23: return {XKB_KEY_End};
    case 0x24: return {XKB_KEY_Home};
    case 0x25: return {XKB_KEY_Left};
    case 0x26: return {XKB_KEY_Up};
    case 0x27: return {XKB_KEY_Right};
    case 0x28: return {XKB_KEY_Down};
    case 0x2D: return {XKB_KEY_Insert};
    case 0x2E: return {XKB_KEY_Delete};
    case 0x6A: return {XKB_KEY_KP_Multiply};
    case 0x6B: return {XKB_KEY_KP_Add};
    case 0x6D: return {XKB_KEY_KP_Subtract};
    case 0x6E: return {XKB_KEY_KP_Decimal};
    case 0x6F: return {XKB_KEY_KP_Divide};
    case 0x10: return {XKB_KEY_Shift_L, XKB_KEY_Shift_R};
    case 0x11: return {XKB_KEY_Control_L, XKB_KEY_Control_R};
    // Layouts with AltGr put ISO_Level3_Shift on the right Alt key in place of Alt_R, so both are
    // listed.
    case 0x12: return {XKB_KEY_Alt_L, XKB_KEY_Alt_R, XKB_KEY_ISO_Level3_Shift};
    case 0x14: return {XKB_KEY_Caps_Lock};
    case 0x5B: return {XKB_KEY_Super_L};
    case 0x5C: return {XKB_KEY_Super_R};
    case 0x90: return {XKB_KEY_Num_Lock};
    case 0x91: return {XKB_KEY_Scroll_Lock};
    case 0xA0: return {XKB_KEY_Shift_L};
    case 0xA1: return {XKB_KEY_Shift_R};
    case 0xA2: return {XKB_KEY_Control_L};
    case 0xA3: return {XKB_KEY_Control_R};
    case 0xA4: return {XKB_KEY_Alt_L};
    case 0xA5: return {XKB_KEY_Alt_R, XKB_KEY_ISO_Level3_Shift};
    default: return {};
  }
}

}  // namespace tavelmir
