// The record rules of the page settings dialog: paper matching, orientation
// and the margin limits, and the printable-area check.
#pragma once

#include <cstdint>

#include "document/model/PageParams.h"

namespace tavelmir {

// The paper row the page matches, kCustomPageIndex when none.
int PaperRowOf(const TPageParams& page);
// A paper row chosen: its size, turned for landscape; the custom row changes nothing.
void ApplyPaperRow(TPageParams& page, int row);
// An orientation chosen: the page turns when its sides disagree with it.
void ApplyOrientation(TPageParams& page, uint8_t orientation);

// Upper limits of the margin edits, twips: 40 % of the dimension each lies
// along; header and footer distances share the top margin's limit.
struct TMarginLimits {
  int32_t TopBottom = 0;
  int32_t LeftRight = 0;
  int32_t HeaderFooter = 0;
};
TMarginLimits MarginLimitsOf(const TPageParams& page);

// The default printer's least margins for a page, twips; all zero without a printer.
struct TPrinterMargins {
  int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
};
// Whether a margin (or, with headers or footers present, a header or
// footer distance) lies outside the printable area.
bool IsOutsidePrintableArea(const TPageParams& page, const TPrinterMargins& least, bool hasHeadersOrFooters);
// Raises every offending value to its least.
void RaiseToPrintableArea(TPageParams& page, const TPrinterMargins& least, bool hasHeadersOrFooters);

}  // namespace tavelmir
