/*
 * Tells whether a key or mouse button, given as a virtual key code, is down at the moment of the
 * call. CreateDesktopKeyState picks the source: the X server when Qt runs on an X11 connection
 * with a screen, otherwise Qt's own state, which knows only the mouse buttons and Shift, Control
 * and Alt. The X11 source works out the keycodes of all 256 virtual keys in its constructor, so a
 * later query costs a single round trip to the server.
 */
#include "platform/DesktopKeyState.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/posix/KeyboardLayoutsXkb.h"
#include "platform/qt/X11Keysyms.h"

namespace tavelmir {
namespace {

constexpr int32_t kVkMiddleButton = 0x04;

// Shift, Control and Alt as the toolkit's modifiers: the generic key and both sides.
Qt::KeyboardModifier ModifierOf(int32_t virtualKey) {
  switch (virtualKey) {
    case kVkShift: case 0xA0: case 0xA1: return Qt::ShiftModifier;
    case kVkControl: case 0xA2: case 0xA3: return Qt::ControlModifier;
    case 0x12: case 0xA4: case 0xA5: return Qt::AltModifier;
    default: return Qt::NoModifier;
  }
}

// NoButton tells the callers that the code belongs to the keyboard, not the mouse.
Qt::MouseButton ButtonOf(int32_t virtualKey) {
  switch (virtualKey) {
    case kVkLeftButton: return Qt::LeftButton;
    case kVkRightButton: return Qt::RightButton;
    case kVkMiddleButton: return Qt::MiddleButton;
    default: return Qt::NoButton;
  }
}

// Without a display of its own: the toolkit's modifiers and buttons.
class TQtKeyState final : public TKeyStateSource {
 public:
  bool IsKeyDown(int32_t virtualKey) const override {
    if (const Qt::MouseButton button = ButtonOf(virtualKey); button != Qt::NoButton)
      return (QGuiApplication::mouseButtons() & button) != 0;
    const Qt::KeyboardModifier modifier = ModifierOf(virtualKey);
    // A key that is neither a button nor one of the three modifiers is reported as up.
    return modifier != Qt::NoModifier && (QGuiApplication::queryKeyboardModifiers() & modifier) != 0;
  }
};

// The server's key map and pointer, asked at each call.
class TX11KeyState final : public TKeyStateSource {
 public:
  TX11KeyState(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t first = setup->min_keycode;
    // Both ends are included: keycodes 8 to 255 make 248. The protocol starts keycodes at 8, so
    // the count fits the byte it is cast to.
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, static_cast<uint8_t>(count)), nullptr);
    // Without a reply keysyms stays null and the search below is skipped; keys found by position
    // still get their code.
    const int perCode = mapping ? mapping->keysyms_per_keycode : 0;
    const xcb_keysym_t* keysyms = mapping ? xcb_get_keyboard_mapping_keysyms(mapping) : nullptr;
    for (int key = 0; key < 256; ++key) {
      const std::vector<uint32_t> wanted = KeysymsOfVirtualKey(static_cast<uint8_t>(key));
      std::vector<uint8_t>& codes = codes_[static_cast<size_t>(key)];
      // The table is flat, perCode symbols for each keycode: with 7 per code, level 1 of code 10
      // is at index 71. Only the first two levels are compared. One virtual key may collect
      // several keycodes, even the same one twice, which does not alter the answer in IsKeyDown.
      for (int code = 0; keysyms && code < count; ++code)
        for (int level = 0; level < std::min(perCode, 2); ++level)
          for (uint32_t sym : wanted)
            if (keysyms[code * perCode + level] == sym) codes.push_back(static_cast<uint8_t>(first + code));
      // Punctuation by its place on the keyboard.
      if (codes.empty() && wanted.empty())
        if (const uint16_t position = posix::PositionOfVirtualKey(static_cast<uint8_t>(key)); position != 0)
          codes.push_back(static_cast<uint8_t>(position + posix::kXkbEvdevOffset));
    }
    // The keysyms lie inside this reply, so it can be freed only after the loop.
    std::free(mapping);
  }

  bool IsKeyDown(int32_t virtualKey) const override {
    // The code is used as an index into the 256 entries of codes_.
    if (virtualKey < 0 || virtualKey > 255) return false;
    if (const Qt::MouseButton button = ButtonOf(virtualKey); button != Qt::NoButton) {
      xcb_query_pointer_reply_t* pointer =
          xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
      if (!pointer) return false;
      // X numbers the buttons left, middle, right, so the right one is button 3.
      const uint16_t mask = button == Qt::LeftButton    ? XCB_KEY_BUT_MASK_BUTTON_1
                            : button == Qt::RightButton ? XCB_KEY_BUT_MASK_BUTTON_3
                                                        : XCB_KEY_BUT_MASK_BUTTON_2;
      const bool down = (pointer->mask & mask) != 0;
      std::free(pointer);
      return down;
    }
    const std::vector<uint8_t>& codes = codes_[static_cast<size_t>(virtualKey)];
    if (codes.empty()) return false;
    xcb_query_keymap_reply_t* keymap = xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr);
    if (!keymap) return false;
    bool down = false;
    // The reply holds one bit per keycode: code 38 is bit 6 of byte 4. Any pressed keycode of the
    // virtual key is enough.
    for (uint8_t code : codes) down |= (keymap->keys[code / 8] & (1u << (code % 8))) != 0;
    std::free(keymap);
    return down;
  }

 private:
  // Belongs to the toolkit and is not closed here, so it has to outlive this object.
  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::array<std::vector<uint8_t>, 256> codes_;
};

}  // namespace

std::unique_ptr<TKeyStateSource> CreateDesktopKeyState() {
  // Null before the application object exists, and also when Qt runs on a platform other than X11.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->connection()) {
    xcb_connection_t* connection = x11->connection();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The first screen's root window is the one the pointer is asked about.
    if (screens.rem) return std::make_unique<TX11KeyState>(connection, screens.data->root);
  }
  return std::make_unique<TQtKeyState>();
}

}  // namespace tavelmir
