/*
 * Checks the menu editing functions that work directly on lists of items: saving to bytes,
 * accelerator repair, insertion and move limits, placeholders and renaming. Each test builds its
 * own small lists, so nothing carries over from one test to the next. Saved menus are compared as
 * hexadecimal text, with Hex spelling out the actual bytes and Expected assembling the wanted ones
 * in the same format.
 */
#include "commandbars/core/MenuEditorModel.h"

#include <gtest/gtest.h>

#include "tests/commandbars/MenuEntries.h"

namespace tavelmir {
namespace {

using namespace menuedit;

using test::MenuEntry;

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  return out;
}

// A part that starts with a quote becomes the codes of the characters between its quotes; another
// part is read as pairs of hex digits. So "&New" gives 26 4E 65 77 and FE stays FE. A part must
// not be empty, because its first character is read.
std::string Expected(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.front() == '"') {
      for (size_t i = 1; i + 1 < part.size(); ++i) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(part[i]));
        out += buf;
      }
    } else {
      for (size_t i = 0; i < part.size(); i += 2) out += part.substr(i, 2) + " ";
    }
  }
  return out;
}

TEST(MenuEditorModel, SavedMenuHasNoKeyTextAndQuestionMarksForListsAndPlaceholders) {
  const std::vector<TMenuItem> bar = {
      MenuEntry("&File", 0, {MenuEntry("&New\tCtrl+N", 100), MenuEntry("-", 0), MenuEntry("Recent documents (list)", 1300)})};
  // An entry is a length byte, the caption and a four-byte command, low byte first: 1300 is 0x514,
  // hence 14050000. The length of &New is 04 because the tab and key text are left out. FE and FF
  // enclose the submenu.
  EXPECT_EQ(Hex(SaveMenuToMemory(bar)), Expected({"05", "\"&File\"", "00000000", "FE", "04", "\"&New\"", "64000000",
                                                  "01", "\"-\"", "00000000", "01", "\"?\"", "14050000", "FF"}));
  std::vector<TMenuItem> empty;
  FixPlaceholders(empty);
  const std::vector<TMenuItem> withEmpty = {MenuEntry("&Sub", 0, empty)};
  EXPECT_EQ(Hex(SaveMenuToMemory(withEmpty)),
            Expected({"04", "\"&Sub\"", "00000000", "FE", "01", "\"?\"", "D0D19A3B", "FF"}));
}

TEST(MenuEditorModel, TakenAcceleratorMovesToTheFirstFreeLetter) {
  std::vector<TMenuItem> list = {MenuEntry("&File", 0), MenuEntry("&Format", 0)};
  FixAccelerator(list, 1);
  EXPECT_EQ(list[1].Caption, "F&ormat");
  // Both letters of the last caption are taken, and the key text after the tab is not searched,
  // although letters such as C and T are free there.
  std::vector<TMenuItem> none = {MenuEntry("&Ab", 0), MenuEntry("&Ba", 0), MenuEntry("&ab\tCtrl+A", 0)};
  FixAccelerator(none, 2);
  EXPECT_EQ(none[2].Caption, "ab\tCtrl+A") << "no free letter: no accelerator";
  std::vector<TMenuItem> amp = {MenuEntry("&Save", 0), MenuEntry("&Say && do", 0)};
  FixAccelerator(amp, 1);
  EXPECT_EQ(amp[1].Caption, "S&ay && do");
}

TEST(MenuEditorModel, ListLimitsAndOwnSubmenus) {
  std::vector<TMenuItem> full(kMaxEntries, MenuEntry("x", 1));
  EXPECT_FALSE(CanInsertInto(full));
  full.pop_back();
  EXPECT_TRUE(CanInsertInto(full));

  std::vector<TMenuItem> bar = {MenuEntry("&Tools", 0, {MenuEntry("&Sub", 0, {MenuEntry("&Inner", 0, {MenuEntry("a", 5)})})})};
  const TMenuItem& sub = bar[0].Items[0];
  EXPECT_FALSE(CanMoveInto(sub, sub.Items[0].Items));
  EXPECT_FALSE(CanMoveInto(sub, sub.Items));
  EXPECT_TRUE(CanMoveInto(sub, bar[0].Items));
}

TEST(MenuEditorModel, PlaceholdersAndRenaming) {
  std::vector<TMenuItem> list;
  FixPlaceholders(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Caption, "(Empty)");
  EXPECT_FALSE(Rename(list, 0, "New").empty()) << "the placeholder keeps its caption";
  list.push_back(MenuEntry("&Open", 101));
  FixPlaceholders(list);
  ASSERT_EQ(list.size(), 1u);

  std::vector<TMenuItem> items = {MenuEntry("&Open\tCtrl+O", 101)};
  EXPECT_EQ(Rename(items, 0, ""), "Please specify a nonempty menu item caption.");
  EXPECT_FALSE(Rename(items, 0, std::string(254, 'a')).empty()) << "longer than the saved form holds";
  // A refused rename leaves the caption as it was; an accepted one replaces just the part before
  // the tab.
  EXPECT_EQ(items[0].Caption, "&Open\tCtrl+O");
  EXPECT_EQ(Rename(items, 0, "&Load"), "");
  EXPECT_EQ(items[0].Caption, "&Load\tCtrl+O");
  EXPECT_NO_THROW(SaveMenuToMemory(items));
}

}  // namespace
}  // namespace tavelmir
