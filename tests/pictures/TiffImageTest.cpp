// TIFF files from independent writers (ImageMagick, netpbm, libtiff's tools)
// decode to the pixels ImageMagick decodes; what we write reads back the same
// through us, ImageMagick and tiffinfo; the edge cases and hostile files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Memory.h"
#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"
#include "pictures/TiffImage.h"
#include "ToolPictures.h"

namespace tavelmir {
namespace {

using test::FindProgram;
using test::RunAndRead;

using TiffFiles = test::ToolPictures;
using test::Quote;
using test::RgbOf;

using test::MaxDifference;

// DecodeTiff takes a pointer and a length, so zero bytes inside the string do not cut the file
// short.
TBitmap Decode(const std::string& bytes) {
  return DecodeTiff(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Files in the fixture's folder are passed from row to row, so order matters. text-plain.tif has
// to exist before the tiffcp fax rows recompress it, and the text.tif row leaves text.pbm behind
// for both fax-magick rows, which must stay below it.
TEST_F(TiffFiles, IndependentWritersDecodeAsImageMagickDecodes) {
  // A page of black shapes on white for the fax codings.
  Make("text-plain.tif", "convert -size 300x60 xc:white -fill black -draw 'rectangle 5,5 120,40 circle 200,30 200,10 "
                         "line 0,55 299,50' -type bilevel -depth 1 -compress none $O");
  // The last number in a row is the largest difference allowed in one channel. A 4-bit sample of
  // 15 gives 240 when multiplied by 16 and 255 when multiplied by 17, hence the 15 for grey4.tif.
  // The second string names a tool without which the row is skipped rather than failed.
  ExpectLikeMagick({
      {"rgb8-none-ii.tif", "", "convert $S -compress none $O", 0},
      {"rgb8-none-mm.tif", "", "convert $S -endian MSB -compress none $O", 0},
      {"rgb8-lzw-predictor.tif", "", "convert $S -compress lzw -define tiff:predictor=2 $O", 0},
      {"rgb8-packbits.tif", "", "convert $S -compress rle $O", 0},
      {"rgb8-tiles.tif", "", "convert $S -define tiff:tile-geometry=16x16 -compress lzw $O", 0},
      {"rgb8-planar.tif", "", "convert $S -interlace plane -compress none $O", 0},
      {"rgb8-strips.tif", "", "convert $S -define tiff:rows-per-strip=5 -compress rle $O", 0},
      // Our 16-bit samples keep their high byte; ImageMagick rounds.
      {"rgb16.tif", "", "convert $S -depth 16 -compress lzw $O", 1},
      {"grey8.tif", "", "convert $S -colorspace gray -depth 8 -compress none $O", 0},
      {"grey16-mm.tif", "", "convert $S -colorspace gray -depth 16 -endian MSB -compress none $O", 1},
      // 4-bit grey is multiplied by 16 here, by 17 in ImageMagick.
      {"grey4.tif", "", "convert $S -colorspace gray -depth 4 -compress none $O", 15},
      {"palette.tif", "", "convert $S -colors 50 -type palette -compress lzw $O", 1},
      {"palette-1bit.tif", "", "convert -size 21x9 pattern:checkerboard -fill red -opaque black -type palette -compress none $O", 1},
      {"bilevel.tif", "", "convert -size 37x19 pattern:checkerboard -monochrome -compress none $O", 0},
      {"text.tif", "", "convert -size 300x60 xc:white -fill black -draw 'rectangle 5,5 120,40 circle 200,30 200,10' -type bilevel $D/text.pbm && convert $D/text.pbm -compress none $O", 0},
      {"fax-g3-1d.tif", "tiffcp", "tiffcp -c g3:1d $D/text-plain.tif $O", 0},
      {"fax-g3-2d.tif", "tiffcp", "tiffcp -c g3:2d $D/text-plain.tif $O", 0},
      {"fax-g3-2d-fill.tif", "tiffcp", "tiffcp -c g3:2d:fill $D/text-plain.tif $O", 0},
      {"fax-g4.tif", "tiffcp", "tiffcp -c g4 $D/text-plain.tif $O", 0},
      {"fax-g4-lsb.tif", "tiffcp", "tiffcp -c g4 -f lsb2msb $D/text-plain.tif $O", 0},
      {"fax-magick-g4.tif", "", "convert $D/text.pbm -compress group4 $O", 0},
      {"fax-magick-g3.tif", "", "convert $D/text.pbm -compress fax $O", 0},
      {"netpbm.tif", "pnmtotiff", "convert $S ppm:- | pnmtotiff > $O", 0},
      {"netpbm-lzw.tif", "pnmtotiff", "convert $S ppm:- | pnmtotiff -lzw -predictor 2 > $O", 0},
      {"tiffcp-lzw2.tif", "tiffcp", "convert $S -compress none $D/plain.tif && tiffcp -c lzw:2 $D/plain.tif $O", 0},
      {"tiffcp-packbits.tif", "tiffcp", "convert $S -compress none $D/plain.tif && tiffcp -c packbits $D/plain.tif $O", 0},
      {"tiffcp-tiles.tif", "tiffcp", "convert $S -compress none $D/plain.tif && tiffcp -t -w 16 -l 16 -c lzw $D/plain.tif $O", 0},
  });
}

// Every block makes its own file, so the blocks do not depend on each other, but all of them need
// the fixture's ImageMagick.
TEST_F(TiffFiles, EdgeCases) {
  // Three pages show the third.
  const std::string pages = Make("pages.tif", "convert -size 9x7 xc:red xc:lime xc:blue $O");
  // The pages are red, lime and blue in that order, so pure blue can come from no page but the
  // last.
  TBitmap third = Decode(test::ReadFileBytes(pages));
  EXPECT_EQ(third.GetPixel(4, 3), MakeColor(0, 0, 255));
  // 512 x 512 in four tiles of 256 x 256.
  const std::string tiles =
      Make("big-tiles.tif", "convert -size 512x512 gradient:red-blue -depth 8 -define tiff:tile-geometry=256x256 $O");
  // Comparing with exactly 0 also checks the dimensions, because MaxDifference gives -1 for byte
  // strings of unequal length. Both sides should hold 512 * 512 * 3 = 786432 bytes.
  EXPECT_EQ(MaxDifference(RgbOf(Decode(test::ReadFileBytes(tiles))),
                          RunAndRead("convert " + Quote(tiles) + " -depth 8 rgb:-")),
            0);
  // A fax without photometric is black on white: the tag renamed to one not read.
  const std::string fax = Make("fax.tif", "convert -size 40x20 xc:white -fill black -draw 'rectangle 3,3 20,12' "
                                          "-type bilevel -compress group4 $O");
  // A copy kept in memory is patched below; the file on disk stays as it was written.
  std::string bytes = test::ReadFileBytes(fax);
  const TBitmap withTag = Decode(bytes);
  // These are the first four bytes of a little-endian directory entry: tag 0x0106 = 262
  // (photometric), then type 3 (SHORT). The explicit length keeps the closing zero byte in the
  // search string. If the pattern is not found, the assertion stops the test before npos is used
  // as an index.
  const std::size_t tag = bytes.find(std::string("\x06\x01\x03\x00", 4));
  ASSERT_NE(tag, std::string::npos);
  bytes[tag] = 7;  // 263, thresholding
  const TBitmap without = Decode(bytes);
  // (10, 8) lies inside the rectangle 3,3 to 20,12 and (30, 15) outside it, so swapped colours
  // would fail both checks. The comparison with the untouched file then covers the remaining
  // pixels.
  EXPECT_EQ(without.GetPixel(10, 8), kBlack);
  EXPECT_EQ(without.GetPixel(30, 15), kWhite);
  EXPECT_EQ(without, withTag);
  // Pure cyan in CMYK.
  const std::string cyan = Make("cyan.tif", "convert -size 4x4 xc:cyan -colorspace cmyk -depth 8 $O");
  // Full cyan ink with no magenta, yellow or black takes away all the red and leaves green and
  // blue at 255.
  EXPECT_EQ(Decode(test::ReadFileBytes(cyan)).GetPixel(1, 1), MakeColor(0, 255, 255));
}

// The same sample, 0x0AF0, is decoded under two software texts. The first expects a shift by 4,
// 0x0AF0 >> 4 = 0xAF, and the second the usual high byte, 0x0AF0 >> 8 = 0x0A.
TEST(TiffImage, SixteenBitGreyShiftFollowsTheSoftwareTag) {
  // 1 x 1 grey of 16 bits, uncompressed, min-is-black, little-endian.
  auto file = [](const std::string& software) {
    // The lengths are given because both literals contain zero bytes, at which a plain conversion
    // to std::string would stop. The second is the offset of the directory, 8, right after the
    // header.
    std::string b = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4);
    const std::uint16_t count = 7;
    b += std::string(reinterpret_cast<const char*>(&count), 2);
    // Header 8, entry count 2, seven entries of 12 and the next-directory offset 4 put the text at
    // 98 and the pixel at 98 + 16 = 114. Adding an entry means changing count and the 7 here
    // together.
    const std::uint32_t textAt = 8 + 2 + 7 * 12 + 4, pixelAt = textAt + 16;
    // Fields are appended as the host stores them, which agrees with the "II" mark on a
    // little-endian machine. A SHORT such as 16 becomes 10 00 00 00, so it sits in the first two
    // bytes of the value field, where a reader looks for it.
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t n, std::uint32_t value) {
      b.append(reinterpret_cast<const char*>(&tag), 2);
      b.append(reinterpret_cast<const char*>(&type), 2);
      b.append(reinterpret_cast<const char*>(&n), 4);
      b.append(reinterpret_cast<const char*>(&value), 4);
    };
    entry(256, 4, 1, 1);
    entry(257, 4, 1, 1);
    entry(258, 3, 1, 16);
    entry(262, 3, 1, 1);
    entry(273, 4, 1, pixelAt);
    entry(279, 4, 1, 2);
    // Sixteen characters do not fit the four-byte value field, so the entry holds the text's
    // offset instead.
    entry(305, 2, 16, textAt);
    // A next-directory offset of zero ends the chain after this one page.
    b += std::string(4, '\0');
    b += software;
    // Both texts passed in have 15 characters, so this adds the one zero that ends the string and
    // brings the size from 113 to 114, where the pixel must start.
    b.resize(pixelAt, '\0');
    b += std::string("\xF0\x0A", 2);  // 0x0AF0
    return b;
  };
  EXPECT_EQ(Decode(file("Look@Molli v1.1")).GetPixel(0, 0), MakeColor(0xAF, 0xAF, 0xAF));
  EXPECT_EQ(Decode(file("Other program  ")).GetPixel(0, 0), MakeColor(0x0A, 0x0A, 0x0A));
}

// The source pixels are taken from the TIFF's own bitmap after the assignment and before saving,
// so the three readers are measured against exactly what the writer was given.
TEST_F(TiffFiles, WhatWeWriteReadsBackTheSameThroughUsImageMagickAndTiffinfo) {
  const std::unique_ptr<TGraphic> png = TPictureRegistry::Instance().LoadFromFile(source_);
  TTiffImage tiff;
  png->AssignTo(tiff.Bitmap());
  const std::string source = RgbOf(tiff.Bitmap());
  const std::string file = dir_ + "/ours.tiff";
  tiff.SaveToFile(file);
  EXPECT_EQ(RgbOf(Decode(test::ReadFileBytes(file))), source);
  EXPECT_EQ(RunAndRead("convert " + Quote(file) + " -depth 8 rgb:-"), source);
  // tiffinfo is optional, and without it the first two readers still count. Its error stream is
  // merged into the text so that complaints about the file can be found there.
  if (!FindProgram("tiffinfo").empty()) {
    const std::string info = RunAndRead("tiffinfo " + Quote(file) + " 2>&1");
    // 53 x 37 is the size of the fixture's source picture.
    EXPECT_NE(info.find("Image Width: 53 Image Length: 37"), std::string::npos) << info;
    EXPECT_NE(info.find("LZW"), std::string::npos) << info;
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;
  }
}

// A valid 6 x 4 file in one colour, from our own writer, serves as the starting point for the
// damaged ones. The colour is not black, so a strip that was not read can be told from one that
// was.
std::string SmallTiff() {
  TTiffImage tiff;
  tiff.Bitmap() = TBitmap(6, 4, 24);
  tiff.Bitmap().Fill(MakeColor(10, 200, 30));
  TMemory saved;
  tiff.SaveToStream(saved);
  return {reinterpret_cast<const char*>(saved.Data), static_cast<std::size_t>(saved.Size)};
}

TEST(TiffImage, HostileFilesAreRefusedOrEndQuietly) {
  const std::string good = SmallTiff();
  // Only the low two bytes of the directory offset are read, which is enough as long as the
  // directory starts below 65536 in this tiny file.
  const std::uint32_t directory = static_cast<unsigned char>(good[4]) | (static_cast<unsigned char>(good[5]) << 8);
  // Each case gets its own changed copy, so damage never adds up between cases.
  auto with = [&](auto change) {
    std::string b = good;
    change(b);
    return b;
  };
  // Writes the lowest byte first, as the file's byte order wants: 0x10000000 becomes 00 00 00 10.
  auto setLong = [](std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  // The entries follow a two-byte count, and the next-directory offset follows the entries. The 15
  // is the number of tags our writer puts out; if it writes more or fewer, this line and the
  // copied directory below must change too. An entry's value lies 8 bytes into its 12.
  const std::size_t entries = directory + 2, nextAt = entries + 15 * 12;
  // Entry 0 is the width, 1 the length, 5 the strip offset.
  const struct {
    const char* Name;
    std::string Bytes;
    // True expects EInvalidPicture; false expects the picture to load with its width of 6.
    bool Refused;
  } cases[] = {
      {"byte order", with([](auto& b) { b[0] = 'X'; }), true},
      {"huge", with([&](auto& b) { setLong(b, entries + 8, 0x7FFFFFFF); setLong(b, entries + 12 + 8, 0x7FFFFFFF); }), true},
      {"width 0", with([&](auto& b) { setLong(b, entries + 8, 0); }), true},
      // A chain back to the first directory ends at the first.
      {"directory cycle", with([&](auto& b) { setLong(b, nextAt, directory); }), false},
      {"strip past the end", with([&](auto& b) { setLong(b, entries + 5 * 12 + 8, 0x10000000); }), false},
      {"truncated", good.substr(0, 40), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Refused)
      EXPECT_THROW(Decode(c.Bytes), EInvalidPicture);
    else
      EXPECT_EQ(Decode(c.Bytes).Width(), 6);
  }
  // A cycle of two directories ends where it comes back.
  std::string cycle = good;
  // TIFF wants directories to begin at an even offset, so padding comes before the position is
  // taken.
  if (cycle.size() % 2) cycle += '\0';
  const auto copyAt = static_cast<std::uint32_t>(cycle.size());
  // The copy is 2 + 180 + 4 = 186 bytes. Offsets inside it count from the start of the file, so it
  // still points at the original strip.
  cycle += good.substr(directory, 2 + 15 * 12 + 4);
  setLong(cycle, nextAt, copyAt);
  // The first directory now leads to the copy and the copy back to the first. Both describe the
  // same picture, so the width shows that decoding ended, not which page was chosen.
  setLong(cycle, copyAt + 2 + 15 * 12, directory);
  EXPECT_EQ(Decode(cycle).Width(), 6);
  // A strip past the end leaves zeros, never memory.
  std::string past = good;
  setLong(past, entries + 5 * 12 + 8, 0x10000000);
  // The table above checks only the width for this damage; here the pixel itself must be zero and
  // not the (10, 200, 30) that was saved.
  EXPECT_EQ(Decode(past).GetPixel(2, 2), kBlack);
}

// The two extensions also differ in case, so the lookup has to accept either. The created object
// lives until the end of the full expression, long enough for the cast.
TEST(TiffImage, IsRegisteredForBothExtensions) {
  for (const char* extension : {"tif", "TIFF"})
    EXPECT_NE(dynamic_cast<TTiffImage*>(TPictureRegistry::Instance().CreateForExtension(extension).get()), nullptr);
}

}  // namespace
}  // namespace tavelmir
