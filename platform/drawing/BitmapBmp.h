#pragma once

// A bitmap as a BMP file: 14-byte file header, 40-byte information header,
// the palette (blue, green, red, 0 per entry), rows bottom-up padded to 4 bytes.

#include "foundation/Memory.h"
#include "platform/drawing/Bitmap.h"

namespace tavelmir {

void WriteBmp(const TBitmap& bitmap, TMemory& out);

}  // namespace tavelmir
