/*
 * Tests resources held as byte blocks: text tables looked up by number, and menus stored as a
 * compact stream of items and submenu codes. The tests mostly write data with the program's own
 * writers, read it back, and then cut or alter it to see that the readers throw EError instead of
 * running past the end. The menu tests replace the built-in menus through a context, which also
 * carries the edit mode. The tests of built-in resources use the compiled-in data instead.
 */
#include "foundation/Resources.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "foundation/ResourceMenus.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// The result points into the vector, which must outlive it and must not be resized while it is in
// use.
TResourceData Of(const std::vector<uint8_t>& bytes) { return {bytes.data(), bytes.size()}; }

// A missing number gives an empty text, as does an empty resource; neither throws. An empty text
// still takes a row, which is why 30 is found at index 2.
TEST(ResourceTextTable, FindsByBinarySearchAndListsInOrder) {
  const auto table = WriteResourceTextTable({{10, "ten"}, {20, ""}, {30, "thirty"}, {40, "forty"}});
  EXPECT_EQ(FindResourceText(Of(table), 10), "ten");    // smallest
  EXPECT_EQ(FindResourceText(Of(table), 40), "forty");  // largest
  EXPECT_EQ(FindResourceText(Of(table), 25), "");       // between two
  EXPECT_EQ(FindResourceText(Of(table), 41), "");       // above the largest
  EXPECT_EQ(FindResourceText(Of(table), -5), "");
  const auto all = LoadResourceTextTable(Of(table));
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2], (std::pair<int32_t, std::string>{30, "thirty"}));
  EXPECT_EQ(FindResourceText({}, 10), "");
}

// Looking up 1 must throw even where only the last text is damaged, so a lookup cannot rely on its
// own entry being whole.
TEST(ResourceTextTable, RefusesTablesThatPointOutsideThemselves) {
  const auto good = WriteResourceTextTable({{1, "abc"}, {2, "defg"}});
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({1, 0});                                          // header cut
  bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));  // last text cut
  bad.push_back({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0});             // count far beyond the data
  // Index 13 is the second byte of a little-endian offset, so 0xF0 there moves it to 61440 or
  // beyond, far past the end of this small table.
  auto shifted = good;
  shifted[4 + 8 + 1] = 0xF0;  // first entry's offset far away
  bad.push_back(shifted);
  for (const auto& table : bad) {
    EXPECT_THROW(FindResourceText(Of(table), 1), EError);
    EXPECT_THROW(LoadResourceTextTable(Of(table)), EError);
  }
  EXPECT_THROW(WriteResourceTextTable({{1, std::string(256, 'x')}}), EError);
}

TEST(BuiltInResources, CommandTextsAndEventNamesAreCompiledIn) {
  const TResourceData hints = GetResource("COMMANDHINTS", "COMMANDHINTS");
  const TResourceData captions = GetResource("menucommands", "commandhints");
  ASSERT_FALSE(hints.Empty());
  EXPECT_EQ(FindResourceText(hints, 1300), "(list of recent documents)");
  EXPECT_EQ(FindResourceText(captions, 100), "&New Document");
  const auto events = LoadResourceTextTable(GetResource("EVENTNAMES", "EVENTNAMES"));
  ASSERT_EQ(events.size(), 69u);
  EXPECT_EQ(events.front(), (std::pair<int32_t, std::string>{200, "Program Start"}));
  EXPECT_EQ(events[67].second, "Type - \"End Of Line\" Warning");
  EXPECT_TRUE(GetResource("NOSUCH", "_MENU").Empty());
}

// An unknown resource and a folder that cannot be written both give false rather than an
// exception.
TEST(BuiltInResources, SaveToFileWritesTheBytes) {
  const std::string path = test::MakeScratchDir("res") + "/events.bin";
  ASSERT_TRUE(SaveResourceToFile("EVENTNAMES", "EVENTNAMES", path));
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const TResourceData data = GetResource("EVENTNAMES", "EVENTNAMES");
  EXPECT_EQ(s.str(), std::string(reinterpret_cast<const char*>(data.Data), data.Size));
  EXPECT_FALSE(SaveResourceToFile("NOSUCH", "X", path));
  EXPECT_FALSE(SaveResourceToFile("EVENTNAMES", "EVENTNAMES", "/nonexistent/folder/x"));
}

