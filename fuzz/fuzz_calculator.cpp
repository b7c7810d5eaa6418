// The calculator over hostile expressions: it must end with a value or a
// message whose faulty part lies inside the expression.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editing/fields/Calculator.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string expression(reinterpret_cast<const char*>(data), size);
  const TExpressionEvaluationResult r = EvaluateExpression(expression, true);
  if (!r.Success) {
    if (r.ErrorMessage.empty() || r.ErrorPos < 0 || r.ErrorLength < 0 ||
        static_cast<size_t>(r.ErrorPos) + static_cast<size_t>(r.ErrorLength) > size)
      std::abort();
  } else {
    (void)FormatCalculatorResult(r.Value, TCalculatorOptions{});
  }
  return 0;
}
