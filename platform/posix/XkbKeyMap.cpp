/*
 * Turns key events into virtual key codes and gives keys their printable names, using keymaps that
 * xkbcommon compiles from layout names. The chosen layout decides letters, digits and names; the
 * US one recognises punctuation in synthetic events and supplies names if the chosen layout does
 * not compile. The posix helpers tie virtual keys to keyboard positions, and a position plus
 * kXkbEvdevOffset is an xkb keycode.
 */
#include "platform/KeyMap.h"

#include <xkbcommon/xkbcommon.h>

#include "platform/posix/KeyboardLayoutsXkb.h"

namespace tavelmir {
namespace {

// The punctuation keys, by their Windows names.
constexpr uint8_t kPunctuationKeys[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE, 0xE2};
constexpr uint8_t kRightAlt = 0xA5;

struct TContextDeleter {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct TKeymapDeleter {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

std::unique_ptr<xkb_keymap, TKeymapDeleter> Compile(xkb_context* context, const std::string& layout) {
  // A missing context becomes a missing keymap, for which SymbolAt gives 0, so failures surface as
  // unnamed keys.
  if (!context) return nullptr;
  xkb_rule_names rules{};
  rules.rules = "evdev";
  rules.model = "pc105";
  rules.layout = layout.c_str();
  return std::unique_ptr<xkb_keymap, TKeymapDeleter>(
      xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// Looks at the first layout of the keymap; level 0 is the key without modifiers. The result is 0
// if the key has no symbol there or the symbol stands for no character.
char32_t SymbolAt(xkb_keymap* keymap, uint32_t keycode, uint32_t level) {
  if (!keymap) return 0;
  const xkb_keysym_t* syms = nullptr;
  if (xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, level, &syms) < 1) return 0;
  return xkb_keysym_to_utf32(syms[0]);
}

// Each branch puts the top bits in the lead byte and six bits in each byte after it: U+20AC takes
// the third branch and becomes E2 82 AC.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

class TXkbKeyMap final : public IKeyMap {
 public:
  // The flag keeps environment variables from filling in the rule names that Compile leaves unset.
  explicit TXkbKeyMap(const std::string& layout) : context_(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)) {
    keymap_ = Compile(context_.get(), layout);
    us_ = Compile(context_.get(), "us");
  }

  TKeyStroke Map(const TKeyInput& input) const override {
    TKeyStroke stroke;
    // The modifiers are added up as bits: Shift with Ctrl gives 1 + 4 = 5.
    stroke.ShiftState = static_cast<uint8_t>((input.Shift ? 1 : 0) | (input.Alt ? 2 : 0) | (input.Ctrl ? 4 : 0));
    stroke.AltGr = input.AltGr || input.NamedKey == kRightAlt;
    stroke.NumLock = input.NumLock;
    // A named key wins; the character is examined only when there is none.
    stroke.VirtualKey = input.NamedKey != 0 ? input.NamedKey : CharacterKey(input);
    return stroke;
  }

  std::string KeyName(uint8_t virtualKey) const override {
    const uint16_t position = posix::PositionOfVirtualKey(virtualKey);
    if (position == 0) return {};
    char32_t c = SymbolAt(keymap_ ? keymap_.get() : us_.get(), position + posix::kXkbEvdevOffset, 0);
    // Controls, the space and a missing symbol (0) would print as nothing, so they have no name
    // here.
    if (c < 0x21 || (c >= 0x7F && c < 0xA0)) return {};
    return Utf8(c);
  }

 private:
  static uint8_t LetterOrDigit(char32_t c) {
    // Virtual keys of letters are their capital codes, so 'q' and 'Q' both give 0x51.
    if (c >= U'a' && c <= U'z') return static_cast<uint8_t>(c - U'a' + 'A');
    if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return static_cast<uint8_t>(c);
    return 0;
  }

  uint8_t CharacterKey(const TKeyInput& input) const {
    if (input.NativeScanCode > posix::kXkbEvdevOffset) {
      // Letters and digits by what the key gives without modifiers, the
      // rest by position (so a Cyrillic layout's keys still have names).
      if (const uint8_t key = LetterOrDigit(SymbolAt(keymap_.get(), input.NativeScanCode, 0))) return key;
      return posix::VirtualKeyAtPosition(static_cast<uint16_t>(input.NativeScanCode - posix::kXkbEvdevOffset));
    }
    // A synthetic event: the toolkit's character names the key.
    const char32_t key = input.Character;
    if (const uint8_t letter = LetterOrDigit(key)) return letter;
    for (uint8_t candidate : kPunctuationKeys) {
      const uint32_t code = posix::PositionOfVirtualKey(candidate) + posix::kXkbEvdevOffset;
      // Both the plain and the shifted character of a US key lead to the same virtual key.
      for (uint32_t level = 0; level < 2; ++level)
        if (const char32_t c = SymbolAt(us_.get(), code, level); c != 0 && c == key) return candidate;
    }
    return 0;
  }

  std::unique_ptr<xkb_context, TContextDeleter> context_;
  std::unique_ptr<xkb_keymap, TKeymapDeleter> keymap_;
  std::unique_ptr<xkb_keymap, TKeymapDeleter> us_;
};

}  // namespace

const IKeyMap& ProgramKeyMap() {
  // Built at the first call and kept, so a layout configured later does not change this map.
  static const std::unique_ptr<IKeyMap> map = CreateKeyMap();
  return *map;
}

std::unique_ptr<IKeyMap> CreateKeyMap(const std::string& layout) {
  std::string name = layout;
  // An empty name selects the first configured layout, or "us" when none is configured.
  if (name.empty()) {
    const std::vector<std::string> configured = posix::TXkbKeyboardLayouts::ConfiguredLayoutNames();
    name = configured.empty() ? "us" : configured.front();
  }
  return std::make_unique<TXkbKeyMap>(name);
}

}  // namespace tavelmir
