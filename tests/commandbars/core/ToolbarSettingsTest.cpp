#include "commandbars/core/ToolbarSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/settings/IniFile.h"

namespace tavelmir {
namespace {

class ToolbarSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() / ("tavelmir-qts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::string Write(const std::string& text) {
    const std::string name = (Folder / "t.qts").string();
    std::ofstream(name) << text;
    return name;
  }
  std::filesystem::path Folder;
};

TEST(CommandListHex, WritesEightUpperCaseDigitsPerEntry) {
  EXPECT_EQ(CommandListToHex({100, kToolbarSeparator, 6263}), "000000647FFFFFFF00001877");
  EXPECT_EQ(CommandListToHex({}), "");
  EXPECT_EQ(CommandListToHex({0xABCDEF}), "00ABCDEF");
}

TEST(CommandListHex, ReadsFullGroupsInEitherCase) {
  struct Case {
    const char* Text;
    TToolbarCommandList Expected;
  } cases[] = {
      {"000000647FFFFFFF00001877", {100, kToolbarSeparator, 6263}},
      {"000000641877", {100}},  // 12 characters: one entry
      {"00abcdef", {0xABCDEF}},
      {"0000006", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(HexToCommandList(c.Text), c.Expected) << c.Text;
}

TEST(CommandListHex, DropsTheRetiredCommandAndMarksChanged) {
  TToolbarSettings settings;
  EXPECT_EQ(HexToCommandList("000000640000181F00000078", &settings), (TToolbarCommandList{100, 120}));
  EXPECT_TRUE(settings.Changed);
  TToolbarSettings clean;
  HexToCommandList("00000064", &clean);
  EXPECT_FALSE(clean.Changed);
}

TEST(ToolbarDefaults, ListsAndFlags) {
  TToolbarSettings settings;
  settings.SetDefaults();
  EXPECT_TRUE(settings.FlatButtons && settings.DropDownMenus && settings.ComboBoxHints && settings.ShowHotKeys);
  EXPECT_FALSE(settings.LargeButtons);
  EXPECT_EQ(settings.Toolbars[0].Commands.size(), 27u);
  EXPECT_EQ(settings.Toolbars[1].Commands.size(), 21u);
  EXPECT_EQ(settings.Toolbars[2].Commands.size(), 29u);
  EXPECT_EQ(settings.Toolbars[3].Commands.size(), 21u);
  EXPECT_EQ(settings.Toolbars[4].Commands.size(), 17u);
  EXPECT_EQ(settings.Toolbars[0].AlternativeCommands.size(), 29u);
  EXPECT_EQ(settings.Toolbars[1].AlternativeCommands.size(), 36u);
  EXPECT_EQ(settings.Toolbars[2].AlternativeCommands.size(), 35u);
  EXPECT_EQ(settings.Toolbars[3].AlternativeCommands, settings.Toolbars[3].Commands);
  EXPECT_TRUE(settings.Toolbars[0].Visible && !settings.Toolbars[0].Visible_Preview);
  EXPECT_TRUE(!settings.Toolbars[3].Visible && settings.Toolbars[3].Visible_Preview);
  EXPECT_FALSE(settings.Toolbars[4].Visible || settings.Toolbars[4].Visible_Preview);
  EXPECT_EQ(settings.GetVisibleToolbarCount(), 3);
}

TEST(ToolbarSettingsSet, ActiveListFollowsTheSharedSwitch) {
  TToolbarSetState set;
  TToolbarSettings settings(&set), copy(&set);
  settings.SetDefaults();
  copy.Assign(settings);
  EXPECT_EQ(copy.ActiveCommands(0).front(), 100);
  EXPECT_EQ(copy.ActiveCommands(0).size(), 27u);
  set.Alternative = true;
  EXPECT_EQ(copy.ActiveCommands(0).size(), 29u);
  set.DisplayMode = 1;
  EXPECT_EQ(settings.GetVisibleToolbarCount(), 1);
}

TEST_F(ToolbarSettingsFile, SavesAndLoadsBack) {
  TToolbarSettings settings;
  settings.SetDefaults();
  settings.LargeButtons = true;
  settings.Toolbars[2].Commands = {100, kToolbarSeparator, 6263};
  const std::string name = (Folder / "a.qts").string();
  settings.SaveToFile(name);
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Commands=000000647FFFFFFF00001877"), std::string::npos);
  EXPECT_NE(text.str().find("[General Settings]"), std::string::npos);
  EXPECT_EQ(text.str().find("[STANDARD]") < text.str().find("[PREVIEW]"), true);
  TToolbarSettings loaded;
  loaded.LoadFromFile(name);
  EXPECT_TRUE(loaded.LargeButtons);
  EXPECT_EQ(loaded.Toolbars[2].Commands, (TToolbarCommandList{100, kToolbarSeparator, 6263}));
  EXPECT_EQ(loaded.Toolbars[1].AlternativeCommands.size(), 36u);  // the 36-entry row whole
  EXPECT_FALSE(loaded.Changed);
}

TEST_F(ToolbarSettingsFile, MissingSectionsGiveVisibleEmptyToolbarsAndToolbar4ItsList) {
  TToolbarSettings settings;
  settings.LoadFromFile(Write("[General Settings]\r\nFlatButtons=0\r\n[STANDARD]\r\nCommands=0000181f00000064\r\n"));
  EXPECT_FALSE(settings.FlatButtons);
  EXPECT_TRUE(settings.DropDownMenus);
  EXPECT_EQ(settings.Toolbars[0].Commands, TToolbarCommandList{100});
  EXPECT_TRUE(settings.Changed);  // the retired entry is written back at exit
  EXPECT_TRUE(settings.Toolbars[1].Visible && settings.Toolbars[1].Visible_Preview);
  EXPECT_TRUE(settings.Toolbars[1].Commands.empty() && settings.Toolbars[1].AlternativeCommands.empty());
  EXPECT_EQ(settings.Toolbars[4].Commands, DefaultToolbarCommands(4, false));
  EXPECT_EQ(settings.Toolbars[4].AlternativeCommands, DefaultToolbarCommands(4, false));
  TToolbarSettings styled;
  styled.LoadFromFile(Write("[General Settings]\r\nFlatButtons=0\r\n"), true);
  EXPECT_TRUE(styled.FlatButtons);
}

TEST(ToolbarSettingsFileName, SwitchOrDefaultInTheDataFolder) {
  EXPECT_EQ(ToolbarSettingsFileName("", "/d/"), "/d/Tavelmir.qts");
  EXPECT_EQ(ToolbarSettingsFileName("mine.qts", "/d"), "/d/mine.qts");
  EXPECT_EQ(ToolbarSettingsFileName("/etc/x.qts", "/d"), "/etc/x.qts");
}

}  // namespace
}  // namespace tavelmir
