/*
 * Drives TMenuEditor through selection, key navigation, moves, edits, limits and layout. An entry
 * is addressed by a path whose first index picks the title on the bar and whose further indices
 * descend through the submenus. SetMenu comes first in each test, since the later calls act on
 * that menu and on the current selection. Results are read back through the selection, the
 * modified flag and the list contents, which Shape flattens into one string.
 */
#include "commandbars/core/MenuEditorState.h"

#include <gtest/gtest.h>

#include "tests/commandbars/MenuEntries.h"

namespace tavelmir {
namespace {

using namespace menuedit;

using test::MenuEntry;

// Captions of a list, "|" between them, a submenu's in braces.
std::string Shape(const std::vector<TMenuItem>& list) {
  std::string out;
  for (const TMenuItem& item : list) {
    if (!out.empty()) out += '|';
    out += item.Caption;
    if (!item.Items.empty()) out += "{" + Shape(item.Items) + "}";
  }
  return out;
}

// The submenu &More at {0, 2} holds a single entry, which lets tests empty a submenu with one move
// or deletion.
std::vector<TMenuItem> Sample() {
  return {MenuEntry("&File", 0, {MenuEntry("&New", 100), MenuEntry("&Open", 110), MenuEntry("&More", 0, {MenuEntry("&Print", 200)})}),
          MenuEntry("&Edit", 0, {MenuEntry("&Undo", 300), MenuEntry("&Copy", 310)})};
}

TEST(MenuEditor, SelectionButtonsAndKeys) {
  TMenuEditor e;
  e.SetMenu(Sample());
  EXPECT_EQ(e.Selection(), (TMenuPath{0, 0})) << "a title stands for its first entry";
  EXPECT_FALSE(e.CanMoveUp());
  EXPECT_TRUE(e.CanMoveDown());
  // The rows run in order on one editor, so each key starts from the selection the row above left
  // behind; reordering them changes the expected paths.
  const struct {
    TMenuEditor::TKey key;
    TMenuPath after;
  } keys[] = {
      {TMenuEditor::TKey::Previous, {0, 2}},  // wraps
      {TMenuEditor::TKey::Right, {0, 2, 0}},  // into the submenu
      {TMenuEditor::TKey::Left, {0, 2}},
      {TMenuEditor::TKey::First, {0, 0}},
      {TMenuEditor::TKey::Right, {1, 0}},  // no submenu: the next title
      {TMenuEditor::TKey::Right, {0, 0}},  // wraps round the bar
      {TMenuEditor::TKey::Left, {1, 0}},
      {TMenuEditor::TKey::Last, {1, 1}},
  };
  for (const auto& k : keys) {
    e.Navigate(k.key);
    EXPECT_EQ(e.Selection(), k.after);
  }
  EXPECT_FALSE(e.Modified());
}

TEST(MenuEditor, MovesAndTheirRefusals) {
  // The target index counts positions before the entry is taken out. Moving {0, 0} to index 2
  // therefore puts &New behind &Open, while indices 0 and 1 both leave it in place and are
  // refused. The owner path is also read before removal: {0, 2} still means &More, although &More
  // slides to {0, 1} once &New is gone.
  const struct {
    const char* name;
    TMenuPath from, owner;
    size_t index;
    bool done;
    std::string file, edit;
  } cases[] = {
      {"down in its list", {0, 0}, {0}, 2, true, "&Open|&New|&More{&Print}", "&Undo|&Copy"},
      {"onto its own place", {0, 0}, {0}, 0, false, "&New|&Open|&More{&Print}", "&Undo|&Copy"},
      {"just below itself", {0, 0}, {0}, 1, false, "&New|&Open|&More{&Print}", "&Undo|&Copy"},
      {"into another title", {0, 1}, {1}, 1, true, "&New|&More{&Print}", "&Undo|&Open|&Copy"},
      {"a submenu into itself", {0, 2}, {0, 2}, 0, false, "&New|&Open|&More{&Print}", "&Undo|&Copy"},
      {"the last of a submenu", {0, 2, 0}, {1}, 0, true, "&New|&Open|&More{(Empty)}", "&Print|&Undo|&Copy"},
      {"into a later sibling's submenu", {0, 0}, {0, 2}, 1, true, "&Open|&More{&Print|&New}", "&Undo|&Copy"},
  };
  for (const auto& c : cases) {
    // A new editor for each row, because a successful move changes the menu and sets the modified
    // flag.
    TMenuEditor e;
    e.SetMenu(Sample());
    EXPECT_EQ(e.MoveTo(c.from, c.owner, c.index), c.done) << c.name;
    EXPECT_EQ(Shape(e.Bar()[0].Items), c.file) << c.name;
    EXPECT_EQ(Shape(e.Bar()[1].Items), c.edit) << c.name;
    EXPECT_EQ(e.Modified(), c.done) << c.name;
  }
  // A submenu cannot enter one of its own children.
  TMenuEditor e;
  e.SetMenu({MenuEntry("&A", 0, {MenuEntry("&Sub", 0, {MenuEntry("&Inner", 0, {MenuEntry("&X", 1)})})})});
  EXPECT_FALSE(e.MoveTo({0, 0}, {0, 0, 0}, 0));
}

TEST(MenuEditor, AddDeleteRenameAndTheEmptyPlaceholder) {
  TMenuEditor e;
  e.SetMenu(Sample());
  e.Select({0, 2, 0});
  e.DeleteSelection();
  EXPECT_EQ(Shape(e.Bar()[0].Items), "&New|&Open|&More{(Empty)}");
  EXPECT_FALSE(e.CanDelete()) << "(Empty) cannot be removed";
  EXPECT_FALSE(e.CanRename());
  // Adding to a list that holds just the placeholder replaces it, so the new entry takes index 0
  // and becomes the selection.
  e.AddAfterSelection("&Paste", 320);
  EXPECT_EQ(Shape(e.Bar()[0].Items), "&New|&Open|&More{&Paste}");
  EXPECT_EQ(e.Selection(), (TMenuPath{0, 2, 0}));
  e.Select({0, 0});
  // O belongs to &Open, so the accelerator moves on to p. The &Print inside &More does not block
  // it, since letters need to differ only within one list.
  e.AddAfterSelection("&Open again", 110);  // its letter is taken
  EXPECT_EQ(e.Bar()[0].Items[1].Caption, "O&pen again");
  EXPECT_EQ(e.Duplicates(), std::vector<int32_t>{110});
  e.Select({1, 0});
  EXPECT_TRUE(e.Duplicates().empty()) << "the same command in another list is no duplicate";

  EXPECT_NE(e.RenameSelection(""), "");
  EXPECT_NE(e.RenameSelection(std::string(254, 'a')), "") << "longer than the saved length byte";
  EXPECT_EQ(e.RenameSelection("Take &back"), "");
  EXPECT_EQ(e.Selected().Caption, "Take &back");
}

TEST(MenuEditor, ListsAndSubmenusHaveLimits) {
  std::vector<TMenuItem> full;
  for (int i = 0; i < 64; ++i) full.push_back(MenuEntry("x", 1000 + i));
  TMenuEditor e;
  e.SetMenu({MenuEntry("&Big", 0, full), MenuEntry("&Small", 0, {MenuEntry("&One", 1)})});
  EXPECT_FALSE(e.CanAdd());
  EXPECT_FALSE(e.InsertAt({0}, 0, "y", 1));
  EXPECT_FALSE(e.MoveTo({1, 0}, {0}, 0));

  // Submenus nest at most six levels below the bar.
  e.Select({1, 0});
  // Each new submenu makes the selected path one index longer. It starts with two indices at {1,
  // 0}, so five submenus bring it to seven: the title and six levels below it.
  int made = 0;
  while (e.CanNewSubmenu()) {
    ASSERT_EQ(e.NewSubmenu("&Sub"), "");
    ++made;
  }
  EXPECT_EQ(made, 5);
  EXPECT_EQ(e.Selection().size(), 7u);
}

TEST(MenuEditor, LayoutOfTheBarAndTheOpenPath) {
  TMenuEditor e;
  e.SetMenu(Sample());
  e.Select({0, 2});
  // Widths come from this callback at 10 per character, with 12 more for a title: &File gives 5 *
  // 10 + 12 = 62, so the next title starts at 5 + 62 = 67. The entries of the open list measure at
  // most 50 but are laid out 60 wide, so the layout adds 10 to the widest one.
  const auto rects = e.Layout([](const TMenuItem& item, bool title) {
    return TSize{static_cast<int32_t>(item.Caption.size()) * 10 + (title ? 12 : 0), 19};
  });
  auto rectOf = [&](const TMenuPath& path) {
    for (const TEntryRect& r : rects)
      if (r.Path == path) return r.Rect;
    // An empty rectangle stands for a path that was not laid out.
    return TRect{};
  };
  EXPECT_EQ(rectOf({0}), RectOfSize(5, 5, 62, 19));
  EXPECT_EQ(rectOf({1}), RectOfSize(67, 5, 62, 19));
  EXPECT_EQ(rectOf({0, 0}), RectOfSize(7, 26, 60, 19));  // the widest entry's width for all
  EXPECT_EQ(rectOf({0, 2}), RectOfSize(7, 64, 60, 19));
  EXPECT_EQ(rectOf({0, 2, 0}), RectOfSize(71, 64, 70, 19));  // the selected entry's own submenu
  EXPECT_EQ(rectOf({1, 0}), TRect{}) << "closed lists are not laid out";
}

}  // namespace
}  // namespace tavelmir
