#pragma once

// High-quality scaling of 24-bit bitmaps with a separable filter, in two
// passes (columns, then rows), corner-aligned: the first and last output
// pixels sit on the first and last source pixels.

#include <cstdint>
#include <vector>

#include "platform/drawing/Bitmap.h"

namespace tavelmir {

// One source pixel's share of an output pixel.
struct TResampleWeight {
  std::int32_t Index = 0;  // a column in the first pass, a row in the second
  float Weight = 0;
};

// The non-zero shares of one output column or row.
struct TResampleWeightList {
  std::int32_t Count = 0;
  std::vector<TResampleWeight> Weights;
};

using TResampleFilter = float (*)(float x);

// When true, ResampleBitmap uses the tent filter instead of the Mitchell filter.
// Only the picture preview window switches it; it is read once per call.
extern bool FastResampling;

// Mitchell-Netravali cubic with B = C = 1/3, zero from distance 2.
float MitchellWeight(float x);
// Linear interpolation, zero from distance 1.
float TentWeight(float x);

// Scales the whole of Source into the whole of Destination, whose size is
// kept and whose pixels are all overwritten. Both must be 24-bit (EError
// otherwise). An empty source or destination leaves the destination as it is.
// A destination one pixel across averages the whole source in that direction.
void ResampleBitmap(const TBitmap& source, TBitmap& destination);
void ResampleSmooth(const TBitmap& source, TBitmap& destination);
void ResampleFast(const TBitmap& source, TBitmap& destination);
void ResampleWithFilter(const TBitmap& source, TBitmap& destination, TResampleFilter filter, float support);

// The shares of each output pixel along one direction, as the passes use them.
std::vector<TResampleWeightList> BuildResampleWeights(std::int32_t sourceCount, std::int32_t destinationCount,
                                                      TResampleFilter filter, float support);

}  // namespace tavelmir
