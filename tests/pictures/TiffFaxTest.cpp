// The fax decoder on hand-made code streams: T.4's and T.6's uncompressed
// mode (no independent writer makes it: libtiff refuses it), entered from one
// and from two dimensions, and its damaged forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/TiffFax.h"
#include "pictures/TiffImage.h"

namespace tavelmir {
namespace {

// "0"s and "1"s (blanks ignored), most significant bit first, padded with zeros.
std::vector<std::uint8_t> Bits(const std::string& text) {
  std::vector<std::uint8_t> out;
  int n = 0;
  for (const char c : text) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() = static_cast<std::uint8_t>(out.back() | (0x80 >> (n % 8)));
    ++n;
  }
  return out;
}

// The first row as "W" and "B", one letter a pixel.
std::string FirstRow(const std::string& code, TFaxCoding coding, std::size_t width) {
  const std::vector<std::uint8_t> data = Bits(code);
  const std::size_t rowBytes = (width + 7) / 8;
  std::vector<std::uint8_t> out(rowBytes);
  DecodeFax(data.data(), data.size(), coding, false, false, width, 1, rowBytes, out);
  std::string row;
  for (std::size_t x = 0; x < width; ++x) row += (out[x / 8] & (0x80 >> (x % 8))) ? 'W' : 'B';
  return row;
}

TEST(TiffFax, UncompressedModeGivesItsPixels) {
  const struct {
    const char* Name;
    TFaxCoding Coding;
    std::size_t Width;
    const char* Code;
    const char* Row;
  } cases[] = {
      // Entrance; "01" W B, "001" W W B, "1" B; exit after two whites, white next.
      {"one dimension, the row ends in the mode", TFaxCoding::T4, 8, "000000001111 01 001 1 00000000 1 0", "WBWWBBWW"},
      // A white run of 2; entrance; "1" B, "000001" five whites; exit, black next; a black run of 4.
      {"one dimension, runs before and after", TFaxCoding::T4, 12, "0111 000000001111 1 000001 0000001 1 011",
       "WWBWWWWWBBBB"},
      // The extension 0000001 111; B, B, W B; exit, white next; vertical 0 to the reference's end.
      {"two dimensions", TFaxCoding::T6, 8, "0000001111 1 1 01 0000001 0 1", "BBWBWWWW"},
      // Exit with four whites, black next, then two dimensions go on from there: vertical 0.
      {"two dimensions, four whites at the exit", TFaxCoding::T6, 8, "0000001111 1 00000000001 1 1", "BWWWWBBB"},
      // Pixels past the row's end are dropped.
      {"past the end", TFaxCoding::T4, 4, "000000001111 000001 1 0000001 0", "WWWW"},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstRow(c.Code, c.Coding, c.Width), c.Row) << c.Name;
}

TEST(TiffFax, DamagedUncompressedModeEndsQuietly) {
  const struct {
    const char* Name;
    TFaxCoding Coding;
    const char* Code;
  } cases[] = {
      {"eleven zeros in the mode", TFaxCoding::T4, "000000001111 1 000000000001 0"},
      {"no exit before the end", TFaxCoding::T4, "000000001111 1 1 1 1"},
      {"nothing after the exit", TFaxCoding::T6, "0000001111 1 0000001"},
      {"another extension", TFaxCoding::T6, "0000001 110 1 1"},
      // Modified Huffman rows have no uncompressed mode.
      {"modified Huffman", TFaxCoding::ModifiedHuffman, "000000001111 1 0000001 0"},
  };
  // A row that cannot be decoded stays white; nothing reads past the data.
  for (const auto& c : cases) EXPECT_EQ(FirstRow(c.Code, c.Coding, 8), "WWWWWWWW") << c.Name;
}

// A bilevel T.4 file whose strip holds uncompressed mode, through the TIFF reader.
TEST(TiffFax, AT4FileInUncompressedModeLoads) {
  const std::vector<std::uint8_t> strip = Bits("0111 000000001111 1 000001 0000001 1 011");
  std::string file = "II*";
  file += '\0';
  auto put16 = [&](std::uint32_t v) { file += static_cast<char>(v & 255), file += static_cast<char>(v >> 8); };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  put32(8);
  const std::uint32_t entries = 9, dataAt = 8 + 2 + entries * 12 + 4;
  put16(entries);
  auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
    put16(tag), put16(type), put32(1), put32(value);
  };
  entry(256, 3, 12);  // width
  entry(257, 3, 1);   // length
  entry(258, 3, 1);   // bits per sample
  entry(259, 3, 3);   // T.4
  entry(262, 3, 0);   // white is zero
  entry(273, 4, dataAt);
  entry(277, 3, 1);
  entry(278, 3, 1);
  entry(279, 4, static_cast<std::uint32_t>(strip.size()));
  put32(0);
  file.append(strip.begin(), strip.end());
  const TBitmap bitmap = DecodeTiff(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  ASSERT_EQ(bitmap.Width(), 12);
  std::string row;
  for (std::int32_t x = 0; x < 12; ++x) row += bitmap.GetPixel(x, 0) == kWhite ? 'W' : 'B';
  EXPECT_EQ(row, "WWBWWWWWBBBB");
}

}  // namespace
}  // namespace tavelmir
