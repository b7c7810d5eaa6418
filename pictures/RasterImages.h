#pragma once

// The read-only bitmap pictures: ZSoft PCX, Truevision Targa and the base
// image (768 x 512) of Kodak Photo CD. Each decodes into the inherited
// bitmap and saves as a plain Windows bitmap.

#include "pictures/Graphic.h"

namespace tavelmir {

class TPictureRegistry;

class TPCXImage : public TBitmapGraphic {
 public:
  void LoadFromStream(TPictureStream& stream) override;
};

class TTargaImage : public TBitmapGraphic {
 public:
  void LoadFromStream(TPictureStream& stream) override;
};

class TPCDImage : public TBitmapGraphic {
 public:
  void LoadFromStream(TPictureStream& stream) override;
};

// The decoders over a whole file; EInvalidPicture for what they refuse.
TBitmap DecodePcx(const std::uint8_t* data, std::size_t size);
TBitmap DecodeTarga(const std::uint8_t* data, std::size_t size);
TBitmap DecodePhotoCd(const std::uint8_t* data, std::size_t size);

void RegisterRasterPictureClasses(TPictureRegistry& registry);

}  // namespace tavelmir
