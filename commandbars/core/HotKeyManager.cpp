/*
 * Maps key codes to commands and back, and runs commands from key presses. The built-in bindings
 * lie in two parallel vectors, keys_ and commands_, and overrides_ is consulted before them in
 * both directions. SysKeyDown and SysChar pass presses to ProcessKey, which collects a single key
 * or a two-key sequence in pending_ and hands it to ExecuteKey. A bit in flags_ tells SysChar that
 * the key-down already ran a command. Global hot keys are registered from the same bindings, so a
 * changed override reaches them when RegisterGlobalHotKeys runs again.
 */
#include "commandbars/core/HotKeyManager.h"

#include <algorithm>

#include "foundation/Memory.h"
#include "foundation/Resources.h"
#include "platform/GlobalHotKeys.h"

namespace tavelmir {
namespace {

// The first three bindings are the prefix keys of two-key sequences.
constexpr size_t kPrefixSlots = 3;

}  // namespace

bool IsGlobalHotKeyCommand(int32_t command) {
  return std::find(std::begin(kGlobalHotKeyCommands), std::end(kGlobalHotKeyCommands), command) !=
         std::end(kGlobalHotKeyCommands);
}

THotKeyManager::THotKeyManager() {
  const TResourceData table = GetResource("HOTKEYTABLE", "HOTKEYTABLE");
  // A shorter table gives fewer bindings: half the values are keys.
  const size_t count = table.Size / 8;
  keys_.reserve(count);
  commands_.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // The keys come first as a block, then the commands. A table of 24 bytes gives count 3, with
    // keys at offsets 0, 4 and 8 and their commands at 12, 16 and 20.
    keys_.push_back(static_cast<uint32_t>(ReadIntegerLE(table.Data + 4 * i)));
    commands_.push_back(ReadIntegerLE(table.Data + 4 * (count + i)));
  }
}

THotKeyManager::THotKeyManager(std::vector<uint32_t> keys, std::vector<int32_t> commands)
    : keys_(std::move(keys)), commands_(std::move(commands)) {
  // A position found in one vector is used to index the other, so both are cut to the shorter
  // length.
  const size_t count = std::min(keys_.size(), commands_.size());
  keys_.resize(count);
  commands_.resize(count);
}

bool THotKeyManager::HasOverride(int32_t command) const {
  return std::any_of(overrides_.begin(), overrides_.end(), [&](const TOverride& o) { return o.Command == command; });
}

int32_t THotKeyManager::KeyToCommand(uint32_t key) const {
  // Key 0 means unbound. Without this test it would match an override that takes a command's key
  // away.
  if (key == 0) return -1;
  // Searched from the newest back, so when two overrides share a key the later one wins.
  for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it)
    if (it->Key == key) return it->Command;
  const auto found = std::find(keys_.begin(), keys_.end(), key);
  if (found == keys_.end()) return -1;
  const int32_t command = commands_[static_cast<size_t>(found - keys_.begin())];
  // An overridden command no longer answers to its built-in keys.
  if (HasOverride(command)) return -1;
  return command;
}

uint32_t THotKeyManager::DefaultKeyOf(int32_t command) const {
  // The commands ascend (the prefix keys first, bound to 0); the lowest
  // position of a command gives the key that is shown.
  const auto found = std::lower_bound(commands_.begin(), commands_.end(), command);
  if (found == commands_.end() || *found != command) return 0;
  return keys_[static_cast<size_t>(found - commands_.begin())];
}

uint32_t THotKeyManager::CommandToKey(int32_t command) const {
  for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it)
    if (it->Command == command) return it->Key;
  return DefaultKeyOf(command);
}

bool THotKeyManager::IsChordPrefix(uint32_t key) const {
  if (key == 0) return false;
  // Looks at the built-in table alone, so overrides do not change which keys start a sequence. The
  // size test covers a table shorter than the prefix slots.
  for (size_t i = 0; i < kPrefixSlots && i < keys_.size(); ++i)
    if (keys_[i] == key) return true;
  return false;
}

std::vector<uint32_t> THotKeyManager::PrefixKeys() const {
  std::vector<uint32_t> prefixes;
  for (size_t i = 0; i < kPrefixSlots && i < keys_.size(); ++i)
    if (keys_[i] != 0) prefixes.push_back(keys_[i]);
  return prefixes;
}

