/*
 * Decodes icon, cursor and animated cursor bytes into a 32-bit colour image with a 1-bit mask, and
 * paints that image over a plain background. ReadCursorFile unwraps an animation to its first
 * frame when there is one, ReadIconDirectory picks one image entry, and ReadDib turns the entry's
 * bytes into pixels. Positions and sizes taken from the file pass through U32, U16 or Slice before
 * the bytes are used, so a failed check ends in EError.
 */
#include "foundation/drawing/CursorFile.h"

#include <cstring>
#include <limits>

#include "foundation/Errors.h"
#include "foundation/Memory.h"

namespace tavelmir {

namespace {

// The size bytes of a directory entry reach no further than 256, and the limit also keeps the
// bitmaps allocated from header values small.
constexpr std::int32_t kMaxSide = 256;

[[noreturn]] void Damaged(const char* what) { throw EError(std::string("Damaged cursor file: ") + what); }

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  // The position is tested first because the sizes are unsigned: with at beyond the end, b.size()
  // - at would wrap to a huge number and pass.
  if (at > b.size() || b.size() - at < 4) Damaged("truncated");
  return static_cast<std::uint32_t>(ReadIntegerLE(b.data() + at));
}

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  if (at > b.size() || b.size() - at < 2) Damaged("truncated");
  return ReadWordLE(b.data() + at);
}

// Takes 64-bit values so that callers can multiply and add 32-bit file fields without wrapping.
// The size is compared with what is left after at, since at + size could itself overflow.
std::span<const std::uint8_t> Slice(std::span<const std::uint8_t> b, std::uint64_t at, std::uint64_t size) {
  if (at > b.size() || size > b.size() - at) Damaged("data outside the file");
  return b.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
}

// The parts lie one after another: header, palette for depths up to 8, colour rows, mask rows. The
// variable at moves past each part in turn, so their order here must stay that of the file.
TCursorFileImage ReadDib(std::span<const std::uint8_t> dib, TPoint hotSpot) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  // Tested before the header, whose size field would otherwise be read from the PNG signature.
  if (dib.size() >= 4 && std::memcmp(dib.data(), kPng, 4) == 0)
    throw EError("Cursor images compressed as PNG are not supported");
  const std::uint32_t headerSize = U32(dib, 0);
  if (headerSize < 40 || headerSize > dib.size()) Damaged("bad image header");
  const auto width = static_cast<std::int32_t>(U32(dib, 4));
  const auto doubleHeight = static_cast<std::int32_t>(U32(dib, 8));
  const int bitCount = U16(dib, 14);
  const std::uint32_t compression = U32(dib, 16);
  const std::uint32_t colorsUsed = U32(dib, 32);
  if (width <= 0 || width > kMaxSide || doubleHeight <= 0 || doubleHeight > 2 * kMaxSide)
    Damaged("bad image size");
  if (compression != 0) Damaged("compressed image");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) Damaged("bad depth");
  // The stated height counts colour rows and mask rows together: 64 for a 32-row image. A stated
  // height of 1 still gives one row.
  const std::int32_t height = std::max(1, doubleHeight / 2);

  std::size_t at = headerSize;
  TBitmap pixels(width, height, bitCount);
  if (bitCount <= 8) {
    // Zero colours used means a full palette: at 4 bits 16 entries, 64 bytes.
    const std::uint32_t entries = colorsUsed == 0 ? (1u << bitCount) : colorsUsed;
    if (entries > (1u << bitCount)) Damaged("bad palette");
    const auto palette = Slice(dib, at, std::uint64_t{entries} * 4);
    // Filled to the full length first, so a pixel index beyond the stored entries finds black and
    // not the end of the vector.
    pixels.Palette().assign(1u << bitCount, kBlack);
    // Entries are stored blue, green, red and an unused byte, while MakeColor takes red first.
    for (std::uint32_t i = 0; i < entries; ++i)
      pixels.Palette()[i] = MakeColor(palette[i * 4 + 2], palette[i * 4 + 1], palette[i * 4]);
    at += palette.size();
  }
  // The bitmap's own stride serves as the row length in the file, so both must pad their rows
  // alike.
  const auto colorBytes = Slice(dib, at, std::uint64_t{pixels.Stride()} * static_cast<std::uint64_t>(height));
  at += colorBytes.size();
  TBitmap mask(width, height, 1);
  const auto maskBytes = Slice(dib, at, std::uint64_t{mask.Stride()} * static_cast<std::uint64_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom up: with 32 rows, row 0 comes from stored row 31.
    const std::size_t from = static_cast<std::size_t>(height - 1 - y);
    std::memcpy(pixels.Row(y), colorBytes.data() + from * pixels.Stride(), pixels.Stride());
    std::memcpy(mask.Row(y), maskBytes.data() + from * mask.Stride(), mask.Stride());
  }

  TCursorFileImage image;
  image.HotSpot = hotSpot;
  image.Colors = TBitmap(width, height, 32);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      image.Colors.SetPixel(x, y, pixels.GetPixel(x, y));
      std::uint8_t alpha = 0;
      if (bitCount == 32) alpha = pixels.Row(y)[x * 4 + 3];
      // Written after SetPixel so that the fourth byte holds the file's alpha, or 0 below 32 bits.
      // When all are 0, HasAlpha stays false and drawing uses the mask.
      image.Colors.Row(y)[x * 4 + 3] = alpha;
      if (alpha != 0) image.HasAlpha = true;
    }
  image.Mask = std::move(mask);
  return image;
}

