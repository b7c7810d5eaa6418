#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tavelmir {

// Converts twips to and from the user's unit of measurement and formats
// lengths for display. The unit is read on every call, so a changed option
// takes effect at once; a value outside 0..4 counts as millimetres.
class TMeasurementsManager {
 public:
  // Decimal separator of the user's locale for centimetres, inches and picas.
  std::string DecimalSeparator = ".";

  explicit TMeasurementsManager(std::function<int32_t()> currentUnit);

  int32_t CurrentUnit() const;
  std::string GetUnitSuffix() const;
  // Hundredths of the current unit.
  int32_t TwipsToUnits(int32_t twips) const;
  int32_t UnitsToTwips(int32_t hundredths) const;
  // "2.54 cm", "1\"", "72 pt", "6 pi", "25 mm".
  std::string FormatTwips(int32_t twips) const;

 private:
  std::function<int32_t()> UnitSource;
};

}  // namespace tavelmir
