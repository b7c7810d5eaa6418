/*
 * Stores pixels and reads and writes them at each supported depth. GetPixel and SetPixel split on
 * the depth: up to 8 bits they go through a packed index and the palette, at 24 and 32 bits
 * straight to the blue, green and red bytes. Fill and ConvertedTo are built on these two, pixel by
 * pixel. Row addresses are computed directly from x and y, so both must lie inside the bitmap.
 */
#include "platform/drawing/Bitmap.h"

#include <cstdlib>

#include "foundation/Errors.h"

namespace tavelmir {

namespace {

// Larger pictures are refused rather than half allocated.
constexpr std::uint64_t kMaxBitmapBytes = 1ull << 30;

bool ValidBitCount(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

int ColorDistance(TColor a, TColor b) {
  return std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) + std::abs(BlueOf(a) - BlueOf(b));
}

}  // namespace

std::size_t BitmapStride(std::int32_t width, int bitCount) {
  // Widened to 64 bits first, since a large width times 32 overflows 32 bits. Rounds up to whole
  // 32-bit units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 units, 12 bytes.
  const std::uint64_t bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount);
  return static_cast<std::size_t>(((bits + 31) / 32) * 4);
}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, int bitCount) : BitCount_(bitCount) {
  if (!ValidBitCount(bitCount)) throw EError("Unsupported bitmap depth of " + std::to_string(bitCount) + " bits");
  // Must come before the stride, where a negative width would turn into a huge unsigned value.
  if (width < 0 || height < 0) throw EError("Bitmap sides must not be negative");
  Stride_ = BitmapStride(width, bitCount);
  if (static_cast<std::uint64_t>(Stride_) * static_cast<std::uint64_t>(height) > kMaxBitmapBytes)
    throw EError("Bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large");
  Width_ = width;
  Height_ = height;
  Pixels_.assign(Stride_ * static_cast<std::size_t>(height), 0);
  if (bitCount <= 8) Palette_.assign(std::size_t{1} << bitCount, kBlack);
  if (bitCount == 1) Palette_[1] = kWhite;
}

std::uint32_t TBitmap::GetIndex(std::int32_t x, std::int32_t y) const {
  const std::uint8_t* row = Row(y);
  switch (BitCount_) {
    // The leftmost pixel is the highest bit: x = 10 takes byte 1 shifted right by 5.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
    case 8: return row[x];
    default: return 0;
  }
}

void TBitmap::SetIndex(std::int32_t x, std::int32_t y, std::uint32_t index) {
  std::uint8_t* row = Row(y);
  switch (BitCount_) {
    case 1: {
      const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
      row[x / 8] = static_cast<std::uint8_t>((row[x / 8] & ~mask) | ((index & 1) ? mask : 0));
      break;
    }
    case 4: {
      const int shift = x % 2 == 0 ? 4 : 0;
      // Clears only this pixel's half of the byte, so the neighbour sharing it keeps its index.
      row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & ~(0xF << shift)) | ((index & 0xF) << shift));
      break;
    }
    case 8: row[x] = static_cast<std::uint8_t>(index); break;
    default: break;
  }
}

TColor TBitmap::GetPixel(std::int32_t x, std::int32_t y) const {
  if (BitCount_ <= 8) {
    const std::uint32_t index = GetIndex(x, y);
    return index < Palette_.size() ? Palette_[index] : kBlack;
  }
  const std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * (BitCount_ / 8);
  return MakeColor(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(std::int32_t x, std::int32_t y, TColor color) {
  if (BitCount_ <= 8) {
    std::uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (std::uint32_t i = 0; i < Palette_.size(); ++i) {
      const int d = ColorDistance(Palette_[i], color);
      // Strictly less, so among equally near entries the lowest index wins.
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    SetIndex(x, y, best);
    return;
  }
  std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * (BitCount_ / 8);
  p[0] = BlueOf(color);
  p[1] = GreenOf(color);
  p[2] = RedOf(color);
  // Equality compares raw bytes, so a pixel set to black differs from an untouched one, whose
  // fourth byte is 0.
  if (BitCount_ == 32) p[3] = 0xFF;
}

void TBitmap::Fill(TColor color) {
  for (std::int32_t y = 0; y < Height_; ++y)
    for (std::int32_t x = 0; x < Width_; ++x) SetPixel(x, y, color);
}

TBitmap TBitmap::ConvertedTo(int bitCount) const {
  if (bitCount != 24 && bitCount != 32) throw EError("Bitmaps convert only to 24 or 32 bits");
  TBitmap out(Width_, Height_, bitCount);
  for (std::int32_t y = 0; y < Height_; ++y)
    for (std::int32_t x = 0; x < Width_; ++x) out.SetPixel(x, y, GetPixel(x, y));
  // The constructor does not take these two, so they are carried over by hand.
  out.Transparent = Transparent;
  out.TransparentColor = TransparentColor;
  return out;
}

}  // namespace tavelmir
