#pragma once

// The real drawing surfaces: QImage canvases.

#include "platform/drawing/CanvasFactory.h"

namespace tavelmir {

class TQtCanvasFactory : public TCanvasFactory {
 public:
  std::unique_ptr<TCanvas> CreateImageCanvas(TSize size) override;
  std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap) override;
};

}  // namespace tavelmir
