#include "commandbars/core/MenuItemMetrics.h"

namespace tavelmir {

TMenuItemSize MeasureMenuItem(const TMenuItemMeasure& item,
                              const std::function<int32_t(const std::string&, bool bold)>& textWidth) {
  TMenuItemSize size;
  if (item.Caption == "-") {
    size.Width = -2;
    size.Height = 8;
    return size;
  }
  size.Height = item.SystemItemHeight;
  const bool glyphRoom = item.HasImageList && !(item.TopLevel && !item.HasImage);
  size.Width = glyphRoom ? 18 : -7;
  if (glyphRoom && !item.TopLevel) size.Width += item.GlyphRoom;
  if (item.TopLevel) {
    size.Width += textWidth(item.Caption, item.Default) + 7;
    return size;
  }
  size.Height += 1;
  const size_t tab = item.Caption.find('\t');
  if (tab != std::string::npos)
    size.Width += textWidth(item.Caption.substr(0, tab), item.Default) + textWidth(item.Caption.substr(tab + 1), item.Default) + 15;
  else
    size.Width += textWidth(item.Caption, item.Default);
  size.Width += 7;
  return size;
}

TGlyphBox MenuGlyphBox(int32_t left, int32_t top, int32_t itemHeight) { return {left + 2, top + 1, itemHeight - 3}; }

}  // namespace tavelmir
