/*
 * Computes sizes and positions for menu items and for popups laid out in columns, from numbers
 * alone; text widths come from a callback. GridColumnBreaks decides where columns start,
 * LayoutGridColumns turns sizes and such breaks into cells, and GridNeighbour moves among those
 * cells by keyboard. The three share item order: index i means the same item in each.
 */
#include "commandbars/core/MenuItemMetrics.h"

#include <algorithm>
#include <cstdlib>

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
  // A popup entry gets glyph room whenever there is an image list, even without an image of its
  // own; a top-level item needs its own image.
  const bool glyphRoom = item.HasImageList && !(item.TopLevel && !item.HasImage);
  // Without glyph room the -7 cancels the 7 added later, leaving just the text width.
  size.Width = glyphRoom ? 18 : -7;
  if (glyphRoom && !item.TopLevel) size.Width += item.GlyphRoom;
  if (item.TopLevel) {
    size.Width += textWidth(item.Caption, item.Default) + 7;
    return size;
  }
  size.Height += 1;
  const size_t tab = item.Caption.find('\t');
  // Caption and key text are measured apart. With glyph room 16 and texts of 30 and 40, the width
  // is 18 + 16 + 30 + 40 + 15 + 7 = 126.
  if (tab != std::string::npos)
    size.Width += textWidth(item.Caption.substr(0, tab), item.Default) + textWidth(item.Caption.substr(tab + 1), item.Default) + 15;
  else
    size.Width += textWidth(item.Caption, item.Default);
  size.Width += 7;
  return size;
}

TGlyphBox MenuGlyphBox(int32_t left, int32_t top, int32_t itemHeight) { return {left + 2, top + 1, itemHeight - 3}; }

std::vector<TGridCell> LayoutGridColumns(const std::vector<TGridItemSize>& items) {
  std::vector<TGridCell> cells(items.size());
  int32_t left = 0, top = 0, column = 0;
  size_t first = 0;  // of the current column
  // A column's width is known only at its end, so it is filled in afterwards for all its cells.
  // Widths 50 and 70, then a new column of 40, give widths 70, 70, 40 and lefts 0, 0, 70.
  auto closeColumn = [&](size_t end) {
    int32_t width = 0;
    for (size_t k = first; k < end; ++k) width = std::max(width, items[k].Width);
    for (size_t k = first; k < end; ++k) cells[k].Width = width;
    left += width;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && items[i].NewColumn) {
      closeColumn(i);
      first = i;
      top = 0;
      ++column;
    }
    cells[i].Left = left;
    cells[i].Top = top;
    cells[i].Height = items[i].Height;
    cells[i].Column = column;
    top += items[i].Height;
  }
  // No break follows the last column, so it is closed here.
  closeColumn(items.size());
  return cells;
}

std::vector<bool> GridColumnBreaks(int32_t count, int32_t rowsPerColumn) {
  std::vector<bool> breaks(static_cast<size_t>(std::max(count, 0)), false);
  if (count <= 0) return breaks;
  const int32_t rows = std::max(rowsPerColumn, 1);
  const int32_t columns = (count + rows - 1) / rows;
  // Evens out the columns: 9 items at 4 rows need 3 columns, which then hold 3 each instead of 4,
  // 4 and 1.
  const int32_t perColumn = (count + columns - 1) / columns;
  for (int32_t i = perColumn; i < count; i += perColumn) breaks[static_cast<size_t>(i)] = true;
  return breaks;
}

int32_t GridNeighbour(const std::vector<TGridCell>& cells, const std::vector<bool>& choosable, int32_t from,
                      TGridStep step) {
  const auto n = static_cast<int32_t>(cells.size());
  auto ok = [&](int32_t i) { return i >= 0 && i < n && i < static_cast<int32_t>(choosable.size()) && choosable[static_cast<size_t>(i)]; };
  // With no valid start, Down and Right give the first choosable item, Up and Left the last.
  if (from < 0 || from >= n) {
    const bool forward = step == TGridStep::Down || step == TGridStep::Right;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = forward ? k : n - 1 - k;
      if (ok(i)) return i;
    }
    return -1;
  }
  if (step == TGridStep::Up || step == TGridStep::Down) {
    const int32_t delta = step == TGridStep::Down ? 1 : -1;
    // Walks by index, so Down from a column's last item enters the next column; it does not wrap
    // at the ends.
    for (int32_t i = from + delta; i >= 0 && i < n; i += delta)
      if (ok(i)) return i;
    return -1;
  }
  const int32_t column = cells[static_cast<size_t>(from)].Column + (step == TGridStep::Right ? 1 : -1);
  const int32_t middle = cells[static_cast<size_t>(from)].Top + cells[static_cast<size_t>(from)].Height / 2;
  int32_t best = -1, bestDistance = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TGridCell& cell = cells[static_cast<size_t>(i)];
    if (cell.Column != column || !ok(i)) continue;
    const int32_t distance = std::abs(cell.Top + cell.Height / 2 - middle);
    // On equal distance the earlier item stays. Only the adjacent column is searched, and -1 means
    // it has nothing choosable.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace tavelmir
