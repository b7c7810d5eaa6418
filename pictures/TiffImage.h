#pragma once

// TIFF pictures: the reader takes strips and tiles, uncompressed, CCITT fax,
// LZW (with the horizontal predictor) and PackBits data of bilevel, grey, palette, RGB,
// CMYK and CIE L*a*b* images into a 1-bit (bilevel) or 24-bit bitmap; a
// multi-page file shows its last page. The writer always writes one
// little-endian strip of 8-bit RGB in LZW with the predictor.

#include "pictures/Graphic.h"

namespace tavelmir {

class TPictureRegistry;

class TTiffImage : public TBitmapGraphic {
 public:
  // EInvalidPicture for what it refuses, the bitmap unchanged then.
  void LoadFromStream(TPictureStream& stream) override;
  // Converts the bitmap to 24 bits in place.
  void SaveToStream(TMemory& stream) override;
};

// Decodes a whole TIFF file.
TBitmap DecodeTiff(const std::uint8_t* data, std::size_t size);

void RegisterTiffPictureClasses(TPictureRegistry& registry);

}  // namespace tavelmir
