/*
 * Evaluates arithmetic typed as text, with functions, unit conversions and percentages, and
 * formats the result. There is no token list: the evaluator works on slices of the text, splits
 * each at its weakest operator outside parentheses and calls itself on the pieces. Sums are
 * therefore looked for first, then products, powers, postfix signs, functions and finally plain
 * numbers. Failures are thrown from any depth and turned into an error position and message by
 * EvaluateExpression. A few conversions yield text instead of a number, which is kept beside the
 * value.
 */
#include "editing/fields/Calculator.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/Rounding.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kE = 2.71828182845904523536028747135266250L;
// The multiplication dot as a single byte, so the text must be in a one-byte character set that
// has the dot there.
constexpr unsigned char kMiddleDot = 0xB7;

// Table order is the function index (1..97); unit conversions multiply by Factor.
struct TFunctionRow {
  const char* Name;
  const char* Description;
  long double Factor;
};

// The row order must match TFunctionIndex, since a row's position plus one is the index that
// Evaluate looks up and Apply switches on. A Factor of 0 marks rows that have code of their own; a
// new row without such code needs a real factor, or its result would be 0.
constexpr TFunctionRow kFunctions[kCalculatorFunctionCount] = {
    {"cos", "The cosine of the angle", 0},
    {"sin", "The sine of the angle", 0},
    {"tan", "The tangent of the angle", 0},
    {"tg", "The tangent of the angle", 0},
    {"cot", "The cotangent of the angle", 0},
    {"cotan", "The cotangent of the angle", 0},
    {"ctg", "The cotangent of the angle", 0},
    {"arccos", "The inverse cosine of the angle", 0},
    {"acos", "The inverse cosine of the angle", 0},
    {"arcsin", "The inverse sine of the angle", 0},
    {"asin", "The inverse sine of the angle", 0},
    {"arctan", "The arctangent of the number", 0},
    {"atan", "The arctangent of the number", 0},
    {"arctg", "The arctangent of the number", 0},
    {"cosh", "The hyperbolic cosine of the angle", 0},
    {"sinh", "The hyperbolic sine of the angle", 0},
    {"tanh", "The hyperbolic tangent of the angle", 0},
    {"tgh", "The hyperbolic tangent of the angle", 0},
    {"arccosh", "The inverse hyperbolic cosine of the angle", 0},
    {"arcsinh", "The inverse hyperbolic sine of the angle", 0},
    {"arctanh", "The inverse hyperbolic tangent of the angle", 0},
    {"arctgh", "The inverse hyperbolic tangent of the angle", 0},
    {"ln", "The natural logarithm", 0},
    {"lg", "The log base 10", 0},
    {"logb", "The log base 2", 0},
    {"exp", "The exponential", 0},
    {"sqrt", "The square root", 0},
    {"abs", "The absolute value", 0},
    {"trunc", "Truncates a real-type value to an integer-type value", 0},
    {"round", "Rounds a real-type value to an integer-type value", 0},
    {"frac", "The fractional part of a real number", 0},
    {"DegToRad", "Degree angles to radians", 0},
    {"RadToDeg", "Angles of radian measure to degrees", 0},
    {"BinToDec", "Binary integer to decimal integer", 0},
    {"OctToDec", "Octal integer to decimal integer", 0},
    {"HexToDec", "Hexadecimal integer to decimal integer", 0},
    {"RomanToArabic", "An integer in roman notation to decimal notation", 0},
    {"DecToBin", "Decimal integer to binary integer", 0},
    {"DecToOct", "Decimal integer to octal integer", 0},
    {"DecToHex", "Decimal integer to hexadecimal integer", 0},
    {"ArabicToRoman", "An integer in decimal notation to roman notation", 0},
    {"CmToInch", "Centimeters to inches", 1 / 2.54L},
    {"CmToFoot", "Centimeters to foots", 1 / 30.48L},
    {"CmToYard", "Centimeters to yards", 1 / 91.44L},
    {"CmToMetre", "Centimeters to meters", 0.01L},
    {"InchToCm", "Inches to centimeters", 2.54L},
    {"InchToFoot", "Inches to foots", 1 / 12.0L},
    {"InchToYard", "Inches to yards", 1 / 36.0L},
    {"InchToMetre", "Inches to meters", 0.0254L},
    {"FootToCm", "Foots to centimeters", 30.48L},
    {"FootToInch", "Foots to inches", 12},
    {"FootToYard", "Foots to yards", 1 / 3.0L},
    {"FootToMetre", "Foots to meters", 1 / 3.28L},
    {"YardToCm", "Yards to centimeters", 91.44L},
    {"YardToInch", "Yards to inches", 36},
    {"YardToFoot", "Yards to foots", 3},
    {"YardToMetre", "Yards to meters", 0.9144L},
    {"YardToKm", "Yards to kilometers", 0.0009144L},
    {"YardToMile", "Yards to international miles", 1 / 1760.0L},
    {"MetreToCm", "Meters to centimeters", 100},
    {"MetreToInch", "Meters to inches", 39.37L},
    {"MetreToFoot", "Meters to foots", 1 / 0.3048L},
    {"MetreToYard", "Meters to yards", 1 / 0.9144L},
    {"MetreToKm", "Meters to kilometers", 0.001L},
    {"MetreToMile", "Meters to international miles", 1 / 1609.34L},
    {"KmToYard", "Kilometers to yards", 1094},
    {"KmToMetre", "Kilometers to meters", 1000},
    {"KmToMile", "Kilometers to international miles", 1 / 1.60934L},
    {"MileToYard", "International miles to yards", 1760},
    {"MileToMetre", "International miles to meters", 1609.34L},
    {"MileToKm", "International miles to kilometers", 1.60934L},
    {"GramToOunce", "Grams to trading ounces", 1 / 28.3495L},
    {"GramToPound", "Grams to trading pounds", 1 / 453.592L},
    {"GramToKg", "Grams to kilograms", 0.001L},
    {"OunceToGram", "Trading ounces to grams", 28.3495L},
    {"OunceToPound", "Trading ounces to trading pounds", 0.0625L},
    {"OunceToKg", "Trading ounces to kilograms", 0.0283495L},
    {"PoundToGram", "Trading pounds to grams", 453.592L},
    {"PoundToOunce", "Trading pounds to trading ounces", 16},
    {"PoundToKg", "Trading pounds to kilograms", 0.453592L},
    {"PoundToTonne", "Trading pounds to tonnes", 0.000453592L},
    {"KgToGram", "Kilograms to grams", 1000},
    {"KgToOunce", "Kilograms to trading ounces", 1 / 0.0283495L},
    {"KgToPound", "Kilograms to trading pounds", 1 / 0.453592L},
    {"KgToTonne", "Kilograms to tonnes", 0.001L},
    {"TonneToPound", "Tonnes to trading pounds", 1 / 0.000453592L},
    {"TonneToKg", "Tonnes to kilograms", 1000},
    {"PintToLitre", "British pints to liters", 0.568261L},
    {"PintToGallon", "British pints to British gallons", 0.125L},
    {"LitreToPint", "Liters to British pints", 1 / 0.568261L},
    {"LitreToGallon", "Liters to British gallons", 1 / 4.54609L},
    {"GallonToPint", "British gallons to British pints", 8},
    {"GallonToLitre", "British gallons to liters", 4.54609L},
    {"FahrToCels", "Fahrenheit to Centigrade (Celsius)", 0},
    {"CelsToFahr", "Centigrade (Celsius) to Fahrenheit", 0},
    {"AcreToHect", "Acres to hectares", 0.404687L},
    {"HectToAcre", "Hectares to acres", 1 / 0.404687L},
};

