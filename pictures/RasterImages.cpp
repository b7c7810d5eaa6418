/*
 * Turns whole PCX, Targa and Photo CD files held in memory into bitmaps. The PCX and Targa
 * decoders read their header fields at fixed offsets and refuse what they cannot handle by an
 * exception before any pixel memory is allocated; the Photo CD decoder refuses nothing. All three
 * read through one byte reader that returns zeros past the end, so data that stops early still
 * gives a full-sized picture. The picture classes pass the rest of their stream to a decoder and
 * keep the bitmap it returns, and the registration function ties a file extension to each class.
 */
#include "pictures/RasterImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/Rounding.h"
#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"

namespace tavelmir {

namespace {

[[noreturn]] void Refuse(const char* format, const char* why) {
  throw EInvalidPicture(std::string(format) + ": " + why);
}

// Bytes past the end of the file read as zero.
struct TBytes {
  // The data is borrowed, so it must outlive the reader.
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos = 0;
  std::uint8_t At(std::size_t i) const { return i < Size ? Data[i] : 0; }
  // The low byte comes first: 0x80 0x02 gives 0x0280, which is 640.
  std::uint32_t Word(std::size_t i) const { return At(i) | (At(i + 1) << 8); }
  std::uint8_t Next() { return Pos < Size ? Data[Pos++] : (Pos++, 0); }
  bool AtEnd() const { return Pos >= Size; }
};

// The product is taken in 64 bits because two 16-bit sides times three do not fit in 32. Three
// bytes a pixel are counted whatever depth the bitmap gets.
void CheckSize(const char* format, std::uint64_t width, std::uint64_t height) {
  if (width * height * 3 > kMaxDecodedPictureBytes) Refuse(format, "the image is too large");
}

}  // namespace

TBitmap DecodePcx(const std::uint8_t* data, std::size_t size) {
  TBytes in{data, size};
  if (size < 128) Refuse("PCX", "too short");
  const std::uint8_t version = in.At(1), planes = in.At(65), bits = in.At(3);
  if (in.At(0) != 10 || (version != 0 && version != 2 && version != 5) || (planes != 1 && planes != 3 && planes != 4))
    Refuse("PCX", "no PCX header");
  // Both edges are inclusive, so 0 to 639 makes 640 pixels. The words become signed before the
  // subtraction, so swapped edges give zero or less and are refused below.
  const std::int32_t width = static_cast<std::int32_t>(in.Word(8)) - static_cast<std::int32_t>(in.Word(4)) + 1;
  const std::int32_t height = static_cast<std::int32_t>(in.Word(10)) - static_cast<std::int32_t>(in.Word(6)) + 1;
  const std::size_t perLine = in.Word(66);
  if (width <= 0 || height <= 0 || perLine == 0) Refuse("PCX", "an empty image");
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) Refuse("PCX", "samples that are not read here");
  CheckSize("PCX", static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  // perLine is read from the file independently of the width, so the buffer needs a limit of its
  // own besides CheckSize.
  if (std::uint64_t{planes} * perLine * static_cast<std::uint64_t>(height) > kMaxDecodedPictureBytes)
    Refuse("PCX", "the image is too large");
  std::vector<std::uint8_t> decoded(std::size_t{planes} * perLine * static_cast<std::size_t>(height), 0);
  in.Pos = 128;
  // The picture is unpacked as one stream, so a run may cross plane and line ends. A byte of 192
  // or more holds a count in its low six bits and is followed by the value: 0xC5 0x07 gives five
  // bytes of 7. The bound on out cuts a run that would overfill the buffer.
  for (std::size_t out = 0; out < decoded.size() && !in.AtEnd();) {
    const std::uint8_t b = in.Next();
    if (b >= 192) {
      const std::uint8_t value = in.Next();
      for (int k = 0; k < (b & 63) && out < decoded.size(); ++k) decoded[out++] = value;
    } else {
      decoded[out++] = b;
    }
  }
  const int depth = planes * bits;
  // Totals of 1 and 4 bits use the 16 colours in the header and 8 bits use 256 colours; any other
  // total, such as 3 planes of 8, becomes 24-bit.
  const int bitCount = depth == 1 || depth == 4 ? 4 : depth == 8 ? 8 : 24;
  TBitmap bitmap(width, height, bitCount);
  if (bitCount == 4) {
    bitmap.Palette().resize(16);
    for (std::size_t i = 0; i < 16; ++i)
      bitmap.Palette()[i] = MakeColor(in.At(16 + 3 * i), in.At(17 + 3 * i), in.At(18 + 3 * i));
  } else if (bitCount == 8) {
    // The palette is the file's last 768 bytes, when it has that many after the header.
    bitmap.Palette().assign(256, kBlack);
    if (size >= 128 + 768)
      for (std::size_t i = 0; i < 256; ++i) {
        // size is at least 896 here, so the subtraction cannot wrap or reach into the header.
        const std::size_t at = size - 768 + 3 * i;
        bitmap.Palette()[i] = MakeColor(in.At(at), in.At(at + 1), in.At(at + 2));
      }
  }
  for (std::int32_t y = 0; y < height; ++y) {
    // A line holds its planes one after another, perLine bytes each.
    const std::uint8_t* line = decoded.data() + static_cast<std::size_t>(y) * planes * perLine;
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t value = 0;
      std::uint8_t channel[4] = {};
      for (int j = 0; j < planes; ++j) {
        // Only samples within their plane's line count; the rest are zero.
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        if (bit / 8 >= perLine) continue;
        const std::uint8_t byte = line[static_cast<std::size_t>(j) * perLine + bit / 8];
        // Samples are packed from the high end of the byte: with 2 bits and x = 5, bit is 10, so
        // byte 1 is shifted right by 4 and masked with 3.
        const std::uint32_t sample = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // For indexed bitmaps the planes join into one number, plane 0 lowest: 1-bit samples 1, 0,
        // 1, 0 give index 5.
        value |= sample << (bits * j);
        channel[j] = static_cast<std::uint8_t>(sample);
      }
      if (bitCount <= 8)
        bitmap.SetIndex(x, y, value);
      else
        bitmap.SetPixel(x, y, MakeColor(channel[0], channel[1], channel[2]));
    }
  }
  return bitmap;
}

