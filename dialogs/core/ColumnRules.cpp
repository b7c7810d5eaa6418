/*
 * Edits the column block of a section: a pattern replaces it, and the setters change one value and
 * bring the others into line. Fields may hold kMixed, so the setters fill in such values before
 * equal widths are laid out from them.
 */
#include "dialogs/core/ColumnRules.h"

#include <algorithm>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

TSectionParams ColumnPattern(TColumnPattern pattern, int32_t textWidth) {
  TSectionParams p;
  p.BreakKind = bkContinuous;
  p.LineBetween = 0;
  p.ColumnSpacing = kPatternSpacing;
  p.EqualWidth = 1;
  switch (pattern) {
    case cpOne: p.ColumnCount = 1; break;
    case cpTwo: p.ColumnCount = 2; break;
    case cpThree: p.ColumnCount = 3; break;
    default: {
      // For a text width of 9360, 8640 remains after the spacing, giving 2880 and 5760. A text
      // narrower than the spacing gives zero widths, not negative ones.
      const int32_t rest = std::max(0, textWidth - kPatternSpacing);
      const int32_t narrow = rest / 3, wide = rest * 2 / 3;
      p.ColumnCount = 2;
      p.EqualWidth = 0;
      p.Columns[0].Width = pattern == cpLeft ? narrow : wide;
      p.Columns[0].Spacing = kPatternSpacing;
      p.Columns[1].Width = pattern == cpLeft ? wide : narrow;
      p.Columns[1].Spacing = 0;
      break;
    }
  }
  return p;
}

void ApplyColumnPattern(TSectionParams& columns, const TSectionParams& pattern) {
  const int32_t line = columns.LineBetween;
  columns = pattern;
  columns.LineBetween = line;
}

void SetColumnCount(TSectionParams& columns, int32_t count, const TPageParams& page) {
  const int32_t old = columns.ColumnCount;
  columns.ColumnCount = std::clamp(count, 1, kMaxColumns);
  // A mixed count cannot be compared with the new one, so it is treated like a growing count and
  // the columns are laid out afresh.
  if (old == kMixed || columns.ColumnCount > old) {
    if (columns.EqualWidth == kMixed) columns.EqualWidth = 1;
    if (columns.ColumnSpacing == kMixed) columns.ColumnSpacing = kPatternSpacing;
    SetEqualColumnWidths(columns, page);
  }
}

void SetColumnWidth(TSectionParams& columns, int32_t column, int32_t width, const TPageParams& page) {
  const int32_t count = columns.ColumnCount;
  if (count < 2 || count > kMaxColumns) return;  // one column is as wide as the text
  if (columns.EqualWidth == 1) {
    // Three columns of 3000 in a 9360 text leave 360, so each of the two gaps gets 180. Columns
    // too wide for the text bring the spacing to 0. The count check above also keeps the divisor
    // from being zero.
    columns.ColumnSpacing = std::max(0, page.TextWidth - width * count) / (count - 1);
    SetEqualColumnWidths(columns, page);
  } else if (column >= 0 && column < count) {
    columns.Columns[column].Width = width;
  }
}

void SetColumnSpacing(TSectionParams& columns, int32_t column, int32_t spacing) {
  if (columns.EqualWidth == 1) columns.ColumnSpacing = spacing;
  else if (column >= 0 && column < kMaxColumns) columns.Columns[column].Spacing = spacing;
}

void SetEqualColumnWidth(TSectionParams& columns, int32_t equal, const TPageParams& page) {
  // With a mixed count there is no single layout to compute, so only the flag changes.
  if (equal == 0 && columns.ColumnCount != kMixed) {
    if (columns.ColumnSpacing == kMixed) columns.ColumnSpacing = kPatternSpacing;
    SetEqualColumnWidths(columns, page);
  }
  columns.EqualWidth = equal;
}

TColumnInfo ShownColumn(const TSectionParams& columns, const TPageParams& page, int32_t column) {
  TColumnInfo info;
  if (columns.ColumnCount < 2 || columns.ColumnCount > kMaxColumns) {
    info.Width = page.TextWidth;
    return info;
  }
  // The geometry's spacing follows the column; the last has none after it.
  GetColumnGeometry(columns, page, column, info);
  // Also clears the spacing for an index beyond the last column.
  if (column >= columns.ColumnCount - 1) info.Spacing = 0;
  return info;
}

}  // namespace tavelmir
