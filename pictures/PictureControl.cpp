/*
 * Places a picture inside a client area and paints it. When the sizes match the graphic draws
 * itself; otherwise a 24-bit bitmap of it is resampled to the rectangle's exact size and drawn one
 * to one.
 */
#include "pictures/PictureControl.h"

#include "pictures/Graphic.h"
#include "pictures/Resample.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

TRect PictureControlRect(TSize client, TSize picture, bool stretch, bool center) {
  if (stretch) return RectOfSize(0, 0, client.Width, client.Height);
  // A picture larger than the client gets a negative corner: width 100 in a client of 40 gives
  // Left -30, cutting both sides evenly.
  if (center)
    return RectOfSize((client.Width - picture.Width) / 2, (client.Height - picture.Height) / 2, picture.Width,
                      picture.Height);
  return RectOfSize(0, 0, picture.Width, picture.Height);
}

void PaintPictureControl(TCanvas& canvas, TGraphic* graphic, const TRect& rect) {
  if (graphic == nullptr || graphic->Empty()) return;
  const bool scaled = rect.Width() != graphic->Width() || rect.Height() != graphic->Height();
  if (!scaled || rect.Width() < 2 || rect.Height() < 2) {
    graphic->Draw(canvas, {rect.Left, rect.Top});
    return;
  }
  TBitmap own;
  const TBitmap* source = nullptr;
  if (auto* bitmapGraphic = dynamic_cast<TBitmapGraphic*>(graphic)) {
    TBitmap& bitmap = bitmapGraphic->Bitmap();
    if (bitmap.BitCount() != 24) bitmap = bitmap.ConvertedTo(24);
    source = &bitmap;
  } else {
    // Nothing is kept for these graphics, so the conversion is repeated at every scaled paint.
    graphic->AssignTo(own);
    if (own.BitCount() != 24) own = own.ConvertedTo(24);
    source = &own;
  }
  TBitmap destination(rect.Width(), rect.Height(), 24);
  ResampleBitmap(*source, destination);
  canvas.DrawBitmap(rect, destination, RectOfSize(0, 0, rect.Width(), rect.Height()));
}

}  // namespace tavelmir