std::string THotKeyManager::ShortcutText(uint8_t key, uint8_t shift) const {
  std::string name;
  const auto numPad = [](const std::string& s) { return s + " (NumPad)"; };
  switch (key) {
    case vk::kBack: name = "BkSp"; break;
    case vk::kTab: name = "Tab"; break;
    case vk::kClear: name = numPad("5"); break;
    case vk::kReturn: name = "Enter"; break;
    case vk::kPause: name = "Pause"; break;
    case vk::kEscape: name = "Esc"; break;
    case vk::kInsert: name = "Ins"; break;
    case vk::kDelete: name = "Del"; break;
    case vk::kMultiply: name = numPad("*"); break;
    case vk::kAdd: name = numPad("+"); break;
    case vk::kSubtract: name = numPad("-"); break;
    case vk::kDivide: name = numPad("/"); break;
    default:
      // Relies on the key codes from Space to Down being consecutive, in the order of the names.
      if (key >= vk::kSpace && key <= vk::kDown) {
        static const char* const names[] = {"Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
        name = names[key - vk::kSpace];
      } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        // The key codes of digits and capital letters equal their ASCII characters.
        name = std::string(1, static_cast<char>(key));
      } else if (key >= vk::kNumpad0 && key <= vk::kNumpad0 + 9) {
        name = numPad(std::string(1, static_cast<char>('0' + key - vk::kNumpad0)));
      } else if (key >= vk::kF1 && key <= vk::kF24) {
        name = "F" + std::to_string(key - vk::kF1 + 1);
      } else if (key >= vk::kNumpad0 && key <= vk::kDivide) {
        name.clear();  // other keypad keys have no short name
      } else if (LayoutKeyName) {
        name = LayoutKeyName(key);
      }
  }
  // A key without a name yields an empty text rather than bare modifiers such as "Ctrl+".
  if (name.empty()) return name;
  // Each modifier goes in front of the last, so adding Alt first and Ctrl last reads
  // "Ctrl+Shift+Alt+" and matches ShiftStateToText.
  if (shift & hotkey::kAlt) name = "Alt+" + name;
  if (shift & hotkey::kShift) name = "Shift+" + name;
  if (shift & hotkey::kCtrl) name = "Ctrl+" + name;
  return name;
}

std::string THotKeyManager::KeyToText(uint32_t key) const {
  if (key == 0) return {};
  const std::string first = ShortcutText(hotkey::KeyOf(key), hotkey::ShiftOf(key));
  if (!hotkey::IsSequence(key)) return first;
  // A sequence stores no modifiers for its second key, hence the 0: Ctrl with K, then B, reads
  // "Ctrl+K, B".
  return first + ", " + ShortcutText(hotkey::SecondOf(key), 0);
}

std::string THotKeyManager::AddHotKeyToCaption(int32_t command, const std::string& caption) const {
  const uint32_t key = CommandToKey(command);
  if (key == 0) return caption;
  return caption + "\t" + KeyToText(key);
}

void THotKeyManager::SetOverride(int32_t command, uint32_t key) {
  // Removing the old entry first keeps one override per command set here and puts the new one
  // last, where the backward searches meet it first.
  RemoveOverride(command);
  overrides_.push_back({command, key});
}

void THotKeyManager::RemoveOverride(int32_t command) {
  std::erase_if(overrides_, [&](const TOverride& o) { return o.Command == command; });
}

// Replaces all overrides with pairs of command and key, 4 bytes each, the layout OverridesBlock
// writes. A block of 20 bytes gives two pairs, at 0 and 8, and the last 4 bytes are dropped.
void THotKeyManager::SetOverridesBlock(std::span<const uint8_t> block) {
  overrides_.clear();
  // A block cut inside a pair keeps the whole pairs before it.
  for (size_t at = 0; at + 8 <= block.size(); at += 8)
    overrides_.push_back({ReadIntegerLE(block.data() + at), static_cast<uint32_t>(ReadIntegerLE(block.data() + at + 4))});
}

std::vector<uint8_t> THotKeyManager::OverridesBlock() const {
  std::vector<uint8_t> block(overrides_.size() * 8);
  for (size_t i = 0; i < overrides_.size(); ++i) {
    WriteIntegerLE(block.data() + 8 * i, overrides_[i].Command);
    WriteIntegerLE(block.data() + 8 * i + 4, static_cast<int32_t>(overrides_[i].Key));
  }
  return block;
}

