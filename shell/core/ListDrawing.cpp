/*
 * Paints single rows for colour lists and underline lists from a TListItemView, whose Object is
 * read as a colour index by one routine and as an underline kind by the other. Both fill the
 * background first and stop there for the empty box, index -1. The colour routine looks its swatch
 * up in a fixed table.
 */
#include "shell/core/ListDrawing.h"

#include <array>

#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

TColor StandardListColor(int index, TColor automatic) {
  static constexpr std::array<TColor, kStandardListColorCount> colors = {
      0,        0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
      0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
  };
  // Entry 0 of the table is never read: index 0, a negative index and 17 or more all give the
  // automatic colour.
  if (index <= 0 || index >= kStandardListColorCount) return automatic;
  return colors[static_cast<size_t>(index)];
}

void DrawColorListItem(TCanvas& canvas, const TRect& rect, const TListItemView& item, TColor automatic) {
  canvas.FillRect(rect, item.Background);
  if (item.Index == -1) return;
  // A row 20 pixels high gets an 18-pixel square from offset 1 to 19, which leaves one pixel free
  // above and below.
  const int32_t side = rect.Height() - 2;
  const TRect swatch{rect.Left + 1, rect.Top + 1, rect.Left + 1 + side, rect.Top + 1 + side};
  canvas.FillRect(swatch, StandardListColor(item.Object, automatic));
  canvas.FrameRect(swatch, kBlack);
  TBrush clear;
  clear.Style = TBrushStyle::Null;
  // Kept as a copy, because selecting the null brush for the text replaces the canvas's current
  // one.
  const TBrush solid = canvas.Brush();
  canvas.SelectBrush(clear);
  const TSize extent = canvas.TextExtent(item.Text);
  // The text starts one row height plus 7 scaled pixels in, past the swatch, and is centred: a
  // text 14 high in a row of 20 starts 3 pixels down.
  canvas.TextOut({rect.Left + rect.Height() + ScaleToScreenDpi(7), rect.Top + (rect.Height() - extent.Height) / 2},
                 item.Text);
  canvas.SelectBrush(solid);  // the brush is left solid
}

void DrawUnderlineListItem(TCanvas& canvas, const TRect& rect, const TListItemView& item) {
  canvas.FillRect(rect, item.Background);
  if (item.Index == -1) return;
  TBrush brush = canvas.Brush();
  brush.Color = item.TextColor;
  canvas.SelectBrush(brush);
  const int32_t inset = ScaleToScreenDpi(4);
  DrawUnderlineSample(canvas, {rect.Left + inset, rect.Top, rect.Right - inset, rect.Bottom},
                      item.Object, TSampleAlignment::Left);
}

}  // namespace tavelmir
