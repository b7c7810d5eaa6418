// The one object that runs, enables, checks, captions and hints every
// numbered command. Menus, toolbar buttons, hot keys, the tray icon and the
// second-instance hand-over all end in Execute or ExecuteWithArgument.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "editing/EditingShell.h"
#include "foundation/Resources.h"
#include "shell/core/commands/CommandGroups.h"
#include "shell/core/commands/CommandQueries.h"
#include "shell/core/commands/CommandRules.h"

namespace tavelmir {

// The value of a command of 200000-214999; which alternative a command
// takes is fixed per command (a text, a 32-bit number or a record).
struct TZoomValue {
  int16_t Percent = 0;
  uint8_t FitMode = 0;  // 0 percentage, 1 page width, 2 text width, 3 whole page, 4 two pages
};
struct TMagnifyValue {
  bool Enlarge = true;
  int32_t X = 0, Y = 0;  // relative to the text area
  int32_t Page = FormatSlotUnset;
  int32_t PageX = 0, PageY = 0;
  int32_t StepPercent = 10;
};
struct TLayoutConversionValue {
  int32_t Kind = 0, SourceLayout = 0, TargetLayout = 0;
};
using TCommandArgument = std::variant<std::monostate, std::string, int32_t, uint8_t, TZoomValue, TMagnifyValue, TLayoutConversionValue>;

// The version in which a command first appeared; a reference asks the menu
// editor to put the new item right after (positive) or before (negative)
// the item of that command.
struct TNewCommand {
  int32_t Command;
  int32_t Version;
  int32_t Reference;
};
std::span<const TNewCommand> NewCommandTable();

// The handler of one command group. Groups register theirs; a group that is
// not built yet has the "not yet" handler.
class TCommandGroupHandler {
 public:
  // The default argument is taken in the derived class's constructor, so the
  // handler knows its own class and file for the command table.
  explicit TCommandGroupHandler(std::source_location origin = std::source_location::current()) : Origin_(origin) {}
  virtual ~TCommandGroupHandler() = default;
  virtual void Execute(int32_t command) = 0;
  virtual void ExecuteWithArgument(int32_t command, const TCommandArgument& argument) = 0;
  // Whether a group handler runs the command itself rather than saying it
  // is not available yet; handlers added for a set of commands are not asked.
  virtual bool Runs(int32_t /*command*/) const { return true; }
  // The class ("TEditCommands") and the file of its constructor.
  std::string ClassName() const;
  std::string FileName() const { return Origin_.file_name(); }

 private:
  std::source_location Origin_;
};

// The tick clock: 32-bit milliseconds that wrap, as the idle test expects.
using TTickClock = std::function<uint32_t()>;
uint32_t SteadyTickCount();

// Refresh flags (initially 0x39).
enum TCommandRefreshFlag : uint8_t {
  crfClipboardChanged = 0x01,
  crfCopyingHyperlink = 0x02,
  crfSpellingFromContextMenu = 0x04,
  crfFavoritesChanged = 0x08,
  crfRecentDocumentsChanged = 0x10,
  crfWindowListChanged = 0x20,
};

// The edits run commands through it (TCommandRunner) while it is the
// program's manager.
class TCommandManager final : public TCommandRunner {
 public:
  explicit TCommandManager(TCommandEnvironment& environment, TTickClock clock = SteadyTickCount);
  TCommandManager(const TCommandManager&) = delete;  // one manager per program
  TCommandManager& operator=(const TCommandManager&) = delete;
  ~TCommandManager();

  // Registers the handler of a group; the manager owns it.
  void SetGroupHandler(TCommandGroup group, std::unique_ptr<TCommandGroupHandler> handler);
  // Adds a handler for the commands `handles` accepts, asked before the
  // group handlers and before handlers added earlier; the manager owns it.
  // Several subsystems share a group this way.
  void AddCommandHandler(std::function<bool(int32_t command)> handles, std::unique_ptr<TCommandGroupHandler> handler);
  TCommandEnvironment& Environment() { return Env; }
  // Every registered handler that takes the command, the one that runs it
  // first; empty when only the "not yet" handler of its group would.
  std::vector<const TCommandGroupHandler*> HandlersOf(int32_t command) const;

