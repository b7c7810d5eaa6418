#include "foundation/Rounding.h"

#include <cmath>
#include <limits>

#include "foundation/Errors.h"

namespace tavelmir {

namespace {

int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// x / d rounded half up, for x >= 0 and d > 0.
int64_t RoundedQuotient(int64_t x, int64_t d) {
  int64_t q = x / d;
  int64_t r = x % d;
  return r >= d - r ? q + 1 : q;
}

}  // namespace

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  bool negative = (a < 0) != (b < 0);
  if (c < 0) negative = !negative;
  // Magnitudes fit: |a x b| <= 2^62, so 2 |a x b| + |c| < 2^64.
  uint64_t product = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(a))) *
                     static_cast<uint64_t>(std::llabs(static_cast<int64_t>(b)));
  uint64_t divisor = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(c)));
  if (product == 0) return 0;
  uint64_t magnitude = (2 * product + divisor) / (2 * divisor);
  // Like the platform's, the range is symmetric: -2^31 counts as overflow.
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
  int32_t result = static_cast<int32_t>(magnitude);
  return negative ? -result : result;
}

int64_t DelphiRound(double value) {
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
    throw EError("Invalid floating point operation");
  double nearest = std::round(value);  // halves away from zero
  // At a tie the difference is exact; halving is exact too, so the even
  // neighbour is twice the rounded half.
  if (std::fabs(nearest - value) == 0.5) nearest = 2.0 * std::round(value / 2.0);
  return static_cast<int64_t>(nearest);
}

int64_t DivRoundHalfUp(int64_t n, int64_t d) {
  if (d <= 0) return 0;
  if (n < 0) return n / d;
  return RoundedQuotient(n, d);
}

int32_t HalfPointsToFontHeight(int32_t halfPoints, int32_t pixelsPerInch, int32_t minMagnitude) {
  int64_t magnitude = DivRoundHalfUp(std::llabs(static_cast<int64_t>(halfPoints)) * pixelsPerInch, 144);
  if (magnitude < minMagnitude) magnitude = minMagnitude;
  return ClampToInt32(-magnitude);
}

int32_t TwipsToLayoutUnits(int32_t twips) {
  int64_t t = twips;
  return ClampToInt32(t >= 0 ? t * 8 : t * 8 - 7);
}

int32_t LayoutUnitsToTwips(int32_t units) {
  int64_t d = units;
  return ClampToInt32(d >= 0 ? RoundedQuotient(d, 8) : 1 - RoundedQuotient(1 - d, 8));
}

int32_t TwipsToFineLayoutUnits(int32_t twips, int32_t factorPercent) {
  if (factorPercent <= 0) factorPercent = 100;
  int64_t t = twips;
  return ClampToInt32(t >= 0 ? RoundedQuotient(t * factorPercent, 100)
                             : 1 - RoundedQuotient((1 - t) * factorPercent, 100));
}

int32_t FineLayoutUnitsToTwips(int32_t units, int32_t factorPercent) {
  if (factorPercent <= 0) factorPercent = 100;
  int64_t d = units;
  return ClampToInt32(d >= 0 ? RoundedQuotient(d * 100, factorPercent)
                             : 1 - RoundedQuotient((1 - d) * 100, factorPercent));
}

}  // namespace tavelmir
