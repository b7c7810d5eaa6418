#pragma once

// What the steps of line painting share: the colours they draw in and the
// horizontal geometry of the line's strip. Every step draws in strip
// coordinates: x of a character boundary is the text origin plus the zoomed
// x that layout computed, minus the horizontal cut.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

// Document colours: indexes into the text colour table, 0 automatic.
inline constexpr int32_t kGreyTextColor = 15;
inline constexpr int32_t kLightGreyTextColor = 16;
inline constexpr int32_t kWhiteTextColor = 8;

// The scheme colours that line painting uses and the text colours as they
// show on the page background.
struct TPaintColors {
  TColor AutoText = kBlack;
  TColor SpecialSymbol = kBlack;
  // The scheme sets its own "Special Symbol" colour and the palette is the
  // user's screen palette: spaces and some marks are then drawn in it.
  bool SpecialSymbolSet = false;
  TColor PageBackground = kWhite;
  TColor MarginBorder = 0xFF0000;
  // The colour-scheme option SmrtClrs: document colours adapt to the background.
  bool SmartColors = false;

  // A platform colour as it shows on the page background.
  TColor Adapt(TColor color) const;
  // A document colour 0-16 (0 the "Auto Text" colour; others fall back to it).
  TColor Document(int32_t index) const;
  // The colour of a run's text: light grey for an inactive paragraph.
  TColor TextOf(int32_t index, bool inactive) const {
    return Document(inactive ? kLightGreyTextColor : index);
  }
  // Glyphs of control marks: "Special Symbol", or light grey when inactive.
  TColor Mark(bool inactive) const { return inactive ? Document(kLightGreyTextColor) : SpecialSymbol; }
};

// The horizontal geometry of a line's strip.
struct TStripGeometry {
  int32_t TextOrigin = 0;  // L: strip x at which the line's positions start
  int32_t CutX = 0;        // ox: the part of the strip left of the target
  int32_t CutY = 0;        // oy: the part above it
  // Zoomed x of each character boundary from the text origin: entry 0 the
  // line's start, entry i the x after character i.
  std::vector<int32_t> CharX;

  int32_t CharCount() const { return CharX.empty() ? 0 : static_cast<int32_t>(CharX.size()) - 1; }
  // x of boundary i in strip coordinates (less the cut); outside the line clamps.
  int32_t X(int32_t i) const {
    if (CharX.empty()) return TextOrigin - CutX;
    return TextOrigin + CharX[static_cast<size_t>(std::clamp(i, 0, CharCount()))] - CutX;
  }
  // The zoomed advance of character i.
  int32_t Advance(int32_t i) const { return X(i + 1) - X(i); }
  // Where patterns anchored at the text origin start counting.
  int32_t Anchor() const { return TextOrigin - CutX; }
};

// Floor division and modulus for patterns anchored left of the strip.
inline int32_t FloorMod(int64_t value, int32_t period) {
  const int64_t m = value % period;
  return static_cast<int32_t>(m < 0 ? m + period : m);
}

}  // namespace tavelmir
