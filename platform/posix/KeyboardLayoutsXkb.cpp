/*
 * Translates between characters of a charset and virtual keys for each configured keyboard layout.
 * The constructor compiles every layout name with xkbcommon and copies the plain and shifted
 * characters of the keys in kKeys into tables indexed by virtual key. KeyScan and KeyToChar search
 * only these tables, so no keymap is kept. When no layout can be compiled, the US characters in
 * kKeys stand in, which means there is at least one layout to answer with.
 */
#include "platform/posix/KeyboardLayoutsXkb.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/posix/FontCharsets.h"

namespace tavelmir::posix {
namespace {

// The character keys: evdev key code, the virtual key, and what a US keyboard
// gives on it (the built-in layout where XKB has none).
struct TKeyPosition {
  // The kernel's code for the physical position; kEvdevOffset is added before XKB is asked.
  uint16_t Evdev;
  // Also the index into the Plain and Shifted tables, so no two rows may share a value.
  uint8_t VirtualKey;
  char Plain;
  char Shifted;
};
// The order counts, because KeyScan takes the first match. In the built-in layout both 0xDC and
// 0xE2 give a backslash, and 0xDC wins because its row comes first.
constexpr TKeyPosition kKeys[] = {
    {41, 0xC0, '`', '~'},  {2, '1', '1', '!'},    {3, '2', '2', '@'},    {4, '3', '3', '#'},
    {5, '4', '4', '$'},    {6, '5', '5', '%'},    {7, '6', '6', '^'},    {8, '7', '7', '&'},
    {9, '8', '8', '*'},    {10, '9', '9', '('},   {11, '0', '0', ')'},   {12, 0xBD, '-', '_'},
    {13, 0xBB, '=', '+'},  {16, 'Q', 'q', 'Q'},   {17, 'W', 'w', 'W'},   {18, 'E', 'e', 'E'},
    {19, 'R', 'r', 'R'},   {20, 'T', 't', 'T'},   {21, 'Y', 'y', 'Y'},   {22, 'U', 'u', 'U'},
    {23, 'I', 'i', 'I'},   {24, 'O', 'o', 'O'},   {25, 'P', 'p', 'P'},   {26, 0xDB, '[', '{'},
    {27, 0xDD, ']', '}'},  {43, 0xDC, '\\', '|'}, {30, 'A', 'a', 'A'},   {31, 'S', 's', 'S'},
    {32, 'D', 'd', 'D'},   {33, 'F', 'f', 'F'},   {34, 'G', 'g', 'G'},   {35, 'H', 'h', 'H'},
    {36, 'J', 'j', 'J'},   {37, 'K', 'k', 'K'},   {38, 'L', 'l', 'L'},   {39, 0xBA, ';', ':'},
    {40, 0xDE, '\'', '"'}, {44, 'Z', 'z', 'Z'},   {45, 'X', 'x', 'X'},   {46, 'C', 'c', 'C'},
    {47, 'V', 'v', 'V'},   {48, 'B', 'b', 'B'},   {49, 'N', 'n', 'N'},   {50, 'M', 'm', 'M'},
    {51, 0xBC, ',', '<'},  {52, 0xBE, '.', '>'},  {53, 0xBF, '/', '?'},  {86, 0xE2, '\\', '|'},
    {57, 0x20, ' ', ' '},
};
// XKB key codes lie a fixed distance above the evdev codes.
constexpr uint32_t kEvdevOffset = kXkbEvdevOffset;

struct TLayoutLanguage {
  const char* Name;
  uint16_t Language;
};
// XKB layout names with their Windows language identifiers. The names are compared exactly.
constexpr TLayoutLanguage kLayoutLanguages[] = {
    {"us", 0x0409}, {"gb", 0x0809}, {"de", 0x0407}, {"fr", 0x040C}, {"es", 0x0C0A}, {"it", 0x0410},
    {"ru", 0x0419}, {"ua", 0x0422}, {"by", 0x0423}, {"pl", 0x0415}, {"cz", 0x0405}, {"sk", 0x041B},
    {"hu", 0x040E}, {"gr", 0x0408}, {"tr", 0x041F}, {"il", 0x040D}, {"ara", 0x0401}, {"se", 0x041D},
    {"no", 0x0414}, {"dk", 0x0406}, {"fi", 0x040B}, {"nl", 0x0413}, {"be", 0x080C}, {"pt", 0x0816},
    {"br", 0x0416}, {"bg", 0x0402}, {"ro", 0x0418}, {"hr", 0x041A}, {"si", 0x0424}, {"rs", 0x0C1A},
    {"ee", 0x0425}, {"lv", 0x0426}, {"lt", 0x0427}, {"ch", 0x0807}, {"at", 0x0C07}, {"ca", 0x0C0C},
    {"jp", 0x0411}, {"kr", 0x0412}, {"cn", 0x0804}, {"th", 0x041E}, {"vn", 0x042A}, {"is", 0x040F},
    {"mk", 0x042F}, {"ir", 0x0429}, {"am", 0x042B}, {"al", 0x041C},
};

// Splits at commas and strips blanks and quotes from both ends of each name, so "us, ru" in quotes
// gives us and ru. Empty items are dropped: "us,,de" gives two names.
std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    while (!name.empty() && (name.back() == ' ' || name.back() == '"')) name.pop_back();
    while (!name.empty() && (name.front() == ' ' || name.front() == '"')) name.erase(0, 1);
    if (!name.empty()) names.push_back(name);
    // After the last name this is one past the size, which ends the loop.
    start = end + 1;
  }
  return names;
}

