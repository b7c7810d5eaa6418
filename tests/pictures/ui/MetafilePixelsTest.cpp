// Metafiles played onto real images: fills, outlines and bitmaps land on
// the pixels their records name, scaled into the target.

#include <gtest/gtest.h>

#include "../MetafileBuilder.h"
#include "pictures/Metafile.h"
#include "platform/qt/QtCanvas.h"

namespace tavelmir {
namespace {

TColor PixelAt(TQtCanvas& canvas, int x, int y) { return FromQColor(canvas.Image().pixelColor(x, y)); }

TEST(MetafilePixels, WindowsMetafileFillsAndBlitsAtTheTargetScale) {
  test::TWmfBuilder b(0, 0, 1000, 500, 1000, 4);
  b.Record(0x02FA, {5, 0, 0, 0, 0});           // null pen
  b.Record(0x012D, {0});
  b.Record(0x02FC, {0, 0x00FF, 0, 0});         // red brush
  b.Record(0x012D, {1});
  b.Record(0x041B, {500, 500, 0, 0});          // left half
  std::vector<int> rec = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 500, 500, 0, 500};
  const std::vector<std::uint8_t> dib = test::SmallDib();
  for (std::size_t i = 0; i < dib.size(); i += 2) rec.push_back(dib[i] | (dib[i + 1] << 8));
  b.Record(0x0F43, rec);                       // the 2 x 2 bitmap over the right half
  const std::vector<std::uint8_t> bytes = b.Finish();
  TMetafile wmf;
  wmf.Load(bytes.data(), bytes.size());
  TQtCanvas canvas{TSize{220, 120}};
  canvas.FillRect({0, 0, 220, 120}, kWhite);
  wmf.Play(canvas, {10, 10, 210, 110});
  EXPECT_EQ(PixelAt(canvas, 50, 60), MakeColor(255, 0, 0));
  EXPECT_EQ(PixelAt(canvas, 5, 5), kWhite);              // outside the target
  EXPECT_EQ(PixelAt(canvas, 130, 30), MakeColor(255, 0, 0));  // bitmap's top-left: red
  EXPECT_EQ(PixelAt(canvas, 190, 30), MakeColor(0, 255, 0));  // top-right: green
  EXPECT_EQ(PixelAt(canvas, 130, 90), MakeColor(0, 0, 255));  // bottom-left: blue
  EXPECT_EQ(PixelAt(canvas, 190, 90), kWhite);
}

TEST(MetafilePixels, EnhancedPathsFillWithTheirHoles) {
  test::TEmfBuilder e(2540, 2540, 2);  // 96 x 96 reference pixels
  e.Record(39, {1, 0, 0x00FF00, 0});    // green brush
  e.Record(37, {1});
  e.Record(37, {0x80000008});           // null pen
  e.Record(59, {});
  for (auto [x, y] : {std::pair{10, 10}, {80, 10}, {80, 80}, {10, 80}}) e.Record(x == 10 && y == 10 ? 27 : 54, {x, y});
  e.Record(61, {});
  for (auto [x, y] : {std::pair{30, 30}, {60, 30}, {60, 60}, {30, 60}}) e.Record(x == 30 && y == 30 ? 27 : 54, {x, y});
  e.Record(61, {});
  e.Record(60, {});
  e.Record(62, {0, 0, 0, 0});
  const std::vector<std::uint8_t> bytes = e.Finish();
  TMetafile emf;
  emf.Load(bytes.data(), bytes.size());
  TQtCanvas canvas{TSize{96, 96}};
  canvas.FillRect({0, 0, 96, 96}, kWhite);
  emf.Play(canvas, {0, 0, 96, 96});
  EXPECT_EQ(PixelAt(canvas, 20, 20), MakeColor(0, 255, 0));
  EXPECT_EQ(PixelAt(canvas, 45, 45), kWhite);  // the hole
  EXPECT_EQ(PixelAt(canvas, 90, 90), kWhite);
}

}  // namespace
}  // namespace tavelmir
