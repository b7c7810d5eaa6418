/*
 * Keeps the off-screen surfaces that drawing composes in, and the standard palettes. A service
 * bitmap cuts every requested size to caps that start at 0, so RaiseCaps has to come before
 * SetSize for a canvas to exist. The first service bitmap made is shared through a file-level
 * pointer that ServiceCanvas reads. The DIB and caret bitmaps instead replace their pixels only
 * when the size differs.
 */
#include "foundation/drawing/DrawingSurfaces.h"

#include <algorithm>

#include "platform/drawing/CanvasFactory.h"

namespace tavelmir {

namespace {

TServiceBitmap* FirstServiceBitmap = nullptr;

}  // namespace

TServiceBitmap::TServiceBitmap() {
  if (!FirstServiceBitmap) FirstServiceBitmap = this;
}

// Only the registered bitmap clears the pointer. It then stays null until another bitmap is
// constructed, as those already alive do not step in.
TServiceBitmap::~TServiceBitmap() {
  if (FirstServiceBitmap == this) FirstServiceBitmap = nullptr;
}

void TServiceBitmap::SetSize(std::int32_t width, std::int32_t height) {
  Width_ = std::min(MaxWidth_, width);
  Height_ = std::min(MaxHeight_, height);
  // Dropped before the size test, so that a zero or negative side leaves no canvas rather than the
  // old one.
  Canvas_.reset();
  if (Width_ <= 0 || Height_ <= 0) return;
  Canvas_ = GetCanvasFactory().CreateImageCanvas({Width_, Height_});
  Canvas_->SetBackMode(TBackMode::Transparent);
}

void TServiceBitmap::RaiseCaps(std::int32_t width, std::int32_t height) {
  MaxWidth_ = std::max(MaxWidth_, width);
  MaxHeight_ = std::max(MaxHeight_, height);
}

TCanvas* ServiceCanvas() { return FirstServiceBitmap ? FirstServiceBitmap->Canvas() : nullptr; }

std::vector<TColor> StandardPalette(int bitCount) {
  std::vector<TColor> out = {
      MakeColor(0, 0, 0),       MakeColor(128, 0, 0),   MakeColor(0, 128, 0),   MakeColor(128, 128, 0),
      MakeColor(0, 0, 128),     MakeColor(128, 0, 128), MakeColor(0, 128, 128), MakeColor(192, 192, 192),
      MakeColor(128, 128, 128), MakeColor(255, 0, 0),   MakeColor(0, 255, 0),   MakeColor(255, 255, 0),
      MakeColor(0, 0, 255),     MakeColor(255, 0, 255), MakeColor(0, 255, 255), MakeColor(255, 255, 255)};
  if (bitCount == 1) return {kBlack, kWhite};
  if (bitCount != 8) return out;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        out.push_back(MakeColor(static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                                static_cast<std::uint8_t>(b * 51)));
  // The 16 colours and 216 cube entries make 232, so the ramp adds 24 greys, from 8 to 238.
  for (int i = 0; out.size() < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(8 + i * 10);
    out.push_back(MakeColor(v, v, v));
  }
  return out;
}

TDIBBitmap::TDIBBitmap(int bitCount)
    : BitCount_(bitCount == 16 || bitCount == 32 ? 24 : bitCount), Bitmap_(0, 0, BitCount_) {
  if (BitCount_ <= 8) Palette_ = StandardPalette(BitCount_);
}

void TDIBBitmap::Resize() {
  if (Bitmap_.Width() == Width && Bitmap_.Height() == Height) return;
  // The canvas draws into Bitmap_, so it must go before the pixels are replaced.
  Canvas_.reset();
  Bitmap_ = TBitmap(Width, Height, BitCount_);
  if (BitCount_ <= 8) Bitmap_.Palette() = Palette_;
  if (BitCount_ == 24 && !Bitmap_.IsEmpty()) Canvas_ = GetCanvasFactory().CreateBitmapCanvas(Bitmap_);
}

void TCaretBitmap::SetSize(std::int32_t width, std::int32_t height) {
  if (Bitmap_.Width() == width && Bitmap_.Height() == height) return;
  Bitmap_ = TBitmap(width, height, 1);
}

}  // namespace tavelmir
