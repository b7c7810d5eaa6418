#pragma once

// How pages sit on printed sheets: the grid for several pages per sheet
// side, the cell scale of a page, the margin scale that keeps every page
// inside the printer's printable area, and the slot order of booklets.
// Sizes are twips; nothing here touches a printer or a document.

#include <cstdint>
#include <optional>
#include <vector>

namespace tavelmir {

// Pages per sheet side by the dialog's choice 0-5.
inline constexpr int32_t kPagesPerSheet[] = {1, 2, 4, 6, 8, 16};

// The margin scale never falls below this, whatever the page and printer.
inline constexpr double kMinMarginScale = 0.05;

// The slot of a booklet page that has no page.
inline constexpr int32_t kBlankSlot = -1;

struct TSheetGrid {
  int32_t Cols = 1;
  int32_t Rows = 1;
  bool Landscape = false;  // sheet orientation: the long side across
  int32_t SheetWidth = 0;
  int32_t SheetHeight = 0;
  double Scale = 1;
};

// The grid of `perSheet` pages of at most largestWidth x largestHeight on a
// paper of paperWidth x paperHeight (either orientation): portrait sheets
// first, then landscape, grids in table order; the first strictly largest
// scale wins.
TSheetGrid ChooseSheetGrid(int32_t perSheet, int32_t paperWidth, int32_t paperHeight, int32_t largestWidth,
                           int32_t largestHeight);

// The page's scale in its cell; a turned page exchanges its width and height.
double CellScale(const TSheetGrid& grid, int32_t pageWidth, int32_t pageHeight, bool turned);

struct TMarginBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TPrintedPage {
  int32_t Width = 0, Height = 0;
  TMarginBox Margins;  // top and bottom: the header or footer distance where the page has one
  bool Turned = false; // a landscape page turned a quarter turn onto the sheet
};

// The largest factor (at most 1, at least kMinMarginScale) by which the page
// must shrink so that none of its margins, at its cell scale, falls inside
// the printer's minimum margins of the sheet.
double PageMarginScale(const TSheetGrid& grid, const TPrintedPage& page, const TMarginBox& minimum);

// Booklet slots in printing order (page-list indexes, kBlankSlot for none),
// sheet side after sheet side, `perSheet` slots a side. nullopt when the
// pages cannot pair up side by side (an odd column count).
std::optional<std::vector<int32_t>> BookletSlots(int32_t count, int32_t bookletSize, int32_t perSheet,
                                                 int32_t cols);

}  // namespace tavelmir