TBitmap DecodeTarga(const std::uint8_t* data, std::size_t size) {
  TBytes in{data, size};
  if (size < 18) Refuse("Targa", "too short");
  const std::uint8_t idLength = in.At(0), mapType = in.At(1), type = in.At(2);
  const std::uint32_t mapFirst = in.Word(3), mapLength = in.Word(5);
  const std::uint8_t mapEntryBits = in.At(7);
  const std::int32_t width = static_cast<std::int32_t>(in.Word(12)), height = static_cast<std::int32_t>(in.Word(14));
  const std::uint8_t depth = in.At(16), descriptor = in.At(17);
  if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) Refuse("Targa", "an unknown image type");
  if (depth != 1 && depth != 8 && depth != 16 && depth != 24 && depth != 32) Refuse("Targa", "a pixel depth not read here");
  if (width == 0 || height == 0) Refuse("Targa", "an empty image");
  CheckSize("Targa", static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  in.Pos = 18 + std::size_t{idLength};
  // The palette in 6-bit units, as the program keeps it.
  std::array<TColor, 256> map{};
  // The map is read even if the pixels are not indexed, because its bytes lie between the header
  // and the pixels.
  if (mapType != 0) {
    const std::size_t entryBytes = (mapEntryBits + 7u) / 8u;
    if (entryBytes < 2 || entryBytes > 4) Refuse("Targa", "a colour map not read here");
    for (std::uint32_t i = 0; i < mapLength; ++i) {
      const std::size_t at = in.Pos + i * entryBytes;
      const std::uint32_t index = mapFirst + i;
      // Entries beyond the array are passed over, yet the full map length is added to Pos below;
      // otherwise pixels would be read from inside the map.
      if (index > 255) continue;
      if (entryBytes == 2) {
        const std::uint32_t v = in.Word(at);
        map[index] = MakeColor(static_cast<std::uint8_t>(((v >> 10) & 31) * 2), static_cast<std::uint8_t>(((v >> 5) & 31) * 2),
                               static_cast<std::uint8_t>((v & 31) * 2));
      } else {
        // Entries are stored blue, green, red. A level of 255 becomes 63 here and 252 once the
        // bitmap's palette multiplies it by 4.
        map[index] = MakeColor(in.At(at + 2) / 4, in.At(at + 1) / 4, in.At(at) / 4);
      }
    }
    in.Pos += std::size_t{mapLength} * entryBytes;
  } else if (depth == 8) {
    // Without a map an 8-bit value is a grey level: 128 becomes 31 here and 124 in the bitmap's
    // palette.
    for (std::uint32_t i = 0; i < 256; ++i) {
      const auto g = static_cast<std::uint8_t>(i * 63 / 255);
      map[i] = MakeColor(g, g, g);
    }
  }
  TBitmap bitmap(width, height, depth == 1 ? 1 : depth == 8 ? 8 : 24);
  if (depth == 1) {
    bitmap.Palette() = {kBlack, kWhite};
  } else if (depth == 8) {
    bitmap.Palette().resize(256);
    for (std::size_t i = 0; i < 256; ++i)
      bitmap.Palette()[i] = MakeColor(static_cast<std::uint8_t>(RedOf(map[i]) * 4), static_cast<std::uint8_t>(GreenOf(map[i]) * 4),
                                      static_cast<std::uint8_t>(BlueOf(map[i]) * 4));
  }
  const bool rle = type >= 9, fromTop = (descriptor & 0x20) != 0, mirrored = (descriptor & 0x10) != 0;
  const std::size_t pixelBytes = depth == 1 ? 1 : depth / 8u;
  // Bytes join low first, so 1, 2, 3 give 0x030201, which colorOf splits into red 3, green 2, blue
  // 1. A fourth byte lands above these and is dropped.
  auto readPixel = [&](std::uint32_t* out) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < pixelBytes; ++k) v |= static_cast<std::uint32_t>(in.Next()) << (8 * k);
    *out = v;
  };
  auto colorOf = [&](std::uint32_t v) -> TColor {
    if (depth == 16) return MakeColor(static_cast<std::uint8_t>(((v >> 10) & 31) * 8), static_cast<std::uint8_t>(((v >> 5) & 31) * 8),
                                      static_cast<std::uint8_t>((v & 31) * 8));
    return MakeColor(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v));
  };
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
  for (std::int32_t r = 0; r < height; ++r) {
    // Without the top-down flag the first stored row is the bottom one: of ten rows it goes to y =
    // 9.
    const std::int32_t y = fromTop ? r : height - 1 - r;
    if (depth == 1) {
      // Each row starts on a new byte, so ten pixels take two bytes and the last six bits are
      // passed over.
      for (std::int32_t x = 0; x < width; x += 8) {
        const std::uint8_t b = in.Next();
        for (std::int32_t k = 0; k < 8 && x + k < width; ++k) bitmap.SetIndex(x + k, y, (b >> (7 - k)) & 1);
      }
      continue;
    }
    for (std::size_t x = 0; x < row.size();) {
      if (!rle) {
        readPixel(&row[x++]);
        continue;
      }
      // The low seven bits hold the count less one: 0x83 repeats one pixel four times, 0x03
      // precedes four separate pixels. A packet is cut at the row's end. Past the end of the file
      // the header reads as 0, one zero pixel, so the loop still finishes.
      const std::uint8_t header = in.Next();
      const std::size_t count = (header & 127u) + 1;
      if (header & 0x80) {
        std::uint32_t v = 0;
        readPixel(&v);
        for (std::size_t k = 0; k < count && x < row.size(); ++k) row[x++] = v;
      } else {
        for (std::size_t k = 0; k < count && x < row.size(); ++k) readPixel(&row[x++]);
      }
    }
    if (mirrored) std::reverse(row.begin(), row.end());
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t v = row[static_cast<std::size_t>(x)];
      if (depth == 8)
        bitmap.SetIndex(x, y, v & 0xFF);
      else
        bitmap.SetPixel(x, y, colorOf(v));
    }
  }
  return bitmap;
}