enum TFunctionIndex : int32_t {
  // The names follow the table's rows one by one. Units begin at fnFirstUnit, 42, and need no
  // names because Apply handles them by factor; the two temperature conversions among them are set
  // by number, so inserting a row above them means changing 94 and 95.
  fnCos = 1, fnSin, fnTan, fnTg, fnCot, fnCotan, fnCtg, fnArccos, fnAcos, fnArcsin, fnAsin, fnArctan, fnAtan,
  fnArctg, fnCosh, fnSinh, fnTanh, fnTgh, fnArccosh, fnArcsinh, fnArctanh, fnArctgh, fnLn, fnLg, fnLogb, fnExp,
  fnSqrt, fnAbs, fnTrunc, fnRound, fnFrac, fnDegToRad, fnRadToDeg, fnBinToDec, fnOctToDec, fnHexToDec,
  fnRomanToArabic, fnDecToBin, fnDecToOct, fnDecToHex, fnArabicToRoman, fnFirstUnit,
  fnFahrToCels = 94, fnCelsToFahr = 95,
};

// A failure of the evaluator itself, with its faulty part.
struct TCalcFailure {
  std::string Message;
  size_t Pos;
  size_t Length;
};
// Failures reported over the whole text.
struct TCalcFixedFailure {
  const char* Message;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsMultiplicative(char c) {
  return c == '*' || c == '/' || c == ':' || static_cast<unsigned char>(c) == kMiddleDot;
}
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// General format with up to 15 significant digits and our exponent form.
std::string FormatGeneral(long double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15Lg", v);
  std::string s = buffer;
  const size_t e = s.find('e');
  if (e == std::string::npos) return s;
  // Rebuilds the exponent without padding zeros: 1e-07 becomes 1E-7 and 1e+20 becomes 1E+20.
  std::string mantissa = s.substr(0, e);
  const char sign = s[e + 1];
  std::string digits = s.substr(e + 2);
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  return mantissa + "E" + (sign == '-' ? "-" : "+") + digits;
}

std::string Quoted64(std::string_view s) {
  // Adds no quotation marks, which the callers supply; it only cuts long text to 64 characters and
  // marks the cut with dots.
  return s.size() > 64 ? std::string(s.substr(0, 64)) + "..." : std::string(s);
}

class TEvaluator {
 public:
  explicit TEvaluator(std::string_view text) : Text(text) {}

