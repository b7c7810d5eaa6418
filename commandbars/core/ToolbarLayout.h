// How a toolbar's active command list is laid out into rows: the first row
// docked in the frame takes what fits its width and ends with the switch and
// more buttons when something is left; the rest goes into rows of the
// overflow window. Qt-free: the widths come from a measuring interface.
#pragma once

#include <cstdint>
#include <vector>

#include "commandbars/core/ToolbarSettings.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

inline constexpr int32_t kSwitchToolbarsCommand = cmd::SWITCHTOOLBARCOMMANDSET;
// The more button is no command: a number beyond them.
inline constexpr int32_t kMoreButtons = 2000000000;
inline constexpr int32_t kMoreButtonsCommand = kMoreButtons;

// Commands that become split buttons with a menu, and the value commands
// shown as combo boxes.
bool IsDropDownToolbarCommand(int32_t command);
bool IsToolbarComboCommand(int32_t command);
// Commands whose look follows the format brush.
bool IsFormattingToolbarCommand(int32_t command);
// Unscaled width of a combo box (the panel holding it is 10 wider).
int ToolbarComboWidth(int32_t command);

class TToolbarMeasure {
 public:
  virtual ~TToolbarMeasure() = default;
  virtual bool HasGlyph(int32_t command) const = 0;
  // Width of the caption of a command without a glyph; -1 when it has no
  // text either (it then shows as a glyph button).
  virtual int CaptionWidth(int32_t command) const = 0;
};

enum class TToolbarItemKind : uint8_t { Button, DropDown, Separator, TextButton, Switch, More, ComboBox };

struct TToolbarItem {
  int32_t Command = 0;
  TToolbarItemKind Kind = TToolbarItemKind::Button;
  // The control's bounds in the row (panel-hosted buttons: the panel).
  int Left = 0, Width = 0;
  // Panel-hosted switch and more buttons: the button's width, at the
  // panel's right edge.
  int ButtonWidth = 0;
  int Right() const { return Left + Width; }
};

struct TToolbarRowLayout {
  std::vector<TToolbarItem> Items;
};

struct TToolbarLayoutParams {
  int FirstRowWidth = 0;     // the frame's width less 12
  int OverflowRowWidth = 0;  // a quarter of the screen
  bool LargeButtons = false;
  bool DropDownMenus = true;
};

int ToolbarButtonWidth(bool large);
int ToolbarButtonHeight(bool large);

// The rows of one list; empty when the list is. Building always ends: an
// item wider than an empty overflow row stands alone on one, cut to its width.
std::vector<TToolbarRowLayout> LayoutToolbarRows(const TToolbarCommandList& commands, const TToolbarLayoutParams& params,
                                                 const TToolbarMeasure& measure);

// The image of a command in the ascending glyph list (4900 shows the glyph
// of 5000); -1 when it has none.
int IndexOfToolbarImage(const std::vector<int32_t>& commands, int32_t command);

// Whether toolbar i shows: visible in the display mode, not hidden by full
// screen (the header and footer toolbar stays) and a non-empty active list.
bool IsToolbarShown(const TToolbarSettings& settings, int toolbar);

// Where a drag over a command list of the Customize dialog drops:
// min(count, top + round(y / itemHeight)); a panel entry dragged within its
// own list may not drop on its own index or the next (it would not move).
int CommandListDropPosition(int count, int topIndex, int y, int itemHeight);
bool PanelDropAllowed(bool fromPanel, int draggedIndex, int position);
// While a drag passes more than 2 pixels above or below a command list
// (`y` in the list's coordinates, its height `height`), the list scrolls
// every 200 milliseconds by max(1, distance / itemHeight) lines, no further
// than its first line at the top or its last at the bottom: the new top line.
int DragScrollTopIndex(int count, int topIndex, int y, int height, int itemHeight);

// Ctrl pressed, released, pressed and released again within the
// double-click time switches the command set; any other key, or Ctrl with
// Shift or Alt, starts over.
class TCtrlTwiceDetector {
 public:
  // onlyCtrl: the shift state is exactly Ctrl.
  void KeyDown(bool isCtrl, bool onlyCtrl, bool fullScreen);
  // noShiftHeld: no Shift, Ctrl or Alt remains down. True when the set switches.
  bool KeyUp(bool isCtrl, bool noShiftHeld, uint32_t tick, uint32_t doubleClickTime);
  void Reset() { State = 0; }
  int StateValue() const { return State; }

 private:
  int State = 0;
  uint32_t Time = 0;
};

}  // namespace tavelmir