std::vector<uint32_t> THotKeyManager::GetFreeKeys() const {
  using namespace hotkey;
  struct TCandidateGroup {
    uint8_t Shift;
    bool Prefix;
  };
  static constexpr TCandidateGroup groups[] = {
      {0, false},      {kCtrl, false},        {kShift, false},          {kCtrl | kShift, false},
      {kCtrl | kAlt, false}, {kShift | kAlt, false}, {kCtrl | kShift | kAlt, false}, {kCtrl, true},
      {kCtrl | kShift, true}, {kShift | kAlt, true},
  };
  std::vector<uint32_t> free;
  const auto offer = [&](const TCandidateGroup& g, uint8_t key) {
    // In a prefix group the modifiers belong to the K, and the offered key becomes the second key
    // of the sequence.
    const uint32_t code = g.Prefix ? Make(g.Shift, 'K', key) : Make(g.Shift, key);
    // The prefix keys give 0 here rather than -1, so they are not offered as free. Built-in keys
    // of an overridden command give -1 and are.
    if (KeyToCommand(code) == -1) free.push_back(code);
  };
  for (const TCandidateGroup& g : groups) {
    // Letters without Ctrl, or with Ctrl+Alt (AltGr), type characters.
    const bool typing = !g.Prefix && (g.Shift == 0 || g.Shift == kShift || g.Shift == kAlt || g.Shift == (kCtrl | kAlt));
    if (!typing)
      for (uint8_t c = 'A'; c <= 'Z'; ++c) offer(g, c);
    if (g.Prefix || g.Shift == kCtrl)
      for (uint8_t c = '0'; c <= '9'; ++c) offer(g, c);
    for (uint8_t f = vk::kF1; f <= vk::kF12; ++f) offer(g, f);
  }
  return free;
}

bool THotKeyManager::ProcessKey(uint8_t shiftState, uint8_t virtualKey, bool rightAltDown) {
  // A modifier alone never disturbs a pending sequence; AltGr characters are never shortcuts.
  if (vk::IsModifier(virtualKey) || rightAltDown) return false;
  // A first prefix press stays in pending_, since ExecuteKey leaves it there and it still tests as
  // a prefix below. The next press joins it in the upper half, losing its modifiers, and the
  // sequence no longer tests as a prefix, so pending_ is cleared.
  if (IsChordPrefix(pending_)) pending_ = (pending_ & 0xFFFF) | (uint32_t{virtualKey} << 16);
  else pending_ = hotkey::Make(shiftState & hotkey::kShiftStateMask, virtualKey);
  const bool handled = ExecuteKey(pending_);
  if (!IsChordPrefix(pending_)) pending_ = 0;
  return handled;
}

// Answers whether a press would count as a shortcut without running it or touching pending_. After
// a prefix key, a second key counts even when the sequence has no command.
bool THotKeyManager::IsBoundPress(uint8_t shiftState, uint8_t virtualKey, bool rightAltDown) const {
  if (vk::IsModifier(virtualKey) || rightAltDown || virtualKey == 0) return false;
  if (IsChordPrefix(pending_)) return true;
  return KeyToCommand(hotkey::Make(shiftState & hotkey::kShiftStateMask, virtualKey)) != -1;
}

bool THotKeyManager::ExecuteKey(uint32_t key) {
  // Command handlers read the mark to tell a keyboard-started command; it
  // is cleared on every way out, so later menu commands never look keyed.
  struct TExecutingMark {
    uint8_t& Flags;
    explicit TExecutingMark(uint8_t& flags) : Flags(flags) { Flags |= kExecutingKey; }
    ~TExecutingMark() { Flags &= static_cast<uint8_t>(~kExecutingKey); }
  } mark(flags_);
  const int32_t command = KeyToCommand(key);
  if (command != -1) {
    // Set for a prefix key too, so SysChar does not take the character of that same press as the
    // second key.
    flags_ |= kSystemKeyRan;
    // A prefix key is bound to 0, which no command group handles.
    if (target_ && command != 0) target_->ExecuteCommand(command);
    return true;
  }
  if (!target_ || !target_->DocumentTakesInput()) return false;
  // A completed but unbound sequence is swallowed all the same.
  const bool handled = target_->ApplyStyleWithHotKey(key) || hotkey::IsSequence(key);
  target_->StampCommandTime();
  return handled;
}