  long double Run(TExpressionEvaluationResult& result) {
    // Parentheses nested beyond the limit fail before any recursion.
    int32_t depth = 0, deepest = 0;
    // Counted over the whole text first, so deep nesting is refused while the call stack is still
    // flat.
    for (char c : Text) {
      if (c == '(') deepest = std::max(deepest, ++depth);
      else if (c == ')') --depth;
    }
    if (deepest > kCalculatorNestingLimit) throw TCalcFixedFailure{"stack overflow"};
    // The assignments hand the members themselves to Trim, so afterwards they bound the expression
    // without outer blanks. Evaluate compares against them to tell whether a function call is the
    // entire expression.
    Trim(WholeBegin = 0, WholeEnd = Text.size());
    bool percent = false;
    // A percentage standing alone has nothing to refer to, so the flag is dropped and 50% gives
    // 50.
    const long double v = Evaluate(0, Text.size(), 0, percent);
    result.IsText = IsText;
    result.Text = TextResult;
    return v;
  }

 private:
  void Trim(size_t& b, size_t& e) const {
    while (b < e && Text[b] == ' ') ++b;
    while (e > b && Text[e - 1] == ' ') --e;
  }

  [[noreturn]] void Fail(std::string message, size_t pos, size_t length) const {
    throw TCalcFailure{std::move(message), pos, length};
  }

  long double Checked(long double v) const {
    // Infinity and NaN are stopped at the step that produced them, so they do not travel on into
    // later arithmetic.
    if (std::isinf(v)) throw TCalcFixedFailure{"overflow"};
    if (std::isnan(v)) throw TCalcFixedFailure{"unknown error"};
    return v;
  }

  [[noreturn]] void FailRange(const std::string& interval, long double value, size_t pos, size_t length) const {
    Fail("argument must be in range " + interval + " (argument value: " + FormatGeneral(value) + ")", pos, length);
  }

  // An exponent sign: digit, E or e, the sign, a digit.
  bool IsExponentSign(size_t i, size_t b, size_t e) const {
    // In 2E-3 the minus at index 2 follows a digit and an E and precedes a digit, so it belongs to
    // the number and the text is not split there.
    return i >= b + 2 && (Text[i - 1] == 'E' || Text[i - 1] == 'e') && IsDigit(Text[i - 2]) && i + 1 < e &&
           IsDigit(Text[i + 1]) && e - i >= 2;
  }

  // The next + or - at depth 0 from `from`, not the slice's first character.
  size_t FindAdditive(size_t from, size_t b, size_t e) const {
    int depth = 0;
    // The depth is counted from the starting point, so callers must start outside any parentheses.
    // A sign at the slice's first character is skipped because Evaluate treats it as a leading
    // sign.
    for (size_t i = from; i < e; ++i) {
      const char c = Text[i];
      if (c == '(') ++depth;
      else if (c == ')') --depth;
      else if (depth == 0 && i > b && (c == '+' || c == '-') && !IsExponentSign(i, b, e)) return i;
    }
    return std::string_view::npos;
  }

