// System-wide keys on X11: a passive grab of the key on the root window,
// once for each state of Caps Lock and Num Lock, so the key works whatever
// the locks show.
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <map>
#include <memory>
#include <vector>

#include "platform/GlobalHotKeys.h"
#include "platform/posix/KeyboardLayoutsXkb.h"
#include "platform/qt/X11Keysyms.h"

namespace tavelmir {
namespace {

constexpr uint16_t kShiftMask = 1, kLockMask = 2, kControlMask = 4, kAltMask = 8, kNumLockMask = 0x10;
// A passive grab matches the modifier state exactly, so Ctrl+Shift, state 5, needs grabs for 5, 7,
// 0x15 and 0x17.
constexpr uint16_t kLockStates[] = {0, kLockMask, kNumLockMask, kLockMask | kNumLockMask};

// Register turns a virtual key into a keycode and grabs it; the X server then sends its presses to
// this connection, where Qt passes them through nativeEventFilter before its own handling. The
// filter finds the matching entry in grabs_ and calls OnHotKey with its id. The connection belongs
// to Qt and is only borrowed.
class TX11GlobalHotKeys final : public IGlobalHotKeys, public QAbstractNativeEventFilter {
 public:
  TX11GlobalHotKeys(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {
    context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const std::vector<std::string> names = posix::TXkbKeyboardLayouts::ConfiguredLayoutNames();
    // A named string, because rules.layout points into it until the keymap is compiled.
    const std::string layout = names.empty() ? "us" : names.front();
    xkb_rule_names rules{};
    rules.rules = "evdev";
    rules.model = "pc105";
    rules.layout = layout.c_str();
    // If this fails keymap_ stays null, and only keys that KeycodeOf finds by position can be
    // registered.
    if (context_) keymap_ = xkb_keymap_new_from_names(context_, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~TX11GlobalHotKeys() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    while (!grabs_.empty()) Unregister(grabs_.begin()->first);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
  }

  bool Register(int32_t id, uint8_t shiftState, uint8_t virtualKey) override {
    // Registering an id again replaces its former key.
    Unregister(id);
    const xcb_keycode_t code = KeycodeOf(virtualKey);
    if (code == 0) return false;
    // Translates the caller's bits, 1 Shift, 2 Alt, 4 Control, to X11's: 6 becomes 8 | 4 = 12.
    const uint16_t modifiers = static_cast<uint16_t>((shiftState & 1 ? kShiftMask : 0) | (shiftState & 2 ? kAltMask : 0) |
                                                     (shiftState & 4 ? kControlMask : 0));
    bool taken = true;
    for (uint16_t locks : kLockStates) {
      // The checked form with xcb_request_check waits for the server's answer, so a refusal is
      // known here instead of turning up later among the events. The asynchronous modes keep
      // keyboard and pointer running during the grab.
      const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 1, root_, modifiers | locks, code,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
      if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
        taken = false;  // another program holds the key
        free(error);
      }
    }
    xcb_flush(connection_);
    // Stored even after a refusal, so that Unregister releases those of the four grabs that
    // succeeded.
    grabs_[id] = {code, modifiers};
    return taken;
  }

  void Unregister(int32_t id) override {
    const auto found = grabs_.find(id);
    if (found == grabs_.end()) return;
    for (uint16_t locks : kLockStates)
      xcb_ungrab_key(connection_, found->second.Code, root_, found->second.Modifiers | locks);
    xcb_flush(connection_);
    grabs_.erase(found);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by SendEvent; the lower seven hold the type.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // Drops the lock bits to compare with the stored modifiers: Ctrl with Num Lock on arrives as
    // 0x14 and becomes 4.
    const uint16_t held = press->state & (kShiftMask | kControlMask | kAltMask);
    for (const auto& [id, grab] : grabs_)
      if (grab.Code == press->detail && grab.Modifiers == held) {
        if (OnHotKey) OnHotKey(id);
        // Returning at once keeps the loop from going on over a map the handler may have changed,
        // and true keeps Qt from handling the press as well. If two ids share a key, the lower one
        // is reported.
        return true;
      }
    return false;
  }

 private:
  struct TGrab {
    xcb_keycode_t Code;
    uint16_t Modifiers;
  };

  // Letters and digits are searched in the layout, since their place differs between layouts;
  // other keys go by physical position when they have one. Zero, which is no valid X11 keycode,
  // means not found.
  xcb_keycode_t KeycodeOf(uint8_t virtualKey) const {
    if (const uint16_t position = posix::PositionOfVirtualKey(virtualKey);
        position != 0 && !(virtualKey >= 'A' && virtualKey <= 'Z') && !(virtualKey >= '0' && virtualKey <= '9'))
      return static_cast<xcb_keycode_t>(position + posix::kXkbEvdevOffset);
    const std::vector<uint32_t> keysyms = KeysymsOfVirtualKey(virtualKey);
    if (!keymap_ || keysyms.empty()) return 0;
    const xkb_keysym_t wanted = keysyms.front();
    // Core X11 keycodes have 8 bits, so higher ones could not be grabbed. Both the plain and the
    // shifted level of the first layout are tried, because on a French keyboard the digits are on
    // the shifted one.
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_) && code < 256; ++code)
      for (xkb_level_index_t level = 0; level < 2; ++level) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap_, code, 0, level, &syms) > 0 && syms[0] == wanted)
          return static_cast<xcb_keycode_t>(code);
      }
    return 0;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  std::map<int32_t, TGrab> grabs_;
};

}  // namespace

std::unique_ptr<IGlobalHotKeys> CreateGlobalHotKeys() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Without a GUI application, or on a platform other than X11 such as Wayland, callers get an
  // object that does nothing instead of a null pointer.
  if (!x11 || !x11->connection()) return std::make_unique<TNullGlobalHotKeys>();
  xcb_connection_t* connection = x11->connection();
  const xcb_setup_t* setup = xcb_get_setup(connection);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (!screens.rem) return std::make_unique<TNullGlobalHotKeys>();
  // Grabs go on the first screen's root window.
  return std::make_unique<TX11GlobalHotKeys>(connection, screens.data->root);
}

}  // namespace tavelmir
