/*
 * Lays a bitmap out as one uncompressed BMP in memory: the sizes are worked out first, then the
 * headers, palette and rows are written, each part directly after the one before.
 */
#include "platform/drawing/BitmapBmp.h"

#include <algorithm>
#include <cstdint>

#include "foundation/Errors.h"

namespace tavelmir {

void WriteBmp(const TBitmap& bitmap, TMemory& out) {
  constexpr std::int32_t kFileHeader = 14, kInfoHeader = 40;
  const auto paletteBytes = static_cast<std::int64_t>(bitmap.Palette().size()) * 4;
  const std::int64_t pixelBytes = static_cast<std::int64_t>(bitmap.Stride()) * bitmap.Height();
  const std::int64_t total = kFileHeader + kInfoHeader + paletteBytes + pixelBytes;
  // The header holds sizes as 32-bit integers, so this is checked before the buffer is sized and
  // the totals are narrowed.
  if (total > INT32_MAX) throw EError("Bitmap is too large for a BMP file");
  out.SetSize(total);
  std::uint8_t* p = out.Data;
  p[0] = 'B';
  p[1] = 'M';
  WriteIntegerLE(p + 2, static_cast<std::int32_t>(total));
  WriteIntegerLE(p + 6, 0);
  // Where the pixels start: 54 without a palette, 54 + 256 * 4 = 1078 with 256 entries.
  WriteIntegerLE(p + 10, static_cast<std::int32_t>(kFileHeader + kInfoHeader + paletteBytes));
  std::uint8_t* info = p + kFileHeader;
  WriteIntegerLE(info, kInfoHeader);
  WriteIntegerLE(info + 4, bitmap.Width());
  // A positive height declares bottom-up rows, which the last loop must match.
  WriteIntegerLE(info + 8, bitmap.Height());
  WriteWordLE(info + 12, 1);
  WriteWordLE(info + 14, static_cast<std::uint16_t>(bitmap.BitCount()));
  WriteIntegerLE(info + 16, 0);  // no compression
  WriteIntegerLE(info + 20, static_cast<std::int32_t>(pixelBytes));
  WriteIntegerLE(info + 24, 3780);  // 96 dpi
  WriteIntegerLE(info + 28, 3780);
  WriteIntegerLE(info + 32, static_cast<std::int32_t>(bitmap.Palette().size()));
  WriteIntegerLE(info + 36, 0);
  std::uint8_t* q = info + kInfoHeader;
  for (TColor c : bitmap.Palette()) {
    q[0] = BlueOf(c);
    q[1] = GreenOf(c);
    q[2] = RedOf(c);
    q[3] = 0;
    q += 4;
  }
  // Memory holds the top row first, so the walk runs backwards; whole strides are copied, padding
  // included.
  for (std::int32_t y = bitmap.Height() - 1; y >= 0; --y) {
    const std::uint8_t* row = bitmap.Row(y);
    std::copy(row, row + bitmap.Stride(), q);
    q += bitmap.Stride();
  }
}

}  // namespace tavelmir