  // The next multiplicative split from `from`: an operator (length 1) or an
  // implicit multiplication (length 0) at depth 0.
  bool FindMultiplicative(size_t from, size_t b, size_t e, size_t& at, size_t& length) const {
    int depth = 0;
    for (size_t i = from; i < e; ++i) {
      const char c = Text[i];
      if (depth == 0 && i > b) {
        if (IsMultiplicative(c)) {
          at = i;
          length = 1;
          return true;
        }
        // After an implicit split the operand begins at the split itself. Without this test the
        // next search would find the same place again and cut off an empty operand.
        if (i > from || from == b) {
          size_t prev = i;
          while (prev > b && Text[prev - 1] == ' ') --prev;
          const char before = prev > b ? Text[prev - 1] : '\0';
          const char last = Text[i - 1];
          bool implicit = false;
          // Implicit products are 2(3), (2)(3), (2)pi, 2pi, 2 pi and pi 2. Before a parenthesis
          // any number of blanks is skipped, whereas the letter cases allow a single one. A letter
          // before a parenthesis does not split, as that is a function call, nor does a blank
          // between two digits.
          if (c == '(' && (IsDigit(before) || before == ')')) implicit = true;
          else if (last == ')' && (IsLetter(c) || IsDigit(c))) implicit = true;
          else if (IsDigit(last) && IsLetter(c)) {
            // In 2e3 the e belongs to the number, while in a plain 2e nothing follows it, so the
            // text means 2 times the constant e.
            const bool exponent = (c == 'E' || c == 'e') && i + 1 < e &&
                                  (IsDigit(Text[i + 1]) || Text[i + 1] == '+' || Text[i + 1] == '-');
            implicit = !exponent;
          } else if (last == ' ' && i >= b + 2 && IsDigit(Text[i - 2]) && IsLetter(c)) {
            implicit = true;
          } else if (last == ' ' && i >= b + 2 && IsLetter(Text[i - 2]) && (IsLetter(c) || IsDigit(c))) {
            implicit = true;
          }
          if (implicit) {
            at = i;
            length = 0;
            return true;
          }
        }
      }
      if (c == '(') ++depth;
      else if (c == ')') --depth;
    }
    return false;
  }

  size_t FindPower(size_t from, size_t b, size_t e) const {
    int depth = 0;
    for (size_t i = from; i < e; ++i) {
      const char c = Text[i];
      if (c == '(') ++depth;
      else if (c == ')') --depth;
      else if (depth == 0 && i > b && c == '^') return i;
    }
    return std::string_view::npos;
  }

  struct TNesting {
    explicit TNesting(int32_t& level) : Level(level) {
      // Counts calls rather than parentheses, because a chain of postfix signs such as 3!!!! also
      // recurses once for each sign. The destructor gives the level back when an exception unwinds
      // too.
      if (++Level > 4 * kCalculatorNestingLimit) throw TCalcFixedFailure{"stack overflow"};
    }
    ~TNesting() { --Level; }
    int32_t& Level;
  };

  long double Operand(size_t b, size_t e, int depth, long double acc, bool asPercentOfAcc) {
    bool percent = false;
    const long double v = Evaluate(b, e, depth, percent);
    // In 200+10% the right side is 10 with the percent flag set, so it becomes 200 * 10 / 100 = 20
    // and the sum is 220. In 100+(10%) the parentheses drop the flag, and the sum is 110.
    return percent && asPercentOfAcc ? Checked(acc * v / 100) : v;
  }

