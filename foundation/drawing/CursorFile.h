#pragma once

// Reader of cursor and icon files (.cur, .ico and animated .ani, whose first
// frame is taken), for showing them as pictures. Bounded: every offset and
// size is checked against the bytes given; faults raise EError.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/drawing/Bitmap.h"

namespace tavelmir {

struct TCursorFileImage {
  TBitmap Colors{0, 0, 32};  // 32 bits; the fourth byte of each pixel is its alpha
  TBitmap Mask{0, 0, 1};     // AND mask: 1 where the background shows (or is inverted)
  bool HasAlpha = false;
  TPoint HotSpot;
};

// The image nearest to 32 x 32 of the file.
TCursorFileImage ReadCursorFile(std::span<const std::uint8_t> bytes);

// The cursor drawn over a background into a 24-bit bitmap of the given size.
TBitmap DrawCursorOver(const TCursorFileImage& cursor, TColor background, std::int32_t size);

}  // namespace tavelmir
