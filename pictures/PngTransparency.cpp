#include "pictures/PngTransparency.h"

#include <algorithm>
#include <cstring>

#include "pictures/PngChunks.h"
#include "pictures/PngCodec.h"
#include "pictures/PngImage.h"

namespace tavelmir {

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The data of the tRNS chunk before the image data; empty when there is none.
// The file has been read whole once, so its chunk lengths hold.
std::vector<std::uint8_t> FindTransparencyChunk(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 8;
  while (at + 12 <= size) {
    const std::uint32_t length = Be32(data + at);
    if (length > size - at - 12) break;
    const std::uint8_t* type = data + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
    if (std::memcmp(type, "tRNS", 4) == 0) return {data + at + 8, data + at + 8 + length};
    at += 12 + length;
  }
  return {};
}

// The whole value of sample n (1 to 16 bits).
std::uint16_t SampleValue(const std::uint8_t* row, std::uint64_t n, int depth) {
  switch (depth) {
    case 1: return (row[n / 8] >> (7 - n % 8)) & 1;
    case 2: return (row[n / 4] >> (6 - 2 * (n % 4))) & 3;
    case 4: return (row[n / 2] >> (n % 2 == 0 ? 4 : 0)) & 0xF;
    case 8: return row[n];
    default: return static_cast<std::uint16_t>(row[2 * n] << 8 | row[2 * n + 1]);
  }
}

}  // namespace

std::vector<std::uint8_t> ReadPngOpacity(const TPNGImage& image, const std::uint8_t* data, std::size_t size) {
  const TChunkList& chunks = image.Chunks();
  const auto* ihdr = chunks.Count() > 0 ? dynamic_cast<const TChunkIHDR*>(&chunks[0]) : nullptr;
  const TChunkIDAT* idat = chunks.FindLast<TChunkIDAT>();
  if (ihdr == nullptr || idat == nullptr) return {};
  const TPngHeader header = ihdr->Header();
  const bool alpha = header.ColorType == kPngGreyAlpha || header.ColorType == kPngRgbAlpha;
  const std::vector<std::uint8_t> trns = alpha ? std::vector<std::uint8_t>{} : FindTransparencyChunk(data, size);
  if (!alpha && trns.empty()) return {};
  // A colour key: one grey sample or three RGB samples, 16 bits each.
  std::uint16_t key[3] = {0, 0, 0};
  if (header.ColorType == kPngGrey || header.ColorType == kPngRgb) {
    const std::size_t samples = header.ColorType == kPngGrey ? 1 : 3;
    if (trns.size() < 2 * samples) return {};
    for (std::size_t k = 0; k < samples; ++k) key[k] = static_cast<std::uint16_t>(trns[2 * k] << 8 | trns[2 * k + 1]);
  }
  const int samples = PngSamplesPerPixel(header.ColorType);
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
                             const std::uint16_t v = SampleValue(row, first + samples - 1, header.BitDepth);
                             a = static_cast<std::uint8_t>(header.BitDepth == 16 ? v >> 8 : v);
                             break;
                           }
                           case kPngPalette: {
                             const std::uint16_t index = SampleValue(row, first, header.BitDepth);
                             if (index < trns.size()) a = trns[index];
                             break;
                           }
                           case kPngGrey:
                             if (SampleValue(row, first, header.BitDepth) == key[0]) a = 0;
                             break;
                           default:
                             if (SampleValue(row, first, header.BitDepth) == key[0] &&
                                 SampleValue(row, first + 1, header.BitDepth) == key[1] &&
                                 SampleValue(row, first + 2, header.BitDepth) == key[2])
                               a = 0;
                             break;
                         }
                         if (a == 255) continue;
                         transparent = true;
                         const std::size_t x = at.StartX + i * at.StepX;
                         opacity[static_cast<std::size_t>(at.Y) * header.Width + x] = a;
                       }
                     });
  if (!transparent) return {};
  return opacity;
}

}  // namespace tavelmir