  long double Evaluate(size_t b, size_t e, int depth, bool& percent) {
    // The order of the blocks below is the operator precedence: a block is reached only when the
    // slice holds no weaker operator outside parentheses. Moving one changes results. The percent
    // flag is cleared here and set only by the postfix percent sign, so it tells the caller about
    // this slice alone.
    TNesting nesting(Recursion);
    percent = false;
    Trim(b, e);
    if (b == e) Fail("expression expected", e, 0);

    // Sums and differences, left to right.
    size_t op = FindAdditive(b, b, e);
    // A leading sign applies to the whole first term, so -2^2 gives -4. In -5+3 the first term is
    // 5, it is negated, and adding 3 gives -2.
    const bool leadingSign = Text[b] == '+' || Text[b] == '-';
    if (op != std::string_view::npos || leadingSign) {
      const size_t firstEnd = op == std::string_view::npos ? e : op;
      bool ignored = false;
      long double acc = Evaluate(leadingSign ? b + 1 : b, firstEnd, depth, ignored);
      if (Text[b] == '-') acc = -acc;
      while (op != std::string_view::npos) {
        const size_t next = FindAdditive(op + 1, b, e);
        const size_t end = next == std::string_view::npos ? e : next;
        const long double v = Operand(op + 1, end, depth, acc, true);
        acc = Checked(Text[op] == '+' ? acc + v : acc - v);
        op = next;
      }
      return acc;
    }

    // Products and quotients, explicit or implicit.
    size_t at = 0, length = 0;
    const bool leadingOp = IsMultiplicative(Text[b]);
    if (leadingOp || FindMultiplicative(b, b, e, at, length)) {
      // An expression may begin with an operator: /4 gives 0.25 and *4 gives 4. The search is
      // repeated from behind that operator to find the end of the first factor.
      const size_t start = leadingOp ? b + 1 : b;
      bool found = FindMultiplicative(start, b, e, at, length);
      bool ignored = false;
      long double acc = Evaluate(start, found ? at : e, depth, ignored);
      if (leadingOp && (Text[b] == '/' || Text[b] == ':')) {
        if (acc == 0) Fail("division by zero", found ? at : e, 0);
        acc = Checked(1 / acc);
      }
      while (found) {
        // Explicit and implicit products share one loop from left to right, so 1/2pi is first 1/2
        // = 0.5 and then 0.5 times pi, about 1.57.
        const char opChar = length ? Text[at] : '*';
        const size_t operandBegin = at + length;
        size_t nextAt = 0, nextLength = 0;
        const bool more = FindMultiplicative(operandBegin, b, e, nextAt, nextLength);
        const size_t end = more ? nextAt : e;
        const long double v = Operand(operandBegin, end, depth, acc, true);
        if (opChar == '/' || opChar == ':') {
          if (v == 0) {
            // The error is an empty range right behind the divisor, not counting its trailing
            // blanks; for 5/0 it lies at position 3.
            size_t divisorEnd = end;
            while (divisorEnd > operandBegin && Text[divisorEnd - 1] == ' ') --divisorEnd;
            Fail("division by zero", divisorEnd, 0);
          }
          acc = Checked(acc / v);
        } else {
          acc = Checked(acc * v);
        }
        found = more;
        at = nextAt;
        length = nextLength;
      }
      return acc;
    }

    // Powers, left to right.
    size_t caret = FindPower(b, b, e);
    if (caret != std::string_view::npos) {
      bool ignored = false;
      long double acc = Evaluate(b, caret, depth, ignored);
      while (caret != std::string_view::npos) {
        const size_t next = FindPower(caret + 1, b, e);
        // Powers group from the left: 2^3^2 is 8^2 = 64, not 2^9.
        const long double x = Operand(caret + 1, next == std::string_view::npos ? e : next, depth, acc, true);
        // A negative base is refused for exponents between -1 and 1, zero included. The reported
        // part is everything left of this power sign. Other cases without a real result come back
        // from pow as NaN and fail in Checked.
        if (std::fabs(x) < 1 && acc < 0) FailRange("[0, +~)", acc, b, caret - b);
        acc = Checked(std::pow(acc, x));
        caret = next;
      }
      return acc;
    }

    // Postfix percentage and factorial.
    if (Text[e - 1] == '%') {
      bool ignored = false;
      // Operators have been split off by now, so the sign applies to a single factor. The value
      // stays unscaled and only the flag tells Operand to take a share.
      const long double v = Evaluate(b, e - 1, depth, ignored);
      percent = true;
      return v;
    }
    if (Text[e - 1] == '!') {
      bool ignored = false;
      const long double n = Evaluate(b, e - 1, depth, ignored);
      // The checks come before the loop so that its count is a small whole number. A negative
      // argument needs parentheses to get here, as in (-3)!, because -3! is read as -(3!).
      if (n != std::floor(n))
        Fail("argument must be an integer (argument value: " + FormatGeneral(n) + ")", b, e - 1 - b);
      if (n < 0 || n > 1000) FailRange("[0, 1000]", n, b, e - 1 - b);
      long double product = 1;
      for (int i = 2; i <= static_cast<int>(n); ++i) product *= i;
      // A product too large for long double becomes infinite and is reported as an overflow.
      return Checked(product);
    }

    // Functions and parentheses.
    const size_t open = Text.find('(', b);
    if (open < e) {
      size_t nameEnd = open;
      while (nameEnd > b && Text[nameEnd - 1] == ' ') --nameEnd;
      const std::string_view name = Text.substr(b, nameEnd - b);
      // The slice holds no operator outside parentheses, so an opening one must be matched by its
      // last character. For ((1) the outer pair is removed first and the remaining (1 fails here.
      if (Text[e - 1] != ')') Fail("Closing bracket \")\" expected", e, 0);
      size_t ab = open + 1, ae = e - 1;
      if (name.empty()) {
        bool ignored = false;
        return Evaluate(ab, ae, depth + 1, ignored);
      }
      int32_t index = 0;
      // The loop ends at the first match. The comparison ignores case, so hextodec and HexToDec
      // are the same function.
      for (int32_t i = 1; i <= kCalculatorFunctionCount && !index; ++i)
        if (SameNoCase(name, kFunctions[i - 1].Name)) index = i;
      if (!index) Fail("unknown function \"" + Quoted64(name) + "\"", b, name.size());
      Trim(ab, ae);
      // These take the raw characters, because an argument such as FF or XIV would fail as an
      // expression.
      if (index >= fnBinToDec && index <= fnRomanToArabic) return NotationLiteral(index, ab, ae);
      // The result of these is text, with which nothing further can be calculated, so the call
      // must span the whole expression. DecToHex(255) passes, but DecToHex(255)+1 and
      // (DecToHex(255)) fail.
      if (index >= fnDecToBin && index <= fnArabicToRoman && !(b == WholeBegin && e == WholeEnd))
        Fail("function " + std::string(name) +
                 " cannot be used as parameter of any function or operand of any operation.",
             b, e - b);
      bool ignored = false;
      const long double x = Evaluate(ab, ae, depth + 1, ignored);
      return Apply(index, x, ab, ae - ab);
    }

    // Constants and numbers.
    const std::string_view word = Text.substr(b, e - b);
    if (SameNoCase(word, "pi")) return kPi;
    if (SameNoCase(word, "e")) return kE;
    return Number(word, b);
  }

