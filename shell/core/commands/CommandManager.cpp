/*
 * Takes a command number through a run: it clears passing interface state, tests whether the
 * command is enabled for the target document, then calls a handler and stamps the time. Added
 * handlers are asked first, newest first, and the handler of the number's range comes last. Plain
 * numbers run through Execute and value groups through ExecuteWithArgument. Hints, captions and
 * categories come from resource tables that the text lookups load on first use. The first manager
 * constructed also registers itself with the editing shell.
 */
#include "shell/core/commands/CommandManager.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>

#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// Entries in one category row, each a 32-bit number, so a row takes 332 bytes and row 2 starts at
// byte 664.
constexpr size_t CategoryLength = 83;
constexpr int32_t WindowsAnsiCodePage = 1252;

// Not owned: the first manager's constructor sets it and that manager's destructor clears it.
TCommandManager* Instance = nullptr;

constexpr int32_t V(int32_t a, int32_t b, int32_t c, int32_t d) { return MakeVersionNumber(a, b, c, d); }
// Ascending by version; within a version in the order the commands came.
constexpr TNewCommand NewCommandRows[] = {
    {3630, V(1, 1, 2, 11), 0},   {5000, V(1, 1, 2, 11), 0},   {12210, V(1, 1, 2, 13), 0},  {12215, V(1, 1, 2, 13), 0},
    {12161, V(1, 1, 2, 14), 0},  {12162, V(1, 1, 2, 14), 0},  {12171, V(1, 1, 2, 14), 0},  {12163, V(1, 1, 2, 15), 0},
    {12164, V(1, 1, 2, 15), 0},  {12165, V(1, 1, 2, 15), 0},  {12166, V(1, 1, 2, 15), 0},  {12167, V(1, 1, 2, 15), 0},
    {12168, V(1, 1, 2, 15), 0},  {7200, V(1, 1, 2, 16), 0},   {212400, V(1, 1, 2, 17), 0}, {3570, V(1, 1, 2, 19), 0},
    {3571, V(1, 1, 2, 19), 0},   {12150, V(1, 1, 2, 20), 0},  {15700, V(1, 1, 2, 21), 0},  {235, V(1, 1, 2, 21), 0},
    {123, V(1, 5, 0, 3), 0},     {125, V(1, 5, 0, 3), 0},     {240, V(1, 5, 0, 3), 0},     {305, V(1, 5, 0, 3), 0},
    {3641, V(1, 5, 0, 3), 0},    {860, V(1, 5, 0, 3), 0},     {641, V(1, 5, 0, 3), 0},     {660, V(1, 5, 0, 3), 0},
    {4580, V(1, 5, 0, 3), 0},    {100070, V(1, 5, 0, 3), 0},  {3500, V(1, 5, 0, 3), 0},    {12285, V(1, 5, 0, 3), 0},
    {1200, V(1, 5, 0, 3), 0},    {265, V(1, 5, 0, 4), 0},     {5100, V(1, 5, 0, 6), 0},    {5105, V(1, 5, 1, 1), 0},
    {1260, V(1, 5, 1, 1), 0},    {635, V(1, 5, 1, 2), 0},     {6450, V(1, 5, 1, 6), 0},    {5250, V(1, 5, 1, 7), 0},
    {870, V(1, 5, 2, 3), 860},   {875, V(1, 5, 2, 4), 0},
};
// Adding or removing a row means changing this count too.
static_assert(std::size(NewCommandRows) == 42);

bool InRange(int32_t command, int32_t low, int32_t high) { return command >= low && command <= high; }

}  // namespace

std::span<const TNewCommand> NewCommandTable() { return NewCommandRows; }

// The cast keeps the low 32 bits, so the count wraps after about 49.7 days; callers must compare
// ticks by difference, not by size.
uint32_t SteadyTickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Both ends of a range belong to it and the ranges do not overlap, so their order does not matter.
// For example, 12210 gives Font, while 18000 falls in the gap before Window and gives no group.
std::optional<TCommandGroup> GroupOfCommand(int32_t command) {
  struct TRange {
    int32_t Low, High;
    TCommandGroup Group;
  };
  static constexpr TRange Ranges[] = {
      {100, 2999, TCommandGroup::File},           {3000, 5999, TCommandGroup::Edit},
      {6000, 8999, TCommandGroup::View},          {9000, 11999, TCommandGroup::Paragraph},
      {12000, 14999, TCommandGroup::Font},        {15000, 17999, TCommandGroup::Format},
      {90000, 92999, TCommandGroup::Window},      {100000, 102999, TCommandGroup::Help},
      {200000, 202999, TCommandGroup::FileValue}, {203000, 205999, TCommandGroup::EditValue},
      {206000, 208999, TCommandGroup::ViewValue}, {209000, 211999, TCommandGroup::ParagraphValue},
      {212000, 214999, TCommandGroup::FontValue},
  };
  for (const TRange& r : Ranges)
    if (InRange(command, r.Low, r.High)) return r.Group;
  return std::nullopt;
}

