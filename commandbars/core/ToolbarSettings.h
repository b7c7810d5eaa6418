// What each toolbar of the frame shows and how the toolbars look: the one
// record of the toolbar state, loaded from the toolbar settings file (an ini
// file, ".qts") at start-up and written back at exit when it changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir {

class TSettingsStorage;

// Toolbars by index: 0 Standard, 1 Formatting, 2 Extended, 3 Preview, 4 the
// header and footer toolbar (never stored, never customised).
inline constexpr int kToolbarCount = 5;
inline constexpr int kHeaderFooterToolbar = 4;
inline constexpr int32_t kToolbarSeparator = 0x7FFFFFFF;
// A number that no longer names a command; lists lose it on load.
inline constexpr int32_t kRetiredToolbarCommand = 6175;

using TToolbarCommandList = std::vector<int32_t>;

// What every copy of the settings reads from the toolbar manager: which
// command set is active and which display mode counts for visibility.
struct TToolbarSetState {
  bool Alternative = false;
  uint8_t DisplayMode = 0;  // 0 normal, 1 print preview
  bool FullScreen = false;
};

class TToolbarSettings;

class TSingleToolbarSettings {
 public:
  bool Visible = false;
  bool Visible_Preview = false;
  TToolbarCommandList Commands;
  TToolbarCommandList AlternativeCommands;

  void SetDefaults(int toolbar);
  void Assign(const TSingleToolbarSettings& other);
  // The four keys in the storage's current section.
  void LoadFromIni(TSettingsStorage& ini, TToolbarSettings& owner);
  void SaveToIni(TSettingsStorage& ini) const;
  const TToolbarCommandList& GetActiveCommands(const TToolbarSetState* set) const;
  TToolbarCommandList& GetActiveCommands(const TToolbarSetState* set);
  bool VisibleIn(uint8_t displayMode) const { return displayMode == 1 ? Visible_Preview : Visible; }
};

class TToolbarSettings {
 public:
  // set: the manager's command-set switch and display mode (copies share it);
  // null reads as the main set in the normal mode.
  explicit TToolbarSettings(const TToolbarSetState* set = nullptr) : Set(set) {}
  // A copy follows the same switch; an assignment keeps its own.
  TToolbarSettings(const TToolbarSettings&) = default;
  TToolbarSettings& operator=(const TToolbarSettings& other) {
    Assign(other);
    Changed = other.Changed;
    return *this;
  }

  bool FlatButtons = false;
  bool LargeButtons = false;
  bool DropDownMenus = false;
  bool ComboBoxHints = false;
  bool ShowHotKeys = false;
  // Differs from the file; never written.
  bool Changed = false;
  std::array<TSingleToolbarSettings, kToolbarCount> Toolbars;

  const TToolbarSetState* SetState() const { return Set; }
  void SetSetState(const TToolbarSetState* set) { Set = set; }
  bool AlternativeActive() const { return Set && Set->Alternative; }
  uint8_t DisplayMode() const { return Set ? Set->DisplayMode : 0; }

  void SetDefaults();
  // The option flags and the five toolbars; Changed and the set state stay.
  void Assign(const TToolbarSettings& other);
  // visualStyles: the desktop draws flat buttons anyway; FlatButtons is then
  // true whatever the file says. Raises EError when the file cannot be read.
  void LoadFromFile(const std::string& fileName, bool visualStyles = false);
  void LoadFromIni(TSettingsStorage& ini, bool visualStyles = false);
  // Raises EError when the file cannot be written; the old one is then kept.
  void SaveToFile(const std::string& fileName) const;
  void SaveToIni(TSettingsStorage& ini) const;
  // How many of toolbars 0-3 are visible in the current display mode.
  int GetVisibleToolbarCount() const;
  const TToolbarCommandList& ActiveCommands(int toolbar) const { return Toolbars[static_cast<size_t>(toolbar)].GetActiveCommands(Set); }
  TToolbarCommandList& ActiveCommands(int toolbar) { return Toolbars[static_cast<size_t>(toolbar)].GetActiveCommands(Set); }

 private:
  const TToolbarSetState* Set;
};

// The built-in lists of a toolbar (0-4) for the main or the alternative set.
TToolbarCommandList DefaultToolbarCommands(int toolbar, bool alternative);
// Eight upper-case hex digits per entry, nothing between.
std::string CommandListToHex(const TToolbarCommandList& list);
// Full groups of eight hex digits (either case); the rest is ignored. The
// retired number is dropped, and each drop marks the owner changed.
TToolbarCommandList HexToCommandList(const std::string& text, TToolbarSettings* owner = nullptr);
// The switch's argument or "Tavelmir.qts", in the data folder unless it
// names a folder.
std::string ToolbarSettingsFileName(const std::string& switchArgument, const std::string& dataFolder);

// Section names of toolbars 0-3 in the file, and their display names.
const char* ToolbarSectionName(int toolbar);
const char* ToolbarDisplayName(int toolbar);

}  // namespace tavelmir