  long double Number(std::string_view word, size_t pos) const {
    std::string s(word);
    bool valid = !s.empty();
    size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    // Comma and point both serve as the decimal sign, so 1,5 is 1.5. A second one, as in 1,000.5,
    // stops the scan early and the word is rejected.
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
      s[i++] = '.';
      while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // One digit on either side of the decimal sign is enough, so .5 and 5. are numbers but a lone
    // point is not.
    if (digits == 0) valid = false;
    if (valid && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      size_t exponentDigits = 0;
      while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
      if (!exponentDigits) valid = false;
    }
    if (!valid || i != s.size()) Fail("unknown constant \"" + Quoted64(word) + "\"", pos, word.size());
    long double v = 0;
    // The shape is checked beforehand because from_chars also accepts words such as inf and nan
    // and may stop before the end of the text.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) throw TCalcFixedFailure{"overflow"};
    if (ec != std::errc() || end != s.data() + s.size())
      Fail("unknown constant \"" + Quoted64(word) + "\"", pos, word.size());
    return v;
  }

  long double NotationLiteral(int32_t index, size_t b, size_t e) const {
    std::string_view s = Text.substr(b, e - b);
    auto trim = [](std::string_view t) {
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      return t;
    };
    const char* notation = index == fnBinToDec ? "binary" : index == fnOctToDec ? "octal"
                           : index == fnHexToDec ? "hexadecimal" : "roman";
    std::string_view literal = trim(s);
    // Prefix and suffix may both be present: 0x1Fh loses 0x and then h, which leaves 1F, or 31.
    // Blanks are trimmed after each removal.
    if (index == fnHexToDec) {
      if (literal.starts_with('$')) literal.remove_prefix(1);
      else if (literal.size() >= 2 && literal[0] == '0' && (literal[1] == 'x' || literal[1] == 'X'))
        literal.remove_prefix(2);
      literal = trim(literal);
    }
    const char suffix = index == fnBinToDec ? 'b' : index == fnOctToDec ? 'o' : index == fnHexToDec ? 'h' : '\0';
    if (suffix && !literal.empty() && std::tolower(static_cast<unsigned char>(literal.back())) == suffix) {
      literal.remove_suffix(1);
      literal = trim(literal);
    }
    auto invalid = [&]() {
      // Shows the argument as it was typed, with its prefix and suffix, rather than the shortened
      // literal.
      Fail("\"" + std::string(trim(s)) + "\" is not a valid constant in " + notation + " notation", b, e - b);
    };
    if (literal.empty()) invalid();
    if (index == fnRomanToArabic) {
      // The default of -1 marks text that is not a roman number, so any negative result is treated
      // as invalid.
      const int32_t v = RomanToIntDef(literal, -1);
      if (v < 0) invalid();
      return v;
    }
    try {
      return index == fnBinToDec ? BinToInt(literal) : index == fnOctToDec ? OctToInt(literal) : HexToInt(literal);
    } catch (const EConvertError&) {
      invalid();
    }
    // Not reached, since invalid throws; it only gives the function a return value on this path.
    return 0;
  }