TCommandManager::TCommandManager(TCommandEnvironment& environment, TTickClock clock)
    : Env(environment), Clock(std::move(clock)) {
  // One handler per group, in enum order, because the group's value is used as the index into
  // Handlers. No slot is ever null, so lookups need no test.
  for (int g = 0; g < CommandGroupCount; ++g) Handlers.push_back(std::make_unique<TNotYetCommandGroup>(*this));
  StampCommandTime();
  // A further manager works on its own but leaves the program's pointer and the editing shell
  // alone.
  if (!Instance) {
    Instance = this;
    EditingShell().Commands = this;
  }
}

TCommandManager::~TCommandManager() {
  // Destroying a manager that was not registered must not disconnect the one that is.
  if (Instance != this) return;
  Instance = nullptr;
  EditingShell().Commands = nullptr;
}

TCommandManager* CommandManager() { return Instance; }

// Replaces and destroys the group's previous handler. A null handler puts the "not yet" handler
// back, which keeps the slot filled.
void TCommandManager::SetGroupHandler(TCommandGroup group, std::unique_ptr<TCommandGroupHandler> handler) {
  Handlers[static_cast<size_t>(group)] = handler ? std::move(handler) : std::make_unique<TNotYetCommandGroup>(*this);
}

void TCommandManager::AddCommandHandler(std::function<bool(int32_t)> handles,
                                        std::unique_ptr<TCommandGroupHandler> handler) {
  // Inserting at the front makes the newest handler win when several accept the same command.
  AddedHandlers.insert(AddedHandlers.begin(), TAddedHandler{std::move(handles), std::move(handler)});
}

// Uses the same order as HandlerOf, so the first entry is the one a run would pick, but it leaves
// out a group handler whose Runs refuses the command.
std::vector<const TCommandGroupHandler*> TCommandManager::HandlersOf(int32_t command) const {
  std::vector<const TCommandGroupHandler*> list;
  for (const TAddedHandler& added : AddedHandlers)
    if (added.Handles(command)) list.push_back(added.Handler.get());
  const auto group = GroupOfCommand(command);
  if (group && Handlers[static_cast<size_t>(*group)]->Runs(command)) list.push_back(Handlers[static_cast<size_t>(*group)].get());
  return list;
}

TCommandGroupHandler* TCommandManager::HandlerOf(int32_t command) {
  for (const TAddedHandler& added : AddedHandlers)
    if (added.Handles(command)) return added.Handler.get();
  const auto group = GroupOfCommand(command);
  return group ? Handlers[static_cast<size_t>(*group)].get() : nullptr;
}

// The status message and popup are cleared, the time stamped and the overflow windows closed even
// when the command is disabled or has no group.
void TCommandManager::Execute(int32_t command) {
  Env.CancelStatusMessage();
  Env.HideClipNamePopup();
  if (IsCommandEnabled(command)) {
    TCommandDocument* doc = GetTargetDocument();
    // Edit, paragraph, font and format commands clear the click-and-type state before their
    // handler runs, which keeps the placement.
    if (doc && (InRange(command, 3000, 5999) || InRange(command, 9000, 17999))) doc->ClearClickAndTypeDone();
    const auto group = GroupOfCommand(command);
    // A command with a group always has at least its group's handler, so the HandlerOf result can
    // be used without a null test. Value commands are skipped because they need an argument.
    if (group && !IsValueGroup(*group)) HandlerOf(command)->Execute(command);
  }
  StampCommandTime();
  Env.CloseOverflowWindows();
}

// The counterpart of Execute for value groups: a plain command passed here reaches no handler.
void TCommandManager::ExecuteWithArgument(int32_t command, const TCommandArgument& argument) {
  Env.CancelStatusMessage();
  Env.HideClipNamePopup();
  if (IsCommandEnabled(command)) {
    TCommandDocument* doc = GetTargetDocument();
    if (doc && (InRange(command, 203000, 205999) || InRange(command, 209000, 217999))) doc->ClearClickAndTypeDone();
    const auto group = GroupOfCommand(command);
    if (group && IsValueGroup(*group)) HandlerOf(command)->ExecuteWithArgument(command, argument);
  }
  StampCommandTime();
  Env.CloseOverflowWindows();
}

