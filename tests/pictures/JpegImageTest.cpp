// JPEG files written by another program (ImageMagick), decoded to the colours
// they were made with; our own encoding read back; hostile headers refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "pictures/JpegImage.h"
#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Loads JPEG fixtures from disk and checks them at two stages: loading reads the size from the
// headers, and the first call to Bitmap decodes the pixels. Colours are compared through Near,
// because JPEG does not keep them exactly. The refusal and truncation tests damage a good fixture
// in memory, finding the place by its marker bytes. A fixture that cannot be opened reads as an
// empty vector.
std::vector<std::uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(test::FixturesDir() + "/jpeg/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tolerance holds for each channel by itself: with 6, a red of 206 passes for 200 and 207 does
// not.
bool Near(TColor a, TColor b, int tolerance) {
  return std::abs(RedOf(a) - RedOf(b)) <= tolerance && std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
         std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

TEST(JpegImage, FixturesDecodeToTheirColours) {
  struct TCase {
    const char* name;
    std::int32_t width, height;
    int bitCount;
    TColor color;
  };
  // Grey stays at 8 bits a pixel, while the CMYK picture is expected as 24-bit RGB.
  const TCase cases[] = {
      {"rgb-solid.jpg", 16, 8, 24, MakeColor(200, 40, 30)},
      {"grey-solid.jpg", 8, 8, 8, MakeColor(128, 128, 128)},
      {"cmyk-cyan.jpg", 8, 8, 24, MakeColor(0, 255, 255)},
      {"progressive-blue.jpg", 24, 16, 24, MakeColor(20, 60, 220)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = ReadFixture(c.name);
    ASSERT_FALSE(bytes.empty());
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(jpeg.Width(), c.width);
    EXPECT_EQ(jpeg.Height(), c.height);
    EXPECT_FALSE(jpeg.IsDecoded());  // decoded only when asked
    const TBitmap& bitmap = jpeg.Bitmap();
    EXPECT_EQ(bitmap.BitCount(), c.bitCount);
    // Samples every third pixel each way; for the 24 by 16 picture that is 8 by 6, or 48 points.
    for (std::int32_t y = 0; y < c.height; y += 3)
      for (std::int32_t x = 0; x < c.width; x += 3) ASSERT_TRUE(Near(bitmap.GetPixel(x, y), c.color, 6)) << x << "," << y;
  }
}

TEST(JpegImage, KeepsItsBytesAndEncodesWhatItIsGiven) {
  const std::vector<std::uint8_t> bytes = ReadFixture("rgb-solid.jpg");
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(bytes.data(), bytes.size());
  TMemory saved;
  jpeg.SaveToStream(saved);
  ASSERT_EQ(saved.Size, static_cast<std::int32_t>(bytes.size()));
  // A loaded picture is saved as the very bytes it came from; encoding it again would lose
  // quality.
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), saved.Data));

  TBitmapGraphic source;
  source.Bitmap() = TBitmap(10, 6, 24);
  source.Bitmap().Fill(MakeColor(10, 200, 90));
  TJPEGImage encoded;
  // Assigned from a bitmap, the picture has no file bytes to hand back, so saving has to encode.
  encoded.Assign(source);
  TMemory out;
  encoded.SaveToStream(out);
  TJPEGImage again;
  again.LoadFromMemory(out);
  ASSERT_EQ(again.Width(), 10);
  ASSERT_EQ(again.Height(), 6);
  EXPECT_TRUE(Near(again.Bitmap().GetPixel(5, 3), MakeColor(10, 200, 90), 6));
}

TEST(JpegImage, RefusesWhatItCannotRead) {
  std::vector<std::uint8_t> huge = ReadFixture("rgb-solid.jpg");
  // Find the frame header and give it 65,000 x 65,000 pixels.
  for (std::size_t i = 0; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // Height and width follow the marker, the segment length and the precision byte, high byte
      // first: 0xFDE8 is 253 * 256 + 232 = 65,000. The loop's bound of i + 9 keeps these writes
      // inside the vector.
      huge[i + 5] = 0xFD, huge[i + 6] = 0xE8, huge[i + 7] = 0xFD, huge[i + 8] = 0xE8;
      break;
    }
  std::vector<std::uint8_t> notJpeg = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  std::vector<std::uint8_t> headerOnly = ReadFixture("rgb-solid.jpg");
  // A frame header for three colours takes 19 bytes with its marker, and the start marker 2 more,
  // so 20 bytes cannot hold it whole.
  headerOnly.resize(20);
  for (const std::vector<std::uint8_t>* bytes : {&huge, &notJpeg, &headerOnly}) {
    TJPEGImage jpeg;
    // Caught by hand because the message is checked as well as the type. FAIL leaves the test at
    // once, so later inputs are then not tried.
    try {
      jpeg.LoadFromBytes(bytes->data(), bytes->size());
      FAIL() << "accepted";
    } catch (const EInvalidPicture& e) {
      EXPECT_NE(std::string(e.what()).find("JPEG"), std::string::npos);
    }
  }
}

TEST(JpegImage, TruncatedScansDecodeWithoutReadingPastTheData) {
  std::vector<std::uint8_t> bytes = ReadFixture("progressive-blue.jpg");
  // Cut inside the first scan: the tables before it are whole.
  std::size_t scan = 0;
  // Zero can stand for "not found" because a JPEG opens with its start marker, never with a scan.
  for (std::size_t i = 0; i + 1 < bytes.size() && scan == 0; ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) scan = i;
  ASSERT_GT(scan, 0u);
  // Twenty bytes cover the scan's header and a little of its data.
  bytes.resize(scan + 20);
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(bytes.data(), bytes.size());
  // Loading accepts the cut file; asking for the bitmap forces the decoding, which must still give
  // the full width.
  EXPECT_EQ(jpeg.Bitmap().Width(), 24);
}

TEST(JpegImage, RegisteredWithTheMetafileClasses) {
  for (const char* ext : {"jpg", "JPEG", "wmf", "emf"})
    EXPECT_NE(TPictureRegistry::Instance().FindByExtension(ext), nullptr) << ext;
  EXPECT_NE(dynamic_cast<TJPEGImage*>(TPictureRegistry::Instance().CreateForExtension("jpg").get()), nullptr);
}

}  // namespace
}  // namespace tavelmir
