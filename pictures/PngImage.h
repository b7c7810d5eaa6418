#pragma once

// PNG pictures: the decoded picture is the inherited bitmap; the file is kept
// as its list of chunks, so that a loaded picture saves its gamma back.
// This is also how documents keep their pictures in memory.

#include <cstdint>
#include <memory>

#include "pictures/Graphic.h"
#include "pictures/PngChunks.h"

namespace tavelmir {

class TPictureRegistry;

// Bit n stands for TPngFilter n.
constexpr std::uint8_t kPngFilterNone = 1 << 0;
constexpr std::uint8_t kPngFilterSub = 1 << 1;
constexpr std::uint8_t kPngFilterUp = 1 << 2;
constexpr std::uint8_t kPngFilterAverage = 1 << 3;
constexpr std::uint8_t kPngFilterPaeth = 1 << 4;
constexpr std::uint8_t kDefaultPngFilterSet = kPngFilterNone | kPngFilterSub | kPngFilterAverage | kPngFilterPaeth;

class TPNGImage : public TBitmapGraphic {
 public:
  TPNGImage();
  ~TPNGImage() override;

  // An empty chunk list of IHDR, IDAT and IEND.
  void Reset();

  // Refuses a file it cannot read with EInvalidPicture; the bitmap then keeps
  // its earlier content and the chunk list what was read.
  void LoadFromStream(TPictureStream& stream) override;
  // Always without interlacing. Bitmaps of 1, 4 and 8 bits are written as
  // palette images, all others as 8-bit RGB (converted to 24 bits in place).
  void SaveToStream(TMemory& stream) override;
  // From another PNG the chunks, filters and interlacing come along too.
  void Assign(const TGraphic& source) override;

  std::uint8_t FilterSet() const { return FilterSet_; }
  // None is always added.
  void SetFilterSet(std::uint8_t filters) { FilterSet_ = static_cast<std::uint8_t>((filters & 0x1F) | kPngFilterNone); }

  bool Interlaced = false;
  // 0 no compression, 1 fastest, 2 zlib's default, 3 best.
  std::uint8_t CompressionLevel = 2;

  TChunkList& Chunks() { return *Chunks_; }
  const TChunkList& Chunks() const { return *Chunks_; }

  // For the image data chunk, which decodes into and encodes from the bitmap.
  void SetDecodedBitmap(TBitmap bitmap) { Bitmap_ = std::move(bitmap); }

 private:
  void PrepareChunksForSaving();

  std::uint8_t FilterSet_ = kDefaultPngFilterSet;
  std::unique_ptr<TChunkList> Chunks_;
};

void RegisterPngPictureClass(TPictureRegistry& registry);

}  // namespace tavelmir
