/*
 * Scales bitmaps by summing source bytes with weights worked out beforehand. The weight lists for
 * all columns, and later all rows, are built once per call and shared by every line, so the filter
 * runs per output position and not per pixel. The first pass writes an intermediate bitmap of the
 * new width and old height, already rounded to bytes, and the second pass reads only that. The
 * convenience functions differ just in the filter and support they pass on.
 */
#include "pictures/Resample.h"

#include <cmath>
#include <cstdlib>

#include "foundation/Errors.h"
#include "foundation/Rounding.h"

namespace tavelmir {

bool FastResampling = false;

// The two pieces meet at distance 1, both giving 1/18. Between 1 and 2 the weight is negative,
// about -0.035 at 1.5, which sharpens edges but lets sums leave the byte range.
float MitchellWeight(float x) {
  const float a = std::fabs(x);
  if (a < 1.0f) return (7.0f * a * a * a - 12.0f * a * a + 16.0f / 3.0f) / 6.0f;
  if (a < 2.0f) return (-7.0f / 3.0f * a * a * a + 12.0f * a * a - 20.0f * a + 32.0f / 3.0f) / 6.0f;
  return 0.0f;
}

float TentWeight(float x) {
  const float a = std::fabs(x);
  return a < 1.0f ? 1.0f - a : 0.0f;
}

namespace {

// Negative filter weights can push a sum below 0 or above 255, so the limits are tested before the
// conversion.
std::uint8_t ClampToByte(float sum) {
  if (sum > 255.0f) return 255;
  if (sum < 0.0f) return 0;
  return static_cast<std::uint8_t>(RoundHalfEven(sum));  // ties to even
}

// Shares summed for one pixel: three channels of the pixels at the list's
// indexes, reached as base + index * step.
void SumPixel(const TResampleWeightList& list, const std::uint8_t* base, std::size_t step, std::uint8_t* out) {
  float s0 = 0, s1 = 0, s2 = 0;
  for (std::int32_t k = 0; k < list.Count; ++k) {
    const TResampleWeight& w = list.Weights[static_cast<std::size_t>(k)];
    const std::uint8_t* p = base + static_cast<std::size_t>(w.Index) * step;
    s0 += p[0] * w.Weight;
    s1 += p[1] * w.Weight;
    s2 += p[2] * w.Weight;
  }
  out[0] = ClampToByte(s0);
  out[1] = ClampToByte(s1);
  out[2] = ClampToByte(s2);
}

}  // namespace

std::vector<TResampleWeightList> BuildResampleWeights(std::int32_t sourceCount, std::int32_t destinationCount,
                                                      TResampleFilter filter, float support) {
  std::vector<TResampleWeightList> lists(static_cast<std::size_t>(destinationCount));
  // A single output pixel against a longer source would make the scale zero;
  // it becomes the plain average of the whole source instead.
  if (destinationCount == 1 && sourceCount > 1) {
    TResampleWeightList& list = lists[0];
    for (std::int32_t j = 0; j < sourceCount; ++j)
      list.Weights.push_back({j, 1.0f / static_cast<float>(sourceCount)});
    list.Count = sourceCount;
    return lists;
  }
  // Corner-aligned: the first and last output pixels sit on the first and last source pixels.
  const float scale = sourceCount == 1 ? static_cast<float>(destinationCount)
                                       : static_cast<float>(destinationCount - 1) / static_cast<float>(sourceCount - 1);
  // When shrinking, the filter is widened so that no source pixel is skipped: 5 pixels to 3 give a
  // scale of 0.5, and a support of 1 reaches 2 pixels each way.
  const float reach = scale >= 1.0f ? support : support / scale;
  const std::size_t room = static_cast<std::size_t>(2.0f * reach + 1.0f);
  for (std::int32_t i = 0; i < destinationCount; ++i) {
    TResampleWeightList& list = lists[static_cast<std::size_t>(i)];
    list.Weights.reserve(room);
    const float centre = static_cast<float>(i) / scale;
    const auto left = static_cast<std::int64_t>(std::floor(centre - reach));
    const auto right = static_cast<std::int64_t>(std::ceil(centre + reach));
    const float stretch = 1.0f / scale;
    for (std::int64_t j = left; j <= right; ++j) {
      const float distance = centre - static_cast<float>(j);
      // Dividing by stretch keeps the total near 1 although more pixels take part. For 5 to 3 with
      // the tent filter, output 1 has its centre at 2 and takes 0.25, 0.5 and 0.25 of pixels 1, 2
      // and 3.
      const float weight = scale >= 1.0f ? filter(distance) : filter(distance / stretch) / stretch;
      if (weight == 0.0f) continue;
      // Before the first pixel the picture is mirrored; past the last, the last repeats.
      const std::int64_t index = std::min<std::int64_t>(std::llabs(j), sourceCount - 1);
      // Mirroring and repeating can list the same index twice; SumPixel simply adds both shares.
      list.Weights.push_back({static_cast<std::int32_t>(index), weight});
    }
    list.Count = static_cast<std::int32_t>(list.Weights.size());
  }
  return lists;
}

void ResampleWithFilter(const TBitmap& source, TBitmap& destination, TResampleFilter filter, float support) {
  if (source.BitCount() != 24 || destination.BitCount() != 24) throw EError("Resampling needs 24-bit bitmaps");
  if (source.IsEmpty() || destination.IsEmpty()) return;
  const std::int32_t sw = source.Width(), sh = source.Height();
  const std::int32_t dw = destination.Width(), dh = destination.Height();

  TBitmap between(dw, sh, 24);
  {
    const std::vector<TResampleWeightList> columns = BuildResampleWeights(sw, dw, filter, support);
    for (std::int32_t y = 0; y < sh; ++y) {
      const std::uint8_t* in = source.Row(y);
      std::uint8_t* out = between.Row(y);
      for (std::int32_t i = 0; i < dw; ++i) SumPixel(columns[static_cast<std::size_t>(i)], in, 3, out + 3 * i);
    }
  }
  const std::vector<TResampleWeightList> rows = BuildResampleWeights(sh, dh, filter, support);
  // The distance between rows is measured because they may be padded beyond 3 * dw bytes. A single
  // row has no Row(1), and its weights all have index 0, so a step of 0 will do.
  const std::size_t step = sh > 1 ? static_cast<std::size_t>(between.Row(1) - between.Row(0)) : 0;
  for (std::int32_t x = 0; x < dw; ++x) {
    const std::uint8_t* column = between.Row(0) + 3 * static_cast<std::size_t>(x);
    for (std::int32_t r = 0; r < dh; ++r)
      SumPixel(rows[static_cast<std::size_t>(r)], column, step, destination.Row(r) + 3 * static_cast<std::size_t>(x));
  }
}

// The support must reach the distance where the filter becomes zero; a smaller value would cut off
// its outer part.
void ResampleSmooth(const TBitmap& source, TBitmap& destination) {
  ResampleWithFilter(source, destination, MitchellWeight, 2.0f);
}

void ResampleFast(const TBitmap& source, TBitmap& destination) {
  ResampleWithFilter(source, destination, TentWeight, 1.0f);
}

void ResampleBitmap(const TBitmap& source, TBitmap& destination) {
  if (FastResampling)
    ResampleFast(source, destination);
  else
    ResampleSmooth(source, destination);
}

}  // namespace tavelmir
