#pragma once

// JPEG pictures through libjpeg. The compressed bytes are what the picture
// is: they are kept as read and written back unchanged, and the bitmap is
// decoded from them on demand, so a document that only shows a JPEG never
// re-encodes it.

#include <cstdint>

#include "foundation/Memory.h"
#include "pictures/Graphic.h"

namespace tavelmir {

class TPictureRegistry;

struct TJpegInfo {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  int Components = 0;
};

class TJPEGImage : public TGraphic {
 public:
  std::int32_t Width() const override { return Info_.Width; }
  std::int32_t Height() const override { return Info_.Height; }

  // Keeps the bytes and reads the header; refuses with EInvalidPicture what
  // is not a JPEG or is too large to decode. The pixels wait for Bitmap().
  void LoadFromStream(TPictureStream& stream) override;
  void LoadFromBytes(const std::uint8_t* data, std::size_t size);
  // Writes the kept bytes; a picture assigned from a bitmap is encoded first.
  void SaveToStream(TMemory& stream) override;
  void AssignTo(TBitmap& bitmap) const override { bitmap = Bitmap(); }
  // Encodes the source's bitmap at Quality.
  void Assign(const TGraphic& source) override;

  // The decoded 24-bit bitmap (grey JPEGs as 8-bit grey palettes); raises
  // EInvalidPicture when the data is damaged beyond what libjpeg recovers.
  const TBitmap& Bitmap() const;
  bool IsDecoded() const { return !Decoded_.IsEmpty(); }
  // Drops the decoded pixels; the compressed bytes stay.
  void ReleaseBitmap() { Decoded_ = TBitmap(); }

  const TMemory& Data() const { return Data_; }
  const TJpegInfo& Info() const { return Info_; }
  int Quality = 90;

 private:
  TMemory Data_;
  TJpegInfo Info_;
  mutable TBitmap Decoded_;
};

// Reads the header only; EInvalidPicture for anything it refuses.
TJpegInfo ReadJpegInfo(const std::uint8_t* data, std::size_t size);
// Decodes a whole JPEG.
TBitmap DecodeJpeg(const std::uint8_t* data, std::size_t size);
// Encodes a bitmap (any bit count) as a baseline JPEG.
void EncodeJpeg(const TBitmap& bitmap, int quality, TMemory& out);

void RegisterJpegPictureClass(TPictureRegistry& registry);

}  // namespace tavelmir
