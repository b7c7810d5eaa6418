/*
 * Computes how toolbar commands are spread over rows, and answers small questions about toolbars:
 * widths, image indexes, drop positions, visibility and a double press of Ctrl. LayoutToolbarRows
 * fills the first row, then trims it to make room for a button leading to the rest, and puts what
 * remains on overflow rows. It works on numbers alone, with text widths and glyph checks supplied
 * by the caller's measure object. Apart from the Ctrl detector, which needs key events in the
 * order they happen, the functions keep no state.
 */
#include "commandbars/core/ToolbarLayout.h"

#include <algorithm>

#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {

constexpr int32_t kDropDownCommands[] = {100,  120,  200,  300,  1260, 3360,  3645,  3646,  4020,  3960,  3540, 3560,
                                         3580, 3600, 3620, 702,  704,  705,   12440, 12445, 15600, 4520,  12160};
constexpr int32_t kFormattingCommands[] = {702,   209050, 9000,   9080,   9081,   9082,  9083,  9180,  9200,  9220,
                                           9270,  9271,   9272,   9320,   12000,  705,   12120, 12140, 12160, 12161,
                                           12162, 12163,  12164,  12165,  12166,  12167, 12168, 12170, 12171, 12180,
                                           12200, 12210,  12215,  12520,  212100, 212200, 212300, 212400, 12150, 12285};

// Searches linearly, so the tables need not be sorted.
template <size_t N>
bool In(const int32_t (&table)[N], int32_t command) {
  return std::find(std::begin(table), std::end(table), command) != std::end(table);
}

}  // namespace

bool IsDropDownToolbarCommand(int32_t command) { return In(kDropDownCommands, command); }
bool IsFormattingToolbarCommand(int32_t command) { return In(kFormattingCommands, command); }

// Zero marks a command without a combo box, and IsToolbarComboCommand relies on that. The layout
// adds 10 to these widths.
int ToolbarComboWidth(int32_t command) {
  switch (command) {
    case cmd::ZOOMVALUE: return 55;
    case cmd::STYLEVALUE: return 110;
    case cmd::FONTVALUE: return 120;
    case cmd::FONTSIZEVALUE: return 44;
    case cmd::FONTCOLORVALUE: return 38;
    case cmd::UNDERLINEVALUE: return 85;
    default: return 0;
  }
}
bool IsToolbarComboCommand(int32_t command) { return ToolbarComboWidth(command) > 0; }

int ToolbarButtonWidth(bool large) { return large ? 46 : 23; }
int ToolbarButtonHeight(bool large) { return large ? 44 : 22; }

