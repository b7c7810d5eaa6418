#pragma once

// Shared off-screen surfaces: the service bitmap that painting composes into
// before one copy to the window, a device-independent bitmap with direct
// access to its pixels, and the one-bit bitmap that shapes the text caret.

#include <cstdint>
#include <memory>

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

class TServiceBitmap {
 public:
  TServiceBitmap();
  ~TServiceBitmap();
  TServiceBitmap(const TServiceBitmap&) = delete;
  TServiceBitmap& operator=(const TServiceBitmap&) = delete;

  // The surface, at most the caps in size; a new one replaces the old each
  // time (so a colour-scheme change rebuilds it); none when a side is 0.
  void SetSize(std::int32_t width, std::int32_t height);
  // Windows raise both caps to at least their new size when they resize.
  void RaiseCaps(std::int32_t width, std::int32_t height);

  TCanvas* Canvas() { return Canvas_.get(); }
  std::int32_t Width() const { return Width_; }
  std::int32_t Height() const { return Height_; }
  std::int32_t MaxWidth() const { return MaxWidth_; }
  std::int32_t MaxHeight() const { return MaxHeight_; }

 private:
  std::unique_ptr<TCanvas> Canvas_;
  std::int32_t MaxWidth_ = 0, MaxHeight_ = 0;
  std::int32_t Width_ = 0, Height_ = 0;
};

// The surface of the first service bitmap made, the one that lines compose in;
// null while there is none or it has no surface.
TCanvas* ServiceCanvas();

class TDIBBitmap {
 public:
  // 16 and 32 bits per pixel are kept as 24. Palettes: black and white for
  // 1 bit, the standard colours for 4 and 8 bits.
  explicit TDIBBitmap(int bitCount);
  // The canvas points into the bitmap; a copy would draw into the original.
  TDIBBitmap(const TDIBBitmap&) = delete;
  TDIBBitmap& operator=(const TDIBBitmap&) = delete;

  // The wanted size; Resize makes the pixels that size.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  void Resize();

  int BitCount() const { return BitCount_; }
  TBitmap& Bitmap() { return Bitmap_; }
  std::uint8_t* Bits() { return Bitmap_.Bits(); }
  // A canvas over the pixels for 24 bits; palette bitmaps have none.
  TCanvas* Canvas() { return Canvas_.get(); }

 private:
  int BitCount_;
  std::vector<TColor> Palette_;
  TBitmap Bitmap_;
  std::unique_ptr<TCanvas> Canvas_;
};

// The palette of a 4- or 8-bit surface: the 16 standard colours, then for
// 8 bits a 6 x 6 x 6 colour cube and a grey ramp.
std::vector<TColor> StandardPalette(int bitCount);

class TCaretBitmap {
 public:
  // Nothing when the size is unchanged; else a new bitmap, all black.
  void SetSize(std::int32_t width, std::int32_t height);
  // One bit per pixel: index 0 black, 1 white.
  TBitmap& Bitmap() { return Bitmap_; }
  const TBitmap& Bitmap() const { return Bitmap_; }

 private:
  TBitmap Bitmap_{0, 0, 1};
};

}  // namespace tavelmir
