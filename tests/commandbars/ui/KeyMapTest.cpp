#include <gtest/gtest.h>

#include "commandbars/core/HotKeyManager.h"
#include "commandbars/KeyEvents.h"

namespace tavelmir {
namespace {

constexpr uint32_t kNumLock = 0x10, kLevelThree = 0x80;

struct TCase {
  const char* Layout;
  int Key;
  Qt::KeyboardModifiers Modifiers;
  uint32_t ScanCode;  // X key code; 0 for a synthetic event
  uint32_t Native;
  uint8_t Shift, VirtualKey;
  bool AltGr;
};

TEST(KeyMap, UsAndGermanLayouts) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, pad = Qt::KeypadModifier;
  const TCase cases[] = {
      // Letters by what the key gives: the German Z sits where the US Y is.
      {"us", Qt::Key_Y, none, 29, 0, 0, 'Y', false},
      {"de", Qt::Key_Z, none, 29, 0, 0, 'Z', false},
      {"de", Qt::Key_Y, Qt::ControlModifier, 52, 0, 4, 'Y', false},
      {"us", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 39, 0, 5, 'S', false},
      // Digits likewise; German Shift+1 gives "!" and stays the key 1.
      {"de", Qt::Key_Exclam, Qt::ShiftModifier, 10, 0, 1, '1', false},
      {"us", Qt::Key_0, Qt::AltModifier, 19, 0, 2, '0', false},
      // Punctuation by position: the German sharp s is the US minus key.
      {"us", Qt::Key_Minus, Qt::ControlModifier, 20, 0, 4, 0xBD, false},
      {"de", Qt::Key_ssharp, none, 20, 0, 0, 0xBD, false},
      {"de", Qt::Key_Udiaeresis, none, 34, 0, 0, 0xDB, false},
      {"de", Qt::Key_Less, none, 94, 0, 0, 0xE2, false},
      {"us", Qt::Key_Equal, Qt::AltModifier, 21, 0, 2, 0xBB, false},
      // A synthetic event without a scan code: the key names the character.
      {"us", Qt::Key_BracketLeft, Qt::ControlModifier, 0, 0, 4, 0xDB, false},
      {"us", Qt::Key_B, Qt::ControlModifier, 0, 0, 4, 'B', false},
      // The keypad, Num Lock on and off.
      {"us", Qt::Key_7, pad, 79, kNumLock, 0, 0x67, false},
      {"us", Qt::Key_Home, pad, 79, 0, 0, 0x24, false},
      {"de", Qt::Key_Clear, pad | Qt::AltModifier, 84, 0, 2, 0x0C, false},
      {"de", Qt::Key_Slash, pad | Qt::ControlModifier, 106, kNumLock, 4, 0x6F, false},
      {"us", Qt::Key_Enter, pad, 104, kNumLock, 0, 0x0D, false},
      // Keys with fixed names.
      {"de", Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier, 71, 0, 3, 0x74, false},
      {"us", Qt::Key_Backtab, Qt::ShiftModifier, 23, 0, 1, 0x09, false},
      {"us", Qt::Key_Backspace, Qt::AltModifier, 22, 0, 2, 0x08, false},
      // AltGr: the German @ on Q.
      {"de", Qt::Key_At, none, 24, kLevelThree, 0, 'Q', true},
      {"de", Qt::Key_BraceLeft, none, 16, kLevelThree, 0, '7', true},
  };
  for (const TCase& c : cases) {
    const auto map = CreateKeyMap(c.Layout);
    const QKeyEvent event(QEvent::KeyPress, c.Key, c.Modifiers, c.ScanCode, 0, c.Native);
    const TKeyStroke stroke = map->Map(KeyInputOf(event));
    const std::string what = std::string(c.Layout) + " key " + std::to_string(c.Key);
    EXPECT_EQ(stroke.ShiftState, c.Shift) << what;
    EXPECT_EQ(stroke.VirtualKey, c.VirtualKey) << what;
    EXPECT_EQ(stroke.AltGr, c.AltGr) << what;
    EXPECT_EQ(stroke.NumLock, (c.Native & kNumLock) != 0) << what;
  }
}

TEST(KeyMap, AltGrCharactersNeverRunCommands) {
  THotKeyManager manager;
  const auto map = CreateKeyMap("de");
  // AltGr+Q (@) and AltGr+E (the euro sign) as X reports them, also where
  // the desktop adds Ctrl+Alt for the third level.
  for (uint32_t scan : {24u, 26u}) {
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, scan, 0, kLevelThree);
    const TKeyStroke stroke = map->Map(KeyInputOf(event));
    ASSERT_TRUE(stroke.AltGr);
    EXPECT_FALSE(manager.ProcessKey(stroke.ShiftState, stroke.VirtualKey, stroke.AltGr));
  }
  // Ctrl+Alt+E without AltGr is still a key of its own.
  EXPECT_EQ(manager.KeyToCommand(hotkey::Make(6, 'E')), -1);
}

TEST(KeyMap, PunctuationKeysAreNamedByTheLayout) {
  EXPECT_EQ(CreateKeyMap("us")->KeyName(0xBD), "-");
  EXPECT_EQ(CreateKeyMap("de")->KeyName(0xBD), "ß");
  EXPECT_EQ(CreateKeyMap("us")->KeyName(0x70), "");
}

}  // namespace
}  // namespace tavelmir