TBitmap DecodePhotoCd(const std::uint8_t* data, std::size_t size) {
  // A short file leaves the rest of the picture as zero bytes would give.
  TBytes in{data, size};
  const bool landscape = (in.At(72) & 63) == 8;
  TBitmap bitmap(landscape ? 768 : 512, landscape ? 512 : 768, 24);
  // Clamping must come before the cast, since converting an out-of-range double to a byte is
  // undefined.
  auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(RoundHalfEven(v), 0.0, 255.0)); };
  in.Pos = 0x30000;
  std::vector<std::uint8_t> luma[2], chroma;
  // Each of the 256 groups holds two brightness lines and one line with 384 bytes of each colour
  // difference, so one colour pair serves a block of 2 x 2 pixels.
  for (int k = 0; k < 256; ++k) {
    for (auto& l : luma) {
      l.resize(768);
      for (std::uint8_t& b : l) b = in.Next();
    }
    chroma.resize(768);
    for (std::uint8_t& b : chroma) b = in.Next();
    for (int line = 0; line < 2; ++line)
      for (int x = 0; x < 768; ++x) {
        const double y = luma[line][static_cast<std::size_t>(x)], c1 = chroma[static_cast<std::size_t>(x / 2)],
                     c2 = chroma[static_cast<std::size_t>(384 + x / 2)];
        // With c1 = 156 and c2 = 137 the colour is neutral: y = 100 gives 141 in all three
        // channels. Zero bytes give red 0, green 154, blue 0, so missing data shows as green.
        const TColor c = MakeColor(channel(1.407488 * y + 1.3230336 * (c2 - 137)),
                                   channel(1.407488 * y - 0.3954176 * (c1 - 156) - 0.67392 * (c2 - 137)),
                                   channel(1.407488 * y + 2.0360448 * (c1 - 156)));
        // A portrait picture is stored on its side: the line number becomes the column, and x = 0
        // lands in the bottom row, 767.
        if (landscape)
          bitmap.SetPixel(x, 2 * k + line, c);
        else
          bitmap.SetPixel(2 * k + line, 767 - x, c);
      }
  }
  return bitmap;
}

