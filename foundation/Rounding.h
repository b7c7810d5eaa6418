#pragma once

#include <cmath>
#include <cstdint>

// The program's rounding rules, in one place. Three rules are in use and they
// are not interchangeable:
//  - MulDiv: a x b / c through 64 bits, halves away from zero (measurement
//    units, dialog geometry, percentages);
//  - DelphiRound: a double to the nearest integer, halves to even (displayed
//    points and millimetres, picture sizes in hundredths of a millimetre);
//  - the pixel and layout-unit conversions: halves up on the magnitude.
// Floating-point sizes and scales (dialog geometry, picture scales, font
// metrics, colour channels) round through the named functions below, each
// saying which halves it takes.

namespace tavelmir {

// The nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3), as
// std::round; a value outside the result's range is the caller's to avoid.
inline double RoundHalfAway(double value) { return std::round(value); }
inline int32_t RoundHalfAwayToInt32(double value) { return static_cast<int32_t>(std::lround(value)); }
inline int64_t RoundHalfAwayToInt64(double value) { return std::llround(value); }

// The nearest integer, halves to even (2.5 -> 2, 3.5 -> 4), in the default
// rounding mode; unlike DelphiRound no range check.
inline double RoundHalfEven(double value) { return std::nearbyint(value); }
inline int32_t RoundHalfEvenToInt32(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// a x b / c with a 64-bit intermediate, rounded to the nearest integer with
// halves away from zero. Division by zero, or a result that does not fit in
// 32 bits, gives -1 (the platform's answer, which callers test for).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// The nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
// Raises EError for NaN, an infinity or a value outside 64 bits.
int64_t DelphiRound(double value);

// n / d for d > 0: a non-negative n rounds up when the remainder is at least
// half of d; a negative n is truncated toward zero. The twips-to-pixel
// conversions of the view are defined this way.
int64_t DivRoundHalfUp(int64_t n, int64_t d);

// Pixel conversions of the view, at a resolution in pixels per inch.
inline int32_t TwipsToPixels(int32_t twips, int32_t pixelsPerInch) {
  return static_cast<int32_t>(DivRoundHalfUp(static_cast<int64_t>(twips) * pixelsPerInch, 1440));
}
// The same at a scale in per cent (rounded once, not twice).
inline int32_t ScaledTwipsToPixels(int32_t twips, int32_t pixelsPerInch, int32_t percent) {
  return static_cast<int32_t>(
      DivRoundHalfUp(static_cast<int64_t>(twips) * pixelsPerInch * percent, 144000));
}
inline int32_t PixelsToTwips(int32_t pixels, int32_t pixelsPerInch) {
  return MulDiv(pixels, 1440, pixelsPerInch);
}
// value x zoom / 100, halves up; exact at 100 %.
inline int32_t ApplyZoom(int32_t value, int32_t zoomPercent) {
  if (zoomPercent == 100) return value;
  return static_cast<int32_t>(DivRoundHalfUp(static_cast<int64_t>(value) * zoomPercent, 100));
}
// A font height for a size in half-points: negative (character height, not
// cell height), its magnitude rounded half up. At least minMagnitude pixels.
int32_t HalfPointsToFontHeight(int32_t halfPoints, int32_t pixelsPerInch, int32_t minMagnitude = 0);

// Layout units: 1/8 pixel at 100 % zoom, or with fine layout the zoom factor
// applied to twips directly. The negative branches mirror the positive ones
// around 1 - x so that a negative twip maps below the device unit of 0.
int32_t TwipsToLayoutUnits(int32_t twips);
int32_t LayoutUnitsToTwips(int32_t units);
int32_t TwipsToFineLayoutUnits(int32_t twips, int32_t factorPercent);
int32_t FineLayoutUnitsToTwips(int32_t units, int32_t factorPercent);

}  // namespace tavelmir
