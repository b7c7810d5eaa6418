#pragma once

// A device-independent bitmap of our own: 1, 4 or 8 bits per pixel through a
// palette, or 24 and 32 bits of blue, green, red (and one unused byte).
// Rows are stored top-down, each padded to a multiple of 4 bytes, so that a
// row is laid out as in a BMP file.

#include <cstdint>
#include <vector>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

class TBitmap {
 public:
  TBitmap() = default;
  // Throws EError for a bit count other than 1, 4, 8, 24 or 32, a negative
  // side, or a bitmap too large to hold.
  TBitmap(std::int32_t width, std::int32_t height, int bitCount);

  std::int32_t Width() const { return Width_; }
  std::int32_t Height() const { return Height_; }
  int BitCount() const { return BitCount_; }
  bool IsEmpty() const { return Width_ == 0 || Height_ == 0; }
  std::size_t Stride() const { return Stride_; }
  std::uint8_t* Row(std::int32_t y) { return Pixels_.data() + static_cast<std::size_t>(y) * Stride_; }
  const std::uint8_t* Row(std::int32_t y) const { return Pixels_.data() + static_cast<std::size_t>(y) * Stride_; }
  std::uint8_t* Bits() { return Pixels_.data(); }
  const std::uint8_t* Bits() const { return Pixels_.data(); }
  std::size_t ByteSize() const { return Pixels_.size(); }

  // Up to 2^BitCount entries for palette bitmaps; empty otherwise.
  std::vector<TColor>& Palette() { return Palette_; }
  const std::vector<TColor>& Palette() const { return Palette_; }

  // The colour of a pixel (through the palette; black for an index past it).
  TColor GetPixel(std::int32_t x, std::int32_t y) const;
  // For 24 and 32 bits the colour itself; for palette bitmaps the nearest entry.
  void SetPixel(std::int32_t x, std::int32_t y, TColor color);
  std::uint32_t GetIndex(std::int32_t x, std::int32_t y) const;
  void SetIndex(std::int32_t x, std::int32_t y, std::uint32_t index);
  void Fill(TColor color);

  // A copy with the given bit count (24 or 32; palette bitmaps expand).
  TBitmap ConvertedTo(int bitCount) const;

  bool Transparent = false;
  TColor TransparentColor = kWhite;

  friend bool operator==(const TBitmap&, const TBitmap&) = default;

 private:
  std::int32_t Width_ = 0;
  std::int32_t Height_ = 0;
  int BitCount_ = 24;
  std::size_t Stride_ = 0;
  std::vector<std::uint8_t> Pixels_;
  std::vector<TColor> Palette_;
};

// Rows of a bitmap of the given width and bit count, padded to 4 bytes.
std::size_t BitmapStride(std::int32_t width, int bitCount);

}  // namespace tavelmir
