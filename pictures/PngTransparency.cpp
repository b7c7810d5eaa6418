/*
 * Works out an opacity byte for each pixel of a PNG that has already been loaded, since the
 * decoded bitmap keeps no alpha. The values come from the alpha samples, from the opacities of
 * palette entries or from a colour key; the latter two are looked up in the raw file's tRNS chunk.
 * The image data is then decoded a second time, with a sink that fills the opacity array. An empty
 * result means that the picture is fully opaque or that its transparency data could not be used.
 */
#include "pictures/PngTransparency.h"

#include <algorithm>
#include <cstring>

#include "pictures/PngChunks.h"
#include "pictures/PngCodec.h"
#include "pictures/PngImage.h"
#include "pictures/PictureStream.h"

namespace tavelmir {

namespace {

// The data of the tRNS chunk before the image data; empty when there is none.
// The file has been read whole once, so its chunk lengths hold.
std::vector<std::uint8_t> FindTransparencyChunk(const std::uint8_t* data, std::size_t size) {
  TPictureStream stream(data, size);
  if (size < 8) return {};
  stream.Skip(8);
  // A chunk takes at least 12 bytes: length, type and CRC of 4 each.
  while (stream.Remaining() >= 12) {
    const std::uint32_t length = stream.ReadUInt32BE();
    const std::uint8_t* type = stream.Take(4);
    // At least 4 bytes remain here, so the subtraction cannot wrap. It reserves room for the CRC
    // behind the data.
    if (length > stream.Remaining() - 4) break;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
    const std::uint8_t* chunk = stream.Take(length);
    if (std::memcmp(type, "tRNS", 4) == 0) return {chunk, chunk + length};
    stream.Skip(4);  // CRC
  }
  return {};
}

}  // namespace

std::vector<std::uint8_t> ReadPngOpacity(const TPNGImage& image, const std::uint8_t* data, std::size_t size) {
  const TChunkList& chunks = image.Chunks();
  const auto* ihdr = chunks.Count() > 0 ? dynamic_cast<const TChunkIHDR*>(&chunks[0]) : nullptr;
  const TChunkIDAT* idat = chunks.FindLast<TChunkIDAT>();
  if (ihdr == nullptr || idat == nullptr) return {};
  const TPngHeader header = ihdr->Header();
  const bool alpha = header.ColorType == kPngGreyAlpha || header.ColorType == kPngRgbAlpha;
  // Images with an alpha channel do not need the file searched, as their opacity is in the rows.
  const std::vector<std::uint8_t> trns = alpha ? std::vector<std::uint8_t>{} : FindTransparencyChunk(data, size);
  if (!alpha && trns.empty()) return {};
  // A colour key: one grey sample or three RGB samples, 16 bits each.
  std::uint16_t key[3] = {0, 0, 0};
  if (header.ColorType == kPngGrey || header.ColorType == kPngRgb) {
    const std::size_t samples = header.ColorType == kPngGrey ? 1 : 3;
    // A grey key needs 2 bytes and an RGB key 6; a shorter chunk is treated as no transparency.
    if (trns.size() < 2 * samples) return {};
    for (std::size_t k = 0; k < samples; ++k) key[k] = static_cast<std::uint16_t>(trns[2 * k] << 8 | trns[2 * k + 1]);
  }
  const int samples = PngSamplesPerPixel(header.ColorType);
  // Everything starts opaque, so the sink only has to store the exceptions.
  std::vector<std::uint8_t> opacity(static_cast<std::size_t>(header.Width) * header.Height, 255);
  bool transparent = false;
  DecodePngImageData(header, idat->Data.Data, static_cast<std::size_t>(idat->Data.Size),
                     [&](const TPngRowPlacement& at, const std::uint8_t* row) {
                       for (std::uint32_t i = 0; i < at.Count; ++i) {
                         const std::uint64_t first = static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(samples);
                         std::uint8_t a = 255;
                         switch (header.ColorType) {
                           case kPngGreyAlpha:
                           case kPngRgbAlpha: {
                             // Alpha is the last sample of a pixel, the second of two or the
                             // fourth of four.
                             const std::uint16_t v = PngSampleValue(row, first + samples - 1, header.BitDepth);
                             a = static_cast<std::uint8_t>(header.BitDepth == 16 ? v >> 8 : v);
                             break;
                           }
                           case kPngPalette: {
                             const std::uint16_t index = PngSampleValue(row, first, header.BitDepth);
                             // The chunk may list fewer entries than the palette has; indices
                             // beyond it stay opaque.
                             if (index < trns.size()) a = trns[index];
                             break;
                           }
                           case kPngGrey:
                             // The raw sample is compared, not its scaled grey: in a 2-bit image a
                             // key of 3 matches sample 3, although that shows as 255. 16-bit
                             // samples are compared whole, so 0x1235 does not match a key of
                             // 0x1234.
                             if (PngSampleValue(row, first, header.BitDepth) == key[0]) a = 0;
                             break;
                           default:
                             if (PngSampleValue(row, first, header.BitDepth) == key[0] &&
                                 PngSampleValue(row, first + 1, header.BitDepth) == key[1] &&
                                 PngSampleValue(row, first + 2, header.BitDepth) == key[2])
                               a = 0;
                             break;
                         }
                         if (a == 255) continue;
                         transparent = true;
                         const std::size_t x = at.StartX + i * at.StepX;
                         // Rows of an interlaced image arrive pass by pass, so the index is taken
                         // from the placement and not from a running count.
                         opacity[static_cast<std::size_t>(at.Y) * header.Width + x] = a;
                       }
                     });
  // An alpha channel or a key that affects no pixel gives the same empty result as no transparency
  // at all.
  if (!transparent) return {};
  return opacity;
}

}  // namespace tavelmir
