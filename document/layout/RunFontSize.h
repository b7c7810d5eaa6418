#pragma once

// One rule for the size of a run's font, shared by the readers, layout,
// painting and the caret: which sizes a slot may hold, the size a font is
// made at when the slot holds none, the reductions of small capitals and of
// raised and lowered text, and half-points to pixels.

#include <cstdint>

#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Rounding.h"

namespace tavelmir {

inline constexpr int32_t kDefaultRunSize = 20;  // half-points: 10 pt, a new document's size
inline constexpr int32_t kMinRunSize = 2;       // 1 pt
inline constexpr int32_t kMaxRunSize = 2000;    // 1000 pt

// A size in half-points a reader may store; any other leaves the slot as it was.
constexpr bool IsStorableRunSize(int32_t halfPoints) {
  return halfPoints >= kMinRunSize && halfPoints <= kMaxRunSize;
}

// The size fonts are made at from a slot: mixed or not above 0, the default.
constexpr int32_t ValidRunSize(int32_t slot) { return slot == kMixed || slot <= 0 ? kDefaultRunSize : slot; }

// Raised and lowered text is set at 65 % of its size, 52 % in small capitals.
inline int32_t ShiftedRunSize(int32_t size, bool smallCaps) { return MulDiv(size, smallCaps ? 52 : 65, 100); }
// The lower-case letters of small capitals are capitals at 80 %.
inline int32_t SmallCapitalsRunSize(int32_t size) { return MulDiv(size, 80, 100); }

// The size the characters of a run are measured and drawn at: raised or
// lowered text reduced, else small-capital letters reduced; at least 1.
inline int32_t MeasuredRunSize(const TCharFormat& format) {
  const int32_t size = ValidRunSize(format[csSize]);
  const bool smallCaps = format[csSmallCaps] != kMixed && format[csSmallCaps] != 0;
  const bool shifted = format[csVertical] == 1 || format[csVertical] == 2;
  int32_t measured = size;
  if (shifted)
    measured = ShiftedRunSize(size, smallCaps);
  else if (smallCaps)
    measured = SmallCapitalsRunSize(size);
  return measured > 0 ? measured : 1;
}

// A font height (negative: the em) in pixels for half-points at a resolution
// and zoom, as the screen fonts of layout are made; at least 3 pixels.
inline int32_t RunFontHeight(int32_t halfPoints, int32_t pixelsPerInch, int32_t zoomPercent) {
  return HalfPointsToFontHeight(halfPoints, MulDiv(pixelsPerInch, zoomPercent, 100), 3);
}

}  // namespace tavelmir
