// Owner drawing of two kinds of list items, for the list and combo boxes
// whose items carry a colour index or an underline kind: the font dialog,
// the options editor and the toolbars' colour and underline boxes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/drawing/Canvas.h"

namespace tavelmir {

inline constexpr int kStandardListColorCount = 17;
// The colours of the colour lists: 0 automatic (the given colour), 1 black
// to 16 light grey.
TColor StandardListColor(int index, TColor automatic);

// What one item shows: its index (-1 for the empty box), the object (colour
// index or underline kind) and its text.
struct TListItemView {
  int Index = -1;
  int32_t Object = 0;
  std::u32string Text;
  TColor Background = kWhite;
  TColor TextColor = kBlack;
};

// A swatch framed in black at one pixel from the left and top, then the text.
void DrawColorListItem(TCanvas& canvas, const TRect& rect, const TListItemView& item, TColor automatic);
// The underline sample in the text colour, 4 scaled pixels in from the left and right.
void DrawUnderlineListItem(TCanvas& canvas, const TRect& rect, const TListItemView& item);

}  // namespace tavelmir
