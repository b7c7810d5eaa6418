#pragma once

// Where drawing surfaces come from: start-up installs the real factory (Qt
// images), tests install the recording one. Until one is installed the null
// factory hands out canvases that keep their state and draw nothing.

#include <memory>

#include "platform/drawing/Canvas.h"

namespace tavelmir {

class TCanvasFactory {
 public:
  virtual ~TCanvasFactory() = default;
  // An off-screen surface of its own, compatible with the screen.
  virtual std::unique_ptr<TCanvas> CreateImageCanvas(TSize size) = 0;
  // A canvas drawing into the pixels of a 24- or 32-bit bitmap, which must
  // outlive it and keep its size meanwhile.
  virtual std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap) = 0;
};

class TNullCanvasFactory : public TCanvasFactory {
 public:
  std::unique_ptr<TCanvas> CreateImageCanvas(TSize size) override;
  std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bitmap) override;
};

TCanvasFactory& GetCanvasFactory();
// The real surfaces, QImage canvases (platform/qt, in the user-interface library).
std::unique_ptr<TCanvasFactory> CreateQtCanvasFactory();
// Installs a factory the caller keeps alive; nullptr goes back to the null one.
void SetCanvasFactory(TCanvasFactory* factory);

// Installs a factory for a scope and puts the previous one back.
class TCanvasFactoryScope {
 public:
  explicit TCanvasFactoryScope(TCanvasFactory& factory);
  ~TCanvasFactoryScope();
  TCanvasFactoryScope(const TCanvasFactoryScope&) = delete;
  TCanvasFactoryScope& operator=(const TCanvasFactoryScope&) = delete;

 private:
  TCanvasFactory* Previous_;
};

}  // namespace tavelmir
