/*
 * Holds the built-in command lists and moves the toolbar settings between memory and an ini-style
 * storage. Loading goes from the file to the storage, section by section, into each toolbar, whose
 * command lists are decoded from hex text; saving runs the same path backwards. A load can itself
 * raise Changed, when a retired number is dropped from a list. Which of a toolbar's two lists
 * counts as active is decided at each call from the shared set state, so switching sets copies
 * nothing.
 */
#include "commandbars/core/ToolbarSettings.h"

#include "foundation/FileRoutines.h"
#include "foundation/settings/IniFile.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

// Separators are ordinary entries of a list, so they are stored and counted like commands.
constexpr int32_t S = kToolbarSeparator;

// The built-in rows: main set, then alternative set, one row per toolbar.
const TToolbarCommandList kMain[kToolbarCount] = {
    {100, 120, 180, 200, 1260, S, 290, 280, 300, 800, 850, 1200, S, 3840, 3860, 3420, 3340, 3360, 3640, S, 6000,
     206100, S, 100000, 101120, S, 6263},
    {209050, 212100, 212200, 12120, 12140, 12160, 12180, 12200, 704, 705, 15600, S, 9080, 9081, 9082, 9083, 9180,
     9200, 9220, 9320, S},
    {12020, 12040, 9020, 9040, S, 3980, 4000, 4020, S, 4500, 7200, 4520, 4540, 6450, S, 3540, 3560, 3580, 3620,
     3600, 3680, 3700, S, 701, 702, S, 600, 12440, S},
    {290, 280, 180, S, 6172, 6173, 6170, 6171, 6174, 206100, 703, 701, S, 6000, 6020, 6060, 6065, S, 4500, 12310, S},
    {3570, 3571, 15700, 3630, S, 3540, 3560, S, 260, 7300, S, 7340, S, 7350, 7400, 7401, S},
};
// The last two rows copy kMain, so this table must stay below it: tables of vectors in one file
// are built in the order they are defined.
const TToolbarCommandList kAlternative[kToolbarCount] = {
    {100, 120, 140, 160, 220, 202, 205, 230, 260, 320, 305, S, 3880, 3900, 3200, 3380, S, 7000, 90000, 90020, 90040,
     90060, 90080, S, 640, 641, 100070, S, 6263},
    {12161, 12162, 12166, 12168, 12150, 12170, 12171, S, 12320, 12220, 12240, 12340, 12360, 12380, 12400, S, 9260,
     9240, 9243, 9246, 9120, 9100, 9170, 9140, 9160, S, 9270, 9271, 9272, S, 12000, 9000, 9280, 9300, 9310, S},
    {5250, 3440, 3445, 3460, 3480, 3485, 6400, S, 3630, 5000, 4600, 5100, S, 12210, 12215, S, 3920, 3925, S, 6172,
     6173, 6170, 6171, 6174, S, 6020, 6060, 6065, S, 4100, 4120, S, 3930, 3931, S},
    kMain[3],
    kMain[4],
};

// Four entries, not kToolbarCount: the header and footer toolbar has no section, so loops over
// these names stop at 4.
const char* const kSections[4] = {"STANDARD", "FORMATTING", "EXTENDED", "PREVIEW"};
const char* const kNames[4] = {"Standard", "Formatting", "Extended", "Preview"};
constexpr char kGeneral[] = "General Settings";

}  // namespace

TToolbarCommandList DefaultToolbarCommands(int toolbar, bool alternative) {
  if (toolbar < 0 || toolbar >= kToolbarCount) return {};
  return (alternative ? kAlternative : kMain)[toolbar];
}

// Highest digit first, which is the order HexToCommandList shifts them back in: command 100
// becomes "00000064" and a separator "7FFFFFFF".
std::string CommandListToHex(const TToolbarCommandList& list) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(list.size() * 8);
  for (int32_t entry : list) {
    // Unsigned, so that a negative entry shifts in zeros and comes back unchanged from its eight
    // digits.
    const uint32_t value = static_cast<uint32_t>(entry);
    for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 0xF]);
  }
  return text;
}

// Reads eight characters at a time; a tail shorter than eight never enters the loop, so 20
// characters give at most two entries. The order and any repeated commands are kept.
TToolbarCommandList HexToCommandList(const std::string& text, TToolbarSettings* owner) {
  TToolbarCommandList list;
  for (size_t group = 0; group + 8 <= text.size(); group += 8) {
    uint32_t value = 0;
    for (size_t i = group; i < group + 8; ++i) {
      // A character that is no hex digit counts as 0: the number is then no
      // command and shows as an unknown one.
      const int digit = HexDigitValue(text[i]);
      value = value << 4 | static_cast<uint32_t>(digit == kNotHexDigit ? 0 : digit);
    }
    const int32_t command = static_cast<int32_t>(value);
    if (command == kRetiredToolbarCommand) {
      // Flags the owner so that the shortened list gets written back; without an owner the entry
      // is dropped silently. "0000181F" is 6175 and ends here.
      if (owner) owner->Changed = true;
      continue;
    }
    list.push_back(command);
  }
  return list;
}

std::string ToolbarSettingsFileName(const std::string& switchArgument, const std::string& dataFolder) {
  return SettingsFileIn(switchArgument, "Tavelmir.qts", dataFolder);
}

const char* ToolbarSectionName(int toolbar) { return toolbar >= 0 && toolbar < 4 ? kSections[toolbar] : ""; }
const char* ToolbarDisplayName(int toolbar) { return toolbar >= 0 && toolbar < 4 ? kNames[toolbar] : ""; }

