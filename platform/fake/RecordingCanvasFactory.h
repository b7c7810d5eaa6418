#pragma once

// Hands out recording canvases and keeps a borrowed pointer to each it made,
// so tests can look at what was drawn on surfaces created inside the code.

#include <vector>

#include "platform/drawing/CanvasFactory.h"
#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {

class TRecordingCanvasFactory : public TCanvasFactory {
 public:
  std::unique_ptr<TCanvas> CreateImageCanvas(TSize size) override {
    auto canvas = std::make_unique<TRecordingCanvas>(size);
    Created.push_back(canvas.get());
    return canvas;
  }
  std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap) override {
    return CreateImageCanvas({bitmap.Width(), bitmap.Height()});
  }

  // Not owned; a canvas may be freed by the code that asked for it.
  std::vector<TRecordingCanvas*> Created;
};

}  // namespace tavelmir
