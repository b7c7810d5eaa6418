#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

}  // namespace tavelmir
