/*
 * Exercises the table that links key codes to commands: lookup both ways, captions, overrides,
 * assignment, two-key sequences, system-wide keys and the saved block of overrides. The fixture
 * connects a manager to a target that records every command and style it is asked to run. Key
 * presses go into the manager, which finds the command and calls the target. A first key that
 * begins sequences stays pending in the manager between calls, so the order of presses within a
 * test matters. Changing one command's override affects which keys find it and what its caption
 * shows.
 */
#include "commandbars/core/HotKeyManager.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/GlobalHotKeys.h"

namespace tavelmir {
namespace {

using namespace hotkey;

struct TRecordingTarget : IHotKeyTarget {
  // Has to be set before a command arrives, because recording one asks the manager for its state.
  THotKeyManager* Manager = nullptr;
  std::vector<int32_t> Commands;
  std::vector<bool> ExecutingSeen;
  bool TakesInput = true;
  uint32_t StyleKey = 0;
  std::vector<uint32_t> StylesApplied;
  void ExecuteCommand(int32_t command) override {
    Commands.push_back(command);
    // Samples the mark while the command is running; after the call it is cleared again and could
    // not be observed.
    ExecutingSeen.push_back(Manager->ExecutingKey());
  }
  bool DocumentTakesInput() override { return TakesInput; }
  bool ApplyStyleWithHotKey(uint32_t key) override {
    // Returning false tells the manager that no style has this key.
    if (key != StyleKey) return false;
    StylesApplied.push_back(key);
    return true;
  }
  void StampCommandTime() override {}
};

struct HotKeys : testing::Test {
  THotKeyManager Manager;
  TRecordingTarget Target;
  void SetUp() override {
    Target.Manager = &Manager;
    Manager.SetTarget(&Target);
  }
  // Presses a key code the way a person would: the prefix, then the second key.
  bool Press(uint32_t code) {
    bool handled = Manager.ProcessKey(ShiftOf(code), KeyOf(code));
    // For a sequence the result of the prefix is replaced by that of the second key, which is
    // pressed without modifiers.
    if (IsSequence(code)) handled = Manager.ProcessKey(0, SecondOf(code));
    return handled;
  }
};

constexpr uint32_t kCtrlS = Make(kCtrl, 'S');
constexpr uint32_t kF2 = Make(0, vk::kF1 + 1);
constexpr uint32_t kF11 = Make(0, vk::kF1 + 10);

TEST_F(HotKeys, KeyCodesAndTheirTexts) {
  // The low byte holds the modifiers, the next one the key and the third the second key of a
  // sequence. So 0x5304 is Ctrl (04) with S (53), and 0x594B04 is Ctrl+K followed by Y (59).
  EXPECT_EQ(kCtrlS, 0x00005304u);
  EXPECT_EQ(Manager.CommandToKey(3280), 0x00594B04u);
  const struct {
    uint32_t Key;
    const char* Text;
  } cases[] = {
      {kCtrlS, "Ctrl+S"},
      {0x00594B04u, "Ctrl+K, Y"},
      {Make(kCtrl | kShift | kAlt, vk::kF1 + 4), "Ctrl+Shift+Alt+F5"},
      {Make(kShift | kAlt, vk::kBack), "Shift+Alt+BkSp"},
      {Make(kCtrl, vk::kDivide), "Ctrl+/ (NumPad)"},
      {Make(kAlt, vk::kClear), "Alt+5 (NumPad)"},
      {Make(0, vk::kNumpad0 + 7), "7 (NumPad)"},
      {Make(kCtrl | kShift, vk::kSpace), "Ctrl+Shift+Space"},
      {Make(kCtrl | kShift, 'K', 'P'), "Ctrl+Shift+K, P"},
      {Make(kCtrl, 0xBD), ""},  // no layout name given: no text and no prefixes
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Manager.KeyToText(c.Key), c.Text) << std::hex << c.Key;
  // Names for keys that depend on the keyboard layout come from this hook. An empty name means
  // there is none, and then the text is empty as a whole.
  Manager.LayoutKeyName = [](uint8_t key) { return key == 0xBD ? std::string("-") : std::string(); };
  EXPECT_EQ(Manager.KeyToText(Make(kCtrl, 0xBD)), "Ctrl+-");
}

TEST_F(HotKeys, SaveShowsItsFirstKeyAndAnOverrideReplacesBothKeys) {
  EXPECT_EQ(Manager.CommandToKey(180), kCtrlS);
  // The shortcut follows the caption after a tab; a command without a key gets its caption back
  // unchanged.
  EXPECT_EQ(Manager.AddHotKeyToCaption(180, "&Save"), "&Save\tCtrl+S");
  // Save has two default keys, Ctrl+S and F2. Both find the command, but only the first is shown.
  EXPECT_EQ(Manager.KeyToCommand(kF2), 180);
  Manager.SetOverride(180, kF11);
  EXPECT_EQ(Manager.KeyToCommand(kCtrlS), -1);
  EXPECT_EQ(Manager.KeyToCommand(kF2), -1);
  EXPECT_EQ(Manager.KeyToCommand(kF11), 180);
  EXPECT_EQ(Manager.CommandToKey(180), kF11);
  EXPECT_TRUE(Press(kF11));
  EXPECT_EQ(Target.Commands, std::vector<int32_t>{180});
  // Removing the override brings the default keys back and frees F11.
  Manager.RemoveOverride(180);
  EXPECT_EQ(Manager.KeyToCommand(kF2), 180);
  EXPECT_EQ(Manager.KeyToCommand(kF11), -1);
}

TEST_F(HotKeys, AssigningKeys) {
  const int32_t italic = 12140, bold = 12120;
  // Reassigning F2 leaves Save without any key, Ctrl+S included.
  EXPECT_EQ(AssignHotKey(Manager, italic, kF2, [](int32_t holder) { return holder == 180; }), TAssignOutcome::Reassigned);
  EXPECT_EQ(Manager.CommandToKey(180), 0u);
  EXPECT_EQ(Manager.KeyToCommand(kCtrlS), -1);
  EXPECT_EQ(Manager.KeyToCommand(kF2), italic);
  EXPECT_EQ(Manager.AddHotKeyToCaption(180, "Save"), "Save");
  // Declining changes nothing.
  const std::vector<uint8_t> before = Manager.OverridesBlock();
  EXPECT_EQ(AssignHotKey(Manager, italic, Make(kCtrl, 'B'), [](int32_t) { return false; }), TAssignOutcome::Declined);
  EXPECT_EQ(Manager.OverridesBlock(), before);
  EXPECT_EQ(Manager.KeyToCommand(Make(kCtrl, 'B')), bold);
  // Caret keys and Esc take a shortcut only with Alt.
  EXPECT_EQ(AssignHotKey(Manager, bold, Make(kCtrl, vk::kLeft), {}), TAssignOutcome::Reserved);
  EXPECT_EQ(AssignHotKey(Manager, bold, Make(0, vk::kEscape), {}), TAssignOutcome::Reserved);
  EXPECT_EQ(Manager.KeyToCommand(Make(kCtrl, vk::kLeft)), -1);
  // The same caret key as above is accepted once Alt is among the modifiers.
  EXPECT_EQ(AssignHotKey(Manager, bold, Make(kCtrl | kAlt | kShift, vk::kLeft), {}), TAssignOutcome::Assigned);
  // A system-wide command never takes a sequence.
  EXPECT_EQ(AssignHotKey(Manager, 360, Make(kCtrl, 'K', 'X'), {}), TAssignOutcome::SequenceRefused);
  EXPECT_EQ(Manager.CommandToKey(360), 0u);
  // Three different first keys begin the sequences, and the refused assignment has added none.
  EXPECT_EQ(Manager.PrefixKeys(), (std::vector<uint32_t>{Make(kCtrl, 'K'), Make(kCtrl | kShift, 'K'), Make(kShift | kAlt, 'K')}));
  EXPECT_EQ(AssignHotKey(Manager, 360, Make(kCtrl | kShift, vk::kF1 + 9), {}), TAssignOutcome::Assigned);
}

TEST_F(HotKeys, TwoKeySequences) {
  // Ctrl+K, a lone Ctrl, then Y; and Ctrl+K then Ctrl+Y.
  EXPECT_TRUE(Manager.ProcessKey(kCtrl, 'K'));
  EXPECT_TRUE(Target.Commands.empty());
  // A modifier by itself is not handled, yet it leaves the prefix waiting; without that, Ctrl
  // could not be pressed again for the second key.
  EXPECT_FALSE(Manager.ProcessKey(kCtrl, vk::kControl));
  EXPECT_TRUE(Manager.ProcessKey(0, 'Y'));
  EXPECT_TRUE(Manager.ProcessKey(kCtrl, 'K'));
  // The second key counts the same with Ctrl still held, so both ways give the same command, 3280.
  EXPECT_TRUE(Manager.ProcessKey(kCtrl, 'Y'));
  EXPECT_EQ(Target.Commands, (std::vector<int32_t>{3280, 3280}));
  EXPECT_EQ(Manager.PendingKey(), 0u);
  // Bound presses are taken before the toolkit's shortcuts (Alt+1 before a mnemonic).
  EXPECT_TRUE(Manager.IsBoundPress(kAlt, '1'));
  EXPECT_FALSE(Manager.IsBoundPress(kAlt, 'J'));
  // The third argument marks AltGr, which arrives as Ctrl+Alt but is used to type characters.
  EXPECT_FALSE(Manager.IsBoundPress(kCtrl | kAlt, 'Q', true));
  // Ctrl+K then Q: nothing runs and the Q is swallowed.
  Target.Commands.clear();
  EXPECT_TRUE(Manager.ProcessKey(kCtrl, 'K'));
  // While a prefix waits, any second key is claimed, even one that completes no known sequence.
  // Otherwise the Q would be typed into the document.
  EXPECT_TRUE(Manager.IsBoundPress(0, 'Q'));
  EXPECT_TRUE(Manager.ProcessKey(0, 'Q'));
  EXPECT_TRUE(Target.Commands.empty());
  // After it a plain Q is a plain key again.
  EXPECT_FALSE(Manager.ProcessKey(0, 'Q'));
  // AltGr never runs a shortcut and leaves a pending prefix pending.
  EXPECT_TRUE(Manager.ProcessKey(kCtrl, 'K'));
  EXPECT_FALSE(Manager.ProcessKey(kCtrl | kAlt, 'Q', true));
  EXPECT_EQ(Manager.PendingKey(), Make(kCtrl, 'K'));
}

TEST_F(HotKeys, EveryDefaultKeyRunsItsCommandThroughProcessKey) {
  // An untouched manager supplies the key table and the expected commands, so what ProcessKey runs
  // is compared with what a plain lookup finds.
  THotKeyManager reference;
  ASSERT_EQ(reference.DefaultCount(), 161u);
  for (size_t i = 3; i < reference.DefaultCount(); ++i) {
    const uint32_t key = reference.GetDefaultKey(i);
    Target.Commands.clear();
    EXPECT_TRUE(Press(key)) << Manager.KeyToText(key);
    EXPECT_EQ(Target.Commands, std::vector<int32_t>{reference.KeyToCommand(key)}) << std::hex << key;
    // No prefix may be left waiting, or it would swallow the first key of the next round.
    EXPECT_EQ(Manager.PendingKey(), 0u);
  }
}

TEST_F(HotKeys, TheExecutingMarkIsClearedOnEveryPath) {
  Target.StyleKey = Make(kCtrl | kAlt, 'H');
  const struct {
    uint32_t Key;
    bool TakesInput;
    bool Handled;
  } cases[] = {
      {kCtrlS, true, true},                     // a command
      {Make(kCtrl | kAlt, 'H'), true, true},    // a style's shortcut
      {Make(kCtrl, 'K', 'Q'), true, true},      // an unbound sequence
      {Make(kCtrl | kAlt, 'J'), true, false},   // unbound
      {Make(kCtrl | kAlt, 'J'), false, false},  // no document
  };
  // Handled does not mean that a command ran: an unbound sequence is still used up, while an
  // unbound single key is passed on.
  for (const auto& c : cases) {
    Target.TakesInput = c.TakesInput;
    EXPECT_EQ(Manager.ExecuteKey(c.Key), c.Handled) << std::hex << c.Key;
    EXPECT_FALSE(Manager.ExecutingKey()) << std::hex << c.Key;
  }
  // Only Ctrl+S reached the target as a command, and the mark was set at that moment. The style's
  // shortcut went through the other callback.
  EXPECT_EQ(Target.ExecutingSeen, std::vector<bool>{true});
  EXPECT_EQ(Target.StylesApplied.size(), 1u);
}

TEST_F(HotKeys, OverridesBlockKeepsWholePairsOnly) {
  Manager.SetOverride(180, kF11);
  // Key 0 is an override too: it takes Ctrl+B away from the command without giving it another key.
  Manager.SetOverride(12120, 0);
  std::vector<uint8_t> block = Manager.OverridesBlock();
  // Each pair takes 8 bytes, four for the command and four for the key code, low byte first. Byte
  // 0 is thus the low byte of command 180, and byte 5 is the second byte of its key code, which
  // holds the key itself.
  ASSERT_EQ(block.size(), 16u);
  EXPECT_EQ(block[0], 180);
  EXPECT_EQ(block[5], vk::kF1 + 10);
  // A block cut inside its second pair keeps the first.
  block.resize(13);
  THotKeyManager other;
  other.SetOverridesBlock(block);
  EXPECT_EQ(other.OverridesBlock().size(), 8u);
  EXPECT_EQ(other.KeyToCommand(kF11), 180);
  EXPECT_EQ(other.KeyToCommand(Make(kCtrl, 'B')), 12120);
  // Seven bytes hold no whole pair. The block replaces the earlier overrides instead of adding to
  // them, so F11 is unbound afterwards.
  other.SetOverridesBlock(std::span<const uint8_t>(block.data(), 7));
  EXPECT_EQ(other.KeyToCommand(kF11), -1);
}

TEST_F(HotKeys, FreeKeysOfferNoTypingLetters) {
  const std::vector<uint32_t> free = Manager.GetFreeKeys();
  ASSERT_FALSE(free.empty());
  for (uint32_t key : free) {
    EXPECT_EQ(Manager.KeyToCommand(key), -1);
    const uint8_t shift = ShiftOf(key), k = KeyOf(key);
    if (!IsSequence(key) && k >= 'A' && k <= 'Z') {
      // Letters with no modifier, Shift or Alt are left out, and so are those with Ctrl+Alt, the
      // modifiers AltGr arrives with. Ctrl, Ctrl+Shift, Shift+Alt and all three together remain.
      EXPECT_TRUE(shift != 0 && shift != kShift && shift != kAlt && shift != (kCtrl | kAlt)) << std::hex << key;
    }
    if (!IsSequence(key) && k >= '0' && k <= '9') {
      // Digits are offered with Ctrl alone.
      EXPECT_EQ(shift, kCtrl);
    }
  }
  // Ctrl+B is bound; Ctrl+K then B and Ctrl+3 are not.
  const auto has = [&](uint32_t key) { return std::find(free.begin(), free.end(), key) != free.end(); };
  EXPECT_FALSE(has(Make(kCtrl, 'B')));
  EXPECT_TRUE(has(Make(kCtrl, 'K', 'B')));
  EXPECT_TRUE(has(Make(kCtrl, '3')));
  EXPECT_TRUE(has(Make(0, vk::kF1 + 10)));
  EXPECT_EQ(free.front(), Make(0, vk::kF1 + 3));  // F1, F2 and F3 are taken
}

struct TRecordingGlobalKeys : IGlobalHotKeys {
  std::map<int32_t, uint32_t> Held;
  std::vector<int32_t> Released;
  bool Register(int32_t id, uint8_t shift, uint8_t key) override {
    // The id is the command number, so the test can look up which key was registered for which
    // command.
    Held[id] = Make(shift, key);
    return false;  // refused by the display: remembered all the same
  }
  void Unregister(int32_t id) override {
    Held.erase(id);
    Released.push_back(id);
  }
};

TEST_F(HotKeys, SystemWideKeysOnlyForAssignedCommands) {
  TRecordingGlobalKeys keys;
  Manager.RegisterGlobalHotKeys(keys);
  // Without overrides there is nothing to register; these commands have no default key.
  EXPECT_TRUE(keys.Held.empty());
  Manager.SetOverride(360, Make(kCtrl | kShift, vk::kF1 + 9));
  Manager.SetOverride(90140, Make(kCtrl | kAlt, 'R'));
  Manager.RegisterGlobalHotKeys(keys);
  EXPECT_EQ(keys.Held.at(360), Make(kCtrl | kShift, vk::kF1 + 9));
  EXPECT_EQ(keys.Held.size(), 2u);
  Manager.UnregisterGlobalHotKeys(keys);
  // Both keys are released although each registration reported failure, because the manager keeps
  // track of what it asked for and not of what was granted.
  EXPECT_EQ(keys.Released, (std::vector<int32_t>{90140, 360}));
}

TEST_F(HotKeys, SystemKeysAndCharacters) {
  // Alt+= runs Calculate whichever key typed "=", unless the key already ran a command.
  // A layout with "=" on an unbound key.
  EXPECT_FALSE(Manager.SysKeyDown(kAlt, 0xDB, false, true));
  EXPECT_TRUE(Manager.SysChar(kAlt, U'='));
  EXPECT_EQ(Target.Commands, std::vector<int32_t>{4120});
  EXPECT_TRUE(Manager.SysKeyDown(kAlt, vk::kLeft, false, false));
  EXPECT_TRUE(Manager.KeypadMark);  // Num Lock off: the keypad's character is not typed
  // Alt+Left has already run its command, 4140, so the character that comes with it must not be
  // handled as well.
  EXPECT_FALSE(Manager.SysChar(kAlt, U'4'));
  EXPECT_EQ(Target.Commands, (std::vector<int32_t>{4120, 4140}));
  // The last argument is the Num Lock state; with it on, the mark is cleared.
  Manager.SysKeyDown(kAlt, vk::kLeft, false, true);
  EXPECT_FALSE(Manager.KeypadMark);
}

}  // namespace
}  // namespace tavelmir