// Paste is passed as a callback, so the clipboard is queried only if a rule asks for it.
TRuleContext TCommandManager::Context() {
  return TRuleContext{Env, GetTargetDocument(), [this] { return PastePossible(); }};
}

// Asks the clipboard only while the changed flag is set, which it is at the start. If the
// clipboard cannot be opened, the flag stays set, the last known answer is returned and an
// interface update is requested.
bool TCommandManager::PastePossible() {
  if (RefreshFlags & crfClipboardChanged) {
    if (const std::optional<bool> canPaste = Env.ClipboardCanPaste()) {
      PasteCache = *canPaste;
      RefreshFlags &= ~crfClipboardChanged;
    } else {
      Env.RequestInterfaceUpdate();
    }
  }
  return PasteCache;
}

// A rule in the rule table decides first. Without one, a grouped command needs a target document,
// apart from the ranges below, and an ungrouped number is enabled unless it lies in 215000-217999,
// which also needs a document.
bool TCommandManager::IsCommandEnabled(int32_t command) {
  if (const TCommandRule* rule = FindCommandRule(command)) return EvaluateEnableRule(*rule, Context());
  if (!GroupOfCommand(command)) {
    if (InRange(command, 215000, 217999)) return GetTargetDocument() != nullptr;
    return true;
  }
  // Every new-document format and every help topic; else the shared rule.
  if (InRange(command, 1000, 1099) || InRange(command, 100000, 102999)) return true;
  return GetTargetDocument() != nullptr;
}

TCheckState TCommandManager::GetCheckState(int32_t command) {
  const TCommandRule* rule = FindCommandRule(command);
  return rule ? EvaluateCheckRule(*rule, Context()) : csUnchecked;
}

TCommandDocument* TCommandManager::GetTargetDocument() { return TargetOverride ? TargetOverride : Env.ActiveDocument(); }

// Remembers the previous override so that scopes can nest; they must end in reverse order. A null
// document makes commands go to the active document again.
TCommandManager::TTargetOverride::TTargetOverride(TCommandManager& manager, TCommandDocument* document)
    : Manager(manager), Previous(manager.TargetOverride) {
  Manager.TargetOverride = document;
}

TCommandManager::TTargetOverride::~TTargetOverride() { Manager.TargetOverride = Previous; }

void TCommandManager::LoadTables() {
  if (TablesLoaded) return;
  // Set before loading, so a table that turned out damaged is not read again on every lookup.
  TablesLoaded = true;
  // A damaged table reads as empty: every lookup then fails.
  auto checked = [](TResourceData data) {
    try {
      CheckResourceTextTable(data);
      return data;
    } catch (const EError&) {
      return TResourceData{};
    }
  };
  Hints = checked(GetResource("COMMANDHINTS", "COMMANDHINTS"));
  Captions = checked(GetResource("MENUCOMMANDS", "COMMANDHINTS"));
  CategoryNames = checked(GetResource("COMMANDCATEGORYNAMES", "COMMANDCATEGORIES"));
  Categories = GetResource("COMMANDCATEGORIES", "COMMANDCATEGORIES");
  // The category table has no text format to check, so its size is tested instead: 8 rows of 83
  // four-byte entries need 2656 bytes. The row loops rely on this and do no bounds checks of their
  // own.
  if (Categories.Size < CategoryCount * CategoryLength * 4) Categories = {};
}

std::string TCommandManager::CategoryName(int category) {
  LoadTables();
  return CodePageToUtf8(FindResourceText(CategoryNames, category), WindowsAnsiCodePage);
}

std::string TCommandManager::GetCommandHint(int32_t command, bool withHotKey, bool withCategory, bool quiet) {
  LoadTables();
  std::string text = CodePageToUtf8(FindResourceText(Hints, command), WindowsAnsiCodePage);
  if (text.empty()) return quiet ? std::string() : "Unknown command";
  if (withHotKey) {
    const std::string key = KeyTextOf(command);
    if (!key.empty()) text += " (" + key + ")";
  }
  if (withCategory && !Categories.Empty()) {
    for (int row = 0; row < CategoryCount; ++row) {
      const uint8_t* p = Categories.Data + row * CategoryLength * 4;
      for (size_t k = 0; k < CategoryLength; ++k) {
        const int32_t entry = ReadIntegerLE(p + 4 * k);
        // A zero ends a row early; a full row has no terminator and stops at CategoryLength.
        if (entry == 0) break;
        // The first row that lists the command names its category, even if later rows list it too.
        if (entry == command) return text + " (Category: " + CategoryName(row) + ")";
      }
    }
  }
  return text;
}