  int32_t CheckedInteger(long double x, size_t pos, size_t length) const {
    if (x != std::floor(x)) Fail("argument must be an integer (argument value: " + FormatGeneral(x) + ")", pos, length);
    // The range must be checked before the cast, because converting an out-of-range floating value
    // to an integer is undefined.
    if (x < -2147483648.0L || x > 2147483647.0L) FailRange("[-2147483648, 2147483647]", x, pos, length);
    return static_cast<int32_t>(x);
  }

  long double Apply(int32_t index, long double x, size_t pos, size_t length) {
    auto range = [&](bool ok, const char* interval) {
      // The message names the allowed interval and the value, and the position covers the argument
      // rather than the function name.
      if (!ok) FailRange(interval, x, pos, length);
    };
    switch (index) {
      case fnCos: return Checked(std::cos(x));
      case fnSin: return Checked(std::sin(x));
      case fnTan: case fnTg: return Checked(std::tan(x));
      case fnCot: case fnCotan: case fnCtg:
        range(x != 0, "(-~, 0)U(0, +~)");
        return Checked(1 / std::tan(x));
      case fnArccos: case fnAcos: range(std::fabs(x) <= 1, "[-1, 1]"); return Checked(std::acos(x));
      case fnArcsin: case fnAsin: range(std::fabs(x) <= 1, "[-1, 1]"); return Checked(std::asin(x));
      case fnArctan: case fnAtan: case fnArctg: return Checked(std::atan(x));
      case fnCosh: return Checked(std::cosh(x));
      case fnSinh: return Checked(std::sinh(x));
      case fnTanh: case fnTgh: return Checked(std::tanh(x));
      case fnArccosh: range(x >= 1, "[1, +~)"); return Checked(std::acosh(x));
      case fnArcsinh: return Checked(std::asinh(x));
      case fnArctanh: case fnArctgh: range(std::fabs(x) <= 1, "[-1, 1]"); return Checked(std::atanh(x));
      case fnLn: range(x > 0, "(0, +~)"); return Checked(std::log(x));
      case fnLg: range(x > 0, "(0, +~)"); return Checked(std::log10(x));
      case fnLogb: range(x > 0, "(0, +~)"); return Checked(std::log2(x));
      case fnExp: return Checked(std::exp(x));
      case fnSqrt: range(x >= 0, "[0, +~)"); return Checked(std::sqrt(x));
      case fnAbs: return std::fabs(x);
      case fnTrunc:
        range(x >= -2147483648.0L && x <= 2147483647.0L, "[-2147483648, 2147483647]");
        return std::trunc(x);
      case fnRound:
        range(x >= -2147483648.0L && x <= 2147483647.0L, "[-2147483648, 2147483647]");
        return RoundHalfEven(x);  // halves to the even neighbour
      case fnFrac: return x - std::trunc(x);
      case fnDegToRad: return Checked(x * kPi / 180);
      case fnRadToDeg: return Checked(x * 180 / kPi);
      case fnDecToBin: case fnDecToOct: case fnDecToHex: {
        const int32_t n = CheckedInteger(x, pos, length);
        TextResult = index == fnDecToBin ? IntToBin(n) : index == fnDecToOct ? IntToOct(n) : IntToHex(n);
        // EvaluateExpression hands out the text through IsText; the number returned is just the
        // unchanged argument.
        IsText = true;
        return x;
      }
      case fnArabicToRoman:
        if (x != std::floor(x) || x < 1)
          Fail("argument must be a positive integer (argument value: " + FormatGeneral(x) + ")", pos, length);
        range(x <= 10000000, "[1, 10000000]");
        TextResult = IntToRoman(static_cast<int32_t>(x));
        IsText = true;
        return x;
      // The freezing point makes these more than a factor: 212 gives (212 - 32) * 5 / 9 = 100, and
      // the reverse is 100 * 1.8 + 32 = 212.
      case fnFahrToCels: return Checked((x - 32) * 5 / 9);
      case fnCelsToFahr: return Checked(x * 1.8L + 32);
      // What is left are the unit conversions. FootToInch has index 51, so row 50 supplies the
      // factor 12 and an argument of 2 gives 24.
      default: return Checked(x * kFunctions[index - 1].Factor);
    }
  }

