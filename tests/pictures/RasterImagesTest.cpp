// PCX, Targa and Photo CD files from independent writers (ImageMagick,
// netpbm) decode to the pixels ImageMagick decodes, within the stated
// tolerances; the edge cases and hostile files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ToolPictures.h"
#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"
#include "pictures/RasterImages.h"

namespace tavelmir {
namespace {

using RasterFiles = test::ToolPictures;
using test::RgbOf;

using test::MaxDifference;

TEST_F(RasterFiles, IndependentWritersDecodeAsImageMagickDecodes) {
  ExpectLikeMagick({
      {"magick-24.pcx", "", "convert $S $O", 0},
      {"magick-256.pcx", "", "convert $S -colors 200 -type palette $O", 0},
      {"magick-mono.pcx", "", "convert -size 37x11 pattern:checkerboard -monochrome $O", 0},
      {"netpbm-24.pcx", "ppmtopcx", "convert $S ppm:- | ppmtopcx -24bit > $O", 0},
      {"netpbm-256.pcx", "ppmtopcx", "convert $S -colors 100 ppm:- | ppmtopcx -8bit > $O", 0},
      {"netpbm-16.pcx", "ppmtopcx", "convert $S -colors 12 ppm:- | ppmtopcx > $O", 0},
      {"netpbm-16-packed.pcx", "ppmtopcx", "convert $S -colors 12 ppm:- | ppmtopcx -packed > $O", 0},
      {"magick-24.tga", "", "convert $S $O", 0},
      {"magick-24-rle.tga", "", "convert $S -compress rle $O", 0},
      {"magick-32.tga", "", "convert $S -alpha set -channel A -evaluate set 50% $O", 0},
      // Colour maps are kept in 6 bits an entry: up to 3 off.
      {"magick-mapped.tga", "", "convert $S -colors 50 -type palette $O", 3},
      {"magick-mapped-rle.tga", "", "convert $S -colors 50 -type palette -compress rle $O", 3},
      // A grey ramp of 6 bits (i x 63 div 255, x 4): up to 7 off.
      {"magick-grey.tga", "", "convert $S -colorspace gray $O", 7},
      {"netpbm-raw.tga", "pamtotga", "convert $S ppm:- | pamtotga -rgb -norle > $O", 0},
      {"netpbm-rle.tga", "pamtotga", "convert $S ppm:- | pamtotga -rgb > $O", 0},
      // 16-bit colour map entries of 5 bits a channel, times 8: up to 7 off.
      {"netpbm-cmap16.tga", "pamtotga", "convert $S -colors 30 ppm:- | pamtotga -cmap16 > $O", 7},
      {"netpbm-cmap.tga", "pamtotga", "convert $S -colors 30 ppm:- | pamtotga -cmap > $O", 3},
      {"netpbm-mono.tga", "pamtotga", "convert -size 37x11 pattern:checkerboard -monochrome pbm:- | pamtotga -mono > $O", 7},
  }, "-alpha off -auto-orient");
}

TEST_F(RasterFiles, PhotoCdBaseImageFromImageMagick) {
  // A grey ramp from white (left) to dark grey (right).
  const std::string file =
      Make("ramp.pcd", "convert -size 512x768 gradient:white-gray20 -rotate 270 -colorspace gray $O");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "ImageMagick writes no Photo CD here";
  // ImageMagick leaves the orientation byte 0, which reads as portrait: mark it landscape.
  std::string bytes = test::ReadFileBytes(file);
  ASSERT_GT(bytes.size(), 72u);
  bytes[72] = 8;
  const TBitmap bitmap = DecodePhotoCd(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  ASSERT_EQ(bitmap.Width(), 768);
  // ImageMagick's YCC scale is not the one read here (its pixels differ by up
  // to 74), so the test holds what both agree on: grey stays grey, and the
  // ramp runs the same way.
  for (std::int32_t y = 0; y < 512; y += 37)
    for (std::int32_t x = 0; x < 768; x += 41) {
      const TColor c = bitmap.GetPixel(x, y);
      ASSERT_LE(std::max({RedOf(c), GreenOf(c), BlueOf(c)}) - std::min({RedOf(c), GreenOf(c), BlueOf(c)}), 6) << x << "," << y;
    }
  EXPECT_GT(RedOf(bitmap.GetPixel(10, 256)), RedOf(bitmap.GetPixel(750, 256)) + 100);
  const std::string theirs = test::RunAndRead("convert " + test::Quote(file) + " -depth 8 rgb:- 2>/dev/null");
  ASSERT_EQ(theirs.size(), 768u * 512u * 3u);
  EXPECT_GT(static_cast<unsigned char>(theirs[(256 * 768 + 10) * 3]), static_cast<unsigned char>(theirs[(256 * 768 + 750) * 3]) + 100);
}

std::string PcxHeader(int planes, int bits, int width, int height, int perLine) {
  std::string h(128, '\0');
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = static_cast<char>(bits);
  h[8] = static_cast<char>(width - 1);
  h[10] = static_cast<char>(height - 1);
  h[65] = static_cast<char>(planes);
  h[66] = static_cast<char>(perLine);
  return h;
}

TBitmap Decode(TBitmap (*decode)(const std::uint8_t*, std::size_t), const std::string& bytes) {
  return decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(RasterImages, PcxEdgeCases) {
  // 4 planes of 1 bit: the header palette; pixel 0 has bits 0 and 2 (planes 0 and 2).
  std::string sixteen = PcxHeader(4, 1, 8, 1, 1);
  sixteen[16 + 3 * 5] = 9;  // entry 5: red 9
  sixteen += std::string("\x80\x00\x80\x00", 4);
  const TBitmap s = Decode(DecodePcx, sixteen);
  EXPECT_EQ(s.BitCount(), 4);
  EXPECT_EQ(s.GetIndex(0, 0), 5u);
  EXPECT_EQ(s.GetPixel(0, 0), MakeColor(9, 0, 0));
  // 3 planes of 8 bits: red, green, blue in their places.
  std::string rgb = PcxHeader(3, 8, 1, 1, 1) + std::string("\x0A\x14\x1E", 3);
  EXPECT_EQ(Decode(DecodePcx, rgb).GetPixel(0, 0), MakeColor(10, 20, 30));
  // 256 colours whose file is shorter than a palette: zeros, nothing read outside.
  std::string shortFile = PcxHeader(1, 8, 2, 1, 2) + std::string("\x01\x02", 2);
  EXPECT_EQ(Decode(DecodePcx, shortFile).GetPixel(1, 0), kBlack);
  // Too few bytes a line for the width: the samples past the line are zero.
  std::string narrow = PcxHeader(3, 8, 4, 1, 1) + std::string("\x05\x06\x07", 3);
  const TBitmap n = Decode(DecodePcx, narrow);
  EXPECT_EQ(n.GetPixel(0, 0), MakeColor(5, 6, 7));
  EXPECT_EQ(n.GetPixel(3, 0), kBlack);
  // Refused headers.
  std::string badPlanes = PcxHeader(2, 8, 1, 1, 1);
  EXPECT_THROW(Decode(DecodePcx, badPlanes), EInvalidPicture);
  std::string huge = PcxHeader(1, 8, 1, 1, 1);
  huge[8] = huge[9] = huge[10] = huge[11] = '\xFF';
  EXPECT_THROW(Decode(DecodePcx, huge), EInvalidPicture);
}

std::string TargaHeader(int type, int depth, int width, int height, int descriptor, int mapLength = 0, int mapBits = 0) {
  std::string h(18, '\0');
  h[1] = mapLength ? 1 : 0;
  h[2] = static_cast<char>(type);
  h[5] = static_cast<char>(mapLength);
  h[7] = static_cast<char>(mapBits);
  h[12] = static_cast<char>(width);
  h[14] = static_cast<char>(height);
  h[16] = static_cast<char>(depth);
  h[17] = static_cast<char>(descriptor);
  return h;
}

TEST(RasterImages, TargaEdgeCases) {
  // Two rows, one red and one blue pixel each, bottom-up unless bit 5.
  const std::string rows = std::string("\x00\x00\xFF", 3) + std::string("\xFF\x00\x00", 3);
  const TBitmap up = Decode(DecodeTarga, TargaHeader(2, 24, 1, 2, 0) + rows);
  EXPECT_EQ(up.GetPixel(0, 1), MakeColor(255, 0, 0));
  const TBitmap down = Decode(DecodeTarga, TargaHeader(2, 24, 1, 2, 0x20) + rows);
  EXPECT_EQ(down.GetPixel(0, 0), MakeColor(255, 0, 0));
  // 32 bits: the alpha is dropped.
  const TBitmap alpha = Decode(DecodeTarga, TargaHeader(2, 32, 1, 1, 0x20) + std::string("\x10\x20\x30\x00", 4));
  EXPECT_EQ(alpha.BitCount(), 24);
  EXPECT_EQ(alpha.GetPixel(0, 0), MakeColor(0x30, 0x20, 0x10));
  // 32-bit and 15-bit colour maps are read, 4 and 2 bytes an entry.
  const TBitmap map32 =
      Decode(DecodeTarga, TargaHeader(1, 8, 1, 1, 0, 1, 32) + std::string("\x40\x80\xC0\xFF", 4) + std::string(1, '\0'));
  EXPECT_EQ(map32.GetPixel(0, 0), MakeColor(0xC0, 0x80, 0x40));
  const TBitmap map15 = Decode(DecodeTarga, TargaHeader(1, 8, 1, 1, 0, 1, 15) + std::string("\x1F\x7C", 2) + std::string(1, '\0'));
  EXPECT_EQ(map15.GetPixel(0, 0), MakeColor(248, 0, 248));
  // An RLE packet running past its row is cut there.
  const TBitmap cut = Decode(DecodeTarga, TargaHeader(10, 24, 2, 2, 0x20) + std::string("\x83\x01\x02\x03", 4) +
                                                 std::string("\x81\x04\x05\x06", 4));
  EXPECT_EQ(cut.GetPixel(1, 1), MakeColor(6, 5, 4));
  // Refused: 4-bit images, unknown types, huge sizes decode within bounds.
  EXPECT_THROW(Decode(DecodeTarga, TargaHeader(3, 4, 1, 1, 0)), EInvalidPicture);
  EXPECT_THROW(Decode(DecodeTarga, TargaHeader(5, 8, 1, 1, 0)), EInvalidPicture);
  EXPECT_EQ(Decode(DecodeTarga, TargaHeader(2, 24, 200, 200, 0)).GetPixel(10, 10), kBlack);
}

TEST(RasterImages, AShortPortraitPhotoCdIsFiveTwelveByColumnsAndTheRestZero) {
  std::string file(100, '\0');
  file[72] = 0;  // not 8: portrait
  const TBitmap bitmap = Decode(DecodePhotoCd, file);
  EXPECT_EQ(bitmap.Width(), 512);
  EXPECT_EQ(bitmap.Height(), 768);
  file[72] = 8;
  EXPECT_EQ(Decode(DecodePhotoCd, file).Width(), 768);
}

TEST(RasterImages, AreRegisteredForTheirExtensions) {
  for (const char* extension : {"pcx", "tga", "pcd"})
    EXPECT_NE(TPictureRegistry::Instance().FindByExtension(extension), nullptr) << extension;
}

}  // namespace
}  // namespace tavelmir
