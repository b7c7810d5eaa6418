#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

// The arithmetic of the pop-up string list, apart from its window: size,
// scroll buttons, scrolling, keys and the remembered position.
inline constexpr int kBrowseButtonCount = 6;
inline constexpr int kNoBrowseButton = 6;
enum TBrowseButton : int { bbFirstPage = 0, bbPageUp, bbLineUp, bbLineDown, bbPageDown, bbLastPage };

struct TBrowseLayout {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t ItemHeight = 0;
  int32_t VisibleCount = 0;
  bool HasButtons = false;
  TRect ListRect;
  std::array<TRect, kBrowseButtonCount> ButtonRects;  // all -1 without buttons
};

TBrowseLayout LayoutStringListBrowser(int32_t count, int32_t widestText, int32_t tallestText, int32_t screenWidth,
                                      int32_t screenHeight);
// The top index after a button's action.
int32_t ScrollButtonTop(int button, int32_t top, int32_t visible, int32_t count);
bool ScrollButtonEnabled(int button, int32_t top, int32_t visible, int32_t count);
// The top index that shows the selected item.
int32_t TopShowingSelection(int32_t selection, int32_t top, int32_t visible);
// Where the window opens for the screen point, kept on the screen.
TPoint PlaceStringListBrowser(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth,
                              int32_t screenHeight);

enum class TBrowseKey { PageUp, PageDown, Home, End, Up, Down };
int32_t SelectionAfterKey(TBrowseKey key, int32_t selection, int32_t visible, int32_t count);

// The last use of the pop-up, for the next one: its top and selected items.
struct TBrowseMemory {
  int32_t Top = -1;
  std::string TopText;
  int32_t Selection = -1;
  std::string SelectionText;
};
TBrowseMemory& LastBrowseMemory();
// Top and selection for a new pop-up: the remembered ones when the items
// there still have the remembered texts, else the top.
void RestoreBrowsePosition(const TBrowseMemory& memory, const std::vector<std::string>& items, int32_t visible,
                           int32_t& top, int32_t& selection);

// Incremental search: the typed prefix grows by one character. Returns the
// item to select (the current one when it already begins with the prefix),
// or -1 after clearing the prefix when no item begins with it.
int32_t FindTypedPrefix(std::string& prefix, char typed, const std::vector<std::string>& items, int32_t selection);

// Where a combo box's preview window goes: right of the dropped-down list at
// the height of the combo box's bottom edge, or left of the combo box when it
// would pass the screen's right edge and the combo box lies in the right half.
TPoint PlaceComboBoxHint(const TRect& comboOnScreen, int32_t listWidth, int32_t hintWidth, int32_t screenWidth);

}  // namespace tavelmir
