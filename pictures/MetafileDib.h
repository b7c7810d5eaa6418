#pragma once

// Device-independent bitmaps as metafiles, RTF and BMP files carry them: an
// information header (core or 40 bytes and more), a colour table and rows,
// bottom-up unless the height is negative. Every size is checked against the
// bytes given; nothing outside them is read.

#include <cstddef>
#include <cstdint>

#include "platform/drawing/Bitmap.h"

namespace tavelmir {

// Header and bits in separate places (EMF records). EInvalidPicture when the
// header or the bits do not fit or use a compression we do not read.
TBitmap ReadDib(const std::uint8_t* header, std::size_t headerSize, const std::uint8_t* bits, std::size_t bitsSize);
// Header, colour table and bits in one block (WMF records, RTF \dibitmap).
TBitmap ReadPackedDib(const std::uint8_t* data, std::size_t size);
// A BMP file: the 14-byte file header, then a packed DIB.
TBitmap ReadBmpFile(const std::uint8_t* data, std::size_t size);

}  // namespace tavelmir
