/*
 * Converts between the text of a number edit and the scaled integer behind it. Reading runs
 * through StripTail, ScaleDecimalText and ParseDecimalInteger and ends with the range check;
 * FormatValue goes the other way and adds the suffix. All of it works on characters and integers,
 * so no floating-point rounding comes in.
 */
#include "foundation/services/DialogExchange.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tavelmir {

std::string ScaleDecimalText(const std::string& text, int digits, char separator) {
  if (std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
  if (digits <= 0) return text;
  size_t pos = text.find(separator);
  if (pos == std::string::npos) pos = text.find(',');
  if (pos == std::string::npos) pos = text.find('.');
  std::string result = text;
  if (pos == std::string::npos) return result.append(static_cast<size_t>(digits), '0');
  // A missing whole part gets a zero, also behind a minus sign: "-.5" with 2 digits becomes
  // "-050", which parses as -50.
  if (pos == 0 || (pos == 1 && result[0] == '-')) {
    result.insert(pos, 1, '0');
    ++pos;
  }
  std::string fraction = result.substr(pos + 1);
  // Pads or cuts the fraction to the fixed width and never rounds: with 2 digits "1.239" gives
  // "123".
  fraction.resize(static_cast<size_t>(digits), '0');
  return result.substr(0, pos) + fraction;
}

bool ParseDecimalInteger(const std::string& text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // One more than the largest int32 is let through so that "-2147483648" can still be negated;
    // the check after the loop rejects it without the minus sign. Stopping here also keeps v from
    // overflowing on long texts.
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

std::string TValidatedNumber::TailTrimmed() const {
  size_t start = TailString.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : TailString.substr(start);
}

std::string TValidatedNumber::StripTail(const std::string& shown) const {
  std::string text = shown;
  // The suffix is matched without its leading blanks, so with " mm" both "12.5 mm" and "12.5mm"
  // leave "12.5".
  std::string tail = TailTrimmed();
  if (!tail.empty()) {
    size_t pos = text.find(tail);
    if (pos != std::string::npos) text.erase(pos, tail.size());
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool TValidatedNumber::ParseShownText(const std::string& shown, int32_t& value) const {
  int32_t parsed = 0;
  if (!ParseDecimalInteger(CleanText(shown), parsed) || !InRange(parsed)) return false;
  value = parsed;
  return true;
}

std::string TValidatedNumber::FormatValue(int32_t value) const {
  int64_t magnitude = value;
  if (magnitude < 0) magnitude = -magnitude;
  std::string text = std::to_string(magnitude);
  const size_t d = static_cast<size_t>(std::clamp(Digits, 0, 9));
  // Zeros in front guarantee a digit before the separator: 5 with 2 digits becomes "005", then
  // "0.05". Trailing zeros go only inside this branch, so 100 with no digits stays "100".
  if (d > 0) {
    while (text.size() <= d) text.insert(text.begin(), '0');
    text.insert(text.size() - d, 1, DecimalSeparator);
    while (text.back() == '0') text.pop_back();
    if (text.back() == DecimalSeparator) text.pop_back();
  }
  if (value < 0) text.insert(text.begin(), '-');
  return text + TailString;
}

int32_t TValidatedNumber::WholeUnit() const {
  int32_t unit = 1;
  for (int i = 0; i < std::clamp(Digits, 0, 9); ++i) unit *= 10;
  return unit;
}

int32_t TValidatedNumber::StepValue(int32_t value, int32_t delta) const {
  if (delta == 0) return value;
  int64_t step = delta;
  int64_t v = value;
  // With a delta of 50, 125 goes to 150; with -50 it goes to 50, since 125 is first cut to 100.
  // The 64-bit sum cannot overflow.
  int64_t next = step + v - v % (step < 0 ? -step : step);
  if (delta < 0 && next < Min) next = Min;
  if (delta > 0 && next > Max) next = Max;
  return static_cast<int32_t>(std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string TValidatedNumber::ValueErrorText(const std::string& shown) const {
  int32_t parsed = 0;
  // Parses again only to tell bad text from a bad range. Text that converts gets the range message
  // even when it is in range, so call this after ParseShownText has failed.
  if (!ParseDecimalInteger(CleanText(shown), parsed)) return "The specified number is invalid";
  return "The number must be between " + FormatValue(Min) + " and " + FormatValue(Max);
}

}  // namespace tavelmir
