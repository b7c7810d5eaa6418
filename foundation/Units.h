#pragma once

#include <cstdint>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

// Lengths in the model are twips (1,440 an inch); dialogs show hundredths of
// the user's unit. Points and millimetres are held to tenths of their unit.
int32_t TwipsToHundredthsCm(int32_t twips);
int32_t TwipsToHundredthsInch(int32_t twips);
int32_t TwipsToHundredthsPt(int32_t twips);
int32_t TwipsToHundredthsPica(int32_t twips);
int32_t TwipsToHundredthsMm(int32_t twips);
// Whole hundredths of a millimetre, halves to even: picture sizes in files.
int32_t TwipsToWholeHundredthsMm(int32_t twips);

int32_t HundredthsCmToTwips(int32_t hundredths);
int32_t HundredthsInchToTwips(int32_t hundredths);
int32_t HundredthsPtToTwips(int32_t hundredths);
int32_t HundredthsPicaToTwips(int32_t hundredths);
int32_t HundredthsMmToTwips(int32_t hundredths);

// Points (20 twips) as a floating-point value, for sizes handed to and taken
// from the toolkit and for shown values; points round to whole twips with
// halves away from zero.
inline double TwipsInPoints(double twips) { return twips / 20.0; }
int32_t PointsToTwips(double points);

// The values of the "Measurements" option.
enum TMeasurementUnit : int32_t {
  muCentimetre = 0,
  muInch = 1,
  muPoint = 2,
  muPica = 3,
  muMillimetre = 4,
};

// One of the 16 highlight colours (1..16) nearest to a 0x00BBGGRR colour by
// the sum of the byte differences; the lower index wins a tie.
int32_t NearestHighlightColorIndex(uint32_t color);

// Underline kinds of the character format, in list order.
inline constexpr int kUnderlineKindCount = 18;
extern const int32_t UnderlineKinds[kUnderlineKindCount];
// Position of the kind in UnderlineKinds, -1 when it is not there.
int32_t UnderlineKindIndex(int32_t kind);

// Tests on format records; kMixed is the unset marker.
bool IsCharAttrsUndefined(const TCharFormat& format);
bool HasUndefinedCharAttr(const TCharFormat& format);
bool IsParaAttrsUndefined(const TParFormat& format);
bool SameParaAttrs(const TParFormat& a, const TParFormat& b);

// The 8-bit-character logical font of the platform's font interface.
struct TLogFont {
  int32_t Height = 0;
  int32_t Width = 0;
  int32_t Escapement = 0;
  int32_t Orientation = 0;
  int32_t Weight = 0;
  uint8_t Italic = 0;
  uint8_t Underline = 0;
  uint8_t StrikeOut = 0;
  uint8_t CharSet = 0;
  uint8_t OutPrecision = 0;
  uint8_t ClipPrecision = 0;
  uint8_t Quality = 0;
  uint8_t PitchAndFamily = 0;
  char FaceName[32] = {};
};

// What CharFormatToLogFont needs of the font manager's font list.
class TFontFaceSource {
 public:
  virtual ~TFontFaceSource() = default;
  virtual uint8_t CharsetOf(int32_t fontIndex) const = 0;
  virtual std::string FaceNameOf(int32_t fontIndex) const = 0;
  // The face shown instead when the font is substituted; empty when it is not.
  virtual std::string SubstituteFaceOf(int32_t fontIndex) const = 0;
};

// Height is the size slot as it is; the caller scales it to device units.
TLogFont CharFormatToLogFont(const TCharFormat& format, const TFontFaceSource& fonts);

}  // namespace tavelmir
