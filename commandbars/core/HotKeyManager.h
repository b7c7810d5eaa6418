// Every keyboard shortcut: the built-in bindings of HOTKEYTABLE, the user's
// overrides, the state of two-key sequences (Ctrl+K then Y) and the display
// text of keys. Keys reach it as (shift state, Windows virtual key).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tavelmir {

class IGlobalHotKeys;

// Key code: byte 0 shift state, byte 1 virtual key, byte 2 the second key
// of a two-key sequence (no shift state of its own); 0 is no key.
namespace hotkey {
inline constexpr uint8_t kShift = 1;
inline constexpr uint8_t kAlt = 2;
inline constexpr uint8_t kCtrl = 4;
inline constexpr uint8_t kShiftStateMask = 7;
constexpr uint32_t Make(uint8_t shift, uint8_t key, uint8_t second = 0) {
  return uint32_t{shift} | (uint32_t{key} << 8) | (uint32_t{second} << 16);
}
constexpr uint8_t ShiftOf(uint32_t code) { return static_cast<uint8_t>(code & 0xFF); }
constexpr uint8_t KeyOf(uint32_t code) { return static_cast<uint8_t>((code >> 8) & 0xFF); }
constexpr uint8_t SecondOf(uint32_t code) { return static_cast<uint8_t>((code >> 16) & 0xFF); }
constexpr bool IsSequence(uint32_t code) { return SecondOf(code) != 0; }
}  // namespace hotkey

// Virtual keys the manager and the key paths name.
namespace vk {
inline constexpr uint8_t kBack = 0x08, kTab = 0x09, kClear = 0x0C, kReturn = 0x0D, kShift = 0x10,
                         kControl = 0x11, kMenu = 0x12, kPause = 0x13, kCapital = 0x14, kEscape = 0x1B,
                         kSpace = 0x20, kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24,
                         kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D,
                         kDelete = 0x2E, kApps = 0x5D, kNumpad0 = 0x60, kMultiply = 0x6A, kAdd = 0x6B,
                         kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F, kF1 = 0x70, kF12 = 0x7B,
                         kF24 = 0x87, kNumLock = 0x90, kRMenu = 0xA5;
constexpr bool IsModifier(uint8_t key) { return key == kShift || key == kControl || key == kMenu; }
// Esc and the caret keys take a shortcut only with Alt.
constexpr bool IsReserved(uint8_t key) { return key == kEscape || (key >= kPrior && key <= kDown); }
}  // namespace vk

// What running a key needs of the program: the command manager and the
// active document window.
class IHotKeyTarget {
 public:
  virtual ~IHotKeyTarget() = default;
  virtual void ExecuteCommand(int32_t command) = 0;
  // An active document exists and its window accepts input.
  virtual bool DocumentTakesInput() = 0;
  // Applies the active document's style whose shortcut is the key; false
  // when no style has it.
  virtual bool ApplyStyleWithHotKey(uint32_t key) = 0;
  virtual void StampCommandTime() = 0;
  // A byte of user activity for the entropy pool.
  virtual void AddEntropy(uint8_t) {}
};

// Commands that may become system-wide keys.
inline constexpr int32_t kGlobalHotKeyCommands[] = {360, 90140};
bool IsGlobalHotKeyCommand(int32_t command);

class THotKeyManager {
 public:
  // The bindings of HOTKEYTABLE.
  THotKeyManager();
  // Bindings given as the table's two halves (tests, a shorter table).
  THotKeyManager(std::vector<uint32_t> keys, std::vector<int32_t> commands);

  // -1 when the key runs nothing; 0 for a prefix key.
  int32_t KeyToCommand(uint32_t key) const;
  // 0 when the command has no key.
  uint32_t CommandToKey(int32_t command) const;
  // The built-in key alone, overrides set aside.
  uint32_t DefaultKeyOf(int32_t command) const;
  uint32_t GetDefaultKey(size_t position) const { return position < keys_.size() ? keys_[position] : 0; }
  size_t DefaultCount() const { return keys_.size(); }
  bool IsChordPrefix(uint32_t key) const;
  // The prefix keys that exist (non-zero among the first three).
  std::vector<uint32_t> PrefixKeys() const;

  std::string KeyToText(uint32_t key) const;
  // caption + TAB + key text when the command has a key.
  std::string AddHotKeyToCaption(int32_t command, const std::string& caption) const;

  // Key 0 leaves the command without a key.
  void SetOverride(int32_t command, uint32_t key);
  // The command's built-in keys apply again.
  void RemoveOverride(int32_t command);
  void ClearOverrides() { overrides_.clear(); }
  // The settings block: {command, key} pairs of 8 bytes, little-endian. A
  // tail shorter than a pair is ignored.
  void SetOverridesBlock(std::span<const uint8_t> block);
  std::vector<uint8_t> OverridesBlock() const;

  // Candidate keys that run nothing, in the order the chooser lists them.
  std::vector<uint32_t> GetFreeKeys() const;

  // A key press: true when it was consumed. rightAltDown: AltGr is held.
  bool ProcessKey(uint8_t shiftState, uint8_t virtualKey, bool rightAltDown = false);
  bool ExecuteKey(uint32_t key);
  // The press would run a command or complete a sequence: windows take it
  // before the toolkit's shortcuts and mnemonics do.
  bool IsBoundPress(uint8_t shiftState, uint8_t virtualKey, bool rightAltDown = false) const;
  // The frame's and the document window's Alt keys; numLockOn for the keypad mark.
  bool SysKeyDown(uint8_t shiftState, uint8_t virtualKey, bool rightAltDown, bool numLockOn);
  // A character typed with Alt; true when consumed. Swallowed after a
  // system key that ran a command.
  bool SysChar(uint8_t shiftState, char32_t character, const std::function<int16_t(char32_t)>& keyScan = {});

  uint32_t PendingKey() const { return pending_; }
  // Bit 0: the last system key ran a command. Bit 1: a key is being executed.
  uint8_t Flags() const { return flags_; }
  static constexpr uint8_t kSystemKeyRan = 1;
  static constexpr uint8_t kExecutingKey = 2;
  bool ExecutingKey() const { return (flags_ & kExecutingKey) != 0; }
  // The last system key was a keypad caret key with Num Lock off.
  bool KeypadMark = false;

  void SetTarget(IHotKeyTarget* target) { target_ = target; }
  void RegisterGlobalHotKeys(IGlobalHotKeys& keys);
  void UnregisterGlobalHotKeys(IGlobalHotKeys& keys);

  // Names of keys whose name depends on the keyboard layout; none until set.
  std::function<std::string(uint8_t virtualKey)> LayoutKeyName;

 private:
  struct TOverride {
    int32_t Command;
    uint32_t Key;
  };
  std::string ShortcutText(uint8_t key, uint8_t shift) const;
  bool HasOverride(int32_t command) const;

  std::vector<uint32_t> keys_;
  std::vector<int32_t> commands_;
  std::vector<TOverride> overrides_;
  std::vector<int32_t> registered_;
  uint32_t pending_ = 0;
  uint8_t flags_ = 0;
  IHotKeyTarget* target_ = nullptr;
};

// The Assign button of the Hot Keys dialog: a key held by another command
// moves after the user confirms, leaving that command without a key.
enum class TAssignOutcome { Assigned, Reassigned, Declined, Reserved, SequenceRefused };
TAssignOutcome AssignHotKey(THotKeyManager& manager, int32_t selected, uint32_t candidate,
                            const std::function<bool(int32_t holder)>& confirmReassign);

// The program's one manager (made on first use).
THotKeyManager& HotKeyManager();

}  // namespace tavelmir
