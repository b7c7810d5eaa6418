/*
 * Hands out TQtCanvas objects behind the TCanvas interface, so users of the factory need no Qt
 * types; a bitmap canvas only borrows its bitmap.
 */
#include "platform/qt/QtCanvasFactory.h"

#include "platform/qt/QtCanvas.h"

namespace tavelmir {

std::unique_ptr<TCanvas> TQtCanvasFactory::CreateImageCanvas(TSize size) { return std::make_unique<TQtCanvas>(size); }

std::unique_ptr<TCanvas> TQtCanvasFactory::CreateBitmapCanvas(TBitmap& bitmap) {
  return std::make_unique<TQtCanvas>(bitmap);
}

std::unique_ptr<TCanvasFactory> CreateQtCanvasFactory() { return std::make_unique<TQtCanvasFactory>(); }

}  // namespace tavelmir
