/*
 * Drives TMenuBinder over small hand-built menu trees and checks the captions, states and
 * generated list entries it leaves there. The fakes supply what the binder asks for: the
 * environment gives the active document and the view options, the sources give the undo name, the
 * favourites and the document captions. Binding and refreshing edit the tree in place, so several
 * tests run the binder twice on one menu after changing a fake. RemoveRedundantSeparators is
 * tested without a binder.
 */
#include "shell/core/commands/MenuBinding.h"

#include <gtest/gtest.h>

#include "shell/core/CommandNumbers.h"

namespace tavelmir {
namespace {

TMenuItem Item(std::string caption, int32_t command = 0, std::vector<TMenuItem> items = {}) {
  TMenuItem item;
  item.Caption = std::move(caption);
  item.Command = command;
  item.Items = std::move(items);
  return item;
}
// Captions does not filter by visibility, so the caption "?" shows in the expected lists where a
// hidden item stands.
TMenuItem Hidden(int32_t command) {
  TMenuItem item = Item("?", command);
  item.Visible = false;
  return item;
}

std::vector<std::string> Captions(const TMenuItem& menu) {
  std::vector<std::string> out;
  for (const TMenuItem& i : menu.Items) out.push_back(i.Caption);
  return out;
}

struct TFakeDocument : TCommandDocument {
  bool HasSelection() const override { return false; }
  bool CanUndo() const override { return Undo; }
  bool Undo = false;
};
// Doc is not owned and starts null, so there is no active document until a test points it at one.
struct TFakeEnvironment : TCommandEnvironment {
  TCommandDocument* Doc = nullptr;
  bool Ruler = false;
  TCommandDocument* ActiveDocument() override { return Doc; }
  bool ViewOption(int32_t command) const override { return command == cmd::RULER && Ruler; }
};
struct TFakeSources : TMenuSources {
  bool HotKeys = false;
  std::string Undo;
  std::vector<std::string> Favorites, Documents;
  // Zero-based index into Documents; -1 matches none of them.
  int Active = -1;
  bool ShowHotKeys() const override { return HotKeys; }
  std::string UndoOperationName() const override { return Undo; }
  std::string FavoritesFolder() const override { return "/fav/"; }
  std::vector<std::string> FindFavorites() const override { return Favorites; }
  std::vector<std::string> DocumentCaptions() const override { return Documents; }
  int ActiveDocumentIndex() const override { return Active; }
};

class MenuBindingTest : public ::testing::Test {
 protected:
  TFakeEnvironment Env;
  TFakeDocument Doc;
  // Manager is built from Env, and Binder from Manager and Sources. Members are constructed in the
  // order they are declared, so each one has to follow those it is given.
  TCommandManager Manager{Env};
  TFakeSources Sources;
  TMenuBinder Binder{Manager, Sources};
};

TEST_F(MenuBindingTest, BindingCutsTheKeyTextAndAddsItWhenAsked) {
  Manager.SetKeyTextSource([](int32_t c) { return c == cmd::CLOSEDOC ? std::string("Ctrl+W") : std::string(); });
  TMenuItem menu = Item("", 0, {Item("Word\tCtrl+W", cmd::CLOSEDOC), Item("Sub", 0, {Item("New\tX", cmd::NEWDOC)})});
  Binder.BindMenuCommands(menu);
  EXPECT_EQ(menu.Items[0].Caption, "Word");
  EXPECT_EQ(menu.Items[1].Items[0].Caption, "New");
  // This pass starts from captions already cut, so the key text it adds comes from the key text
  // source and not from the old string.
  Sources.HotKeys = true;
  Binder.BindMenuCommands(menu);
  EXPECT_EQ(menu.Items[0].Caption, "Word\tCtrl+W");
  EXPECT_EQ(menu.Items[1].Items[0].Caption, "New");  // no key: nothing appended
}

TEST_F(MenuBindingTest, TenDocumentsListNineAndOther) {
  Sources.Documents = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j&k"};
  Sources.Active = 9;
  TMenuItem window = Item("&Window", 0, {Item("&Cascade", 90000), Hidden(cmd::WINDOWLIST)});
  TMenuItem main = Item("", 0, {window});
  Binder.RefreshWindowList(main);
  const TMenuItem& w = main.Items[0];
  // The separator before the end marker ends the submenu and goes.
  ASSERT_EQ(w.Items.size(), 2u + 1 + 9 + 1 + 1);
  // The submenu now holds Cascade, the start marker, a separator, nine documents at 3 to 11, Other
  // at 12 and the end marker at 13. Active index 9 is the tenth document, which has no entry of
  // its own, so the check mark falls on Other.
  EXPECT_EQ(w.Items[3].Caption, "&1 a");
  EXPECT_EQ(w.Items[11].Caption, "&9 i");
  EXPECT_EQ(w.Items[12].Caption, "Other...");
  EXPECT_TRUE(w.Items[12].Checked);
  for (size_t i = 3; i <= 11; ++i) EXPECT_FALSE(w.Items[i].Checked) << i;
  EXPECT_EQ(w.Items[12].Command, cmd::ACTIVATEDOCUMENT);
  EXPECT_EQ(Manager.RefreshFlags & crfWindowListChanged, 0);
  // Rebuilt once the flag is set again, replacing the old list.
  Sources.Documents = {"x"};
  Sources.Active = 0;
  Manager.RefreshFlags |= crfWindowListChanged;
  Binder.RefreshWindowList(main);
  // Both markers survive the rebuild, with the separator and the single new entry between them.
  EXPECT_EQ(Captions(main.Items[0]), (std::vector<std::string>{"&Cascade", "?", "-", "&1 x", "?"}));
  EXPECT_TRUE(main.Items[0].Items[3].Checked);
}

TEST_F(MenuBindingTest, FavoritesListFoldersFirstThenFilesEachByCaption) {
  Sources.Favorites = {"/fav/B/x.lnk", "/fav/a/y.lnk", "/fav/z.rtf.lnk", "/fav/c.rtf.lnk"};
  TMenuItem file = Item("&Favorites", 1245, {Hidden(cmd::FAVORITESLIST)});
  TMenuItem main = Item("", 0, {file});
  Binder.RefreshFavorites(main);
  // "a" comes before "B", so letter case does not decide the order; by byte value "B" would be
  // first.
  EXPECT_EQ(Captions(main.Items[0]), (std::vector<std::string>{"?", "a", "B", "c.rtf.lnk", "z.rtf.lnk", "?"}));
  EXPECT_EQ(main.Items[0].Items[1].Command, MenuTag::FavoritesFolder);
  // The command is the negated position in the list as it was found, not in the sorted menu:
  // "/fav/a/y.lnk" is at position 1, hence -1.
  EXPECT_EQ(main.Items[0].Items[1].Items[0].Command, -1);  // y.lnk, favourite 1
  EXPECT_EQ(main.Items[0].Items[3].Role, TMenuItem::OpenFavorite);
}

TEST(RemoveRedundantSeparators, Patterns) {
  // Separators are judged as if list markers were absent, since those are not seen. In the fourth
  // row the two around 1300 count as neighbours and one goes; in the fifth the one before 1301
  // counts as last; in the sixth the one after 90300 counts as first.
  const struct {
    std::vector<TMenuItem> Items;
    std::vector<std::string> Left;
  } cases[] = {
      {{Item("a", 1), Item("-"), Item("-"), Item("b", 2)}, {"a", "-", "b"}},
      {{Item("-"), Item("a", 1)}, {"a"}},
      {{Item("a", 1), Item("-")}, {"a"}},
      {{Item("a", 1), Item("-"), Hidden(1300), Item("-"), Item("b", 2)}, {"a", "-", "?", "b"}},
      {{Item("a", 1), Item("-"), Hidden(1301)}, {"a", "?"}},
      {{Hidden(90300), Item("-"), Item("a", 1)}, {"?", "a"}},
  };
  for (const auto& c : cases) {
    TMenuItem menu = Item("", 0, c.Items);
    RemoveRedundantSeparators(menu);
    EXPECT_EQ(Captions(menu), c.Left);
  }
  // A hidden item that is no list marker counts.
  TMenuItem other = Item("", 0, {Item("a", 1), Item("-"), Hidden(5)});
  RemoveRedundantSeparators(other);
  EXPECT_EQ(Captions(other), (std::vector<std::string>{"a", "-", "?"}));
}

TEST_F(MenuBindingTest, BarItemsOfPopupsAreNeverChecked) {
  Env.Doc = &Doc;
  Env.Ruler = true;
  // Here the ruler item stands directly in the popup, while in the main menu below it stands one
  // level down, under View. The ruler is on in both cases.
  TMenuItem ruler = Item("", 0, {Item("&Hide Ruler", cmd::RULER)});
  Binder.RefreshMenu(ruler, TMenuKind::Popup);
  EXPECT_FALSE(ruler.Items[0].Checked);
  TMenuItem main = Item("", 0, {Item("&View", 0, {Item("&Horizontal", cmd::RULER)})});
  Binder.RefreshMenu(main, TMenuKind::Main);
  EXPECT_TRUE(main.Items[0].Items[0].Checked);
}

TEST_F(MenuBindingTest, UndoCaptionNamesTheOperation) {
  Manager.SetKeyTextSource([](int32_t) { return std::string("Ctrl+Z"); });
  Env.Doc = &Doc;
  TMenuItem menu = Item("", 0, {Item("&Undo", cmd::UNDO), Item("&Redo", cmd::REDO)});
  Binder.RefreshMenu(menu, TMenuKind::Main);
  EXPECT_EQ(Captions(menu), (std::vector<std::string>{"No operation to undo", "No operation to redo"}));
  Doc.Undo = true;
  Sources.Undo = "typing & more";
  Sources.HotKeys = true;
  // The item reads "No operation to undo" at this point and still becomes "&Undo ...", so the
  // wording cannot come from its present caption. The ampersand in the operation name is doubled
  // because a single one would mark an access key instead of being shown.
  Binder.RefreshMenu(menu, TMenuKind::Main);
  EXPECT_EQ(menu.Items[0].Caption, "&Undo typing && more\tCtrl+Z");
  EXPECT_TRUE(menu.Items[0].Enabled);
}

TEST_F(MenuBindingTest, RefreshSetsDefaultRadioAndHiddenStates) {
  TMenuItem menu = Item("", 0, {Item("&Main", 6260), Item("Rtf", 1000), Hidden(cmd::RECENTDOCUMENTSLIST),
                                Item("Restore", cmd::RESTOREFROMSYSTEMTRAY)});
  // Hidden cleared Visible; it is set again so that the refresh has something to hide.
  menu.Items[2].Visible = true;
  Binder.RefreshMenu(menu, TMenuKind::Tray);
  EXPECT_TRUE(menu.Items[0].Radio);
  EXPECT_TRUE(menu.Items[0].Checked);
  EXPECT_TRUE(menu.Items[1].Default);
  EXPECT_FALSE(menu.Items[2].Visible);
  EXPECT_TRUE(menu.Items[3].Default);
  // Default depends on the kind of menu, so a refresh has to clear it as well as set it: the tray
  // pass marked items 1 and 3, and this pass must unmark both.
  Binder.RefreshMenu(menu, TMenuKind::Main);
  EXPECT_FALSE(menu.Items[1].Default);
  EXPECT_FALSE(menu.Items[3].Default);
}

TEST_F(MenuBindingTest, ClicksRunTheCommandOrOpenTheEntry) {
  std::vector<std::string> opened;
  Binder.OpenFile = [&](const std::string& f) { opened.push_back(f); };
  Manager.Favorites = {"/fav/a.lnk"};
  // For this role the command is a negated index into Manager.Favorites, so 0 opens the first
  // entry. The later -5 means index 5 in a list of one, and that click must open nothing.
  TMenuItem favorite = Item("a", 0);
  favorite.Role = TMenuItem::OpenFavorite;
  Binder.ItemClicked(favorite);
  favorite.Command = -5;  // gone from the list meanwhile
  Binder.ItemClicked(favorite);
  EXPECT_EQ(opened, (std::vector<std::string>{"/fav/a.lnk"}));

  struct : TMenuSources {
    std::vector<std::pair<int, bool>> Replaced, Languages;
    void ReplaceBySuggestion(int s, bool add) override { Replaced.emplace_back(s, add); }
    void ApplyLanguage(int32_t l, bool fromDocument) override { Languages.emplace_back(l, fromDocument); }
  } spelling;
  // The fixture's Binder reads Sources, which does not record these calls, so a second binder is
  // set up over the same manager.
  TMenuBinder binder(Manager, spelling);
  // The role decides how the tag is read. Suggestions count from -1, unlike favourites, so -1
  // gives 0 and -3 gives 2; a language is simply negated, -1049 giving 1049. The role also sets
  // the flag: true for the auto-correct suggestion and for the language item of the document menu.
  const struct {
    int32_t Tag;
    TMenuItem::TRole Role;
  } clicks[] = {{-1, TMenuItem::SpellingSuggestion}, {-3, TMenuItem::AutoCorrectSuggestion},
                {-1049, TMenuItem::LanguageItem}, {-1033, TMenuItem::LanguageItemOfDocumentMenu}};
  for (const auto& c : clicks) {
    TMenuItem item = Item("x", c.Tag);
    item.Role = c.Role;
    binder.ItemClicked(item);
  }
  EXPECT_EQ(spelling.Replaced, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
  EXPECT_EQ(spelling.Languages, (std::vector<std::pair<int, bool>>{{1049, false}, {1033, true}}));
}

}  // namespace
}  // namespace tavelmir