bool THotKeyManager::SysKeyDown(uint8_t shiftState, uint8_t virtualKey, bool rightAltDown, bool numLockOn) {
  if (target_) target_->AddEntropy(virtualKey);
  // Cleared before the modifier test, so the bit describes this press and not an earlier one.
  flags_ &= static_cast<uint8_t>(~kSystemKeyRan);
  bool handled = false;
  if (!vk::IsModifier(virtualKey)) handled = ProcessKey(shiftState, virtualKey, rightAltDown);
  // With Num Lock off the keypad digits send these navigation codes, which the separate navigation
  // keys send as well.
  const bool keypadKey = (virtualKey >= vk::kPrior && virtualKey <= vk::kDown) || virtualKey == vk::kClear ||
                         virtualKey == vk::kInsert;
  KeypadMark = keypadKey && !numLockOn;
  return handled;
}

bool THotKeyManager::SysChar(uint8_t shiftState, char32_t character, const std::function<int16_t(char32_t)>& keyScan) {
  if (target_) target_->AddEntropy(static_cast<uint8_t>(character & 0xFF));
  // The key-down has already run a command for this press; going on would run it twice.
  if (flags_ & kSystemKeyRan) return false;
  uint8_t key = 0;
  // Below 128 the character is the key, so Alt+"=" reaches the "=" entry
  // whichever key types it.
  if (character < 128) key = static_cast<uint8_t>(character);
  else if (keyScan) {
    const int16_t scan = keyScan(character);
    if (scan == -1) return false;
    // The low byte is the key. The modifiers in the high byte are dropped, as shiftState already
    // tells which are held.
    key = static_cast<uint8_t>(scan & 0xFF);
  }
  if (key == 0) return false;
  return ProcessKey(shiftState, key);
}

void THotKeyManager::RegisterGlobalHotKeys(IGlobalHotKeys& keys) {
  // Releases the earlier registrations first, so keys changed since then are not left held and no
  // command is listed twice.
  UnregisterGlobalHotKeys(keys);
  for (int32_t command : kGlobalHotKeyCommands) {
    const uint32_t key = CommandToKey(command);
    if (key == 0) continue;
    // A key another program holds is not reported; it is released later all the same.
    keys.Register(command, hotkey::ShiftOf(key), hotkey::KeyOf(key));
    registered_.push_back(command);
  }
}

void THotKeyManager::UnregisterGlobalHotKeys(IGlobalHotKeys& keys) {
  for (auto it = registered_.rbegin(); it != registered_.rend(); ++it) keys.Unregister(*it);
  registered_.clear();
}

TAssignOutcome AssignHotKey(THotKeyManager& manager, int32_t selected, uint32_t candidate,
                            const std::function<bool(int32_t holder)>& confirmReassign) {
  // RegisterGlobalHotKeys passes on one set of modifiers and one key, so a global command cannot
  // carry a sequence.
  if (hotkey::IsSequence(candidate) && IsGlobalHotKeyCommand(selected)) return TAssignOutcome::SequenceRefused;
  const int32_t holder = manager.KeyToCommand(candidate);
  if (holder != -1 && holder != selected) {
    // Without a callback there is nobody to confirm, which counts as a refusal, and no binding
    // changes.
    if (!confirmReassign || !confirmReassign(holder)) return TAssignOutcome::Declined;
    // The holder gets an override with key 0 rather than having its override removed, because
    // removal would bring its built-in key back.
    manager.SetOverride(holder, 0);
    manager.SetOverride(selected, candidate);
    return TAssignOutcome::Reassigned;
  }
  if (!(hotkey::ShiftOf(candidate) & hotkey::kAlt) && vk::IsReserved(hotkey::KeyOf(candidate)))
    return TAssignOutcome::Reserved;
  manager.SetOverride(selected, candidate);
  return TAssignOutcome::Assigned;
}

THotKeyManager& HotKeyManager() {
  // Built on the first call, which is when the built-in table is read from the resources; later
  // calls share the same object.
  static THotKeyManager manager;
  return manager;
}

}  // namespace tavelmir
