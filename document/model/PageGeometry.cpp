/*
 * Sets default page formats, forces loaded ones into range, and turns column settings into
 * positions within the text width, in twips. GetColumnGeometry is the centre: SetEqualColumnWidths
 * stores the widths it computes, while FitColumnWidthsToText rescales stored unequal widths.
 * Column positions rest on TextWidth, so that field must be current before the column functions
 * run.
 */
#include <algorithm>

#include "document/model/PageParams.h"
#include "foundation/Rounding.h"

namespace tavelmir {

void SetDefaultPageParams(TPageParams& params) {
  params = TPageParams{};
  params.PageWidth = 12240;
  params.PageHeight = 15840;
  params.LeftMargin = 1800;
  params.RightMargin = 1800;
  params.TopMargin = 1440;
  params.BottomMargin = 1440;
  params.TextWidth = 12240 - 1800 - 1800;
  params.HeaderDistance = 720;
  params.FooterDistance = 720;
}

void ValidatePageParams(TPageParams& p) {
  p.PageWidth = std::clamp(p.PageWidth, kMinPageSize, kMaxPageSize);
  p.PageHeight = std::clamp(p.PageHeight, kMinPageSize, kMaxPageSize);
  // The limits come from the page size already clamped: a width of 12240 allows side margins up to
  // 4896, so two margins at the limit still leave a fifth of the page.
  const int32_t maxHorz = MulDiv(p.PageWidth, 40, 100);
  const int32_t maxVert = MulDiv(p.PageHeight, 40, 100);
  p.LeftMargin = std::clamp(p.LeftMargin, 0, maxHorz);
  p.RightMargin = std::clamp(p.RightMargin, 0, maxHorz);
  p.TopMargin = std::clamp(p.TopMargin, 0, maxVert);
  p.BottomMargin = std::clamp(p.BottomMargin, 0, maxVert);
  p.HeaderDistance = std::min(p.HeaderDistance, maxVert);
  p.FooterDistance = std::min(p.FooterDistance, maxVert);
}

namespace {

// Keeps loops and indexes inside the fixed Columns array whatever count is stored.
int32_t ColumnCountOf(const TSectionParams& c) {
  return (c.ColumnCount >= 1 && c.ColumnCount <= kMaxColumns) ? c.ColumnCount : 1;
}

}  // namespace

int32_t GetColumnGeometry(const TSectionParams& columns, const TPageParams& page, int32_t index,
                          TColumnInfo& info) {
  const int32_t n = ColumnCountOf(columns);
  index = std::clamp(index, 0, n - 1);
  const int64_t t = page.TextWidth;
  int64_t start = 0, width = 0, spacing = 0, spacingBefore = 0;
  if (columns.EqualWidth != 0 || n == 1) {
    int64_t d = columns.ColumnSpacing;
    // The gaps together take at most 70 % of the text width, so wide spacing cannot use up the
    // columns. With 8640 twips, three columns and spacing 720, the cap is 3024, so 720 stands and
    // each column is 2400 wide.
    if (n > 1) d = std::min<int64_t>(d, t * 7 / 10 / (n - 1));
    width = n > 1 ? std::max<int64_t>(0, (t - d * (n - 1)) / n) : std::max<int64_t>(0, t);
    start = index * (d + width);
    spacing = d;
    spacingBefore = d;
  } else {
    for (int32_t k = 0; k < index; ++k) start += int64_t{columns.Columns[k].Width} + columns.Columns[k].Spacing;
    width = columns.Columns[index].Width;
    spacing = columns.Columns[index].Spacing;
    if (index > 0) spacingBefore = columns.Columns[index - 1].Spacing;
  }
  auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN + 1, INT32_MAX));
  };
  info.Start = clamp32(start);
  info.Width = clamp32(width);
  info.Spacing = clamp32(spacing);
  // Neighbouring columns meet in the middle of their gap: in that example column 1 starts at 3120
  // with its left edge at 2760, which is also the right edge of column 0 (2400 + 360).
  info.LeftEdge = clamp32(index > 0 ? start - spacingBefore / 2 : start);
  info.RightEdge = clamp32(start + width);
  if (index == n - 1) return index;
  const int32_t half = clamp32(spacing / 2);
  info.RightEdge = clamp32(int64_t{info.RightEdge} + half);
  return half;
}

void SetEqualColumnWidths(TSectionParams& columns, const TPageParams& page) {
  const int32_t n = ColumnCountOf(columns);
  if (n < 2) return;
  // The copy has the equal-width flag forced on, so the geometry comes from the text width and not
  // from the entries being overwritten.
  TSectionParams equal = columns;
  equal.EqualWidth = 1;
  for (int32_t k = 0; k < n; ++k) {
    TColumnInfo info;
    GetColumnGeometry(equal, page, k, info);
    columns.Columns[k].Width = info.Width;
    columns.Columns[k].Spacing = info.Spacing;
  }
}

void FitColumnWidthsToText(TSectionParams& columns, const TPageParams& page) {
  const int32_t n = ColumnCountOf(columns);
  if (n < 2 || columns.EqualWidth != 0) return;
  int64_t w = 0, s = 0;
  for (int32_t k = 0; k < n; ++k) {
    w += columns.Columns[k].Width;
    // No gap follows the last column, so its stored spacing does not count.
    if (k < n - 1) s += columns.Columns[k].Spacing;
  }
  if (w + s == page.TextWidth || w <= 0) return;
  // Widths share the room left by the gaps in proportion: 2000 and 4000 with a gap of 720 in 8640
  // become 2640 and 5280.
  const int64_t room = page.TextWidth - s;
  if (room < INT32_MIN || room > INT32_MAX || w > INT32_MAX) return;
  for (int32_t k = 0; k < n; ++k)
    columns.Columns[k].Width = MulDiv(columns.Columns[k].Width, static_cast<int32_t>(room), static_cast<int32_t>(w));
}

bool SameColumns(const TSectionParams& a, const TSectionParams& b) {
  if (a.ColumnCount != b.ColumnCount || a.EqualWidth != b.EqualWidth || a.ColumnSpacing != b.ColumnSpacing)
    return false;
  // Equal columns take their geometry from count and spacing, so leftover entries are ignored.
  if (a.EqualWidth != 0) return true;
  const int32_t n = ColumnCountOf(a);
  for (int32_t k = 0; k < n; ++k)
    if (a.Columns[k].Width != b.Columns[k].Width || a.Columns[k].Spacing != b.Columns[k].Spacing) return false;
  return true;
}

}  // namespace tavelmir
