/*
 * Turns the bytes of a device-independent bitmap into a TBitmap. The entry points differ in where
 * they find the colour table and the rows. ParseHeader checks the fields before any bitmap is
 * allocated, then Decode checks the length of the pixel data and copies or converts row by row.
 * Images of up to 8 bits keep their depth and palette; deeper ones come out at 24 bits. A failed
 * check ends in Refuse, which throws, so a caller gets a whole bitmap or an exception.
 */
#include "pictures/MetafileDib.h"

#include <vector>

#include "foundation/Memory.h"
#include "pictures/PictureError.h"

namespace tavelmir {

namespace {

[[noreturn]] void Refuse(const char* what) { throw EInvalidPicture(std::string("The bitmap cannot be read: ") + what); }

std::uint32_t U32(const std::uint8_t* p) { return static_cast<std::uint32_t>(ReadIntegerLE(p)); }

struct TDibHeader {
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // positive
  bool TopDown = false;
  int BitCount = 0;
  std::uint32_t Compression = 0;
  std::uint32_t ColorsUsed = 0;
  std::size_t HeaderSize = 0;
  std::size_t PaletteEntrySize = 4;
  std::uint32_t Masks[3] = {0, 0, 0};
  // Set when the three masks follow the header instead of lying in it; the caller must then read
  // them and skip 12 bytes before the colour table.
  bool MasksAfterHeader = false;
};

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

TDibHeader ParseHeader(const std::uint8_t* p, std::size_t size) {
  if (size < 12) Refuse("its header is cut short");
  TDibHeader h;
  h.HeaderSize = U32(p);
  // The 12-byte form has no compression field and no colour count, so the defaults stand:
  // uncompressed, bottom-up, full palette.
  if (h.HeaderSize == 12) {
    h.Width = ReadWordLE(p + 4);
    h.Height = ReadWordLE(p + 6);
    h.BitCount = ReadWordLE(p + 10);
    h.PaletteEntrySize = 3;
  } else {
    if (h.HeaderSize < 40 || h.HeaderSize > size) Refuse("its header is cut short");
    h.Width = ReadIntegerLE(p + 4);
    const std::int32_t height = ReadIntegerLE(p + 8);
    // INT32_MIN has no positive counterpart in 32 bits, so it must go before the negation below.
    if (height == INT32_MIN) Refuse("its height is out of range");
    h.TopDown = height < 0;
    h.Height = height < 0 ? -height : height;
    h.BitCount = ReadWordLE(p + 14);
    h.Compression = U32(p + 16);
    h.ColorsUsed = U32(p + 32);
    if (h.Compression == kBiBitfields) {
      if (h.HeaderSize >= 52) {
        for (int i = 0; i < 3; ++i) h.Masks[i] = U32(p + 40 + 4 * i);
      } else {
        h.MasksAfterHeader = true;
      }
    }
  }
  if (h.Width <= 0 || h.Height <= 0) Refuse("it has no pixels");
  switch (h.BitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Refuse("its bit count is not one we read");
  }
  if (h.Compression == kBiRle8 || h.Compression == kBiRle4) Refuse("run-length compressed bitmaps are not read");
  if (h.Compression != kBiRgb && h.Compression != kBiBitfields) Refuse("its compression is not one we read");
  // Both factors are below 2^31, so the product times 4 still fits 64 bits and cannot wrap past
  // the limit.
  if (static_cast<std::uint64_t>(h.Width) * static_cast<std::uint64_t>(h.Height) * 4 > kMaxDecodedPictureBytes)
    Refuse("it is too large");
  return h;
}

std::size_t PaletteCount(const TDibHeader& h) {
  if (h.BitCount > 8) return 0;
  // For 4 bits full is 16: a ColorsUsed of 5 gives 5, while 0 or 20 gives 16. The result therefore
  // never exceeds the palette Decode allocates.
  const std::size_t full = std::size_t{1} << h.BitCount;
  return h.ColorsUsed == 0 || h.ColorsUsed > full ? full : h.ColorsUsed;
}

int MaskShift(std::uint32_t mask) {
  int shift = 0;
  while (shift < 32 && (mask & (1u << shift)) == 0) ++shift;
  return shift;
}

std::uint8_t MaskedChannel(std::uint32_t value, std::uint32_t mask) {
  // A zero mask would make MaskShift return 32 and leave a zero divisor below.
  if (mask == 0) return 0;
  const int shift = MaskShift(mask);
  const std::uint32_t max = mask >> shift;
  // Stretches the field to 0..255. With mask 0x03E0 the shift is 5 and max is 31, so a field of 16
  // becomes 16 * 255 / 31 = 131.
  return static_cast<std::uint8_t>(((value & mask) >> shift) * 255 / max);
}

TBitmap Decode(const TDibHeader& h, const std::uint8_t* palette, std::size_t paletteCount, const std::uint8_t* bits,
               std::size_t bitsSize) {
  const std::size_t stride = BitmapStride(h.Width, h.BitCount);
  const std::uint64_t needed = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(h.Height);
  if (needed > bitsSize) Refuse("its pixels are cut short");
  const bool palettised = h.BitCount <= 8;
  TBitmap bitmap(h.Width, h.Height, palettised ? h.BitCount : 24);
  if (palettised) {
    // The palette gets its full size whatever the input supplies, so a pixel index beyond the
    // given entries shows black.
    bitmap.Palette().resize(std::size_t{1} << h.BitCount, kBlack);
    for (std::size_t i = 0; i < paletteCount; ++i) {
      const std::uint8_t* e = palette + i * h.PaletteEntrySize;
      bitmap.Palette()[i] = MakeColor(e[2], e[1], e[0]);
    }
  }
  std::uint32_t masks[3] = {h.Masks[0], h.Masks[1], h.Masks[2]};
  if (h.Compression != kBiBitfields) {
    if (h.BitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (h.BitCount == 32) masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  }
  for (std::int32_t y = 0; y < h.Height; ++y) {
    // Output rows run from the top. In a bottom-up image of height 10, row 0 comes from source row
    // 9.
    const std::int32_t sourceRow = h.TopDown ? y : h.Height - 1 - y;
    const std::uint8_t* src = bits + static_cast<std::size_t>(sourceRow) * stride;
    std::uint8_t* dst = bitmap.Row(y);
    if (palettised || h.BitCount == 24) {
      std::copy(src, src + stride, dst);
      continue;
    }
    for (std::int32_t x = 0; x < h.Width; ++x) {
      const std::uint32_t v = h.BitCount == 16 ? ReadWordLE(src + 2 * x) : U32(src + 4 * x);
      // Pixels are written blue first, so the blue mask, the last of the three, fills byte 0.
      dst[3 * x + 0] = MaskedChannel(v, masks[2]);
      dst[3 * x + 1] = MaskedChannel(v, masks[1]);
      dst[3 * x + 2] = MaskedChannel(v, masks[0]);
    }
  }
  return bitmap;
}

}  // namespace

TBitmap ReadDib(const std::uint8_t* header, std::size_t headerSize, const std::uint8_t* bits, std::size_t bitsSize) {
  TDibHeader h = ParseHeader(header, headerSize);
  std::size_t offset = h.HeaderSize;
  if (h.MasksAfterHeader) {
    if (headerSize < offset + 12) Refuse("its colour masks are cut short");
    for (int i = 0; i < 3; ++i) h.Masks[i] = U32(header + offset + 4 * i);
    offset += 12;
  }
  // An EMF header block may hold fewer colours than the bit count allows.
  std::size_t count = PaletteCount(h);
  // ParseHeader has made sure that offset is within headerSize, so the subtraction cannot wrap;
  // colours that do not fit are left black by Decode.
  const std::size_t room = (headerSize - offset) / h.PaletteEntrySize;
  if (count > room) count = room;
  return Decode(h, header + offset, count, bits, bitsSize);
}

TBitmap ReadPackedDib(const std::uint8_t* data, std::size_t size) {
  TDibHeader h = ParseHeader(data, size);
  std::size_t offset = h.HeaderSize;
  if (h.MasksAfterHeader) {
    if (size < offset + 12) Refuse("its colour masks are cut short");
    for (int i = 0; i < 3; ++i) h.Masks[i] = U32(data + offset + 4 * i);
    offset += 12;
  }
  const std::size_t count = PaletteCount(h);
  // Unlike ReadDib, a short table is an error here: the rows start right after it, so a smaller
  // count would shift every pixel.
  if (size - offset < count * h.PaletteEntrySize) Refuse("its colour table is cut short");
  const std::uint8_t* palette = data + offset;
  offset += count * h.PaletteEntrySize;
  return Decode(h, palette, count, data + offset, size - offset);
}

TBitmap ReadBmpFile(const std::uint8_t* data, std::size_t size) {
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') Refuse("it is not a BMP file");
  const std::uint32_t bitsOffset = U32(data + 10);
  TDibHeader h = ParseHeader(data + 14, size - 14);
  // An offset that points into the headers or past the end is not used; the rows are then looked
  // for directly behind the colour table.
  if (bitsOffset < 14 + h.HeaderSize || bitsOffset > size) return ReadPackedDib(data + 14, size - 14);
  // The offset tells where the rows start, whatever sits between.
  const std::uint8_t* header = data + 14;
  return ReadDib(header, bitsOffset - 14, data + bitsOffset, size - bitsOffset);
}

}  // namespace tavelmir
