// Every formatting, value, insert, field, hyperlink and clip command: its
// menu item, its hot key, a handler that takes it and an enabling rule.
// A small menu walker over every built-in menu stands in for the shared one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "commandbars/core/HotKeyManager.h"
#include "foundation/ResourceMenus.h"
#include "shell/core/commands/ClipCommands.h"
#include "shell/core/commands/InsertCommands.h"
#include "shell/core/commands/ValueCommands.h"
#include "tests/shell/CommandTestFixture.h"
#include "tests/support/TestPaths.h"

namespace tavelmir::test {
namespace {

struct TRegistryRow {
  int32_t Command;
  bool HasCaption;
  bool HasKeys;
};

// The rows of the command registry that these handlers take.
std::vector<TRegistryRow> OwnRows() {
  const std::filesystem::path registry = std::filesystem::path(FixturesDir()) / ".." / ".." / "resources" / "Commands.txt";
  std::ifstream in(registry);
  std::vector<TRegistryRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    const int32_t command = std::stoi(line);
    auto in = [command](int32_t low, int32_t high) { return command >= low && command <= high; };
    // The paragraph, font, format and value groups, and the inserting half of
    // the edit group; Organize Clips is the clip panel's own.
    const bool own = in(9000, 17999) || in(200000, 214999) || in(3520, 3630) || in(4260, 4300) ||
                     in(4540, 4655) || in(4900, 5105) || (in(5200, 5250) && command != 5215);
    if (!own) continue;
    const size_t quote = line.find('"');
    rows.push_back({command, quote != std::string::npos && line[quote + 1] != '"', line.find("keys=\"") != std::string::npos});
  }
  return rows;
}

void Collect(const TMenuItem& item, std::set<int32_t>& commands) {
  if (item.Command) commands.insert(item.Command);
  for (const TMenuItem& child : item.Items) Collect(child, commands);
}

// The commands of every built-in menu: the main menu and every pop-up.
std::set<int32_t> MenuCommands() {
  std::set<int32_t> commands;
  const std::filesystem::path menus = std::filesystem::path(FixturesDir()) / ".." / ".." / "resources" / "menus";
  for (const auto& entry : std::filesystem::directory_iterator(menus)) {
    std::string name = entry.path().stem().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Collect(BuildMenuFromResource(name), commands);
  }
  return commands;
}

TEST(FormattingReachability, EveryCommandWithACaptionHasAMenuItemAndEveryKeyIsBound) {
  const std::vector<TRegistryRow> rows = OwnRows();
  ASSERT_GT(rows.size(), 150u);
  const std::set<int32_t> menus = MenuCommands();
  THotKeyManager keys;
  for (const TRegistryRow& row : rows) {
    if (row.HasCaption) {
      EXPECT_TRUE(menus.count(row.Command)) << row.Command << " has no menu item";
    }
    if (row.HasKeys) {
      const uint32_t key = keys.DefaultKeyOf(row.Command);
      EXPECT_NE(key, 0u) << row.Command << " has no hot key";
    }
    EXPECT_TRUE(row.HasCaption || row.HasKeys || row.Command >= 200000 || (row.Command >= 4260 && row.Command <= 4300) ||
                row.Command == cmd::APPLYHIGHLIGHTCOLOR || row.Command == cmd::APPLYFONTCOLOR ||
                row.Command == cmd::APPLYFORMATBRUSH)
        << row.Command << " cannot be reached";
    EXPECT_NE(FindCommandRule(row.Command), nullptr) << row.Command;
  }
}

// A group handler that notes what reaches it: the commands no added handler took.
struct TNotingGroup final : TCommandGroupHandler {
  std::vector<int32_t>& Reached;
  explicit TNotingGroup(std::vector<int32_t>& reached) : Reached(reached) {}
  void Execute(int32_t command) override { Reached.push_back(command); }
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Reached.push_back(command); }
};

struct FormattingCommandsRun : CommandTest {
  std::vector<int32_t> ReachedGroup;
  FormattingCommandsRun() {
    for (int g = 0; g < CommandGroupCount; ++g)
      Manager.SetGroupHandler(static_cast<TCommandGroup>(g), std::make_unique<TNotingGroup>(ReachedGroup));
    Manager.AddCommandHandler(TValueCommands::Handles, std::make_unique<TValueCommands>(Manager));
    Manager.AddCommandHandler(TInsertCommands::Handles, std::make_unique<TInsertCommands>(Manager));
    Manager.AddCommandHandler(TClipCommands::Handles, std::make_unique<TClipCommands>(Manager));
  }
};

// Run from its menu or key, each command reaches its handler (never the
// group's "not available yet") and stays off without a document where its
// rule says so.
TEST_F(FormattingCommandsRun, EveryCommandReachesItsHandlerAndItsRuleHolds) {
  const std::vector<TRegistryRow> rows = OwnRows();
  Environment.ClipPanel = true;
  for (const TRegistryRow& row : rows) {
    if (row.Command >= 200000) continue;  // values come with their argument
    SCOPED_TRACE(row.Command);
    EXPECT_TRUE(TFormatCommands::Handles(row.Command) || TInsertCommands::Handles(row.Command) ||
                TClipCommands::Handles(row.Command));
    ReachedGroup.clear();
    D.Doc.MoveCaretTo(0, 1, 0, 0);
    Dialog.Script.clear();
    Manager.Execute(row.Command);
    // Copy Field runs Copy, which is another handler's: only the command itself counts.
    EXPECT_EQ(std::count(ReachedGroup.begin(), ReachedGroup.end(), row.Command), 0);
  }
  Environment.ClipPanel = false;
  Environment.Document = nullptr;
  for (const TRegistryRow& row : rows) {
    const TCommandRule* rule = FindCommandRule(row.Command);
    if (!rule || rule->Enable == TEnableRule::Always) continue;
    EXPECT_FALSE(Manager.IsCommandEnabled(row.Command)) << row.Command << " enabled without a document";
  }
}

}  // namespace
}  // namespace tavelmir::test
