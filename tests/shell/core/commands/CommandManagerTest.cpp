/*
 * Drives one TCommandManager against an in-memory document and environment, so lookup of captions,
 * enabling, check states and dispatch can be judged without a user interface. The fixture builds
 * the manager from a fake environment and a clock that reads a plain field; a test sets fields on
 * the fakes, calls the manager, then compares what it returned or what the fakes noted. Dispatched
 * commands become visible once recording handlers are installed, which a test must do before it
 * runs them. A command that needs a document also needs the environment's active document set
 * first, as it starts as null.
 */
#include "shell/core/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/CommandRules.h"

namespace tavelmir {
namespace {

struct TFakeDocument : TCommandDocument {
  bool Selection = false;
  bool HeaderFooter = false;
  int ClickAndTypeCleared = 0;
  int32_t Bold = 0;
  bool HasSelection() const override { return Selection; }
  bool IsEditingHeaderFooter() const override { return HeaderFooter; }
  // Slot 2 is the one the bold command's check state is read from; other slots answer 0, so a test
  // steers that state through this single value.
  int32_t CharFormatSlot(int slot) const override { return slot == 2 ? Bold : 0; }
  void ClearClickAndTypeDone() override { ++ClickAndTypeCleared; }
};

struct TFakeEnvironment : TCommandEnvironment {
  TCommandDocument* Active = nullptr;
  // An empty optional stands for a clipboard that could not answer, which the manager must treat
  // differently from a plain no.
  std::optional<bool> Clipboard = false;
  int ClipboardAsked = 0, UpdatesRequested = 0;
  std::optional<bool> ClipboardCanPaste() override {
    ++ClipboardAsked;
    return Clipboard;
  }
  void RequestInterfaceUpdate() override { ++UpdatesRequested; }
  bool FullScreen = false;
  bool Modal = false;
  int Mode = 0;
  std::string Status;
  TCommandDocument* ActiveDocument() override { return Active; }
  bool IsFullScreen() const override { return FullScreen; }
  // Derived from Modal, so a test that sets Modal makes the program's frame count as disabled.
  bool IsFrameEnabled() const override { return !Modal; }
  int MouseToolMode() const override { return Mode; }
  void ShowStatusMessage(const std::string& text) override { Status = text; }
};

// Records what reaches a group.
struct TRecordingGroup : TCommandGroupHandler {
  // Borrowed, not owned: several handlers can share one list, which keeps the order of runs across
  // them. It must exist whenever a command runs, but the handler's destruction does not touch it.
  std::vector<int32_t>& Ran;
  explicit TRecordingGroup(std::vector<int32_t>& ran) : Ran(ran) {}
  void Execute(int32_t command) override { Ran.push_back(command); }
  // The negated number tells the two entry points apart in one list: 212200 run with an argument
  // is noted as -212200, run without one it would be 212200.
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Ran.push_back(-command); }
};

class CommandManagerTest : public ::testing::Test {
 protected:
  TFakeEnvironment Env;
  TFakeDocument Doc;
  uint32_t Now = 0;
  // Members are built in declaration order, so Env and Now must stand above the manager that is
  // given them. The lambda reads Now at the moment it is called, so a test moves time by assigning
  // to that field.
  TCommandManager Manager{Env, [this] { return Now; }};
  std::vector<int32_t> Ran;