// Menus for the tests: item helpers and a resource map in place of the
// built-in menus.
TMenuItem Item(std::string caption, int32_t command, std::vector<TMenuItem> items = {}) {
  TMenuItem item;
  item.Caption = std::move(caption);
  item.Command = command;
  item.Items = std::move(items);
  return item;
}

// Lists direct children only; deeper levels need a call of their own.
std::vector<std::string> Captions(const TMenuItem& menu) {
  std::vector<std::string> out;
  for (const TMenuItem& item : menu.Items) out.push_back(item.Caption);
  return out;
}

class Menus : public ::testing::Test {
 protected:
  Menus() {
    Toolbars = WriteMenuData({Item("&Standard", 1), Item("&Formatting", 2)});
    DocBar = WriteMenuData({Item("&Show", 3)});
    Context.EditMode = false;
    // The lambda reads the vectors when it is called, not when it is set. A test can therefore
    // assign Toolbars or Self later and the next lookup sees the new bytes. Unknown names give
    // empty data.
    Context.MenuResource = [this](std::string_view name) -> TResourceData {
      if (name == "TLBAR") return Of(Toolbars);
      if (name == "DOCBAR2") return Of(DocBar);
      if (name == "SELF") return Of(Self);
      return {};
    };
    Context.PlaceholderHint = [](int32_t command) {
      return command == MenuCommand::RecentDocuments ? std::string("(list of recent documents)") : std::string();
    };
  }
  std::vector<uint8_t> Toolbars, DocBar, Self;
  TMenuBuildContext Context;
};

// The return value is the number of bytes consumed. The last item covers two edges at once: the
// longest caption allowed and a negative command.
TEST_F(Menus, ReadsTheWrittenFormatBack) {
  const std::vector<TMenuItem> items = {
      Item("&File", 0, {Item("&New", 100), Item("-", 0), Item("&Sub", 0, {Item("Deep", 7)})}),
      Item(std::string(MaxMenuCaption, 'c'), -1)};
  const auto data = WriteMenuData(items);
  TMenuItem menu;
  EXPECT_EQ(ParseMenuData(menu, data.data(), data.size(), Context), data.size());
  EXPECT_EQ(menu.Items, items);
  EXPECT_TRUE(menu.Items[0].Items[1].IsSeparator());
}

// The caption's length byte stands where a submenu code could also stand, so not every byte value
// is free for lengths. The loop wraps the leaf MaxMenuDepth times, which makes one level more than
// the writer accepts.
TEST_F(Menus, CaptionsOf254BytesCannotBeWritten) {
  EXPECT_THROW(WriteMenuData({Item(std::string(254, 'x'), 1)}), EError);
  std::vector<TMenuItem> deep = {Item("leaf", 1)};
  for (int i = 0; i < MaxMenuDepth; ++i) deep = {Item("level", 0, deep)};
  EXPECT_THROW(WriteMenuData(deep), EError);
}

TEST_F(Menus, DataEndingWithoutFinalCloseIsParsedToTheEnd) {
  auto data = WriteMenuData({Item("A", 0, {Item("x", 1), Item("y", 2)})});
  ASSERT_EQ(data.back(), MenuSubmenuEnd);
  data.pop_back();
  TMenuItem menu;
  EXPECT_EQ(ParseMenuData(menu, data.data(), data.size(), Context), data.size());
  EXPECT_EQ(menu.Items[0].Items.size(), 2u);
}

