// Resampling a photo-sized bitmap down and up with both filters, and
// encoding and decoding it as PNG.
#include <benchmark/benchmark.h>

#include "pictures/PngImage.h"
#include "pictures/Resample.h"

namespace {

// Times smooth scaling in both directions, fast enlarging, and a PNG save and load, on computed
// pictures that are the same in every run. The scaling benchmarks create source and destination
// before the loop, so each iteration writes over the same destination. The PNG benchmark keeps one
// decoded picture and, in each iteration, saves it to new memory and loads that into a new image.
tavelmir::TBitmap Photo(std::int32_t width, std::int32_t height) {
  tavelmir::TBitmap b(width, height, 24);
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = b.Row(y);
    // Here x counts bytes, three to a 24-bit pixel, and the cast keeps the low 8 bits: x = 10, y =
    // 2 gives 96 ^ 20 = 116.
    for (std::int32_t x = 0; x < 3 * width; ++x) row[x] = static_cast<std::uint8_t>((x * 7 + y * 13) ^ (x * y));
  }
  return b;
}

void BM_ResampleSmoothReduce(benchmark::State& state) {
  const tavelmir::TBitmap source = Photo(1600, 1200);
  tavelmir::TBitmap destination(400, 300, 24);
  for (auto _ : state) tavelmir::ResampleSmooth(source, destination);
}
BENCHMARK(BM_ResampleSmoothReduce);

void BM_ResampleSmoothEnlarge(benchmark::State& state) {
  const tavelmir::TBitmap source = Photo(400, 300);
  tavelmir::TBitmap destination(1600, 1200, 24);
  for (auto _ : state) tavelmir::ResampleSmooth(source, destination);
}
BENCHMARK(BM_ResampleSmoothEnlarge);

void BM_ResampleFastEnlarge(benchmark::State& state) {
  const tavelmir::TBitmap source = Photo(400, 300);
  tavelmir::TBitmap destination(1600, 1200, 24);
  for (auto _ : state) tavelmir::ResampleFast(source, destination);
}
BENCHMARK(BM_ResampleFastEnlarge);

void BM_PngRoundTrip(benchmark::State& state) {
  tavelmir::TPNGImage png;
  png.SetDecodedBitmap(Photo(800, 600));
  for (auto _ : state) {
    tavelmir::TMemory saved;
    png.SaveToStream(saved);
    tavelmir::TPNGImage again;
    again.LoadFromMemory(saved);
    benchmark::DoNotOptimize(again.Bitmap().Bits());
  }
}
BENCHMARK(BM_PngRoundTrip);

}  // namespace