// An empty command list gives no rows. Otherwise the first row is always returned, even if nothing
// but the closing button fits on it.
std::vector<TToolbarRowLayout> LayoutToolbarRows(const TToolbarCommandList& commands, const TToolbarLayoutParams& params,
                                                 const TToolbarMeasure& measure) {
  std::vector<TToolbarRowLayout> rows;
  const int L = params.LargeButtons ? 1 : 0;
  const int buttonWidth = ToolbarButtonWidth(params.LargeButtons);
  const size_t count = commands.size();
  size_t position = 0;
  while (position < count) {
    const bool first = rows.empty();
    const int available = first ? params.FirstRowWidth : params.OverflowRowWidth;
    const size_t start = position;
    TToolbarRowLayout row;
    int used = 0;
    auto rightEdge = [&row] { return row.Items.empty() ? 0 : row.Items.back().Right(); };
    while (position < count) {
      const int32_t c = commands[position];
      TToolbarItem item;
      item.Command = c;
      item.Left = rightEdge();
      bool fits;
      if (IsToolbarComboCommand(c)) {
        item.Kind = TToolbarItemKind::ComboBox;
        item.Width = ToolbarComboWidth(c) + 10;
        // A combo box is accepted on an empty row whatever its width, while elsewhere it must fit
        // in the remaining space.
        fits = row.Items.empty() || used + item.Width <= available;
      } else if (c == kToolbarSeparator || (c == kSwitchToolbarsCommand && !first)) {
        // Overflow rows skip them; the first row keeps a separator 6 wide.
        if (!first) {
          // Skipping still advances the position, so the loop progresses. The switch command can
          // be skipped because the first row has already received it.
          ++position;
          continue;
        }
        item.Kind = c == kToolbarSeparator ? TToolbarItemKind::Separator : TToolbarItemKind::Button;
        item.Width = c == kToolbarSeparator ? 6 : buttonWidth;
        // A separator never ends the first row, even when it passes the available width.
        fits = c == kToolbarSeparator || used + item.Width <= available;
      } else {
        // A caption of -1 means that the command has a glyph and needs no text.
        const int caption = measure.HasGlyph(c) ? -1 : measure.CaptionWidth(c);
        if (caption >= 0) {
          item.Kind = TToolbarItemKind::TextButton;
          item.Width = caption + 10;
        } else if (params.DropDownMenus && IsDropDownToolbarCommand(c)) {
          item.Kind = TToolbarItemKind::DropDown;
          // The arrow takes half a button more: 23 + 11 = 34 for small buttons, 46 + 23 = 69 for
          // large ones.
          item.Width = buttonWidth + buttonWidth / 2;
        } else {
          item.Width = buttonWidth;
        }
        fits = used + item.Width <= available;
        if (c == kSwitchToolbarsCommand && position + 1 == count && fits) {
          // The last entry: the switch fills the rest of the row, its glyph at the right.
          item.Kind = TToolbarItemKind::Switch;
          // With 300 available and the left edge at 200 the width is 97, while ButtonWidth keeps
          // the normal button size.
          item.Width = std::max(buttonWidth, available - item.Left - 3);
          item.ButtonWidth = buttonWidth;
        }
      }
      if (!fits && !first && row.Items.empty()) {
        // Wider than an empty overflow row: alone on it, cut to the row.
        item.Width = available;
        // Accepting the item guarantees that each overflow row consumes at least one command.
        fits = true;
      }
      if (!fits) break;
      row.Items.push_back(item);
      used += item.Width;
      ++position;
    }
    // Commands are left over, so the first row must end with the button for them. Overflow rows
    // simply continue on the next row.
    if (position < count && first) {
      const int more = 12 * (L + 1);
      auto dropLast = [&] {
        used -= row.Items.back().Width;
        row.Items.pop_back();
        // On the first row each item stands for exactly one command, so stepping back by one
        // returns it to the overflow rows.
        --position;
      };
      while (used > 0 && !row.Items.empty() && available < used + more + 3) dropLast();
      // A switch command that did not get onto the first row is moved there. The search must
      // follow the trimming above, which may have just dropped it.
      const auto later = std::find(commands.begin() + static_cast<std::ptrdiff_t>(position), commands.end(),
                                   kSwitchToolbarsCommand);
      if (later != commands.end()) {
        while (used > 0 && !row.Items.empty() && available < used + 35 * (L + 1)) dropLast();
        TToolbarItem end;
        end.Command = kSwitchToolbarsCommand;
        end.Kind = TToolbarItemKind::Switch;
        end.Left = rightEdge();
        end.Width = std::max(buttonWidth, available - end.Left - more);
        end.ButtonWidth = buttonWidth;
        row.Items.push_back(end);
      }
      TToolbarItem moreButton;
      moreButton.Command = kMoreButtonsCommand;
      moreButton.Kind = TToolbarItemKind::More;
      moreButton.Left = rightEdge();
      // The closing button stretches to the row's end, but its ButtonWidth stays at the narrow
      // size.
      moreButton.Width = std::max(more, available - moreButton.Left);
      moreButton.ButtonWidth = more;
      row.Items.push_back(moreButton);
    }
    // An overflow row of skipped separators only is not worth a row.
    if (!row.Items.empty() || first) rows.push_back(std::move(row));
    if (position == start && !first) break;  // cannot happen; building must end
  }
  return rows;
}