  // Gives each group its own recorder, all writing to Ran. The cast relies on the group values
  // running from 0 to CommandGroupCount - 1 without gaps.
  void RecordAllGroups() {
    for (int g = 0; g < CommandGroupCount; ++g)
      Manager.SetGroupHandler(static_cast<TCommandGroup>(g), std::make_unique<TRecordingGroup>(Ran));
  }
};

TEST_F(CommandManagerTest, LooksUpCaptionsAndHintsOverTheGeneratedTables) {
  const auto rules = AllCommandRules();
  const int32_t first = rules.front().Command, last = rules.back().Command;
  EXPECT_EQ(first, 100);
  EXPECT_EQ(last, 2000000000);
  EXPECT_EQ(Manager.GetCommandCaption(first, true), "&New Document");
  EXPECT_EQ(Manager.GetCommandHint(last), "More buttons");
  EXPECT_EQ(Manager.GetCommandCaption(last), "More buttons");  // no caption: the hint
  // 99 lies just below the first rule's number, 100, so no rule is found. The hint then falls back
  // to a fixed text unless the last argument asks for an empty one, while the caption is empty in
  // either case.
  EXPECT_EQ(Manager.GetCommandHint(99), "Unknown command");
  EXPECT_EQ(Manager.GetCommandHint(99, false, false, true), "");
  EXPECT_EQ(Manager.GetCommandCaption(99), "");
}

TEST_F(CommandManagerTest, CaptionsLoseTheirAccessMarkers) {
  const struct {
    int32_t Command;
    const char* Caption;
  } cases[] = {{cmd::SAVEDOC, "Save Document"},
               {643, "Document Formats & Templates..."},
               {3520, "Date & Time..."},
               {3004, "\xC2\xA9"}};  // stored in code page 1252, given as UTF-8
  // A single ampersand marks the access key and is dropped, while a doubled one is a literal
  // ampersand and becomes one: "&Formats && Templates" turns into "Formats & Templates". Passing
  // true as the second argument returns the marked text, as the check after the loop shows.
  for (const auto& c : cases) EXPECT_EQ(Manager.GetCommandCaption(c.Command), c.Caption) << c.Command;
  EXPECT_EQ(Manager.GetCommandCaption(643, true), "Document &Formats && Templates...");
}

TEST_F(CommandManagerTest, HintsTakeTheKeyAndTheFirstCategory) {
  // The command is also listed under the category of bit 5, as the next test shows, yet the hint
  // names just the first one, File.
  EXPECT_EQ(Manager.GetCommandHint(cmd::SWITCHTOOLBARCOMMANDSET, false, true), "Switch Toolbars (Category: File)");
  Manager.SetKeyTextSource([](int32_t c) { return c == cmd::SAVEDOC ? std::string("Ctrl+S") : std::string(); });
  EXPECT_EQ(Manager.GetCommandHint(cmd::SAVEDOC, true, true), "Save Document (Ctrl+S) (Category: File)");
  // The key source returns an empty text for this command, so no parentheses are added, although
  // the key was asked for.
  EXPECT_EQ(Manager.GetCommandHint(cmd::NEWDOC, true), "New Document");
}

TEST_F(CommandManagerTest, CategoryListsKeepTableOrderAndListEachCommandOnce) {
  // The argument is a mask with one bit per category, so 1u << 5 selects the category with index
  // 5. CategoryName, in contrast, takes the index itself.
  const auto tools = Manager.ListCategoryCommands(1u << 5);
  ASSERT_EQ(tools.size(), 18u);
  EXPECT_EQ(tools.front().Command, 600);
  EXPECT_EQ(tools.back().Command, cmd::SWITCHTOOLBARCOMMANDSET);
  // Bits 0 and 1 ask for two categories at once. Their rows hold 36 and 56 commands and share one,
  // so the merged list has 36 + 56 - 1 = 91 entries.
  const auto fileAndEdit = Manager.ListCategoryCommands(0b11);
  EXPECT_EQ(fileAndEdit.size(), 36u + 56u - 1u);  // 6263 ends both rows
  EXPECT_EQ(Manager.CategoryName(6), "Window and Help");
}

TEST(NewCommands, ListTheCommandsNewerThanTheLastRunNewestFirst) {
  const int32_t running = kProgramVersion;
  EXPECT_EQ(TCommandManager::NewCommandsSince(MakeVersionNumber(1, 5, 2, 3), running), (std::vector<int32_t>{875}));
  // An older last run yields a longer list that still begins with 875, the newest. The order is
  // part of the result, so the comparison is on the whole vector and not on a set.
  EXPECT_EQ(TCommandManager::NewCommandsSince(MakeVersionNumber(1, 5, 0, 3), running),
            (std::vector<int32_t>{875, 870, 5250, 6450, 635, 1260, 5105, 5100, 265}));
  EXPECT_TRUE(TCommandManager::NewCommandsSince(running, running).empty());
  // A last run of 0 lies before each version in the table and gives the longest list, 42 commands.
  EXPECT_EQ(TCommandManager::NewCommandsSince(0, running).size(), 42u);
  for (const TNewCommand& row : NewCommandTable())
    EXPECT_EQ(row.Reference, row.Command == 870 ? 860 : 0) << row.Command;
}

TEST_F(CommandManagerTest, IdleTimeSurvivesAWrapOfTheTickCounter) {
  // The idle time is an unsigned 32-bit difference: 0x00000100 - 0xFFFFFF00 wraps to 0x200, which
  // is 512 ticks. That is at least 500 but less than 600. A signed or wider subtraction would
  // break this.
  Now = 0xFFFFFF00u;
  Manager.StampCommandTime();
  Now = 0x00000100u;
  EXPECT_TRUE(Manager.HasBeenIdleFor(500));
  EXPECT_FALSE(Manager.HasBeenIdleFor(600));
}

TEST_F(CommandManagerTest, ValueCommandsRunOnlyWithTheirArgumentAndPlainOnesWithout) {
  RecordAllGroups();
  Env.Active = &Doc;
  // 212200 needs a value and bold takes none, so calling either through the wrong entry point must
  // be dropped without reaching a handler. The same two commands then run through the right one.
  Manager.Execute(212200);
  Manager.ExecuteWithArgument(cmd::BOLD, int32_t{1});
  EXPECT_TRUE(Ran.empty());
  Manager.ExecuteWithArgument(212200, int32_t{24});
  Manager.Execute(cmd::BOLD);
  EXPECT_EQ(Ran, (std::vector<int32_t>{-212200, cmd::BOLD}));
  Manager.Execute(50);  // in no group
  Manager.Execute(cmd::SAVEDOC);  // disabled: the document needs no saving
  EXPECT_EQ(Ran.size(), 2u);
}

// The program's manager runs the commands the edits hand over and names
// their keys, for as long as it lives.
TEST_F(CommandManagerTest, RunsTheEditsCommandsWhileItLives) {
  // Constructing the fixture's manager is enough to make it the program's; no call here installs
  // it.
  ASSERT_EQ(CommandManager(), &Manager);
  RecordAllGroups();
  Env.Active = &Doc;
  Manager.SetKeyTextSource([](int32_t command) { return command == cmd::PREVIEW ? std::string("Ctrl+F2") : ""; });
  EXPECT_TRUE(CommandRunner().RunCommand(cmd::PREVIEW));
  EXPECT_EQ(Ran, (std::vector<int32_t>{cmd::PREVIEW}));
  EXPECT_EQ(CommandRunner().CommandKeyText(cmd::PREVIEW), "Ctrl+F2");
  {
    // Neither the construction nor the destruction of a further manager may change the
    // registration, hence the same check inside the block and after it.
    TCommandManager second{Env, [] { return uint32_t{0}; }};
    EXPECT_EQ(EditingShell().Commands, &Manager) << "a second manager is not the program's";
  }
  EXPECT_EQ(EditingShell().Commands, &Manager);
}

TEST_F(CommandManagerTest, AddedHandlersTakeTheirCommandsBeforeTheGroupAndTheNewestFirst) {
  RecordAllGroups();
  std::vector<int32_t> first, second;
  Manager.AddCommandHandler([](int32_t c) { return c == cmd::BOLD || c == 212200; },
                            std::make_unique<TRecordingGroup>(first));
  Manager.AddCommandHandler([](int32_t c) { return c == cmd::BOLD; }, std::make_unique<TRecordingGroup>(second));
  Env.Active = &Doc;
  // Both predicates claim bold, just the older one claims 212200, and neither claims italic, so
  // the three runs end in three different lists. A claimed command is handed to one handler and
  // does not go on to the group.
  Manager.Execute(cmd::BOLD);
  Manager.ExecuteWithArgument(212200, int32_t{24});
  Manager.Execute(cmd::ITALIC);
  EXPECT_EQ(second, (std::vector<int32_t>{cmd::BOLD}));
  EXPECT_EQ(first, (std::vector<int32_t>{-212200}));
  EXPECT_EQ(Ran, (std::vector<int32_t>{cmd::ITALIC}));
}

// A group handler that runs only some commands of its group itself.
struct TPartGroup final : TCommandGroupHandler {
  TPartGroup() = default;
  void Execute(int32_t) override {}
  void ExecuteWithArgument(int32_t, const TCommandArgument&) override {}
  // Decides whether HandlersOf lists this handler for a command. It accepts underline alone, so it
  // is missing from the lists for bold and italic although it is the font group's handler.
  bool Runs(int32_t command) const override { return command == cmd::UNDERLINE; }
};

TEST_F(CommandManagerTest, HandlersOfListsEveryHandlerThatTakesACommandTheRunningOneFirst) {
  Manager.SetGroupHandler(TCommandGroup::Font, std::make_unique<TPartGroup>());
  Manager.AddCommandHandler([](int32_t c) { return c == cmd::BOLD || c == cmd::UNDERLINE; },
                            std::make_unique<TRecordingGroup>(Ran));
  auto newest = std::make_unique<TRecordingGroup>(Ran);
  // Taken before the move below, which leaves the unique_ptr null; the manager then owns the
  // handler and keeps the pointer valid.
  const TCommandGroupHandler* second = newest.get();
  Manager.AddCommandHandler([](int32_t c) { return c == cmd::BOLD; }, std::move(newest));
  const struct {
    int32_t Command;
    std::vector<std::string> Classes;
  } cases[] = {
      {cmd::BOLD, {"TRecordingGroup", "TRecordingGroup"}},
      {cmd::UNDERLINE, {"TRecordingGroup", "TPartGroup"}},
      {cmd::ITALIC, {}},  // the group's own handler does not run it
      {cmd::NEWDOC, {}},  // only the "not yet" handler
      {99, {}},           // no group
  };
  for (const auto& c : cases) {
    std::vector<std::string> classes;
    for (const TCommandGroupHandler* handler : Manager.HandlersOf(c.Command)) classes.push_back(handler->ClassName());
    EXPECT_EQ(classes, c.Classes) << c.Command;
  }
  // Both handlers of bold have the same class name, so the table above cannot show their order;
  // comparing the address does.
  EXPECT_EQ(Manager.HandlersOf(cmd::BOLD).front(), second) << "the newest runs it";
  // The class and file are the handler's own, whatever its namespace.
  EXPECT_TRUE(second->FileName().ends_with("CommandManagerTest.cpp")) << second->FileName();
  EXPECT_EQ(TNotYetCommandGroup(Manager).ClassName(), "TNotYetCommandGroup");
}

TEST_F(CommandManagerTest, ClickAndTypeIsClearedOnlyByEditAndFormattingCommands) {
  Env.Active = &Doc;
  const struct {
    int32_t Command;
    bool Clears;
  } cases[] = {{cmd::NEWDOC, false}, {2999, false}, {3000, true}, {5999, true}, {6000, false},
               {8999, false},        {9000, true},  {17999, true}, {18000, false}, {90000, false}};
  // The numbers sit on both sides of each edge: 2999 and 3000, 5999 and 6000, 8999 and 9000, 17999
  // and 18000. Clearing is thus expected from 3000 to 5999 and from 9000 to 17999, even though no
  // working handler is installed for the groups.
  for (const auto& c : cases) {
    Doc.ClickAndTypeCleared = 0;
    Manager.Execute(c.Command);
    EXPECT_EQ(Doc.ClickAndTypeCleared, c.Clears ? 1 : 0) << c.Command;
  }
}

TEST_F(CommandManagerTest, ValueCommandsClearClickAndTypeInTheirOwnRanges) {
  Env.Active = &Doc;
  const struct {
    int32_t Command;
    bool Clears;
  } cases[] = {{200500, false}, {203000, true}, {205999, true}, {206100, false}, {209050, true}, {214999, true}};
  // Each case passes the same argument, so a different outcome can come only from the command
  // number.
  for (const auto& c : cases) {
    Doc.ClickAndTypeCleared = 0;
    Manager.ExecuteWithArgument(c.Command, std::string());
    EXPECT_EQ(Doc.ClickAndTypeCleared, c.Clears ? 1 : 0) << c.Command;
  }
}

TEST_F(CommandManagerTest, AFailingHandlerPassesItsErrorOn) {
  struct TFailing : TCommandGroupHandler {
    void Execute(int32_t) override { throw EError("no"); }
    void ExecuteWithArgument(int32_t, const TCommandArgument&) override {}
  };
  Manager.SetGroupHandler(TCommandGroup::File, std::make_unique<TFailing>());
  // The last stamp is still 0 here. A stamp by the failed run would make the idle time 0 and the
  // check for 1000 ticks fail; the later stamp at 5000 does exactly that to the check for 1 tick.
  Now = 1000;
  EXPECT_THROW(Manager.Execute(cmd::NEWDOC), EError);
  EXPECT_TRUE(Manager.HasBeenIdleFor(1000));  // not stamped by the failed run
  Now = 5000;
  Manager.Execute(cmd::CLOSEDOC);  // disabled: only stamped
  EXPECT_FALSE(Manager.HasBeenIdleFor(1));
}

TEST_F(CommandManagerTest, NotYetGroupsChangeNothingAndSaySo) {
  Env.Active = &Doc;
  // No group handler was set, so the manager's own placeholder takes the command and reports its
  // caption, without the access marker, in the status text.
  Manager.Execute(cmd::BOLD);
  EXPECT_EQ(Env.Status, "\"Bold\" is not available yet");
}

TEST_F(CommandManagerTest, TargetOverrideLastsForItsScope) {
  TFakeDocument other;
  Env.Active = &Doc;
  {
    // The override lives as long as this object. The active document is left alone, so the target
    // falls back to it at the end of the block.
    TCommandManager::TTargetOverride guard(Manager, &other);
    EXPECT_EQ(Manager.GetTargetDocument(), &other);
  }
  EXPECT_EQ(Manager.GetTargetDocument(), &Doc);
}

// The fakes are not reset between steps, so conditions pile up. The left indent command, for
// instance, is still enabled with both Modal and FullScreen set, and is turned off by mouse tool
// mode 2.
TEST_F(CommandManagerTest, EnablingFollowsTheQueries) {
  EXPECT_FALSE(Manager.IsCommandEnabled(cmd::COPY));
  Env.Active = &Doc;
  EXPECT_FALSE(Manager.IsCommandEnabled(cmd::COPY));
  Doc.Selection = true;
  EXPECT_TRUE(Manager.IsCommandEnabled(cmd::COPY));
  EXPECT_TRUE(Manager.IsCommandEnabled(3080));
  Doc.HeaderFooter = true;
  EXPECT_FALSE(Manager.IsCommandEnabled(3080));
  EXPECT_TRUE(Manager.IsCommandEnabled(7300));
  EXPECT_TRUE(Manager.IsCommandEnabled(cmd::EXIT));
  Env.Modal = true;
  EXPECT_FALSE(Manager.IsCommandEnabled(cmd::EXIT));
  EXPECT_TRUE(Manager.IsCommandEnabled(6220));
  Env.FullScreen = true;
  EXPECT_FALSE(Manager.IsCommandEnabled(6220));
  EXPECT_TRUE(Manager.IsCommandEnabled(cmd::HIDEALL));
  EXPECT_TRUE(Manager.IsCommandEnabled(cmd::INCREASELEFTINDENT));
  Env.Mode = 2;
  EXPECT_FALSE(Manager.IsCommandEnabled(cmd::INCREASELEFTINDENT));
}

TEST_F(CommandManagerTest, PasteAsksTheClipboardOnlyAfterItChanged) {
  Env.Active = &Doc;
  Env.Clipboard = std::nullopt;  // busy: asked again at the next refresh
  EXPECT_FALSE(Manager.IsCommandEnabled(cmd::PASTE));
  // An unanswered question counts as "cannot paste", is not cached, and requests one interface
  // update so that the question is repeated.
  EXPECT_EQ(Env.UpdatesRequested, 1);
  Env.Clipboard = true;
  EXPECT_TRUE(Manager.IsCommandEnabled(cmd::PASTE));
  EXPECT_TRUE(Manager.IsCommandEnabled(cmd::PASTEASPLAINTEXT));
  // One unanswered question and one answered yes make 2. The plain text variant adds none because
  // it shares the cached answer.
  EXPECT_EQ(Env.ClipboardAsked, 2);
  Env.Clipboard = false;
  EXPECT_TRUE(Manager.IsCommandEnabled(cmd::PASTE));  // the cache until the clipboard changes
  Manager.RefreshFlags |= crfClipboardChanged;
  EXPECT_FALSE(Manager.IsCommandEnabled(cmd::PASTE));
  EXPECT_EQ(Env.ClipboardAsked, 3);
}

TEST_F(CommandManagerTest, NumbersOutsideTheGroups) {
  const struct {
    int32_t Command;
    bool WithoutDocument;
  } cases[] = {{50, true}, {18000, true}, {150000, true}, {215000, false}, {217999, false}, {218000, true}, {1003, true}};
  // Each number is tried without and then with a document, and Active is set back to null for the
  // next round. 217999 and 218000 mark the upper edge of the numbers that need a document.
  for (const auto& c : cases) {
    EXPECT_EQ(Manager.IsCommandEnabled(c.Command), c.WithoutDocument) << c.Command;
    Env.Active = &Doc;
    EXPECT_TRUE(Manager.IsCommandEnabled(c.Command)) << c.Command;
    Env.Active = nullptr;
  }
}

TEST_F(CommandManagerTest, CheckStatesJudgeTheDocumentOrTheBrush) {
  EXPECT_EQ(Manager.GetCheckState(cmd::BOLD), csMixed);  // no document: all unset
  Env.Active = &Doc;
  Doc.Bold = 1;
  EXPECT_TRUE(Manager.IsCommandChecked(cmd::BOLD));
  Doc.Bold = FormatSlotUnset;
  EXPECT_EQ(Manager.GetCheckState(cmd::BOLD), csMixed);
  // In this mode the check state is judged from the format brush instead of the document. An empty
  // brush counts as unset, hence mixed, and the brush command itself shows as checked.
  Env.Mode = 2;  // the brush holds nothing
  EXPECT_EQ(Manager.GetCheckState(cmd::BOLD), csMixed);
  EXPECT_TRUE(Manager.IsCommandChecked(cmd::FORMATBYTEMPLATE));
  EXPECT_EQ(Manager.GetCheckState(cmd::SAVEDOC), csUnchecked);
}

}  // namespace
}  // namespace tavelmir
