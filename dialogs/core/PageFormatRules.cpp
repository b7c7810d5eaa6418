/*
 * Adjusts a page record in place when a paper, an orientation or a margin is chosen, and checks
 * the margins against a printer's least values. Width and height are stored as the page is turned,
 * so paper and orientation changes both have to keep the sides in step with Orientation.
 */
#include "dialogs/core/PageFormatRules.h"

#include <algorithm>
#include <utility>

#include "foundation/PaperSizes.h"

namespace tavelmir {

int PaperRowOf(const TPageParams& page) { return FindPaperSize(page.PageWidth, page.PageHeight); }

void ApplyPaperRow(TPageParams& page, int row) {
  // The custom row has no predefined size; refusing it and all rows beyond keeps the table index
  // in range.
  if (row < 0 || row >= kCustomPageIndex) return;
  page.PageWidth = PredefinedPages[row].Width;
  page.PageHeight = PredefinedPages[row].Height;
  if (page.Orientation == 1) std::swap(page.PageWidth, page.PageHeight);
}

void ApplyOrientation(TPageParams& page, uint8_t orientation) {
  if (orientation == page.Orientation) return;
  // The sides are swapped only when they contradict the new orientation: 12240 by 15840 turned to
  // 1 becomes 15840 by 12240, while a page already wider than high keeps its sides.
  if ((orientation == 1 && page.PageWidth < page.PageHeight) || (orientation == 0 && page.PageHeight < page.PageWidth))
    std::swap(page.PageWidth, page.PageHeight);
  page.Orientation = orientation;
}

TMarginLimits MarginLimitsOf(const TPageParams& page) {
  TMarginLimits limits;
  // Multiplying first keeps the precision: 15840 gives 6336.
  limits.TopBottom = page.PageHeight * 40 / 100;
  limits.LeftRight = page.PageWidth * 40 / 100;
  limits.HeaderFooter = limits.TopBottom;
  return limits;
}

bool IsOutsidePrintableArea(const TPageParams& page, const TPrinterMargins& least, bool hasHeadersOrFooters) {
  // A margin equal to the least passes, so a page raised by RaiseToPrintableArea is accepted.
  if (page.LeftMargin < least.Left || page.RightMargin < least.Right || page.TopMargin < least.Top ||
      page.BottomMargin < least.Bottom)
    return true;
  return hasHeadersOrFooters && (page.HeaderDistance < least.Top || page.FooterDistance < least.Bottom);
}

void RaiseToPrintableArea(TPageParams& page, const TPrinterMargins& least, bool hasHeadersOrFooters) {
  page.LeftMargin = std::max(page.LeftMargin, least.Left);
  page.RightMargin = std::max(page.RightMargin, least.Right);
  page.TopMargin = std::max(page.TopMargin, least.Top);
  page.BottomMargin = std::max(page.BottomMargin, least.Bottom);
  if (hasHeadersOrFooters) {
    page.HeaderDistance = std::max(page.HeaderDistance, least.Top);
    page.FooterDistance = std::max(page.FooterDistance, least.Bottom);
  }
}

}  // namespace tavelmir