struct TContextDeleter {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct TKeymapDeleter {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

// Asks for group 0 alone, because each keymap is compiled from a single layout name. Level 0 is
// the plain key and level 1 the shifted one. The result is 0 when the key has no symbol there or
// the symbol is no character, as with a dead key.
char32_t SymbolAt(xkb_keymap* keymap, uint32_t keycode, uint32_t level) {
  const xkb_keysym_t* syms = nullptr;
  int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, level, &syms);
  if (count < 1) return 0;
  return xkb_keysym_to_utf32(syms[0]);
}

// Finds the lowest byte that stands for the character in the charset, or -1. 0 is turned away
// first, since it means "no character" and must not match an empty place in the table.
int32_t ByteOf(char32_t c, int32_t charset) {
  if (c == 0) return -1;
  const auto& table = CharsetToUnicode(charset);
  for (int i = 0; i < 256; ++i)
    if (table[i] == c) return i;
  return -1;
}

}  // namespace

// 0 means that the position is not in kKeys; no row has 0 as its virtual key.
uint8_t VirtualKeyAtPosition(uint16_t evdev) {
  for (const auto& key : kKeys)
    if (key.Evdev == evdev) return key.VirtualKey;
  return 0;
}

// The reverse of VirtualKeyAtPosition, again with 0 for a key that is not in kKeys.
uint16_t PositionOfVirtualKey(uint8_t virtualKey) {
  for (const auto& key : kKeys)
    if (key.VirtualKey == virtualKey) return key.Evdev;
  return 0;
}

uint16_t TXkbKeyboardLayouts::LanguageOfLayout(const std::string& name) {
  for (const auto& entry : kLayoutLanguages)
    if (name == entry.Name) return entry.Language;
  // A name outside the table counts as US English, so several layouts may share this language; the
  // constructor keeps their handles apart.
  return 0x0409;
}

// A variable that is set and not empty wins over the file, even if no name is left after
// splitting.
std::vector<std::string> TXkbKeyboardLayouts::ConfiguredLayoutNames() {
  if (const char* env = std::getenv("XKB_DEFAULT_LAYOUT"); env && *env) return SplitNames(env);
  // The first line that begins with XKBLAYOUT= decides, so one behind a "#" is passed over. If the
  // file cannot be read, the loop does not run and the list is empty.
  std::ifstream file("/etc/default/keyboard");
  std::string line;
  while (std::getline(file, line))
    if (line.rfind("XKBLAYOUT=", 0) == 0) return SplitNames(line.substr(10));
  return {};
}

