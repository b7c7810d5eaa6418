/*
 * Keeps the current canvas factory in one service slot whose default is the null factory, so a
 * canvas can be asked for before start-up has installed anything. GetCanvasFactory and
 * SetCanvasFactory both go through that slot, and TCanvasFactoryScope is built on the two of them.
 * Canvases from the null factory ignore drawing calls but still answer size, metric and pixel
 * queries with usable values.
 */
#include "platform/drawing/CanvasFactory.h"

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

// Keeps state and measures like the recording canvas, draws nothing.
class TNullCanvas final : public TCanvas {
 public:
  explicit TNullCanvas(TSize size) : Size_(size) {}
  TSize Size() const override { return Size_; }
  std::vector<std::int32_t> MeasureAdvances(std::u32string_view text) override {
    // The floor of 1 keeps text advancing at tiny sizes: 16 pixels give 8 per character, 1 pixel
    // gives 0, raised to 1.
    const auto advance = std::max<std::int32_t>(1, static_cast<std::int32_t>(Font().PixelSize() / 2));
    return std::vector<std::int32_t>(text.size(), advance);
  }
  TFontMetrics FontMetrics() override {
    const auto size = static_cast<std::int32_t>(Font().PixelSize());
    // Descent is the remainder, not a rounded fifth, so both parts add up to the size: 16 splits
    // into 12 and 4.
    return {size * 4 / 5, size - size * 4 / 5, 0};
  }
  void FillRect(const TRect&, TColor) override {}
  void FrameRect(const TRect&, TColor) override {}
  void FillRegion(const TRegion&, TColor) override {}
  void Rectangle(const TRect&) override {}
  void Ellipse(const TRect&) override {}
  void Polygon(std::span<const TPoint>, TFillMode) override {}
  void Polyline(std::span<const TPoint>) override {}
  void SetPixel(TPoint, TColor) override {}
  void DrawBitmap(const TRect&, const TBitmap&, const TRect&, TRasterOp) override {}
  void CopyFrom(TPoint, const TCanvas&, const TRect&) override {}
  TBitmap ReadPixels(const TRect& rect) const override {
    TBitmap out(std::max(0, rect.Width()), std::max(0, rect.Height()), 24);
    out.Fill(kWhite);
    return out;
  }
  void InvertRect(const TRect&) override {}
  void InvertRegion(const TRegion&) override {}
  void DrawFocusRect(const TRect&) override {}

 protected:
  void DrawText(TPoint, std::u32string_view, std::span<const std::int32_t>, const TRect*) override {}

 private:
  TSize Size_;
};

TServiceSlot<TCanvasFactory>& Slot() {
  // Declared before the slot that holds its address, so it is destroyed after it.
  static TNullCanvasFactory none;
  static TServiceSlot<TCanvasFactory> slot("drawing-surfaces", &none);
  return slot;
}
// The value itself is unused; initialising it constructs the slot along with this file's statics
// instead of at first use.
[[maybe_unused]] const bool registered = (Slot(), true);

}  // namespace

std::unique_ptr<TCanvas> TNullCanvasFactory::CreateImageCanvas(TSize size) {
  return std::make_unique<TNullCanvas>(size);
}

std::unique_ptr<TCanvas> TNullCanvasFactory::CreateBitmapCanvas(TBitmap& bitmap) {
  // Takes only the dimensions; the bitmap's pixels are never touched.
  return std::make_unique<TNullCanvas>(TSize{bitmap.Width(), bitmap.Height()});
}

TCanvasFactory& GetCanvasFactory() { return Slot().Get(); }

void SetCanvasFactory(TCanvasFactory* factory) { Slot().Install(factory); }

// The initialiser reads the current factory before the body replaces it. Nested scopes must end in
// reverse order, or an older factory is put back too early.
TCanvasFactoryScope::TCanvasFactoryScope(TCanvasFactory& factory) : Previous_(&GetCanvasFactory()) {
  SetCanvasFactory(&factory);
}

TCanvasFactoryScope::~TCanvasFactoryScope() { SetCanvasFactory(Previous_); }

}  // namespace tavelmir
