#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavelmir {

// What measuring a menu item needs to know of it.
struct TMenuItemMeasure {
  std::string Caption;  // "&" markers; the hot key text after a TAB
  bool TopLevel = false;
  bool HasImageList = false;  // the menu shows command glyphs
  bool HasImage = false;
  bool Default = false;        // measured in bold
  int32_t SystemItemHeight = 19;
  int32_t GlyphRoom = 15;      // 15 pixels at the screen's resolution
};

struct TMenuItemSize {
  int32_t Width = 0;
  int32_t Height = 0;
};

// Width and height of an item; `textWidth` gives a single-line text width
// (bold for a default item).
TMenuItemSize MeasureMenuItem(const TMenuItemMeasure& item, const std::function<int32_t(const std::string&, bool bold)>& textWidth);

// The glyph box of an item at (left, top) with the item's height: a square
// of side height - 3 at left + 2, top + 1.
struct TGlyphBox {
  int32_t Left, Top, Side;
};
TGlyphBox MenuGlyphBox(int32_t left, int32_t top, int32_t itemHeight);

// In a checked, unselected glyph box the pixels whose offsets from the box's
// left and top are both odd show the window colour (the dither).
inline bool IsDitheredPixel(int32_t x, int32_t y, int32_t boxLeft, int32_t boxTop) {
  return ((x - boxLeft) & 1) != 0 && ((y - boxTop) & 1) != 0;
}

// A pop-up of items in columns (the toolbars' pickers): items run top to
// bottom, a new column starting at every break; every item of a column is
// as wide as the column's widest.
struct TGridCell {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t Column = 0;
};
struct TGridItemSize {
  int32_t Width = 0, Height = 0;
  bool NewColumn = false;  // ignored on the first item
};
std::vector<TGridCell> LayoutGridColumns(const std::vector<TGridItemSize>& items);
// The column breaks of `count` items when a column holds at most
// `rowsPerColumn`: columns = ceil(count / rows), and every ceil(count /
// columns)-th item starts one.
std::vector<bool> GridColumnBreaks(int32_t count, int32_t rowsPerColumn);
// Moving through the grid with the arrow keys: up and down within a column,
// passing into the neighbouring column at its ends; left and right to the
// item of the neighbouring column nearest in height. Items that cannot be
// chosen are passed over; -1 when there is nowhere to go (from -1 down or
// right gives the first choosable item, up or left the last).
enum class TGridStep : uint8_t { Up, Down, Left, Right };
int32_t GridNeighbour(const std::vector<TGridCell>& cells, const std::vector<bool>& choosable, int32_t from,
                      TGridStep step);

}  // namespace tavelmir
