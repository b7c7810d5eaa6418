// GIF files from independent writers (ImageMagick, netpbm, giflib) decode to
// the pixels ImageMagick decodes; what we write reads back the same through
// both; the writer's tables and kept extensions; hostile files refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Memory.h"
#include "pictures/GifImage.h"
#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"
#include "ToolPictures.h"

namespace tavelmir {
namespace {

using test::FindProgram;
using test::RunAndRead;

// Checks the GIF reader and writer against the output of outside programs, against the raw bytes
// of the written stream, and with damaged copies of a small good file. Tests on the GifFiles
// fixture run command-line tools on a source picture in a work folder; those named GifImage build
// their data in memory. The in-memory path goes from SmallGif to a byte vector, is altered at
// offsets computed from the header, and comes back through LoadBytes. Pixels are compared as raw
// RGB strings, so one differing channel fails a test.
std::vector<std::uint8_t> Bytes(const TMemory& m) { return {m.Data, m.Data + m.Size}; }

// A file the reader refuses leaves here as an exception; the pointer returned is never null.
std::unique_ptr<TGIFImage> LoadBytes(const std::vector<std::uint8_t>& bytes) {
  auto gif = std::make_unique<TGIFImage>();
  TPictureStream stream(bytes.data(), bytes.size());
  gif->LoadFromStream(stream);
  return gif;
}

using GifFiles = test::ToolPictures;
using test::Quote;
using test::RgbOf;

// The middle field names the tool a row needs besides convert. In the commands $S is the source
// picture, $O the file to make and $D the work folder. Raw RGB has no header, so the giflib row
// states the source's size, 53 by 37, itself.
TEST_F(GifFiles, IndependentWritersDecodeAsImageMagickDecodes) {
  ExpectLikeMagick({
      {"magick-200.gif", "", "convert $S -colors 200 $O"},
      {"magick-16.gif", "", "convert $S -colors 16 $O"},
      {"magick-interlaced.gif", "", "convert $S -colors 60 -interlace GIF $O"},
      {"magick-two-colours.gif", "", "convert -size 33x17 pattern:checkerboard -colors 2 $O"},
      {"magick-four-colours.gif", "", "convert $S -colors 4 $O"},
      {"magick-animated.gif", "", "convert -delay 20 \\( $S -colors 8 \\) \\( -size 53x37 xc:green \\) -loop 0 $O"},
      {"netpbm.gif", "ppmtogif", "convert $S ppm:- | pnmquant 100 2>/dev/null | ppmtogif 2>/dev/null > $O"},
      {"netpbm-interlaced.gif", "pamtogif",
       "convert $S ppm:- | pnmquant 30 2>/dev/null | pamtogif -interlace 2>/dev/null > $O"},
      {"giflib.gif", "gif2rgb", "convert $S rgb:$D/s.rgb && gif2rgb -1 -s 53 37 $D/s.rgb > $O"},
  });
  // The animation is loaded again to see that both frames are kept, not only the first.
  TGIFImage animated;
  animated.LoadFromFile(dir_ + "/magick-animated.gif");
  EXPECT_EQ(animated.Frames().size(), 2u);
  EXPECT_EQ(animated.Width(), 53);
}

TEST_F(GifFiles, ATransparentGifOverWhiteIsImageMagicksFlattening) {
  const std::string out = dir_ + "/transparent.gif";
  RunAndRead("convert -size 30x20 xc:white -fill red -draw 'circle 15,10 15,3' -fill blue -draw 'rectangle 0,0 5,5' "
             "-transparent white " +
             Quote(out));
  TGIFImage gif;
  gif.LoadFromFile(out);
  ASSERT_TRUE(gif.IsTransparent());
  TBitmap drawn;
  gif.AssignTo(drawn);
  // The transparency has to travel with the bitmap, not only stay on the GIF.
  EXPECT_TRUE(drawn.Transparent);
  EXPECT_EQ(RgbOf(gif.FlattenedOver(kWhite)),
            RunAndRead("convert " + Quote(out) + " -background white -flatten -depth 8 rgb:- 2>/dev/null"));
}

TEST_F(GifFiles, WhatWeWriteReadsBackTheSameThroughUsAndImageMagick) {
  const std::unique_ptr<TGraphic> png = TPictureRegistry::Instance().LoadFromFile(source_);
  TBitmap full;
  png->AssignTo(full);
  // Colour counts are chosen for the table sizes. In twenty, red runs from 0 to 228 in steps of
  // 12, giving 20 colours. In many, red repeats after 199 but green runs from 0 to 255, giving
  // exactly 256.
  TBitmap twenty(20, 9, 24), many(16, 16, 24), sixteen(16, 4, 4);
  for (std::int32_t y = 0; y < 9; ++y)
    for (std::int32_t x = 0; x < 20; ++x) twenty.SetPixel(x, y, MakeColor(static_cast<std::uint8_t>(x * 12), 7, 99));
  for (std::int32_t i = 0; i < 256; ++i)
    many.SetPixel(i % 16, i / 16, MakeColor(static_cast<std::uint8_t>(i % 200), static_cast<std::uint8_t>(i), 3));
  sixteen.Palette().resize(16);
  for (std::uint32_t i = 0; i < 16; ++i) sixteen.Palette()[i] = MakeColor(static_cast<std::uint8_t>(i * 16), 0, 255);
  // 7 and 16 share no factor, so a row uses all 16 indices once, starting 0, 7, 14, 5.
  for (std::int32_t i = 0; i < 64; ++i) sixteen.SetIndex(i % 16, i / 16, static_cast<std::uint32_t>((i * 7) % 16));
  const struct {
    const char* Name;
    const TBitmap& Bitmap;
    int TableBits;      // of the global table
    // Separate from the table size: twenty is a 24-bit bitmap with a 5-bit table but a code size
    // of 8, while the 4-bit sixteen has 4 for both.
    int MinimumCodeSize;
    bool Exact;  // at most 256 colours: the pixels are the bitmap's
  } cases[] = {
      {"plasma", full, 8, 8, false},
      {"twenty", twenty, 5, 8, true},
      {"many", many, 8, 8, true},
      {"sixteen", sixteen, 4, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TGIFImage gif;
    gif.AddFrame(c.Bitmap);
    TMemory saved;
    gif.SaveToStream(saved);
    const std::vector<std::uint8_t> bytes = Bytes(saved);
    ASSERT_GT(bytes.size(), 13u);
    // The top bit of byte 10 says that a global table follows; the low three bits hold its size in
    // bits less one, so 32 entries are stored as 4.
    EXPECT_EQ((bytes[10] & 0x80), 0x80);
    EXPECT_EQ((bytes[10] & 7) + 1, c.TableBits);
    // Signature and screen take 13 bytes and a table entry 3. For twenty that is 13 + 3 * 32 =
    // 109, where the image descriptor's comma must stand.
    const std::size_t descriptor = 13 + 3 * (std::size_t{1} << c.TableBits);
    ASSERT_EQ(bytes[descriptor], ',');
    // The descriptor is 10 bytes long with its comma; with no local table the code size follows
    // directly.
    EXPECT_EQ(bytes[descriptor + 10], c.MinimumCodeSize);
    const std::string ours = RgbOf(LoadBytes(bytes)->FrameBitmap());
    // Above 256 colours the writer has to reduce, so the expected pixels are those of the
    // popularity reduction, not of the bitmap.
    if (c.Exact)
      EXPECT_EQ(ours, RgbOf(c.Bitmap));
    else
      EXPECT_EQ(ours, RgbOf(ReduceColorsByPopularity(c.Bitmap)));
    const std::string file = dir_ + "/ours-" + c.Name + ".gif";
    gif.SaveToFile(file);
    // A second decoder catches a mistake that our writer and reader might share.
    EXPECT_EQ(MagickRgb(file), ours);
  }
}

TEST_F(GifFiles, ControlAndCommentExtensionsSurviveAndApplicationOnesAreDropped) {
  const std::string in = dir_ + "/extensions.gif";
  // The disposal and the delay give the control block contents of its own, so finding it again in
  // the output means more than finding an empty block.
  RunAndRead("convert -size 8x6 -dispose Background -delay 30 -loop 0 xc:red xc:blue -set comment 'kept as it is' " +
             Quote(in));
  const std::string original = test::ReadFileBytes(in);
  ASSERT_NE(original.find("NETSCAPE2.0"), std::string::npos);
  const std::size_t control = original.find("!\xF9");
  const std::size_t comment = original.find("!\xFE");
  ASSERT_NE(control, std::string::npos);
  ASSERT_NE(comment, std::string::npos);
  TGIFImage gif;
  gif.LoadFromFile(in);
  TMemory saved;
  gif.SaveToStream(saved);
  const std::string written(reinterpret_cast<const char*>(saved.Data), static_cast<std::size_t>(saved.Size));
  EXPECT_EQ(written.find("NETSCAPE2.0"), std::string::npos);
  // Eight bytes are the whole control block: introducer, label, length 4, four data bytes and the
  // terminator.
  EXPECT_NE(written.find(original.substr(control, 8)), std::string::npos);
  // Introducer and label, a length byte, the 13 characters of the comment, and the terminator: 17
  // bytes.
  const std::string commentBlock = original.substr(comment, 2 + 1 + 13 + 1);
  EXPECT_NE(written.find(commentBlock), std::string::npos);
}

// Seven reds by two blues make 14 colours, few enough to survive writing unchanged. Callers work
// out the table's length from byte 10 instead of assuming it.
std::vector<std::uint8_t> SmallGif() {
  TBitmap bitmap(7, 5, 24);
  for (std::int32_t y = 0; y < 5; ++y)
    for (std::int32_t x = 0; x < 7; ++x) bitmap.SetPixel(x, y, MakeColor(static_cast<std::uint8_t>(x * 30), 0, y & 1 ? 255 : 0));
  TGIFImage gif;
  gif.AddFrame(bitmap);
  TMemory saved;
  gif.SaveToStream(saved);
  return Bytes(saved);
}

TEST(GifImage, AnEmptyPictureIsSignatureScreenAndTrailer) {
  TGIFImage gif;
  TMemory saved;
  gif.SaveToStream(saved);
  // After the three letters come ten zeros, three in place of the version and seven for the
  // screen, so even the version is blank when there are no frames.
  const std::vector<std::uint8_t> expected = {'G', 'I', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ';'};
  EXPECT_EQ(Bytes(saved), expected);
}

TEST(GifImage, ADescriptorOfWidthZeroTakesTheScreenWidth) {
  std::vector<std::uint8_t> bytes = SmallGif();
  const std::size_t descriptor = 13 + 3 * (std::size_t{1} << ((bytes[10] & 7) + 1));
  ASSERT_EQ(bytes[descriptor], ',');
  const auto whole = LoadBytes(bytes);
  // Bytes 5 and 6 after the comma are the frame's width, low byte first, behind two bytes each for
  // left and top.
  bytes[descriptor + 5] = bytes[descriptor + 6] = 0;
  const auto zero = LoadBytes(bytes);
  EXPECT_EQ(zero->Width(), 7);
  EXPECT_EQ(zero->FrameBitmap(), whole->FrameBitmap());
}

TEST(GifImage, HostileFilesAreRefused) {
  const std::vector<std::uint8_t> good = SmallGif();
  const std::size_t descriptor = 13 + 3 * (std::size_t{1} << ((good[10] & 7) + 1));
  // Changes a copy, so a case carries only its own damage and good stays whole for the next.
  auto with = [&](auto change) {
    std::vector<std::uint8_t> b = good;
    change(b);
    return b;
  };
  // The truncated case keeps 13 bytes from the comma on: the descriptor, the code size, a block
  // length and one byte of data. The header-only case stops just before the byte that describes
  // the colour table.
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  } cases[] = {
      {"bad signature", with([](auto& b) { b[0] = 'X'; })},
      {"bad version", with([](auto& b) { b[4] = '8'; })},
      {"truncated LZW", with([&](auto& b) { b.resize(descriptor + 13); })},
      {"huge frame", with([&](auto& b) {
         // Screen and frame both become 65535 by 65535, over four thousand million pixels, so the
         // frame still fits its screen and the size itself must be refused.
         b[6] = b[7] = b[8] = b[9] = 0xFF;
         b[descriptor + 5] = b[descriptor + 6] = b[descriptor + 7] = b[descriptor + 8] = 0xFF;
       })},
      {"unknown extension", with([&](auto& b) { b.insert(b.begin() + static_cast<long>(descriptor), {'!', 0x42, 0}); })},
      {"garbage between blocks", with([&](auto& b) { b.insert(b.begin() + static_cast<long>(descriptor), 'x'); })},
      {"header only", with([](auto& b) { b.resize(10); })},
  };
  for (const auto& c : cases) EXPECT_THROW(LoadBytes(c.Bytes), EInvalidPicture) << c.Name;
}

TEST(GifImage, IsRegisteredForItsExtension) {
  std::unique_ptr<TGraphic> graphic = TPictureRegistry::Instance().CreateForExtension("GIF");
  // The cast also gives null when nothing was created, so a missing registration fails here too.
  EXPECT_NE(dynamic_cast<TGIFImage*>(graphic.get()), nullptr);
}

}  // namespace
}  // namespace tavelmir
