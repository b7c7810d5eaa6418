#pragma once

// The column settings the Columns dialog and the columns menu work on: the
// five patterns and the rules for changing the count, a width, a spacing
// and the equal-width flag of a column block.

#include <cstdint>

#include "document/model/PageParams.h"

namespace tavelmir {

enum TColumnPattern : int32_t { cpOne = 0, cpTwo, cpThree, cpLeft, cpRight, kColumnPatternCount };
inline constexpr int32_t kPatternSpacing = 720;

// A pattern for a page of this text width: Left and Right split it a third
// to two thirds around one spacing.
TSectionParams ColumnPattern(TColumnPattern pattern, int32_t textWidth);
// The pattern copied in, the line-between choice kept.
void ApplyColumnPattern(TSectionParams& columns, const TSectionParams& pattern);
// More columns than before start equal; fewer keep their widths.
void SetColumnCount(TSectionParams& columns, int32_t count, const TPageParams& page);
// With equal widths the spacing gives way so that every column has this width.
void SetColumnWidth(TSectionParams& columns, int32_t column, int32_t width, const TPageParams& page);
void SetColumnSpacing(TSectionParams& columns, int32_t column, int32_t spacing);
// Turning equal widths off starts individual editing from equal columns.
void SetEqualColumnWidth(TSectionParams& columns, int32_t equal, const TPageParams& page);
// The width and spacing a column shows: the text width for one column.
TColumnInfo ShownColumn(const TSectionParams& columns, const TPageParams& page, int32_t column);

}  // namespace tavelmir