  void Execute(int32_t command);
  void ExecuteWithArgument(int32_t command, const TCommandArgument& argument);
  bool IsCommandEnabled(int32_t command);
  TCheckState GetCheckState(int32_t command);
  bool IsCommandChecked(int32_t command) { return GetCheckState(command) == csChecked; }

  // The override when one is set, else the active document.
  TCommandDocument* GetTargetDocument();
  // Directs commands at another document for its lifetime.
  class TTargetOverride {
   public:
    TTargetOverride(TCommandManager& manager, TCommandDocument* document);
    ~TTargetOverride();
    TTargetOverride(const TTargetOverride&) = delete;
    TTargetOverride& operator=(const TTargetOverride&) = delete;

   private:
    TCommandManager& Manager;
    TCommandDocument* Previous;
  };

  // The hint, with its hot key ("%s (%s)") and category ("%s (Category: %s)")
  // on request; "Unknown command" for an absent command unless quiet.
  std::string GetCommandHint(int32_t command, bool withHotKey = false, bool withCategory = false, bool quiet = false);
  // The menu caption, its "&" markers removed unless kept; the hint when
  // the command has no caption.
  std::string GetCommandCaption(int32_t command, bool keepAmpersands = false);
  // Commands of the categories (bits 0-7 of the set), each once: hint and number.
  struct TCategoryItem {
    std::string Text;
    int32_t Command;
  };
  std::vector<TCategoryItem> ListCategoryCommands(uint16_t categories);
  static constexpr int CategoryCount = 8;
  std::string CategoryName(int category);

  // The commands that appeared after the version that last ran, newest first.
  static std::vector<int32_t> NewCommandsSince(int32_t lastRunVersion, int32_t runningVersion);
  // Fills the new-commands list once and shows it through the callback when
  // it is not empty.
  void ShowNewCommands(int32_t lastRunVersion, int32_t runningVersion,
                       const std::function<void(const std::vector<int32_t>&)>& show);
  const std::vector<int32_t>& NewCommands() const { return NewCommandList; }

  void StampCommandTime() { LastActionTime = Clock(); }
  bool HasBeenIdleFor(uint32_t milliseconds) const;

  // The key text for hints and captions (the hot key manager); none until then.
  void SetKeyTextSource(std::function<std::string(int32_t command)> source) { KeyText = std::move(source); }
  std::string KeyTextOf(int32_t command) const { return KeyText ? KeyText(command) : std::string(); }
  bool RunCommand(int32_t command) override {
    Execute(command);
    return true;
  }
  std::string CommandKeyText(int32_t command) override { return KeyTextOf(command); }

  uint8_t RefreshFlags = 0x39;
  std::vector<std::string> Favorites;

 private:
  friend class TTargetOverride;
  bool PastePossible();
  TRuleContext Context();
  TCommandGroupHandler* HandlerOf(int32_t command);
  void LoadTables();

  TCommandEnvironment& Env;
  TTickClock Clock;
  uint32_t LastActionTime = 0;
  bool PasteCache = false;
  TCommandDocument* TargetOverride = nullptr;
  bool TablesLoaded = false;
  TResourceData Hints, Captions, Categories, CategoryNames;
  std::vector<std::unique_ptr<TCommandGroupHandler>> Handlers;
  struct TAddedHandler {
    std::function<bool(int32_t)> Handles;
    std::unique_ptr<TCommandGroupHandler> Handler;
  };
  std::vector<TAddedHandler> AddedHandlers;  // newest first
  std::vector<int32_t> NewCommandList;
  std::function<std::string(int32_t)> KeyText;
};

// The program's one manager (the first created that still lives); null when none.
TCommandManager* CommandManager();

// A group whose commands are not built yet: running one changes nothing and
// says so in the status bar.
class TNotYetCommandGroup : public TCommandGroupHandler {
 public:
  explicit TNotYetCommandGroup(TCommandManager& manager) : Manager(manager) {}
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  bool Runs(int32_t) const override { return false; }

 private:
  TCommandManager& Manager;
};

}  // namespace tavelmir
