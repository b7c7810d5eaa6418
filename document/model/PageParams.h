#pragma once

#include <cstdint>

namespace tavelmir {

// A page format. Twips unless said otherwise; screen pixels are at the
// screen resolution at 100 % zoom, zoomed pixels at the current zoom. The
// pixel fields are derived (TDocument::UpdateSectionPixelMetrics).
struct TPageParams {
  int32_t PageWidth = 0;
  int32_t PageHeight = 0;
  uint8_t Orientation = 0;  // 0 portrait, 1 landscape
  int32_t TextHeightPx = 0; // page height less top and bottom margin, screen pixels
  int32_t LeftMargin = 0;
  int32_t RightMargin = 0;
  int32_t TopMargin = 0;
  int32_t BottomMargin = 0;
  int32_t MirrorMargins = 0;  // left and right swap on pages with an odd index
  int32_t PageWidthPx = 0;
  int32_t PageHeightPx = 0;
  int32_t LeftMarginPx = 0;
  int32_t RightMarginPx = 0;
  int32_t TopMarginPx = 0;
  int32_t BottomMarginPx = 0;
  int32_t PageWidthZoomed = 0;
  int32_t PageHeightZoomed = 0;
  int32_t PageHeightZoomedPlus15 = 0;
  int32_t LeftMarginZoomed = 0;
  int32_t RightMarginZoomed = 0;
  int32_t TopMarginZoomed = 0;
  int32_t BottomMarginZoomed = 0;
  int32_t TextWidth = 0;
  int32_t HeaderDistance = 0;  // from the top edge of the page to the top of the header
  int32_t FooterDistance = 0;  // from the bottom edge to the bottom of the footer
  uint8_t DifferentOddEven = 0;
  uint8_t DifferentFirstPage = 0;
};

// US Letter, 1.25-inch left and right and 1-inch top and bottom margins.
void SetDefaultPageParams(TPageParams& params);

inline constexpr int32_t kMinPageSize = 1440;
inline constexpr int32_t kMaxPageSize = 31680;

// Clamps a page format read from a file: page size to 1-22 inches, margins to
// 40 % of the dimension they lie along, header and footer distances to at
// most 40 % of the height.
void ValidatePageParams(TPageParams& params);

inline constexpr int kMaxColumns = 64;

struct TColumnEntry {
  int32_t X = 0;         // derived: start of the column's text
  int32_t Width = 0;     // stored for columns of unequal width
  int32_t Spacing = 0;   // stored: gap after the column
  int32_t LeftEdge = 0;  // derived
  int32_t RightEdge = 0; // derived
};

// The section-parameter block, copied as a whole.
struct TSectionParams {
  int32_t BreakKind = 1;  // of the break that ends the section: 0 continuous, 1 next page, 2 even, 3 odd
  int32_t ColumnCount = 1;
  int32_t EqualWidth = 1;
  int32_t ColumnSpacing = 720;  // between equal-width columns
  TColumnEntry Columns[kMaxColumns]{};
  int32_t LineBetween = 0;
};

enum TBreakKind : int32_t { bkContinuous = 0, bkNextPage = 1, bkEvenPage = 2, bkOddPage = 3 };

// Where a column lies, in twips from the left margin.
struct TColumnInfo {
  int32_t Start = 0;
  int32_t Width = 0;
  int32_t Spacing = 0;
  int32_t LeftEdge = 0;
  int32_t RightEdge = 0;
};

// Fills info for column `index`. Returns the index when it is the last
// column; otherwise half the spacing after the column, which is then also
// added to the right edge. A column count outside 1..64 (kMixed from a mixed
// selection, or a corrupt file) is taken as one column.
int32_t GetColumnGeometry(const TSectionParams& columns, const TPageParams& page, int32_t index,
                          TColumnInfo& info);

// For two or more columns, gives every column entry the width and spacing
// of equal columns on this page; the equal-width flag stays as it is.
void SetEqualColumnWidths(TSectionParams& columns, const TPageParams& page);

// Makes unequal column widths add up to the text width.
void FitColumnWidthsToText(TSectionParams& columns, const TPageParams& page);

// Same column count, equal-width flag and spacing, and without equal width
// the same width and spacing for every column.
bool SameColumns(const TSectionParams& a, const TSectionParams& b);

}  // namespace tavelmir