// An item is a length byte, the caption and a four-byte command. Alpha takes 1 + 5 + 4 = 10 bytes,
// so cuts at 10 and 11, before and after the submenu code, are skipped, while cuts 1 to 9 fall
// inside the item and must throw.
TEST_F(Menus, TruncatedOrCorruptDataIsRefused) {
  const auto good = WriteMenuData({Item("Alpha", 5, {Item("Beta", 6)})});
  for (size_t cut = 1; cut < good.size(); ++cut) {
    // Cuts right after a whole item or a structure code are well-formed.
    if (good[cut - 1] == MenuSubmenuBegin || good[cut] == MenuSubmenuBegin || good[cut] == MenuSubmenuEnd) continue;
    TMenuItem menu;
    EXPECT_THROW(ParseMenuData(menu, good.data(), cut, Context), EError) << "cut at " << cut;
  }
  const std::vector<std::vector<uint8_t>> corrupt = {
      {MenuSubmenuBegin, 1, 'x', 0, 0, 0, 0},  // a submenu before any item
      {200, 'a', 'b'},                          // caption longer than the data
      {3, 'a', 'b', 'c', 1, 0},                 // command cut short
  };
  for (const auto& data : corrupt) {
    TMenuItem menu;
    EXPECT_THROW(ParseMenuData(menu, data.data(), data.size(), Context), EError);
  }
  // Missing close codes alone are accepted, as the test above shows, so what must be refused here
  // is the depth of 40 open submenus.
  std::vector<uint8_t> nested = {1, 'x', 0, 0, 0, 0};
  for (int i = 0; i < 40; ++i) nested.insert(nested.end(), {MenuSubmenuBegin, 1, 'x', 0, 0, 0, 0});
  TMenuItem menu;
  EXPECT_THROW(ParseMenuData(menu, nested.data(), nested.size(), Context), EError);
}

// Both the stored caption and the inline child 99 are thrown away: the item gets a fixed caption
// and the children of TLBAR, and the document bar item likewise those of DOCBAR2. The result is
// true when such an item was handled and false for the plain menu at the end.
TEST_F(Menus, ToolbarItemKeepsOnlyTheToolbarMenu) {
  const auto data = WriteMenuData({Item("View", 0, {Item("ignored caption", MenuCommand::ToolbarOptions,
                                                         {Item("inline", 99)}),
                                                    Item("Bar", MenuCommand::DocumentBarOptions)})});
  TMenuItem menu;
  EXPECT_TRUE(PruneMenuItems(menu, data.data(), data.size(), Context));
  const TMenuItem& toolbars = menu.Items[0].Items[0];
  EXPECT_EQ(toolbars.Caption, "Toolbars");
  EXPECT_EQ(Captions(toolbars), (std::vector<std::string>{"&Standard", "&Formatting"}));
  EXPECT_EQ(menu.Items[0].Items[1].Caption, "Document Bar");
  EXPECT_EQ(Captions(menu.Items[0].Items[1]), std::vector<std::string>{"&Show"});

  TMenuItem plain;
  const auto simple = WriteMenuData({Item("A", 1)});
  EXPECT_FALSE(PruneMenuItems(plain, simple.data(), simple.size(), Context));
}

// "after" must remain the second child of View, so reading has to go on behind the whole discarded
// submenu, not inside it.
TEST_F(Menus, DocumentBarInsideToolbarsSubmenuIsPrunedSafely) {
  // The inner item is pruned before the outer one takes its submenu away.
  const auto data = WriteMenuData({Item("View", 0, {Item("Toolbars", MenuCommand::ToolbarOptions,
                                                         {Item("Bar", MenuCommand::DocumentBarOptions, {Item("x", 5)})}),
                                                    Item("after", 7)})});
  TMenuItem menu;
  EXPECT_TRUE(PruneMenuItems(menu, data.data(), data.size(), Context));
  EXPECT_EQ(Captions(menu.Items[0]), (std::vector<std::string>{"Toolbars", "after"}));
  EXPECT_EQ(Captions(menu.Items[0].Items[0]), (std::vector<std::string>{"&Standard", "&Formatting"}));
}

