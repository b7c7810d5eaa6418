#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

// The plain side of the validated number edits: an integer shown with a
// fixed number of implied decimals (1250 with 2 digits reads 12.5) and a
// unit suffix, checked against a range.

// Moves the decimal point Digits places right and drops it: "12.3" with 2
// digits gives "1230", ".5" gives "050"; a text without any digit becomes
// empty. The separator is `separator`, else ",", else "." (first occurrence).
std::string ScaleDecimalText(const std::string& text, int digits, char separator = '.');

// An optional sign and digits only, within 32 bits; an empty text is invalid.
bool ParseDecimalInteger(const std::string& text, int32_t& value);

struct TValidatedNumber {
  int32_t Min = 0;
  int32_t Max = 100;
  int32_t Digits = 2;  // implied decimals, 0..9
  std::string TailString;
  bool CheckRange = true;
  char DecimalSeparator = '.';

  // TailString without its leading blanks.
  std::string TailTrimmed() const;
  // The shown text without the first occurrence of the suffix and without
  // trailing blanks.
  std::string StripTail(const std::string& shown) const;
  // The implied-decimal integer text of a shown text.
  std::string CleanText(const std::string& shown) const { return ScaleDecimalText(StripTail(shown), Digits, DecimalSeparator); }
  // False when the text does not convert; with CheckRange also when out of range.
  bool ParseShownText(const std::string& shown, int32_t& value) const;
  bool InRange(int32_t value) const { return !CheckRange || (value >= Min && value <= Max); }
  // 1250 shows as "12.5", 5 as "0.05", 100 as "1", -5 as "-0.05" (2 digits), then the suffix.
  std::string FormatValue(int32_t value) const;
  // The value truncated toward zero to a multiple of |delta|, then moved by
  // it; clamped to Min going down and to Max going up.
  int32_t StepValue(int32_t value, int32_t delta) const;
  // One whole unit: 10 to the power Digits.
  int32_t WholeUnit() const;
  // The warning for a text that is not a valid value.
  std::string ValueErrorText(const std::string& shown) const;
};

}  // namespace tavelmir