// The fallback hint is quiet, so a command with neither caption nor hint gives an empty string.
std::string TCommandManager::GetCommandCaption(int32_t command, bool keepAmpersands) {
  LoadTables();
  std::string text = FindResourceText(Captions, command);
  if (text.empty()) return GetCommandHint(command, false, false, true);
  if (!keepAmpersands) {
    // From the end: each "&" goes and the character before it is skipped,
    // so "&&" leaves one "&".
    for (size_t i = text.size(); i-- > 0;) {
      if (text[i] != '&') continue;
      text.erase(i, 1);
      // At index 0 there is no character before to skip, and decrementing the unsigned index would
      // wrap. In "A&&B" the "&" at 2 is erased and the one at 1 skipped, leaving "A&B".
      if (i == 0) break;
      --i;
    }
  }
  return CodePageToUtf8(text, WindowsAnsiCodePage);
}

std::vector<TCommandManager::TCategoryItem> TCommandManager::ListCategoryCommands(uint16_t categories) {
  LoadTables();
  std::vector<TCategoryItem> list;
  if (Categories.Empty()) return list;
  for (int row = 0; row < CategoryCount; ++row) {
    // Bit n selects row n, so 0x05 lists rows 0 and 2.
    if (!(categories & (1u << row))) continue;
    const uint8_t* p = Categories.Data + row * CategoryLength * 4;
    for (size_t k = 0; k < CategoryLength; ++k) {
      const int32_t command = ReadIntegerLE(p + 4 * k);
      if (command == 0) break;
      if (std::none_of(list.begin(), list.end(), [&](const TCategoryItem& i) { return i.Command == command; }))
        list.push_back({GetCommandHint(command, false, false, true), command});
    }
  }
  return list;
}

std::vector<int32_t> TCommandManager::NewCommandsSince(int32_t lastRunVersion, int32_t runningVersion) {
  std::vector<int32_t> list;
  if (lastRunVersion >= runningVersion) return list;
  for (size_t i = std::size(NewCommandRows); i-- > 0;)
    if (NewCommandRows[i].Version > lastRunVersion) list.push_back(NewCommandRows[i].Command);
  return list;
}

void TCommandManager::ShowNewCommands(int32_t lastRunVersion, int32_t runningVersion,
                                      const std::function<void(const std::vector<int32_t>&)>& show) {
  // A filled list blocks later calls; an empty result does not, so the next call computes it
  // again.
  if (!NewCommandList.empty()) return;
  NewCommandList = NewCommandsSince(lastRunVersion, runningVersion);
  if (!NewCommandList.empty() && show) show(NewCommandList);
}

// With a last action at 0xFFFFFF00 and the clock at 0x00000100, the difference is 512 ms despite
// the wrap.
bool TCommandManager::HasBeenIdleFor(uint32_t milliseconds) const {
  // A signed difference, so that a wrap of the counter does not disturb it.
  const int32_t elapsed = static_cast<int32_t>(Clock() - LastActionTime);
  return elapsed >= static_cast<int32_t>(milliseconds);
}

// Looks for a name followed by "::" and the same name with "(". In "tavelmir::TFoo::TFoo(int)" the
// first "::" fails, as "tavelmir(" does not follow, and the second yields "TFoo". Without a match
// the whole function name is returned.
std::string TCommandGroupHandler::ClassName() const {
  // The constructor reads "...::TFoo::TFoo(...)" whatever the compiler adds around it.
  const std::string_view name = Origin_.function_name();
  const auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = name.find("::"); at != std::string_view::npos; at = name.find("::", at + 2)) {
    size_t start = at;
    while (start > 0 && isNamePart(name[start - 1])) --start;
    const std::string_view before = name.substr(start, at - start);
    if (!before.empty() && name.substr(at + 2, before.size() + 1) == std::string(before) + "(") return std::string(before);
  }
  return std::string(name);
}

void TNotYetCommandGroup::Execute(int32_t command) {
  Manager.Environment().ShowStatusMessage("\"" + Manager.GetCommandCaption(command) + "\" is not available yet");
}

}  // namespace tavelmir
