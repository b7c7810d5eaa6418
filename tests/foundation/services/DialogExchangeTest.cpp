/*
 * Tests the number fields of dialogs, which hold a value as a scaled integer and show it as
 * decimal text. With the default two digits 12.5 is kept as 1250. The cases cover scaling the
 * text, formatting, parsing with form and range checks, and stepping up or down.
 */
#include "foundation/services/DialogExchange.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(DialogExchangeTest, ScaleDecimalText) {
  struct {
    const char* In;
    int Digits;
    const char* Out;
  } const cases[] = {{"12.3", 2, "1230"}, {".5", 2, "050"},  {"-.5", 2, "-050"}, {"12,75", 2, "1275"},
                     {"12", 2, "1200"},   {"abc", 2, ""},    {"", 2, ""},        {"12.345", 2, "1234"},
                     {"7.5", 0, "7.5"},   {"1.2.3", 1, "12"}};
  // The separator is removed and the fraction padded or cut to the given digits, without rounding:
  // "12.345" gives "1234". With zero digits the text stays as it is, and text that is no number
  // gives an empty string.
  for (const auto& c : cases) EXPECT_EQ(ScaleDecimalText(c.In, c.Digits), c.Out) << c.In;
}

TEST(DialogExchangeTest, FormatValue) {
  TValidatedNumber n;
  struct {
    int32_t Value;
    const char* Shown;
  } const cases[] = {{1250, "12.5"}, {5, "0.05"}, {100, "1"}, {0, "0"}, {-5, "-0.05"}, {INT32_MIN, "-21474836.48"}};
  // Trailing zeros and a bare separator are dropped, so 100 is shown as "1". INT32_MIN is included
  // because its magnitude does not fit in 32 bits.
  for (const auto& c : cases) EXPECT_EQ(n.FormatValue(c.Value), c.Shown) << c.Value;
  n.TailString = " pt";
  EXPECT_EQ(n.FormatValue(1200), "12 pt");
  n.Digits = 0;
  EXPECT_EQ(n.FormatValue(1200), "1200 pt");
}

TEST(DialogExchangeTest, ParseShownTextChecksFormAndRange) {
  TValidatedNumber n;
  // The limit is in scaled units, so 10000 means 100: "101" scales to 10100 and is refused, and so
  // is "-1" below the minimum. The tail may be absent or lack its space. Exponents and values too
  // large for 32 bits are invalid.
  n.Max = 10000;
  n.TailString = " pt";
  struct {
    const char* Shown;
    bool Valid;
    int32_t Value;
  } const cases[] = {{"12,75", true, 1275}, {"12.75 pt", true, 1275}, {"12pt", true, 1200}, {"x", false, 0},
                     {"", false, 0},        {"101", false, 0},        {"-1", false, 0},     {"1e3", false, 0},
                     {"99999999999", false, 0}};
  for (const auto& c : cases) {
    int32_t value = -1;
    EXPECT_EQ(n.ParseShownText(c.Shown, value), c.Valid) << c.Shown;
    if (c.Valid) {
      EXPECT_EQ(value, c.Value) << c.Shown;
    }
  }
  EXPECT_EQ(n.ValueErrorText("abc"), "The specified number is invalid");
  EXPECT_EQ(n.ValueErrorText("101"), "The number must be between 0 pt and 100 pt");
  // Without the range check the same "101" is accepted.
  n.CheckRange = false;
  int32_t value = 0;
  EXPECT_TRUE(n.ParseShownText("101", value));
}

TEST(DialogExchangeTest, StepValue) {
  TValidatedNumber n;
  struct {
    int32_t Value, Delta, Result;
  } const cases[] = {{37, 10, 40}, {37, -10, 20}, {95, 10, 100}, {5, -10, 0}, {-37, 10, -20}, {40, 10, 50}, {7, 0, 7}};
  // The sum is cut toward zero to a multiple of the step: 37 + 10 = 47 gives 40, 37 - 10 = 27
  // gives 20 and -37 + 10 = -27 gives -20. A step of 0 must leave the value alone, as a division
  // by it would fail.
  for (const auto& c : cases) EXPECT_EQ(n.StepValue(c.Value, c.Delta), c.Result) << c.Value << " " << c.Delta;
  // One whole unit with two digits is 100 scaled steps.
  EXPECT_EQ(n.WholeUnit(), 100);
}

}  // namespace
}  // namespace tavelmir
