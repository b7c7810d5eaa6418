/*
 * Pins down the expression evaluator by tables of inputs and expected results: numbers, texts, and
 * failures with their message and the place to mark. No document or fixture is needed: a string
 * goes in, and the result says whether it succeeded and whether it holds a number or a text.
 * Further tests cover deep nesting, the way a number is written out, and the agreement between the
 * function table and the evaluator.
 */
#include "editing/fields/Calculator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavelmir {
namespace {

TEST(Calculator, WorkedValues) {
  const long double pi = 3.14159265358979323846264338327950288L;
  const long double e = 2.71828182845904523536028747135266250L;
  // Some rows fix rules that are easy to break. Powers group from the left, (2^3)^2 = 64, and bind
  // tighter than a leading minus. After + or - a percentage is taken of the left operand, so
  // 200+10% is 220. 2e is 2 times e while 2e3 is 2000, a leading slash gives the reciprocal, and
  // round takes halves to the even neighbour.
  const struct {
    const char* Expression;
    long double Value;
  } cases[] = {
      {"2+3*4", 14},       {"2^3^2", 64},          {"-2^2", -4},          {"10-2-3", 5},
      {"100/10/5", 2},     {"2(3+4)", 14},         {"(1+2)(3+4)", 21},    {"2pi", 2 * pi},
      {"2 pi", 2 * pi},    {"2e", 2 * e},          {"2e3", 2000},         {"1E-5", 1E-5L},
      {"200+10%", 220},    {"200-10%", 180},       {"10%", 10},           {"5!", 120},
      {"0!", 1},           {"/4", 0.25L},          {"BinToDec(101b)", 5}, {"HexToDec($FF)", 255},
      {"HexToDec(0xff)", 255}, {"HexToDec(FFh)", 255}, {"round(2.5)", 2}, {"round(3.5)", 4},
      {"1,5+1.5", 3},      {"2*(-3)", -6},         {"pi", pi},            {"PI", pi},
      {"FootToMetre(1)", 1 / 3.28L}, {"sqrt(16)", 4}, {" 3 ", 3},          {"FahrToCels(212)", 100},
      {"RomanToArabic(mcmxciv)", 1994}, {"OctToDec(17o)", 15}, {"2 sqrt(9)", 6}, {"trunc(-2.7)", -2},
  };
  for (const auto& c : cases) {
    const TExpressionEvaluationResult r = EvaluateExpression(c.Expression, true);
    EXPECT_TRUE(r.Success) << c.Expression << ": " << r.ErrorMessage;
    EXPECT_NEAR(static_cast<double>(r.Value), static_cast<double>(c.Value), 1e-12) << c.Expression;
    EXPECT_FALSE(r.IsText) << c.Expression;
  }
  // A foot is 1/3.28 metre here, about 0.304878, and not the exact 0.3048.
  EXPECT_NE(EvaluateExpression("FootToMetre(1)", true).Value, 0.3048L);
}

TEST(Calculator, Failures) {
  // Pos and Length mark the faulty part: 5 and 2 in sqrt(-1) cover the -1. Length 0 marks a place,
  // such as the end of the text where a bracket or operand is missing. A minus directly after an
  // operator is refused, as in 2*-3, while 2*(-3) in the table above is accepted.
  const struct {
    const char* Expression;
    const char* Message;
    int32_t Pos;
    int32_t Length;
  } cases[] = {
      {"2.5!", "argument must be an integer (argument value: 2.5)", 0, 3},
      {"1001!", "argument must be in range [0, 1000] (argument value: 1001)", 0, 4},
      {"1/0", "division by zero", 3, 0},
      {"/0", "division by zero", 2, 0},
      {"sqrt(-1)", "argument must be in range [0, +~) (argument value: -1)", 5, 2},
      {"ln(0)", "argument must be in range (0, +~) (argument value: 0)", 3, 1},
      {"cot(0)", "argument must be in range (-~, 0)U(0, +~) (argument value: 0)", 4, 1},
      {"BinToDec(102)", "\"102\" is not a valid constant in binary notation", 9, 3},
      {"HexToDec()", "\"\" is not a valid constant in hexadecimal notation", 9, 0},
      {"DecToHex(255)+1", "function DecToHex cannot be used as parameter of any function or operand of any operation.", 0,
       13},
      {"ArabicToRoman(0)", "argument must be a positive integer (argument value: 0)", 14, 1},
      {"foo", "unknown constant \"foo\"", 0, 3},
      {"foo(2)", "unknown function \"foo\"", 0, 3},
      {"(2+3", "Closing bracket \")\" expected", 4, 0},
      {"2*", "expression expected", 2, 0},
      {"2*-3", "expression expected", 2, 0},
      {"", "expression expected", 0, 0},
      {"(-8)^(1/3)", "argument must be in range [0, +~) (argument value: -8)", 0, 4},
      {"1e5000", "overflow", 0, 6},
      {"10^5000", "overflow", 0, 7},
      {"DecToBin(2147483648)", "argument must be in range [-2147483648, 2147483647] (argument value: 2147483648)", 9, 10},
  };
  for (const auto& c : cases) {
    const TExpressionEvaluationResult r = EvaluateExpression(c.Expression, true);
    EXPECT_FALSE(r.Success) << c.Expression;
    EXPECT_EQ(r.ErrorMessage, c.Message) << c.Expression;
    EXPECT_EQ(r.ErrorPos, c.Pos) << c.Expression;
    EXPECT_EQ(r.ErrorLength, c.Length) << c.Expression;
  }
}

TEST(Calculator, TextResults) {
  // DecToBin writes a minus sign and the magnitude, 5 = 101, rather than two's complement.
  const struct {
    const char* Expression;
    const char* Text;
  } cases[] = {
      {"DecToHex(255)", "FF"}, {"DecToBin(-5)", "-101"}, {"DecToOct(0)", "0"}, {"ArabicToRoman(1994)", "MCMXCIV"},
  };
  for (const auto& c : cases) {
    const TExpressionEvaluationResult r = EvaluateExpression(c.Expression, true);
    ASSERT_TRUE(r.Success) << c.Expression << ": " << r.ErrorMessage;
    EXPECT_TRUE(r.IsText);
    EXPECT_EQ(r.Text, c.Text);
  }
}

TEST(Calculator, DeepNestingFailsCleanly) {
  const std::string nested = std::string(100000, '(') + "1" + std::string(100000, ')');
  TExpressionEvaluationResult r = EvaluateExpression(nested, true);
  EXPECT_FALSE(r.Success);
  EXPECT_EQ(r.ErrorMessage, "stack overflow");
  EXPECT_EQ(r.ErrorPos, 0);
  EXPECT_EQ(r.ErrorLength, static_cast<int32_t>(nested.size()));

  // A chain of percent signs runs into the same limit without a single bracket.
  r = EvaluateExpression("1" + std::string(100000, '%'), true);
  EXPECT_EQ(r.ErrorMessage, "stack overflow");
  r = EvaluateExpression(std::string(100, '(') + "1" + std::string(100, ')'), true);
  EXPECT_TRUE(r.Success);

  // Long flat chains are no nesting.
  std::string sum = "1";
  for (int i = 0; i < 20000; ++i) sum += "+1";
  r = EvaluateExpression(sum, true);
  ASSERT_TRUE(r.Success) << r.ErrorMessage;
  EXPECT_EQ(r.Value, 20001);
}

TEST(Calculator, ResultForms) {
  TCalculatorOptions o;
  // Ten whole digits are still written out, while 10000000000 already takes the E form with six
  // digits and a three-digit exponent. A value as small as 1e-300 comes out as 0.
  const struct {
    long double Value;
    const char* Text;
  } cases[] = {
      {1.0L / 3, "0.333333"}, {2.5L, "2.5"},     {3, "3"},     {-2, "-2"},
      {1234567890123.0L, "1.23457E+012"}, {9999999999.0L, "9999999999"}, {10000000000.0L, "1.00000E+010"},
      {1e-300L, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCalculatorResult(c.Value, o), c.Text);
  EXPECT_EQ(FormatCalculatorResult(2.5L, o, ','), "2,5");
}

TEST(Calculator, FunctionTable) {
  EXPECT_STREQ(CalculatorFunction(1).Name, "cos");
  EXPECT_STREQ(CalculatorFunction(27).Name, "sqrt");
  EXPECT_STREQ(CalculatorFunction(53).Name, "FootToMetre");
  EXPECT_STREQ(CalculatorFunction(97).Description, "Hectares to acres");
  // Functions are numbered from 1, so the loop includes the count itself.
  for (int32_t i = 1; i <= kCalculatorFunctionCount; ++i) {
    const std::string call = std::string(CalculatorFunction(i).Name) + "(1)";
    const TExpressionEvaluationResult r = EvaluateExpression(call, true);
    // Searching with rfind at position 0 tests the start of the message. A failure over the
    // argument 1 is acceptable; the name just has to be known to the evaluator.
    EXPECT_NE(r.ErrorMessage.rfind("unknown function", 0), 0u) << call;
  }
}

}  // namespace
}  // namespace tavelmir