// The list must be sorted ascending, as the lookup is a binary search. A command without an image
// gives -1, and UPDATEFIELD shares the image of UPDATEFIELDS.
int IndexOfToolbarImage(const std::vector<int32_t>& commands, int32_t command) {
  if (command == cmd::UPDATEFIELD) command = cmd::UPDATEFIELDS;
  const auto it = std::lower_bound(commands.begin(), commands.end(), command);
  return it != commands.end() && *it == command ? static_cast<int>(it - commands.begin()) : -1;
}

// Rounds to the nearest gap between rows. With a height of 16, y = 7 gives the gap above the row
// and y = 8 the one below it. The result never exceeds count, which means appending.
int CommandListDropPosition(int count, int topIndex, int y, int itemHeight) {
  const int rows = itemHeight > 0 ? (2 * y + itemHeight) / (2 * itemHeight) : 0;
  return std::min(count, topIndex + std::max(0, rows));
}

// Dropping item 3 at position 3 or 4 would leave the order unchanged, so both are refused. Items
// from outside the panel may go anywhere.
bool PanelDropAllowed(bool fromPanel, int draggedIndex, int position) {
  return !fromPanel || (position != draggedIndex && position != draggedIndex + 1);
}

// Scrolls faster the farther the pointer is outside: with rows of 16, y = -40 moves up two. Up to
// 2 pixels beyond an edge nothing happens, and the result stays between 0 and the last top that
// still fills the view.
int DragScrollTopIndex(int count, int topIndex, int y, int height, int itemHeight) {
  const int line = std::max(itemHeight, 1);
  const int lastTop = std::max(0, count - std::max(height / line, 1));
  if (y < -2 && topIndex > 0) return std::max(0, topIndex - std::max(1, -y / line));
  if (y > height + 2 && topIndex < lastTop) return std::min(lastTop, topIndex + std::max(1, (y - height) / line));
  return topIndex;
}

bool IsToolbarShown(const TToolbarSettings& settings, int toolbar) {
  if (toolbar < 0 || toolbar >= kToolbarCount) return false;
  // The set may be null, in which case the full-screen rule does not apply.
  const TToolbarSetState* set = settings.SetState();
  if (set && set->FullScreen && toolbar != kHeaderFooterToolbar) return false;
  const TSingleToolbarSettings& bar = settings.Toolbars[static_cast<size_t>(toolbar)];
  // A bar that is visible in the current mode but has no active commands is still not shown.
  return bar.VisibleIn(settings.DisplayMode()) && !bar.GetActiveCommands(set).empty();
}

// State goes from 0 to 1 at the first press, 2 at its release and 3 at the second press. Repeated
// key-down events in 1 or 3 change nothing, and another key starts over.
void TCtrlTwiceDetector::KeyDown(bool isCtrl, bool onlyCtrl, bool fullScreen) {
  if (fullScreen) return;
  if (isCtrl && onlyCtrl) {
    if (State == 0) State = 1;
    else if (State == 2) State = 3;
  } else {
    State = 0;
  }
}

// Time runs from the first release to the second: with a limit of 500, releases at 1000 and 1400
// give true.
bool TCtrlTwiceDetector::KeyUp(bool isCtrl, bool noShiftHeld, uint32_t tick, uint32_t doubleClickTime) {
  if (!isCtrl) {
    State = 0;
    return false;
  }
  if (!noShiftHeld) return false;
  if (State == 1) {
    State = 2;
    Time = tick;
  } else if (State == 3) {
    if (tick - Time <= doubleClickTime) {
      State = 0;
      return true;
    }
    // A second release that comes too late counts as a new first one, so one more quick press can
    // still succeed.
    Time = tick;
    State = 2;
  }
  return false;
}

}  // namespace tavelmir
