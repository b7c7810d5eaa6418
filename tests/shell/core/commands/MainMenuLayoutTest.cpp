/*
 * Checks how a command that is new to the program gets into a menu layout saved before it existed.
 * Such a layout is made by stripping one command from the built-in menu and serialising the rest.
 * BuildMainMenu takes those bytes by reference and may rewrite them, so the tests compare them
 * before and after each call. InsertNewCommandItems is also called directly, to check its
 * placement and the count it returns.
 */
#include "shell/core/commands/MainMenuLayout.h"

#include <gtest/gtest.h>

#include "shell/core/CommandNumbers.h"

namespace tavelmir {
namespace {

TMenuBuildContext Plain() {
  TMenuBuildContext context;
  context.EditMode = false;
  return context;
}

std::string CaptionOf(int32_t command) { return "item " + std::to_string(command); }

// The built-in menu without the hyphenation item, as a user who customised
// the menu before that command existed has it.
std::vector<uint8_t> OldCustomisedLayout() {
  TMenuItem menu = BuildMenuFromResource("MAIN", Plain());
  // The lambda calls itself for each submenu, which needs the named std::function type. Erasing
  // comes before the loop, so the loop walks a vector that no longer changes.
  std::function<void(TMenuItem&)> drop = [&](TMenuItem& item) {
    std::erase_if(item.Items, [](const TMenuItem& i) { return i.Command == cmd::HYPHENATION; });
    for (TMenuItem& child : item.Items) drop(child);
  };
  drop(menu);
  return WriteMenuData(menu.Items);
}

// Depth-first search for the first match. index and holder are written only on success, and
// comparing two holders tells whether both items lie in the same submenu.
const TMenuItem* Find(const TMenuItem& parent, int32_t command, size_t& index, const TMenuItem*& holder) {
  for (size_t i = 0; i < parent.Items.size(); ++i) {
    if (parent.Items[i].Command == command) {
      index = i;
      holder = &parent;
      return &parent.Items[i];
    }
    if (const TMenuItem* f = Find(parent.Items[i], command, index, holder)) return f;
  }
  return nullptr;
}

TEST(MainMenuLayoutTest, ANewCommandLandsBesideItsReferenceOnceAndIsSaved) {
  std::vector<uint8_t> layout = OldCustomisedLayout();
  const std::vector<uint8_t> before = layout;
  TMenuItem menu = BuildMainMenu(layout, 10502000, true, Plain(), CaptionOf);
  size_t at = 0, ref = 0;
  const TMenuItem* holder = nullptr;
  const TMenuItem* holderRef = nullptr;
  ASSERT_NE(Find(menu, cmd::HYPHENATION, at, holder), nullptr);
  ASSERT_NE(Find(menu, cmd::AUTOCORRECTOPTIONS, ref, holderRef), nullptr);
  EXPECT_EQ(holder, holderRef);
  EXPECT_EQ(at, ref + 1);
  EXPECT_NE(layout, before);  // written back

  // The next start finds it there: nothing inserted twice, nothing written.
  const std::vector<uint8_t> saved = layout;
  TMenuItem again = BuildMainMenu(layout, 10502000, true, Plain(), CaptionOf);
  EXPECT_EQ(layout, saved);
  // Called on the tree itself with the old number: the item already present is enough to stop a
  // second insertion.
  EXPECT_EQ(InsertNewCommandItems(again, NewCommandTable(), 10502000, CaptionOf), 0);
}

TEST(MainMenuLayoutTest, TheBuiltInMenuAndLaterStartsGetNothing) {
  std::vector<uint8_t> none;
  TMenuItem builtIn = BuildMainMenu(none, 0, true, Plain(), CaptionOf);
  EXPECT_EQ(builtIn, BuildMenuFromResource("MAIN", Plain()));
  EXPECT_TRUE(none.empty());
  std::vector<uint8_t> layout = OldCustomisedLayout();
  const std::vector<uint8_t> before = layout;
  // Only the number differs from the call in the first test, and that alone keeps the item out.
  BuildMainMenu(layout, 10502003, true, Plain(), CaptionOf);  // already that version
  EXPECT_EQ(layout, before);
  BuildMainMenu(layout, 0, false, Plain(), CaptionOf);  // not starting up
  EXPECT_EQ(layout, before);
}

TEST(MainMenuLayoutTest, ANegativeReferenceGoesBefore) {
  TMenuItem menu, a, b;
  a.Caption = "a";
  a.Command = 10;
  b.Caption = "b";
  b.Command = 20;
  menu.Items = {a, b};
  // Command 30 goes in front of 20, giving 10, 30, 20. The row for 40 finds no item with command
  // 99 and is skipped, so the count is 1.
  const TNewCommand table[] = {{30, 5, -20}, {40, 5, 99}};
  EXPECT_EQ(InsertNewCommandItems(menu, table, 1, CaptionOf), 1);
  ASSERT_EQ(menu.Items.size(), 3u);
  EXPECT_EQ(menu.Items[1].Command, 30);
  EXPECT_EQ(menu.Items[1].Caption, "item 30");
  EXPECT_EQ(InsertNewCommandItems(menu, table, 1, CaptionOf), 0);
}

}  // namespace
}  // namespace tavelmir
