/*
 * Searches, compares and rewrites short texts and byte buffers, and turns numbers into text and
 * back. The converters for base 2, 8 and 16 are thin wrappers over DigitsToInt and IntToDigits,
 * and the line-break converters over ReplaceAll. Two values are shared by the whole process: the
 * screen resolution, an atomic that the scaling code reads, and the key-state slot, through which
 * IsKeyDown and GetShiftState ask the installed source. The slot starts with a null source, so
 * asking for a key needs no earlier installation.
 */
#include "foundation/text/TextRoutines.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/text/DateTime.h"
#include "foundation/Rounding.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/Folders.h"

namespace tavelmir {

// --- Bytes and texts ---

int32_t ScanChar(const void* buf, char ch, int32_t len) {
  // A negative len cast to size_t would become a huge length for memchr.
  if (len <= 0) return -1;
  const void* hit = std::memchr(buf, static_cast<unsigned char>(ch), static_cast<size_t>(len));
  return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - static_cast<const char*>(buf)) : -1;
}

int32_t CompareBytes(const void* a, const void* b, int32_t len) {
  // Signed bytes put 0x80-0xFF before 0x00-0x7F, so 0xE9 (-23) is less than 'A' (65). An unsigned
  // type here would reverse that order.
  const auto* x = static_cast<const int8_t*>(a);
  const auto* y = static_cast<const int8_t*>(b);
  for (int32_t i = 0; i < len; ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

int32_t FirstControlChar(const void* buf, int32_t len) {
  const auto* p = static_cast<const uint8_t*>(buf);
  for (int32_t i = 0; i < len; ++i)
    if (p[i] < 32) return i;
  return len < 0 ? 0 : len;
}

std::string ReplaceAll(std::string_view s, std::string_view oldText, std::string_view newText) {
  std::string result(s);
  // find matches an empty oldText at every position, so the loops below would not end.
  if (oldText.empty()) return result;
  if (newText.find(oldText) != std::string_view::npos) {
    // Searching again from the start would find the replacement itself.
    std::string out;
    size_t from = 0;
    for (size_t at; (at = result.find(oldText, from)) != std::string::npos; from = at + oldText.size()) {
      out.append(result, from, at - from);
      out.append(newText);
    }
    out.append(result, from, std::string::npos);
    return out;
  }
  // The text before a replacement held no occurrence, so a new first one must
  // overlap the replacement: it starts at most oldText.size() - 1 bytes before.
  size_t from = 0;
  // With "aab" and "ab" -> "b", the match at 1 leaves "ab", from goes back to 0, and the match
  // there leaves "b".
  for (size_t at; (at = result.find(oldText, from)) != std::string::npos;) {
    result.replace(at, oldText.size(), newText);
    from = at >= oldText.size() - 1 ? at - (oldText.size() - 1) : 0;
  }
  return result;
}

std::string ConvertBarsToLineBreaks(std::string_view s) { return ReplaceAll(s, "||", "\r\n"); }

std::string ConvertLineBreaksToBars(std::string_view s) { return ReplaceAll(s, "\r\n", "||"); }

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string EscapeMenuCaption(std::string_view s) {
  if (s == "-") return "- ";
  std::string out;
  out.reserve(s.size() + 4);
  for (char c : s) {
    out.push_back(c);
    if (c == '&') out.push_back('&');
  }
  return out;
}

std::string MenuCaptionToHint(std::string_view s) {
  std::string text(s);
  // Up to the character before the last: a final "&" stays.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '&') text.erase(i, 1);  // the character moved here is not examined
  // The tab is looked for once the marks are gone: "&Save\tCtrl+S" is "Save\tCtrl+S" by now and
  // ends as "Save (Ctrl+S)".
  size_t tab = text.find('\t');
  if (tab == std::string::npos) return text;
  std::string caption = text.substr(0, tab);
  std::string shortcut = text.substr(tab + 1);
  if (shortcut.empty()) return caption;
  return caption + " (" + shortcut + ")";
}

std::string FormatGroupedNumber(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  double rounded = RoundHalfAway(value);  // halves away from zero, as the format does
  // The largest finite double has 309 digits, so the buffer holds every value that gets here.
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f", std::fabs(rounded));
  std::string plain(digits);
  std::string out;
  // Tested after rounding, so -0.3 gives "0" and not "-0".
  if (rounded < 0) out.push_back('-');
  for (size_t i = 0; i < plain.size(); ++i) {
    // A blank goes in where the number of digits still to come is a multiple of three: for the 7
    // digits of 1234568, before index 1 and index 4.
    if (i > 0 && (plain.size() - i) % 3 == 0) out.push_back(' ');
    out.push_back(plain[i]);
  }
  return out;
}

std::string GetWindowsUserName() {
  std::string name = UserLoginName();
  if (name.empty())
    if (const char* user = std::getenv("USER")) name = user;
  if (name.size() > 255) {
    // name[cut] is the first byte dropped. If it continues a character, the cut moves back to that
    // character's lead byte: with a two-byte character at 254 and 255, the name ends up 254 bytes
    // long.
    size_t cut = 255;
    while (cut > 0 && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    name.resize(cut);
  }
  return name;
}

// --- Numbers ---

namespace {

[[noreturn]] void InvalidIntegerConstant() { throw EConvertError("Invalid integer constant"); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Gathers the magnitude as a positive number and applies the sign last. Blanks are trimmed again
// after the sign, so "- 101" is read too.
int32_t DigitsToInt(std::string_view s, int base) {
  s = TrimBlanks(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s = TrimBlanks(s.substr(1));
  }
  if (s.empty()) InvalidIntegerConstant();
  int64_t value = 0;
  for (char c : s) {
    const int digit = HexDigitValue(c);
    if (digit == kNotHexDigit || digit >= base) InvalidIntegerConstant();
    value = value * base + digit;
    // Checked after each digit, so value is at most INT32_MAX before the next multiplication and
    // int64_t cannot overflow. The magnitude 2147483648 is refused even behind a minus sign.
    if (value > INT32_MAX) InvalidIntegerConstant();
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string IntToDigits(int32_t n, unsigned base) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Unsigned subtraction gives INT32_MIN its magnitude 2147483648; negating it as int32_t would
  // overflow.
  uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  // Filled from the end. The longest result has 33 characters: a sign and 32 binary digits.
  char buf[40];
  int pos = sizeof buf;
  do {
    buf[--pos] = kDigits[magnitude % base];
    magnitude /= base;
  } while (magnitude);
  if (n < 0) buf[--pos] = '-';
  return std::string(buf + pos, sizeof buf - pos);
}

int RomanValue(char c) {
  switch (c) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default: return 0;
  }
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::atomic<int32_t> screenPixelsPerInch{96};

}  // namespace

int32_t BinToInt(std::string_view s) { return DigitsToInt(s, 2); }
int32_t OctToInt(std::string_view s) { return DigitsToInt(s, 8); }
int32_t HexToInt(std::string_view s) { return DigitsToInt(s, 16); }

std::string IntToBin(int32_t n) { return IntToDigits(n, 2); }
std::string IntToOct(int32_t n) { return IntToDigits(n, 8); }
std::string IntToHex(int32_t n) { return IntToDigits(n, 16); }

std::string IntToLetters(int32_t n) {
  if (n <= 0) return std::string();
  // For 28 this makes 27 / 26 + 1 = 2 copies of 'A' + 27 % 26 = 'B', so "BB".
  return std::string(static_cast<size_t>((n - 1) / 26 + 1), static_cast<char>('A' + (n - 1) % 26));
}

std::string IntToRoman(int32_t n) {
  static const struct {
    int value;
    const char* text;
  } kSteps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string out;
  if (n <= 0) return out;
  out.append(static_cast<size_t>(n / 1000), 'M');
  n %= 1000;
  // The steps must stay in falling order, so that a subtractive pair is taken before its smaller
  // parts: 1994 gives M, then 994 gives CM, 94 gives XC and 4 gives IV.
  for (const auto& step : kSteps)
    for (; n >= step.value; n -= step.value) out += step.text;
  return out;
}

int32_t RomanToIntDef(std::string_view s, int32_t defaultValue) {
  int64_t sum = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    int current = RomanValue(AsciiUpper(s[i]));
    if (!current) return defaultValue;
    // An unknown next letter counts as 0 here. It becomes current on the next turn and gives
    // defaultValue there.
    int next = i + 1 < s.size() ? RomanValue(AsciiUpper(s[i + 1])) : 0;
    if (next > current) {
      // A smaller value before a larger one is taken with it in one step: in "XIV" the X adds 10,
      // then IV adds 5 - 1 and both its letters are passed.
      sum += next - current;
      ++i;
    } else {
      sum += current;
    }
    if (sum > INT32_MAX) return defaultValue;
  }
  return static_cast<int32_t>(sum);
}

int32_t DateToDayNumber(int32_t year, int32_t month, int32_t day) {
  if (!IsValidCivilDate(year, month, day)) throw EConvertError("Invalid date");
  // The + 1 makes 1 January of year 1 day 1 rather than day 0.
  return static_cast<int32_t>(DaysFromCivil(year, month, day) - DaysFromCivil(1, 1, 1) + 1);
}

int32_t ScalePercent(int32_t n, int32_t percent) { return MulDiv(n, percent, 100); }

int32_t ScaleToScreenDpi(int32_t n) { return MulDiv(n, ScreenPixelsPerInch(), 96); }

int32_t ScreenPixelsPerInch() { return screenPixelsPerInch.load(std::memory_order_relaxed); }

void SetScreenPixelsPerInch(int32_t pixelsPerInch) {
  // Zero or a negative resolution falls back to 96, at which ScaleToScreenDpi leaves sizes
  // unchanged.
  screenPixelsPerInch.store(pixelsPerInch > 0 ? pixelsPerInch : 96, std::memory_order_relaxed);
}

// --- Memory and machine ---

void FillDWords(int32_t* p, int32_t count, int32_t value) {
  for (int32_t i = 0; i < count; ++i) p[i] = value;
}

void FillUnset(int32_t* p, int32_t count) { FillDWords(p, count, kUnsetValue); }

void MoveDWords(const int32_t*& src, int32_t*& dst, int32_t count) {
  if (count <= 0) return;
  // memmove allows the two ranges to overlap.
  std::memmove(dst, src, static_cast<size_t>(count) * sizeof(int32_t));
  src += count;
  dst += count;
}

namespace {

// Function-local statics are built on first use, so the slot exists even when another file's
// static initialization calls in first. The null source comes before the slot that points to it.
TServiceSlot<const TKeyStateSource>& KeyStateSlot() {
  static const TNullKeyStateSource none;
  static TServiceSlot<const TKeyStateSource> slot("key-state", &none);
  return slot;
}
// Calls KeyStateSlot during static initialization, so the slot is constructed even if no key is
// asked for.
[[maybe_unused]] const bool keyStateRegistered = (KeyStateSlot(), true);

}  // namespace

void InstallKeyStateSource(const TKeyStateSource* source) { KeyStateSlot().Install(source); }

const TKeyStateSource& KeyStateSource() { return KeyStateSlot().Get(); }

bool IsKeyDown(int32_t virtualKey) { return KeyStateSource().IsKeyDown(virtualKey); }

uint32_t GetShiftState() {
  // Fetched once, so that all four answers come from the same source.
  const TKeyStateSource& keys = KeyStateSource();
  uint32_t state = 0;
  if (keys.IsKeyDown(kVkShift)) state |= kShiftStateShift;
  if (keys.IsKeyDown(kVkControl)) state |= kShiftStateControl;
  if (keys.IsKeyDown(kVkLeftButton)) state |= kShiftStateLeftButton;
  if (keys.IsKeyDown(kVkRightButton)) state |= kShiftStateRightButton;
  return state;
}

std::string FormatWithText(std::string_view pattern, const std::string& value) {
  std::string text(pattern);
  const size_t at = text.find("%s");
  // A "%s" inside value is not replaced in turn, because the text is searched only once.
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) != kNotHexDigit &&
        HexDigitValue(text[i + 2]) != kNotHexDigit) {
      // Decoding is a single pass: "%41" gives 4 * 16 + 1 = 65, 'A', while "%2541" gives "%41",
      // which is not decoded again.
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tavelmir