// The stream is consumed to its end. Bitmap_ is assigned only after decoding succeeds, so an
// exception leaves the earlier picture in place.
void TPCXImage::LoadFromStream(TPictureStream& stream) {
  const std::size_t size = stream.Remaining();
  Bitmap_ = DecodePcx(stream.Take(size), size);
}

void TTargaImage::LoadFromStream(TPictureStream& stream) {
  const std::size_t size = stream.Remaining();
  Bitmap_ = DecodeTarga(stream.Take(size), size);
}

void TPCDImage::LoadFromStream(TPictureStream& stream) {
  const std::size_t size = stream.Remaining();
  Bitmap_ = DecodePhotoCd(stream.Take(size), size);
}

// Each factory call makes a new picture, owned by whoever receives the pointer.
void RegisterRasterPictureClasses(TPictureRegistry& registry) {
  registry.Register("pcd", "TPCDImage", [] { return std::unique_ptr<TGraphic>(std::make_unique<TPCDImage>()); });
  registry.Register("pcx", "TPCXImage", [] { return std::unique_ptr<TGraphic>(std::make_unique<TPCXImage>()); });
  registry.Register("tga", "TTargaImage", [] { return std::unique_ptr<TGraphic>(std::make_unique<TTargaImage>()); });
}

}  // namespace tavelmir
