/*
 * Computes how pages share a printed sheet, as pure arithmetic without shared state.
 * ChooseSheetGrid picks columns, rows and orientation for the largest page; the resulting grid
 * then goes to CellScale for each page's own fit and to PageMarginScale, which builds on
 * CellScale, for any further shrinking. BookletSlots separately orders page indexes into left and
 * right halves and needs an even column count.
 */
#include "document/printing/PrintLayout.h"

#include <algorithm>
#include <utility>

namespace tavelmir {

namespace {

struct TGrid {
  int32_t Cols, Rows;
};

// Each entry is columns by rows. A count without a case falls back to one page per sheet.
std::vector<TGrid> GridsFor(int32_t perSheet) {
  switch (perSheet) {
    case 2: return {{1, 2}, {2, 1}};
    case 4: return {{2, 2}};
    case 6: return {{2, 3}, {3, 2}};
    case 8: return {{2, 4}, {4, 2}};
    case 16: return {{2, 8}, {4, 4}, {8, 2}};
    default: return {{1, 1}};
  }
}

int64_t RoundUpTo4(int64_t n) { return (n + 3) / 4 * 4; }

}  // namespace

// Two 600 by 800 pages on 600 by 800 paper reach 0.5 in portrait, but two columns in landscape
// give min(800/600/2, 600/800) = 0.67 and win. On a tie the earlier candidate stays, so portrait
// is preferred.
TSheetGrid ChooseSheetGrid(int32_t perSheet, int32_t paperWidth, int32_t paperHeight, int32_t largestWidth,
                           int32_t largestHeight) {
  TSheetGrid best;
  best.Scale = -1;
  const int32_t shortSide = std::min(paperWidth, paperHeight);
  const int32_t longSide = std::max(paperWidth, paperHeight);
  const double w = std::max(largestWidth, 1);
  const double h = std::max(largestHeight, 1);
  for (bool landscape : {false, true}) {
    const int32_t sheetWidth = landscape ? longSide : shortSide;
    const int32_t sheetHeight = landscape ? shortSide : longSide;
    for (const TGrid& grid : GridsFor(perSheet)) {
      const double scale = std::min(sheetWidth / w / grid.Cols, sheetHeight / h / grid.Rows);
      if (scale > best.Scale) best = {grid.Cols, grid.Rows, landscape, sheetWidth, sheetHeight, scale};
    }
  }
  return best;
}

double CellScale(const TSheetGrid& grid, int32_t pageWidth, int32_t pageHeight, bool turned) {
  if (turned) std::swap(pageWidth, pageHeight);
  return std::min(static_cast<double>(grid.SheetWidth) / grid.Cols / std::max(pageWidth, 1),
                  static_cast<double>(grid.SheetHeight) / grid.Rows / std::max(pageHeight, 1));
}

// Margins are scaled to sheet size before the comparison. An extent of 1000 with a margin of 20
// and a minimum of 50 gives (1000 + 40 - 100) / 1000 = 0.94. The tightest side decides, and the
// result never drops below kMinMarginScale.
double PageMarginScale(const TSheetGrid& grid, const TPrintedPage& page, const TMarginBox& minimum) {
  const double scale = CellScale(grid, page.Width, page.Height, page.Turned);
  double result = 1;
  // A margin m below the minimum b over an extent e needs (e + 2m - 2b) / e.
  auto check = [&](double margin, double least, double extent) {
    margin *= scale;
    extent *= scale;
    if (extent > 0 && margin < least) result = std::min(result, (extent + 2 * margin - 2 * least) / extent);
  };
  if (!page.Turned) {
    check(page.Margins.Left, minimum.Left, page.Width);
    check(page.Margins.Right, minimum.Right, page.Width);
    check(page.Margins.Top, minimum.Top, page.Height);
    check(page.Margins.Bottom, minimum.Bottom, page.Height);
  } else {
    // Centring in the cell leaves free space that counts towards the minimum.
    const double freeX = (static_cast<double>(grid.SheetWidth) / grid.Cols - page.Height * scale) / 2;
    const double freeY = (static_cast<double>(grid.SheetHeight) / grid.Rows - page.Width * scale) / 2;
    // On a turned page the top edge faces the sheet's left side, so the page height is the extent
    // across the sheet's width.
    check(page.Margins.Top, minimum.Left - freeX, page.Height);
    check(page.Margins.Bottom, minimum.Right - freeX, page.Height);
    check(page.Margins.Left, minimum.Bottom - freeY, page.Width);
    check(page.Margins.Right, minimum.Top - freeY, page.Width);
  }
  return std::max(result, kMinMarginScale);
}

std::optional<std::vector<int32_t>> BookletSlots(int32_t count, int32_t bookletSize, int32_t perSheet,
                                                 int32_t cols) {
  if (cols % 2 != 0) return std::nullopt;
  if (count <= 0) return std::vector<int32_t>{};
  const int64_t size = std::max<int64_t>(RoundUpTo4(std::max(bookletSize, 1)), 4);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int64_t base = 0; base < count; base += size) {
    // The last booklet shrinks to the multiple of 4 it needs. Six pages in a booklet of 8 give the
    // pairs (blank, 0), (1, blank), (5, 2), (3, 4): the outer page is on the left in even pairs
    // and on the right in odd ones.
    const int64_t pages = std::min<int64_t>(size, RoundUpTo4(count - base));
    for (int64_t k = 0; k < pages / 2; ++k) {
      const int64_t outer = base + pages - 1 - k, inner = base + k;
      const int64_t left = k % 2 == 0 ? outer : inner, right = k % 2 == 0 ? inner : outer;
      pairs.emplace_back(left < count ? static_cast<int32_t>(left) : kBlankSlot,
                         right < count ? static_cast<int32_t>(right) : kBlankSlot);
    }
  }
  const int32_t pairsPerSide = std::max(perSheet / 2, 1);
  while (pairs.size() % static_cast<size_t>(2 * pairsPerSide) != 0) pairs.emplace_back(kBlankSlot, kBlankSlot);
  const int64_t sides = static_cast<int64_t>(pairs.size()) / pairsPerSide;
  // Spreads sharing a side come from stacks that are cut apart: pair h + q * stride.
  const int64_t stride = RoundUpTo4(std::max<int64_t>(4, RoundUpTo4(count) / pairsPerSide)) / 2;
  const int32_t half = std::max(cols / 2, 1);
  std::vector<int32_t> slots;
  for (int64_t h = 0; h < sides; ++h)
    for (int32_t q = 0; q < pairsPerSide; ++q) {
      // Backs mirror the spreads within each row.
      const int32_t at = h % 2 == 0 ? q : q + half - 2 * (q % half) - 1;
      const int64_t index = h + at * stride;
      const auto pair = index < static_cast<int64_t>(pairs.size()) ? pairs[static_cast<size_t>(index)]
                                                                   : std::pair{kBlankSlot, kBlankSlot};
      slots.push_back(pair.first);
      slots.push_back(pair.second);
    }
  return slots;
}

}  // namespace tavelmir