// In normal mode the recent documents item keeps its stored caption and the empty placeholder
// vanishes. In edit mode the first shows its hint and the second appears, but disabled.
TEST_F(Menus, PlaceholdersShowOnlyInEditMode) {
  const auto data = WriteMenuData({Item("Recent", MenuCommand::RecentDocuments), Item("(Empty)", MenuCommand::EmptyPlaceholder),
                                   Item("Toolbars", MenuCommand::ToolbarOptions)});
  TMenuItem normal;
  ParseMenuData(normal, data.data(), data.size(), Context);
  EXPECT_EQ(Captions(normal), (std::vector<std::string>{"Recent", "Toolbars"}));

  Context.EditMode = true;
  TMenuItem editing;
  ParseMenuData(editing, data.data(), data.size(), Context);
  EXPECT_EQ(Captions(editing), (std::vector<std::string>{"(list of recent documents)", "(Empty)", "Toolbars"}));
  EXPECT_FALSE(editing.Items[1].Enabled);
  EXPECT_TRUE(editing.Items[2].Items.empty());  // no submenu in edit mode
}

// Building TLBAR meets an item that asks for TLBAR again, which would recurse without end. The
// inner request must yield no children, leaving one item with an empty submenu.
TEST_F(Menus, AMenuThatContainsItselfStops) {
  Self = WriteMenuData({Item("again", MenuCommand::ToolbarOptions)});
  Toolbars = Self;  // the toolbar menu holds the toolbar item again
  TMenuItem menu = BuildMenuFromResource("TLBAR", Context);
  ASSERT_EQ(menu.Items.size(), 1u);
  EXPECT_TRUE(menu.Items[0].Items.empty());
}

// Command 5 occurs twice. The search tries "x", then goes into "sub" and finds "inner" before it
// reaches "first"; a forward search would return "first".
TEST_F(Menus, FindByCommandSearchesFromTheLastItemDepthFirst) {
  TMenuItem menu = Item("", 0, {Item("first", 5), Item("sub", 0, {Item("inner", 5)}), Item("x", 6)});
  TMenuItem* found = FindMenuItemByCommand(menu, 5);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Caption, "inner");
  EXPECT_EQ(FindMenuItemByCommand(menu, 42), nullptr);
}

// The empty slot between a and b adds no second separator, and nothing follows b1, so no menu ends
// in a line.
TEST_F(Menus, CombinedMenuSeparatesSlotsAndDropsTrailingEmptyOnes) {
  const TMenuItem a = Item("", 0, {Item("a1", 1), Item("a2", 2)});
  const TMenuItem b = Item("", 0, {Item("b1", 3)});
  const TMenuItem combined = CombineMenus({&a, nullptr, &b, nullptr, nullptr});
  EXPECT_EQ(Captions(combined), (std::vector<std::string>{"a1", "a2", "-", "b1"}));
}

// No MenuResource is set here, so the names resolve to the compiled-in menus. The toolbar item
// inside MAIN must have the same children as TLBAR built on its own.
TEST(BuiltInMenus, MainMenuHasTheToolbarsAndNoEmptyPlaceholder) {
  TMenuBuildContext context;
  context.EditMode = false;
  TMenuItem main = BuildMenuFromResource("MAIN", context);
  ASSERT_FALSE(main.Items.empty());
  EXPECT_EQ(main.Items[0].Caption, "&File");
  // The pointer leads into main and is valid only while main is alive and unchanged.
  TMenuItem* toolbars = FindMenuItemByCommand(main, MenuCommand::ToolbarOptions);
  ASSERT_NE(toolbars, nullptr);
  EXPECT_EQ(toolbars->Items, BuildMenuFromResource("TLBAR", context).Items);
  EXPECT_EQ(FindMenuItemByCommand(main, MenuCommand::EmptyPlaceholder), nullptr);
}

}  // namespace
}  // namespace tavelmir
