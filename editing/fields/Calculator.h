#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Errors.h"
#include "foundation/settings/Options.h"

// The expression calculator: numbers, Pi and E, + - * / : and the middle
// dot, powers, implicit multiplication, percentages, factorials, parentheses
// and 97 named functions, in 80-bit extended precision. Pure computation:
// it never changes a document.

namespace tavelmir {

struct TExpressionEvaluationResult {
  bool Success = false;
  long double Value = 0;
  // A notation function (DecToBin, DecToOct, DecToHex, ArabicToRoman) gave a text.
  bool IsText = false;
  std::string Text;
  // The faulty part of the expression (length 0 marks a point).
  int32_t ErrorPos = 0;
  int32_t ErrorLength = 0;
  std::string ErrorMessage;
};

// Raised by callers that evaluate several expressions in a row to stop after
// the calculator has reported an error; silent.
class EEvaluationError : public EAbort {};

// With silent clear, a failure is also shown as "Calculator error: %s".
TExpressionEvaluationResult EvaluateExpression(std::string_view expression, bool silent);

// The display form of a numeric result: fixed notation below
// 10^DigitsBeforePoint with DigitsAfterPoint decimals and trailing zeros
// dropped, else one digit, DigitsAfterPoint - 1 more and "E+012"-style exponents.
std::string FormatCalculatorResult(long double value, const TCalculatorOptions& options, char decimalSeparator = '.');

// The functions in their table order (index 1..97).
inline constexpr int32_t kCalculatorFunctionCount = 97;
struct TCalculatorFunction {
  const char* Name;
  const char* Description;
};
const TCalculatorFunction& CalculatorFunction(int32_t index);  // 1-based

// Nested parentheses and operand chains deeper than this fail with "stack overflow".
inline constexpr int32_t kCalculatorNestingLimit = 256;

}  // namespace tavelmir