TCursorFileImage ReadIconDirectory(std::span<const std::uint8_t> bytes) {
  if (U16(bytes, 0) != 0) Damaged("not a cursor");
  const std::uint16_t type = U16(bytes, 2);
  const std::uint16_t count = U16(bytes, 4);
  if ((type != 1 && type != 2) || count == 0) Damaged("not a cursor");
  std::size_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < count; ++i) {
    const auto entry = Slice(bytes, 6 + 16 * i, 16);
    // A size byte of 0 stands for 256.
    const int w = entry[0] == 0 ? 256 : entry[0];
    const int h = entry[1] == 0 ? 256 : entry[1];
    const int distance = std::abs(w - 32) + std::abs(h - 32);
    // Strictly less, so the earlier entry wins a tie: 16 x 16 and 48 x 48 both have distance 32.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  const std::size_t entry = 6 + 16 * best;
  // Only cursors (type 2) keep a hot spot in these two words; in icons they hold other data.
  const TPoint hotSpot = type == 2 ? TPoint{U16(bytes, entry + 4), U16(bytes, entry + 6)} : TPoint{};
  return ReadDib(Slice(bytes, U32(bytes, entry + 12), U32(bytes, entry + 8)), hotSpot);
}

bool HasTag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return at <= b.size() && b.size() - at >= 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

// The first icon chunk of the "fram" list of an animated cursor.
std::span<const std::uint8_t> FirstAnimatedFrame(std::span<const std::uint8_t> bytes) {
  if (!HasTag(bytes, 8, "ACON")) Damaged("not an animated cursor");
  // The size field does not count the first 8 bytes. The smaller of the two ends is taken, so
  // bytes after the RIFF data are ignored.
  const std::uint64_t riffEnd = std::min<std::uint64_t>(bytes.size(), std::uint64_t{U32(bytes, 4)} + 8);
  std::uint64_t at = 12;
  while (at + 8 <= riffEnd) {
    const std::uint32_t size = U32(bytes, static_cast<std::size_t>(at + 4));
    const auto body = Slice(bytes, at + 8, size);
    if (HasTag(bytes, static_cast<std::size_t>(at), "LIST") && HasTag(body, 0, "fram")) {
      // Skips the "fram" tag, which is counted in the list's size.
      std::uint64_t inner = 4;
      while (inner + 8 <= body.size()) {
        const std::uint32_t innerSize = U32(body, static_cast<std::size_t>(inner + 4));
        const auto frame = Slice(body, inner + 8, innerSize);
        if (HasTag(body, static_cast<std::size_t>(inner), "icon")) return frame;
        inner += 8 + std::uint64_t{innerSize} + (innerSize & 1);
      }
    }
    // Chunks are padded to even length: one of 5 bytes advances by 8 + 5 + 1 = 14. The step is at
    // least 8, so the loop ends.
    at += 8 + std::uint64_t{size} + (size & 1);
  }
  Damaged("no frames");
}

}  // namespace

TCursorFileImage ReadCursorFile(std::span<const std::uint8_t> bytes) {
  if (HasTag(bytes, 0, "RIFF")) {
    const auto frame = FirstAnimatedFrame(bytes);
    if (HasTag(frame, 0, "RIFF")) Damaged("nested animation");
    return ReadIconDirectory(frame);
  }
  return ReadIconDirectory(bytes);
}

// Paints unscaled from the top left corner: a larger cursor is cropped, a smaller one leaves
// background around it.
TBitmap DrawCursorOver(const TCursorFileImage& cursor, TColor background, std::int32_t size) {
  TBitmap out(size, size, 24);
  out.Fill(background);
  const std::int32_t w = std::min(size, cursor.Colors.Width());
  const std::int32_t h = std::min(size, cursor.Colors.Height());
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      const TColor color = cursor.Colors.GetPixel(x, y);
      if (cursor.HasAlpha) {
        const int a = cursor.Colors.Row(y)[x * 4 + 3];
        // Adding 127 rounds to the nearest: 200 over 100 at alpha 128 is 38427 / 255, which gives
        // 150.
        auto mix = [a](int fg, int bg) { return static_cast<std::uint8_t>((fg * a + bg * (255 - a) + 127) / 255); };
        out.SetPixel(x, y, MakeColor(mix(RedOf(color), RedOf(background)), mix(GreenOf(color), GreenOf(background)),
                                     mix(BlueOf(color), BlueOf(background))));
        continue;
      }
      // Mask 0 paints the colour. Mask 1 keeps the background under black and inverts it by XOR
      // under other colours, so white over white comes out black.
      if (cursor.Mask.GetIndex(x, y) == 0)
        out.SetPixel(x, y, color);
      else if (color != kBlack)
        out.SetPixel(x, y, background ^ color);
    }
  return out;
}

}  // namespace tavelmir
