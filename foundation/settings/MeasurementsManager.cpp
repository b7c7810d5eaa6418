/*
 * Turns twips (1440 to the inch) into hundredths of the user's unit and back, and builds display
 * text from them. The conversions, the suffix and the formatting all ask CurrentUnit, which asks
 * the callback, so its answer has to stay the same throughout one FormatTwips call.
 */
#include "foundation/settings/MeasurementsManager.h"

#include <cstdlib>

#include "foundation/Rounding.h"
#include "foundation/Units.h"

namespace tavelmir {

TMeasurementsManager::TMeasurementsManager(std::function<int32_t()> currentUnit)
    : UnitSource(std::move(currentUnit)) {}

int32_t TMeasurementsManager::CurrentUnit() const {
  // Without a callback the unit is millimetres. The range test relies on muCentimetre being the
  // lowest unit and muMillimetre the highest.
  const int32_t unit = UnitSource ? UnitSource() : muMillimetre;
  return unit >= muCentimetre && unit <= muMillimetre ? unit : muMillimetre;
}

std::string TMeasurementsManager::GetUnitSuffix() const {
  switch (CurrentUnit()) {
    case muCentimetre: return " cm";
    case muInch: return "\"";
    case muPoint: return " pt";
    case muPica: return " pi";
    default: return " mm";
  }
}

int32_t TMeasurementsManager::TwipsToUnits(int32_t twips) const {
  switch (CurrentUnit()) {
    case muCentimetre: return TwipsToHundredthsCm(twips);
    case muInch: return TwipsToHundredthsInch(twips);
    case muPoint: return TwipsToHundredthsPt(twips);
    case muPica: return TwipsToHundredthsPica(twips);
    default: return TwipsToHundredthsMm(twips);
  }
}

int32_t TMeasurementsManager::UnitsToTwips(int32_t hundredths) const {
  switch (CurrentUnit()) {
    case muCentimetre: return HundredthsCmToTwips(hundredths);
    case muInch: return HundredthsInchToTwips(hundredths);
    case muPoint: return HundredthsPtToTwips(hundredths);
    case muPica: return HundredthsPicaToTwips(hundredths);
    default: return HundredthsMmToTwips(hundredths);
  }
}

namespace {

// The shortest decimal text of hundredths / 100: no trailing zeros.
std::string HundredthsText(int64_t hundredths, const std::string& separator) {
  // The sign is set apart because -5 / 100 is 0 and would lose it: -5 gives "-0.05", 250 gives
  // "2.5" and 300 gives "3".
  std::string text = hundredths < 0 ? "-" : "";
  const int64_t magnitude = std::llabs(hundredths);
  text += std::to_string(magnitude / 100);
  const int64_t fraction = magnitude % 100;
  if (fraction != 0) {
    text += separator;
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

}  // namespace

std::string TMeasurementsManager::FormatTwips(int32_t twips) const {
  const int32_t unit = CurrentUnit();
  const int64_t hundredths = TwipsToUnits(twips);
  std::string text;
  if (unit == muPoint || unit == muMillimetre) {
    // Points and millimetres show whole numbers: 1440 twips are 2540 hundredths of a millimetre,
    // shown as "25 mm".
    text = std::to_string(DelphiRound(static_cast<double>(hundredths) / 100.0));  // halves to even
  } else {
    text = HundredthsText(hundredths, DecimalSeparator);
  }
  return text + GetUnitSuffix();
}

}  // namespace tavelmir