  // Only a view: the characters must outlive the evaluator, and error positions are byte offsets
  // into them.
  std::string_view Text;
  size_t WholeBegin = 0, WholeEnd = 0;
  int32_t Recursion = 0;
  bool IsText = false;
  std::string TextResult;
};

}  // namespace

const TCalculatorFunction& CalculatorFunction(int32_t index) {
  static const auto table = [] {
    std::vector<TCalculatorFunction> t;
    for (const TFunctionRow& row : kFunctions) t.push_back({row.Name, row.Description});
    return t;
  }();
  // Indexes start at 1. Zero wraps to a huge position, so it makes at() throw std::out_of_range
  // just as an index beyond the table does.
  return table.at(static_cast<size_t>(index - 1));
}

TExpressionEvaluationResult EvaluateExpression(std::string_view expression, bool silent) {
  TExpressionEvaluationResult result;
  std::string message;
  try {
    TEvaluator evaluator(expression);
    result.Value = evaluator.Run(result);
    // Set only after Run has returned, so an exception leaves Success at its initial value.
    result.Success = true;
    return result;
  } catch (const TCalcFailure& f) {
    message = f.Message;
    result.ErrorPos = static_cast<int32_t>(f.Pos);
    result.ErrorLength = static_cast<int32_t>(f.Length);
  } catch (const TCalcFixedFailure& f) {
    message = f.Message;
  } catch (const std::bad_alloc&) {
    message = "unknown error";
  }
  result.IsText = false;
  result.Text.clear();
  // These failures have no place of their own and mark the whole expression. They are recognised
  // by their wording, so a changed message must be changed here as well.
  if (message == "stack overflow" || message == "overflow" || message == "unknown error") {
    result.ErrorPos = 0;
    result.ErrorLength = static_cast<int32_t>(expression.size());
  }
  result.ErrorMessage = message;
  if (!silent) ShowMessageBox("Calculator error: " + message, mkError, kMsgOK);
  return result;
}

std::string FormatCalculatorResult(long double value, const TCalculatorOptions& options, char decimalSeparator) {
  const int before = std::clamp<int32_t>(options.DigitsBeforePoint, 1, 18);
  // At least one decimal is kept so that the output holds a separator. The zero trimming below
  // stops there; without it 100 would shrink to 1. The upper bound of 18 keeps the fixed form well
  // within the buffer.
  const int after = std::clamp<int32_t>(options.DigitsAfterPoint, 1, 18);
  char buffer[128];
  // Fixed notation applies while the whole part fits the allowed digits. With two decimals, 12.5
  // is printed as 12.50 and trimmed to 12.5, and 12 goes from 12.00 to 12. and then loses the
  // separator too.
  if (std::pow(10.0L, before) > std::fabs(value)) {
    std::snprintf(buffer, sizeof buffer, "%.*Lf", after, value);
    std::string s = buffer;
    for (char& c : s)
      if (c == '.') c = decimalSeparator;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && !IsDigit(s.back()) && s.back() != '-') s.pop_back();
    return s;
  }
  // One digit stands before the point, so the precision is one less than the digit count. With
  // after at 3, 1234567 prints as 1.23E+06, and padding the exponent to three digits makes it
  // 1.23E+006.
  std::snprintf(buffer, sizeof buffer, "%.*LE", after - 1, value);
  std::string s = buffer;
  for (char& c : s)
    if (c == '.') c = decimalSeparator;
  const size_t e = s.find('E');
  if (e == std::string::npos || e + 2 > s.size()) return s;
  std::string digits = s.substr(e + 2);
  while (digits.size() < 3) digits.insert(0, "0");
  return s.substr(0, e + 2) + digits;
}

}  // namespace tavelmir
