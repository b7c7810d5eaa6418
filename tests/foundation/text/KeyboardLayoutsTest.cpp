/*
 * Checks how typed characters are carried from one keyboard layout to another: a character is
 * looked up as a key on the source layout, and that key is then read on the target layout. The
 * manager tests run on a fake platform with a US and a Russian layout, and the later ones on the
 * XKB implementation. Refresh fills the tables that TranslateChar relies on.
 */
#include "foundation/text/KeyboardLayouts.h"

#include <gtest/gtest.h>

#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/Fonts.h"
#include "platform/fake/FakeKeyboardLayouts.h"
#include "platform/posix/KeyboardLayoutsXkb.h"

namespace tavelmir {
namespace {

// The low word of a handle is the language identifier, 0x0409 or 0x0419, which is what the search
// by language compares.
constexpr TLayoutHandle kUs = 0x04090409, kRussian = 0x04190419;

class LayoutManagerTest : public ::testing::Test {
 protected:
  fake::TFakeKeyboardLayouts platform;
  TLanguageManager languages{1033};
  // Declared last because it is built from the two members above.
  TLayoutManager manager{platform, languages};
};

TEST_F(LayoutManagerTest, RefreshReadsNamesCharsetsAndKeys) {
  manager.Refresh();
  ASSERT_EQ(manager.Layouts.size(), 2u);
  EXPECT_EQ(manager.Layouts[0].Name, "English (United States)");
  EXPECT_EQ(manager.Layouts[1].Name, "Russian (Russia)");
  EXPECT_EQ(manager.Layouts[0].Charset, fcAnsi);
  EXPECT_EQ(manager.Layouts[1].Charset, fcRussian);
  EXPECT_EQ(manager.Layouts[0].KeyScan['q'], 'Q');
  // A capital is the same key with the shift flag added; a character that no key types is marked
  // kNoKeyScan.
  EXPECT_EQ(manager.Layouts[0].KeyScan['Q'], kKeyScanShift | 'Q');
  EXPECT_EQ(manager.Layouts[0].KeyScan['~'], kNoKeyScan);
}

TEST_F(LayoutManagerTest, TranslatesThroughTheSameKey) {
  manager.Refresh();
  platform.SetKey(kRussian, 'Z', false, 0x07);  // a key that types a control character
  // Refresh again, so that the key changed on the platform reaches the manager.
  manager.Refresh();
  // For example 'q' is the Q key of layout 0, and that key types 0xE9 on layout 1. With shift the
  // same key leads from 'Q' to 0xC9.
  struct Case {
    uint8_t c;
    int32_t from, to;
    uint8_t expected;
  } cases[] = {
      {'q', 0, 1, 0xE9}, {'Q', 0, 1, 0xC9}, {'f', 0, 1, 0xE0}, {0xE0, 1, 0, 'f'}, {0xD6, 1, 0, 'W'},
      {'~', 0, 1, '~'},    // no key of the source types it
      {'x', 0, 1, 'x'},    // the key types nothing on the target
      {'z', 0, 1, ' '},    // a control character becomes a space
      {'q', 0, 7, 'q'},    // no such layout
  };
  for (const auto& c : cases)
    EXPECT_EQ(manager.TranslateChar(c.c, c.from, c.to), c.expected) << int(c.c) << " " << c.from << "->" << c.to;
}

TEST_F(LayoutManagerTest, CurrentLayoutAndLanguageSearch) {
  platform.Active = kRussian;
  manager.UpdateCurrentLayout();
  EXPECT_EQ(manager.CurrentIndex, 1);
  EXPECT_EQ(manager.IndexOfLanguage(0x0409), 0);
  // German is not installed, so the answer is the current index, 1, and not -1.
  EXPECT_EQ(manager.IndexOfLanguage(0x0407), 1);  // none: the current one
  platform.Active = 0x12345678;  // not installed: unchanged
  manager.UpdateCurrentLayout();
  EXPECT_EQ(manager.CurrentIndex, 1);
}

TEST(XkbLayouts, BuiltInUsLayoutWhenNoneCanBeRead) {
  posix::TXkbKeyboardLayouts layouts({});
  ASSERT_EQ(layouts.InstalledLayouts(), std::vector<TLayoutHandle>{kUs});
  EXPECT_EQ(layouts.ActiveLayout(), kUs);
  EXPECT_EQ(layouts.KeyScan(kUs, fcAnsi, 'a'), 'A');
  EXPECT_EQ(layouts.KeyScan(kUs, fcAnsi, '!'), kKeyScanShift | '1');
  EXPECT_EQ(layouts.KeyScan(kUs, fcAnsi, 0xE9), kNoKeyScan);
  // The last argument is the shift state.
  EXPECT_EQ(layouts.KeyToChar(kUs, fcAnsi, 0xBA, true), ':');
  // A name that cannot be loaded also leaves one layout, not an empty list.
  posix::TXkbKeyboardLayouts unreadable({"no-such-layout-name"});
  EXPECT_EQ(unreadable.InstalledLayouts().size(), 1u);
}

TEST(XkbLayouts, RussianAndUsThroughXkb) {
  posix::TXkbKeyboardLayouts layouts({"us", "ru"});
  auto handles = layouts.InstalledLayouts();
  if (handles.size() < 2) GTEST_SKIP() << "XKB data cannot be read here";
  EXPECT_EQ(handles[0], kUs);
  EXPECT_EQ(handles[1], kRussian);
  TLanguageManager languages{1033};
  TLayoutManager manager{layouts, languages};
  manager.Refresh();
  // The key of q types the Cyrillic short i (0xE9 in 1251), and back.
  EXPECT_EQ(manager.TranslateChar('q', 0, 1), 0xE9);
  EXPECT_EQ(manager.TranslateChar('Q', 0, 1), 0xC9);
  EXPECT_EQ(manager.TranslateChar(0xE9, 1, 0), 'q');
  // The digit is on the same key in both layouts, so it comes back unchanged.
  EXPECT_EQ(manager.TranslateChar('1', 0, 1), '1');
}

}  // namespace
}  // namespace tavelmir
