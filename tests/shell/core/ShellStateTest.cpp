#include "shell/core/ShellState.h"

#include <gtest/gtest.h>

#include "editing/EditingShell.h"
#include "shell/core/CommandNumbers.h"
#include "tests/foundation/OptionsFixture.h"

namespace tavelmir {
namespace {

// The edits switch checking as you type off through the state's switch
// (a pass of manual hyphenation); the other spelling bits stay.
TEST(ShellState, HandsTheEditsItsSpellingSwitch) {
  const uint16_t saved = ShellState().SpellFlags;
  ASSERT_NE(EditingShell().Spelling, nullptr);
  ShellState().SpellFlags = 0x0D34;
  SpellingSwitch().SetSpellAsYouType(false);
  EXPECT_EQ(ShellState().SpellFlags, 0x0934);
  EXPECT_FALSE(SpellingSwitch().SpellAsYouType());
  SpellingSwitch().SetSpellAsYouType(true);
  EXPECT_EQ(ShellState().SpellFlags, 0x0D34);
  EXPECT_TRUE(SpellingSwitch().SpellAsYouType());
  ShellState().SpellFlags = saved;
}

TEST(ViewRecords, ARulerSwitchedOnInPreviewLeavesTheNormalViewsChoice) {
  TShellState state;
  state.Normal.VerRuler = 0;
  state.Preview.VerRuler = 0;
  state.ToggleViewOption(cmd::VERTICALRULER, true);
  EXPECT_EQ(state.Preview.VerRuler, 1);
  EXPECT_EQ(state.Normal.VerRuler, 0);
  const struct {
    int32_t Command;
    int Byte;
  } cases[] = {{cmd::PAGEMARGINBORDERS, vbMarginBorders}, {cmd::RULER, vbRuler}, {cmd::SHOWBOOKMARKS, vbBookmarks},
               {cmd::HIDEDOCUMENTBAR, vbDocBtnBar},       {cmd::STATUSBAR, vbStatusBar}};
  for (const auto& c : cases) {
    const uint8_t before = state.Byte(false, c.Byte), preview = state.Byte(true, c.Byte);
    state.ToggleViewOption(c.Command, false);
    EXPECT_EQ(state.Byte(false, c.Byte), before ? 0 : 1) << c.Command;
    EXPECT_EQ(state.Byte(true, c.Byte), preview) << c.Command;
  }
}

TEST(AdjacentHeaders, ThreeSectionsWithTitlePages) {
  const int f0 = 0, h0 = 0, h1 = 0, f2 = 0, h2 = 0;
  // Section 0 and 2 have title pages; page 8 carries no header references.
  const std::vector<TPageHeaderInfo> pages = {
      {0, 0, 1, true, &f0, nullptr}, {0, 0, 1, true, &h0, nullptr}, {0, 0, 1, true, &h0, nullptr},
      {1, 3, 0, true, &h1, nullptr}, {1, 3, 0, true, &h1, nullptr}, {2, 5, 1, true, &f2, nullptr},
      {2, 5, 1, true, &h2, nullptr}, {2, 5, 1, true, &h2, nullptr}, {2, 5, 1, false, nullptr, nullptr},
  };
  const struct {
    int From;
    bool Forward;
    int To;
  } cases[] = {{7, false, 5}, {5, false, 4}, {4, false, 2}, {2, false, 0}, {0, false, -1},
               {0, true, 1},  {1, true, 3},  {3, true, 5},  {5, true, 6},  {6, true, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(FindAdjacentHeaderPage(pages, c.From, c.Forward, true), c.To) << c.From << (c.Forward ? " next" : " previous");
  // Footers: none is set, so every qualifying page of another section is taken.
  EXPECT_EQ(FindAdjacentHeaderPage(pages, 3, false, false), 2);
}

using ViewStateTest = test::OptionsFixture;

// What the view commands changed comes back at the next start, each display with its own record.
TEST_F(ViewStateTest, TheViewStateIsSavedWithTheSettingsAndLoadedAtTheNextStart) {
  TShellState changed;
  changed.Normal.Ruler = 0;
  changed.Normal.ScrollBars = 2;
  changed.Normal.StatusBar = 0;
  changed.Preview.VerRuler = 0;
  changed.Preview.Bookmarks = 1;
  changed.Preview.MouseMode = 1;  // the hand stays print preview's tool
  changed.DocBtnBarAlign = 3;
  changed.FlatDocBtnBar = false;
  changed.NewDocSpecSymbols = true;
  changed.PreviewSpecSymbols = true;
  changed.MouseMode = 2;  // the brush of this run is not kept
  {
    auto holder = MakeHolder();
    TSettingsStorage empty;
    holder->LoadAll(empty);
    StoreViewState(changed, *holder);
    holder->SaveToRegistry(holder->Options);
  }
  auto holder = MakeHolder();
  auto storage = Storages->CreateRegistry();
  storage->KeyPrefix = kOptionsKeyPrefix;
  holder->LoadAll(*storage);
  TShellState loaded;
  LoadViewState(loaded, *holder);
  EXPECT_EQ(loaded.Normal, changed.Normal);
  EXPECT_EQ(loaded.Preview, changed.Preview);
  EXPECT_EQ(loaded.DocBtnBarAlign, 3);
  EXPECT_FALSE(loaded.FlatDocBtnBar);
  EXPECT_TRUE(loaded.NewDocSpecSymbols);
  EXPECT_TRUE(loaded.PreviewSpecSymbols);
  EXPECT_EQ(loaded.MouseMode, 0);
  EXPECT_EQ(holder->Options.View.ScrollBars, 2);  // the live view options too
}

}  // namespace
}  // namespace tavelmir