void TSingleToolbarSettings::SetDefaults(int toolbar) {
  Commands = DefaultToolbarCommands(toolbar, false);
  AlternativeCommands = DefaultToolbarCommands(toolbar, true);
}

void TSingleToolbarSettings::Assign(const TSingleToolbarSettings& other) {
  Visible = other.Visible;
  Visible_Preview = other.Visible_Preview;
  Commands = other.Commands;
  AlternativeCommands = other.AlternativeCommands;
}

// The caller must have opened this toolbar's section first, since the keys have the same names in
// all four. Both lists replace the old ones and report to the same owner.
void TSingleToolbarSettings::LoadFromIni(TSettingsStorage& ini, TToolbarSettings& owner) {
  Visible = ini.ReadBool("Visible", true);
  Visible_Preview = ini.ReadBool("Visible_Preview", true);
  Commands = HexToCommandList(ini.ReadString("Commands", ""), &owner);
  AlternativeCommands = HexToCommandList(ini.ReadString("AlternativeCommands", ""), &owner);
}

void TSingleToolbarSettings::SaveToIni(TSettingsStorage& ini) const {
  ini.WriteBool("Visible", Visible);
  ini.WriteBool("Visible_Preview", Visible_Preview);
  ini.WriteString("Commands", CommandListToHex(Commands));
  ini.WriteString("AlternativeCommands", CommandListToHex(AlternativeCommands));
}

// Returns the list itself, not a copy: through the overload below an edit lands in whichever set
// is active at the time of the call. A null set means the main list.
const TToolbarCommandList& TSingleToolbarSettings::GetActiveCommands(const TToolbarSetState* set) const {
  return set && set->Alternative ? AlternativeCommands : Commands;
}
TToolbarCommandList& TSingleToolbarSettings::GetActiveCommands(const TToolbarSetState* set) {
  return set && set->Alternative ? AlternativeCommands : Commands;
}

void TToolbarSettings::SetDefaults() {
  FlatButtons = true;
  LargeButtons = false;
  DropDownMenus = true;
  ComboBoxHints = true;
  ShowHotKeys = true;
  for (int i = 0; i < kToolbarCount; ++i) {
    TSingleToolbarSettings& toolbar = Toolbars[static_cast<size_t>(i)];
    // Toolbars 0 to 2 show in the normal mode and 3 in print preview; the header and footer
    // toolbar gets neither flag.
    toolbar.Visible = i < 3;
    toolbar.Visible_Preview = i == 3;
    toolbar.SetDefaults(i);
  }
}

void TToolbarSettings::Assign(const TToolbarSettings& other) {
  FlatButtons = other.FlatButtons;
  LargeButtons = other.LargeButtons;
  DropDownMenus = other.DropDownMenus;
  ComboBoxHints = other.ComboBoxHints;
  ShowHotKeys = other.ShowHotKeys;
  for (size_t i = 0; i < Toolbars.size(); ++i) Toolbars[i].Assign(other.Toolbars[i]);
}

void TToolbarSettings::LoadFromFile(const std::string& fileName, bool visualStyles) {
  TIniFile ini(fileName, false);
  LoadFromIni(ini, visualStyles);
}

// Changed is not cleared here: list loading can raise it, but a flag already set before the load
// stays set.
void TToolbarSettings::LoadFromIni(TSettingsStorage& ini, bool visualStyles) {
  ini.OpenSection(kGeneral);
  // With visual styles the stored value is not even read, and a later save writes true over it.
  FlatButtons = visualStyles || ini.ReadBool("FlatButtons", true);
  LargeButtons = ini.ReadBool("LargeButtons", false);
  DropDownMenus = ini.ReadBool("DropDownMenus", true);
  ComboBoxHints = ini.ReadBool("ComboBoxHints", true);
  ShowHotKeys = ini.ReadBool("ShowHotKeys", true);
  for (int i = 0; i < 4; ++i) {
    ini.OpenSection(kSections[i]);
    Toolbars[static_cast<size_t>(i)].LoadFromIni(ini, *this);
  }
  // This toolbar is not in the file, so its lists are rebuilt from the tables on every load. Its
  // visibility flags are left as they were.
  Toolbars[kHeaderFooterToolbar].SetDefaults(kHeaderFooterToolbar);
}

void TToolbarSettings::SaveToFile(const std::string& fileName) const {
  TIniFile ini(fileName, true);
  SaveToIni(ini);
  ini.Close();
}

void TToolbarSettings::SaveToIni(TSettingsStorage& ini) const {
  ini.OpenSection(kGeneral);
  ini.WriteBool("FlatButtons", FlatButtons);
  ini.WriteBool("LargeButtons", LargeButtons);
  ini.WriteBool("DropDownMenus", DropDownMenus);
  ini.WriteBool("ComboBoxHints", ComboBoxHints);
  ini.WriteBool("ShowHotKeys", ShowHotKeys);
  // Stops before the header and footer toolbar, matching the load: changes made to its lists in
  // memory are not kept.
  for (int i = 0; i < 4; ++i) {
    ini.OpenSection(kSections[i]);
    Toolbars[static_cast<size_t>(i)].SaveToIni(ini);
  }
}

// Goes by the visibility flags alone: a toolbar with an empty active list still counts, and so
// does one while full screen is on.
int TToolbarSettings::GetVisibleToolbarCount() const {
  int count = 0;
  for (int i = 0; i < 4; ++i) count += Toolbars[static_cast<size_t>(i)].VisibleIn(DisplayMode()) ? 1 : 0;
  return count;
}

}  // namespace tavelmir