TXkbKeyboardLayouts::TXkbKeyboardLayouts(const std::vector<std::string>& names) {
  // The flag keeps XKB's own environment variables from filling in rule names left unset below,
  // such as the variant.
  std::unique_ptr<xkb_context, TContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
  std::vector<uint16_t> languages;
  for (const std::string& name : names) {
    if (!context) break;
    xkb_rule_names rules{};
    rules.rules = "evdev";
    rules.model = "pc105";
    rules.layout = name.c_str();
    std::unique_ptr<xkb_keymap, TKeymapDeleter> keymap(
        xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS));
    // A name that XKB cannot compile is skipped, and the others still load.
    if (!keymap) continue;
    TKeys keys;
    for (const auto& key : kKeys) {
      keys.Plain[key.VirtualKey] = SymbolAt(keymap.get(), key.Evdev + kEvdevOffset, 0);
      keys.Shifted[key.VirtualKey] = SymbolAt(keymap.get(), key.Evdev + kEvdevOffset, 1);
    }
    uint16_t language = LanguageOfLayout(name);
    bool repeated = false;
    for (uint16_t seen : languages) repeated |= seen == language;
    // The first layout of a language uses the language in both halves: "us" gets 0x04090409. A
    // second one with 0x0409, at index 1, gets device 0xF001 and so the handle 0xF0010409. The
    // index keeps such handles distinct, which Find relies on.
    uint32_t device = repeated ? 0xF000u + static_cast<uint32_t>(layouts_.size()) : language;
    keys.Handle = (device << 16) | language;
    languages.push_back(language);
    layouts_.push_back(keys);
  }
  // ActiveLayout takes the front of layouts_ without a test, so the list must not stay empty.
  if (layouts_.empty()) {
    TKeys keys;
    // The same handle that a compiled "us" layout gets when it is the first of its language.
    keys.Handle = 0x04090409;
    for (const auto& key : kKeys) {
      keys.Plain[key.VirtualKey] = static_cast<unsigned char>(key.Plain);
      keys.Shifted[key.VirtualKey] = static_cast<unsigned char>(key.Shifted);
    }
    layouts_.push_back(keys);
  }
}

std::vector<TLayoutHandle> TXkbKeyboardLayouts::InstalledLayouts() {
  std::vector<TLayoutHandle> handles;
  for (const TKeys& keys : layouts_) handles.push_back(keys.Handle);
  return handles;
}

// Without a display there is no focus to ask: the first configured layout.
TLayoutHandle TXkbKeyboardLayouts::ActiveLayout() { return layouts_.front().Handle; }

// Gives null for a handle that is not installed. The pointer leads into layouts_ and holds only
// while that vector is unchanged.
const TXkbKeyboardLayouts::TKeys* TXkbKeyboardLayouts::Find(TLayoutHandle layout) const {
  for (const TKeys& keys : layouts_)
    if (keys.Handle == layout) return &keys;
  return nullptr;
}

// Searches the plain characters of all keys before any shifted one, so a key that needs no Shift
// is preferred. In the built-in layout "!" is no plain character and is found shifted on the key
// '1', which gives kKeyScanShift | 0x31. An unknown handle or an unassigned code gives kNoKeyScan.
int16_t TXkbKeyboardLayouts::KeyScan(TLayoutHandle layout, int32_t charset, uint8_t code) {
  const TKeys* keys = Find(layout);
  char32_t wanted = CharsetToUnicode(charset)[code];
  if (!keys || wanted == 0) return kNoKeyScan;
  for (const auto& key : kKeys)
    if (keys->Plain[key.VirtualKey] == wanted) return key.VirtualKey;
  for (const auto& key : kKeys)
    if (keys->Shifted[key.VirtualKey] == wanted) return static_cast<int16_t>(kKeyScanShift | key.VirtualKey);
  return kNoKeyScan;
}

// Gives -1 for an unknown handle, for a key without a character and for a character that the
// charset lacks.
int32_t TXkbKeyboardLayouts::KeyToChar(TLayoutHandle layout, int32_t charset, uint8_t virtualKey, bool shift) {
  const TKeys* keys = Find(layout);
  if (!keys) return -1;
  return ByteOf(shift ? keys->Shifted[virtualKey] : keys->Plain[virtualKey], charset);
}

}  // namespace tavelmir::posix

namespace tavelmir {

// The names are read once, here; a later change to the system's settings needs a new object.
std::unique_ptr<IKeyboardLayouts> CreatePosixKeyboardLayouts() {
  return std::make_unique<posix::TXkbKeyboardLayouts>(posix::TXkbKeyboardLayouts::ConfiguredLayoutNames());
}

}  // namespace tavelmir
