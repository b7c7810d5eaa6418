/*
 * Converts between twips and the display units, maps colours and underline kinds to list indexes,
 * and tests or translates format slots. The functions keep no state. Most conversions are a single
 * MulDiv, which rounds halves away from zero and answers -1 when the result does not fit. In the
 * slots kMixed stands for an undefined attribute.
 */
#include "foundation/Units.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/Rounding.h"

namespace tavelmir {

// An inch is 1440 twips and 2.54 cm: 1440 gives 254.
int32_t TwipsToHundredthsCm(int32_t twips) { return MulDiv(twips, 25400, 144000); }
int32_t TwipsToHundredthsInch(int32_t twips) { return MulDiv(twips, 100, 1440); }
int32_t TwipsToHundredthsPt(int32_t twips) { return MulDiv(twips, 100, 200) * 10; }
int32_t TwipsToHundredthsPica(int32_t twips) { return MulDiv(twips, 600, 1440); }
// Whole tenths of a millimetre again: 3 twips give 10, where TwipsToWholeHundredthsMm gives 5.
int32_t TwipsToHundredthsMm(int32_t twips) { return MulDiv(twips, 25400, 144000) * 10; }
// Rounds once, directly to hundredths, with halves to even.
int32_t TwipsToWholeHundredthsMm(int32_t twips) {
  return static_cast<int32_t>(DelphiRound(static_cast<double>(twips) * 2540.0 / 1440.0));
}

int32_t HundredthsCmToTwips(int32_t hundredths) { return MulDiv(hundredths, 1440, 254); }
int32_t HundredthsInchToTwips(int32_t hundredths) { return MulDiv(hundredths, 1440, 100); }
int32_t HundredthsPtToTwips(int32_t hundredths) { return MulDiv(hundredths, 20, 100); }
// 600 is six picas to the inch in hundredths, so one pica (100) gives 240 twips.
int32_t HundredthsPicaToTwips(int32_t hundredths) { return MulDiv(hundredths, 1440, 600); }
int32_t HundredthsMmToTwips(int32_t hundredths) { return MulDiv(hundredths, 1440, 2540); }
// Fractions of a point survive until the rounding: 10.5 gives 210.
int32_t PointsToTwips(double points) { return RoundHalfAwayToInt32(points * 20); }

namespace {

struct THighlightRgb {
  int r, g, b;
};

// Indexes 1..16 of the highlight colours.
constexpr THighlightRgb kHighlightColors[16] = {
    {0, 0, 0},     {0, 0, 255},     {0, 255, 255}, {0, 255, 0},   {255, 0, 255}, {255, 0, 0},
    {255, 255, 0}, {255, 255, 255}, {0, 0, 128},   {0, 128, 128}, {0, 128, 0},   {128, 0, 128},
    {128, 0, 0},   {128, 128, 0},   {128, 128, 128}, {192, 192, 192},
};

}  // namespace

// Red is in the lowest byte, so 0x0000FF is pure red and gives index 6. The distance is the sum of
// the three channel differences.
int32_t NearestHighlightColorIndex(uint32_t color) {
  const int r = static_cast<int>(color & 0xFF);
  const int g = static_cast<int>((color >> 8) & 0xFF);
  const int b = static_cast<int>((color >> 16) & 0xFF);
  // 3 x 255, the largest distance possible.
  int best = 765;
  int32_t bestIndex = 16;
  for (int i = 0; i < 16; ++i) {
    const THighlightRgb& c = kHighlightColors[i];
    const int distance = std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b);
    // Strictly less, so the lowest index wins a tie: 0x404040 is 192 away from black and from
    // several others, and gives 1.
    if (distance < best) {
      best = distance;
      bestIndex = i + 1;
    }
  }
  return bestIndex;
}

// UnderlineKindIndex returns positions in this list, so reordering it changes the indexes: kind 6
// is at 5, and kind 5 is absent and gives -1.
const int32_t UnderlineKinds[kUnderlineKindCount] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 20, 23, 25, 26, 27, 39, 43, 55};

int32_t UnderlineKindIndex(int32_t kind) {
  for (int i = 0; i < kUnderlineKindCount; ++i) {
    if (UnderlineKinds[i] == kind) return i;
  }
  return -1;
}

bool IsCharAttrsUndefined(const TCharFormat& format) {
  return std::all_of(format.Slots.begin(), format.Slots.end(), [](int32_t v) { return v == kMixed; });
}

// One mixed slot is enough here, while IsCharAttrsUndefined wants all of them mixed.
bool HasUndefinedCharAttr(const TCharFormat& format) {
  return std::any_of(format.Slots.begin(), format.Slots.end(), [](int32_t v) { return v == kMixed; });
}

bool IsParaAttrsUndefined(const TParFormat& format) {
  return std::all_of(format.Slots.begin(), format.Slots.end(), [](int32_t v) { return v == kMixed; });
}

// Two slots that are both kMixed count as equal.
bool SameParaAttrs(const TParFormat& a, const TParFormat& b) { return a.Slots == b.Slots; }

TLogFont CharFormatToLogFont(const TCharFormat& format, const TFontFaceSource& fonts) {
  TLogFont font;
  font.Height = format[csSize];
  // 0 gives 400 and 1 gives 700. The slots should be resolved beforehand, since kMixed would enter
  // the sum as a number.
  font.Weight = 400 + 300 * format[csBold];
  font.Italic = static_cast<uint8_t>(format[csItalic]);
  font.Underline = static_cast<uint8_t>(format[csUnderline]);
  font.StrikeOut = static_cast<uint8_t>(format[csStrike]);
  const int32_t index = format[csFont];
  font.CharSet = fonts.CharsetOf(index);
  // A substitute face takes precedence; the font's own name is used only when there is none.
  std::string face = fonts.SubstituteFaceOf(index);
  if (face.empty()) face = fonts.FaceNameOf(index);
  // A longer name is cut so that the array's last byte stays unwritten, leaving room for the
  // ending zero.
  const size_t length = std::min<size_t>(face.size(), sizeof(font.FaceName) - 1);
  std::copy_n(face.data(), length, font.FaceName);
  return font;
}

}  // namespace tavelmir
