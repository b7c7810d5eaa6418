/*
 * Computes where a pop-up string list and its parts go and how its top row and selection move,
 * without touching a window. The layout yields the visible row count, which the scrolling, key and
 * restore functions then take as input. Apart from the remembered position, which is one shared
 * object, the functions keep no state and work on the values passed in.
 */
#include "foundation/services/StringListBrowser.h"

#include <algorithm>
#include <cctype>

#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

TRect RectOf(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }


}  // namespace

TBrowseLayout LayoutStringListBrowser(int32_t count, int32_t widestText, int32_t tallestText, int32_t screenWidth,
                                      int32_t screenHeight) {
  TBrowseLayout l;
  l.Width = std::min(screenWidth * 2 / 3, widestText) + 40;
  // At least 1, because the height is a divisor below.
  l.ItemHeight = std::max(1, tallestText + 6);
  const int32_t h = l.ItemHeight, w = l.Width;
  l.ButtonRects.fill({-1, -1, -1, -1});
  // The 6 is a 3-pixel margin above and below. With 20-pixel rows on a 1080-pixel screen the limit
  // is 810: 40 items need 806 and fit, 41 need 826 and get buttons. The product is 64-bit so that
  // a long list cannot overflow it.
  if (int64_t(count) * h + 6 > int64_t(screenHeight) * 3 / 4) {
    l.HasButtons = true;
    // Two of the m rows hold buttons, so the minimum of 3 leaves one item visible. In the example
    // above m is 40 and 38 items show.
    const int32_t m = std::max(3, (screenHeight * 3 / 4 - 6) / h);
    l.VisibleCount = m - 2;
    l.Height = m * h + 6;
    l.ButtonRects[0] = RectOf(3, 3, h, h);
    l.ButtonRects[1] = RectOf(3 + h, 3, h, h);
    l.ButtonRects[2] = {3 + 2 * h, 3, w - 3, 3 + h};
    l.ButtonRects[3] = RectOf(3, l.Height - h - 3, w - 2 * h - 6, h);
    l.ButtonRects[4] = RectOf(l.ButtonRects[3].Right, l.Height - h - 3, h, h);
    l.ButtonRects[5] = RectOf(l.ButtonRects[4].Right, l.Height - h - 3, h, h);
    l.ListRect = RectOf(3, h + 3, w - 6, h * l.VisibleCount);
  } else {
    l.VisibleCount = count;
    l.Height = count * h + 6;
    l.ListRect = RectOf(3, 3, w - 6, h * count);
  }
  return l;
}

// A page step moves one row less than a page, so one row stays in view: with 38 visible rows, page
// down goes from top 0 to 37.
int32_t ScrollButtonTop(int button, int32_t top, int32_t visible, int32_t count) {
  const int32_t last = std::max(0, count - visible);
  switch (button) {
    case bbFirstPage: return 0;
    case bbPageUp: return std::max(0, top - visible + 1);
    case bbLineUp: return std::max(0, top - 1);
    case bbLineDown: return std::min(last, top + 1);
    case bbPageDown: return std::min(last, top + visible - 1);
    case bbLastPage: return last;
    default: return top;
  }
}

// Relies on the enum order, in which the three upward buttons come first.
bool ScrollButtonEnabled(int button, int32_t top, int32_t visible, int32_t count) {
  return button <= bbLineUp ? top > 0 : top + visible < count;
}

// Scrolls no further than needed: with top 10 and 5 visible rows, selection 17 gives top 13.
int32_t TopShowingSelection(int32_t selection, int32_t top, int32_t visible) {
  if (selection < top) return selection;
  if (selection >= top + visible) return selection - visible + 1;
  return top;
}

TPoint PlaceStringListBrowser(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth,
                              int32_t screenHeight) {
  if (x + width > screenWidth) x = screenWidth - width;
  if (x < 0) x = 0;
  // A window that would pass the bottom opens above the point, or, without room there, against the
  // bottom edge.
  if (y + height > screenHeight) y = y - height >= 0 ? y - height : screenHeight - height;
  if (y < 0) y = 0;
  return {x, y};
}

int32_t SelectionAfterKey(TBrowseKey key, int32_t i, int32_t visible, int32_t count) {
  switch (key) {
    case TBrowseKey::PageUp: return std::max(0, i - visible + 1);
    case TBrowseKey::PageDown: return std::min(count - 1, i + visible - 1);
    case TBrowseKey::Home: return 0;
    case TBrowseKey::End: return count - 1;
    case TBrowseKey::Up: return std::max(0, i - 1);
    case TBrowseKey::Down: return std::min(count - 1, i + 1);
  }
  return i;
}

TBrowseMemory& LastBrowseMemory() {
  static TBrowseMemory memory;
  return memory;
}

void RestoreBrowsePosition(const TBrowseMemory& memory, const std::vector<std::string>& items, int32_t visible,
                           int32_t& top, int32_t& selection) {
  const int32_t count = static_cast<int32_t>(items.size());
  top = 0;
  // The remembered top counts only if a full page still follows it. The test against count also
  // keeps the index valid when visible is 0.
  if (memory.Top >= 0 && count >= memory.Top + visible && memory.Top < count && items[memory.Top] == memory.TopText)
    top = memory.Top;
  selection = top;
  if (memory.Selection >= 0 && memory.Selection < count && items[memory.Selection] == memory.SelectionText)
    selection = memory.Selection;
}

int32_t FindTypedPrefix(std::string& prefix, char typed, const std::vector<std::string>& items, int32_t selection) {
  prefix += typed;
  // Trying the current item first keeps further typing from jumping to an earlier match.
  if (selection >= 0 && selection < static_cast<int32_t>(items.size()) && StartsWithNoCase(items[selection], prefix))
    return selection;
  for (size_t i = 0; i < items.size(); ++i)
    if (StartsWithNoCase(items[i], prefix)) return static_cast<int32_t>(i);
  prefix.clear();
  return -1;
}

TPoint PlaceComboBoxHint(const TRect& combo, int32_t listWidth, int32_t hintWidth, int32_t screenWidth) {
  TPoint at{combo.Left + listWidth, combo.Bottom};
  if (at.X + hintWidth > screenWidth && (combo.Left + combo.Right) / 2 > screenWidth / 2) at.X = combo.Left - hintWidth;
  return at;
}

}  // namespace tavelmir
