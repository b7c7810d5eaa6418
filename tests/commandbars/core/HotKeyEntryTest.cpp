/*
 * Feeds presses and releases to the shortcut entry field and checks the text it shows, the key
 * code it holds and whether it waits for a second key. Each table row is a sequence of steps,
 * played into a new entry and followed by a loss of focus where the row asks for it. The manager
 * is shared by all rows, and the entry is built on it.
 */
#include "commandbars/core/HotKeyEntry.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

using namespace hotkey;

// One step of the user's hands: down or up, the key, the modifiers held
// (with the key itself on a press, after it on a release), what it types.
struct TStep {
  bool Down;
  uint8_t Key;
  uint8_t Shift;
  // Ctrl with a letter types a control character, so Ctrl+B comes with U+0002 and Ctrl+K with
  // U+000B.
  std::u32string Typed;
};
struct TCase {
  const char* Name;
  std::vector<TStep> Steps;
  // Applied after the last step, once all keys have been played.
  bool FocusLost;
  const char* Text;
  // Zero while no complete key is held, even if the text already shows a modifier such as "Ctrl+".
  uint32_t Key;
  // Whether the entry accepts two-key sequences; only the last row turns this off.
  bool Complex = true;
};

TEST(HotKeyEntry, PressesAndWhatTheyHold) {
  const TCase cases[] = {
      {"a plain letter changes nothing", {{true, 'A', 0, U"a"}}, false, "(None)", 0},
      {"a digit changes nothing", {{true, '5', 0, U"5"}}, false, "(None)", 0},
      {"Shift+letter types", {{true, 'A', kShift, U"A"}}, false, "(None)", 0},
      {"Ctrl alone", {{true, vk::kControl, kCtrl, U""}}, false, "Ctrl+", 0},
      {"Ctrl pressed and released", {{true, vk::kControl, kCtrl, U""}, {false, vk::kControl, 0, U""}}, false, "(None)", 0},
      {"Shift then Ctrl reads Ctrl first",
       {{true, vk::kShift, kShift, U""}, {true, vk::kControl, kCtrl | kShift, U""}}, false, "Ctrl+Shift+", 0},
      {"Ctrl+letter", {{true, 'B', kCtrl, U"\x02"}}, false, "Ctrl+B", Make(kCtrl, 'B')},
      {"Alt+letter", {{true, 'B', kAlt, U"b"}}, false, "Alt+B", Make(kAlt, 'B')},
      {"a function key", {{true, vk::kF1 + 4, kShift, U""}}, false, "Shift+F5", Make(kShift, vk::kF1 + 4)},
      {"Ctrl+Space", {{true, vk::kSpace, kCtrl, U" "}}, false, "Ctrl+Space", Make(kCtrl, vk::kSpace)},
      {"a prefix waits", {{true, 'K', kCtrl, U"\x0b"}}, false, "Ctrl+K, ", Make(kCtrl, 'K')},
      {"a prefix then X holds both",
       {{true, 'K', kCtrl, U"\x0b"}, {false, vk::kControl, 0, U""}, {true, 'X', 0, U"x"}}, false, "Ctrl+K, X",
       Make(kCtrl, 'K', 'X')},
      {"a lone modifier keeps the prefix waiting",
       {{true, 'K', kCtrl, U"\x0b"}, {true, vk::kShift, kCtrl | kShift, U""}}, false, "Ctrl+K, ", Make(kCtrl, 'K')},
      {"focus loss after a prefix holds nothing", {{true, 'K', kCtrl, U"\x0b"}}, true, "(None)", 0},
      {"focus loss keeps a whole key", {{true, 'B', kCtrl, U"\x02"}}, true, "Ctrl+B", Make(kCtrl, 'B')},
      {"no sequences: the prefix is dropped", {{true, 'K', kCtrl, U"\x0b"}}, false, "(None)", 0, false},
  };
  THotKeyManager manager;
  for (const TCase& c : cases) {
    // A new entry for each row, so that no held key or waiting prefix leaks into the next one.
    THotKeyEntry entry(manager);
    entry.SupportsComplexHotKeys = c.Complex;
    for (const TStep& s : c.Steps) {
      if (s.Down) entry.KeyDown(s.Key, s.Shift, s.Typed);
      else entry.KeyUp(s.Key, s.Shift);
    }
    if (c.FocusLost) entry.FocusLost();
    EXPECT_EQ(entry.Text(), c.Text) << c.Name;
    EXPECT_EQ(entry.HotKey(), c.Key) << c.Name;
    // A second key is awaited only while the held code is a bare prefix and the focus has stayed.
    // "Ctrl+K, X" is already complete, and when the prefix was dropped the code is 0, so neither
    // of them waits.
    EXPECT_EQ(entry.ChordPending(), c.Key != 0 && manager.IsChordPrefix(c.Key) && !c.FocusLost) << c.Name;
  }
}

}  // namespace
}  // namespace tavelmir
