#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small stateless routines on bytes, texts and numbers shared by the whole
// program. Texts are UTF-8 unless a routine says it works on 8-bit bytes;
// the routines that look for ASCII characters work on either.

namespace tavelmir {

// --- Bytes and texts ---

// Index of the first byte equal to ch among len bytes; -1 when absent.
int32_t ScanChar(const void* buf, char ch, int32_t len);
// Compares len bytes as signed 8-bit values: -1 when a is less at the first
// difference, 1 when greater, 0 when all len bytes are equal.
int32_t CompareBytes(const void* a, const void* b, int32_t len);
// Index of the first byte below 32, or len.
int32_t FirstControlChar(const void* buf, int32_t len);

// Replaces the first occurrence of oldText, then looks again from the start,
// until none is left (so "aab" with "ab" -> "b" gives "b"). When newText
// holds oldText that would never end; then each occurrence of the original
// text is replaced once, left to right.
std::string ReplaceAll(std::string_view s, std::string_view oldText, std::string_view newText);
// Equal when only the case of ASCII letters differs (names, switches).
bool SameTextAscii(std::string_view a, std::string_view b);
// The message pattern with its first "%s" replaced by value.
std::string FormatWithText(std::string_view pattern, const std::string& value);
// Whether s begins with prefix, ASCII letters compared without case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix);

// Stored multi-line texts write a line break as "||".
std::string ConvertBarsToLineBreaks(std::string_view s);
std::string ConvertLineBreaksToBars(std::string_view s);

// A caption for a menu item: "-" becomes "- " so that it is not taken for a
// separator; otherwise every "&" is doubled.
std::string EscapeMenuCaption(std::string_view s);
// The hint text of a menu caption: accelerator marks removed ("&&" leaves
// one "&", a final "&" stays), and "Caption\tShortcut" becomes
// "Caption (Shortcut)".
std::string MenuCaptionToHint(std::string_view s);

// No decimals (halves away from zero), thousands grouped by a blank:
// 1234567.5 -> "1 234 568".
std::string FormatGroupedNumber(double value);

// The user name of the session (at most 255 bytes), empty when unavailable.
std::string GetWindowsUserName();

// --- Numbers ---

// Signed texts in base 2, 8 or 16: an optional "-" or "+", blanks around the
// digits ignored, digits of either case. An empty text, a wrong digit or a
// magnitude above 2147483647 raises EConvertError "Invalid integer constant".
int32_t BinToInt(std::string_view s);
int32_t OctToInt(std::string_view s);
int32_t HexToInt(std::string_view s);
// "-" for negatives, then the digits of the magnitude ("0" for 0; upper-case
// hexadecimal).
std::string IntToBin(int32_t n);
std::string IntToOct(int32_t n);
std::string IntToHex(int32_t n);

// List numbering by letters: empty for n <= 0; else the letter "A" + (n - 1)
// mod 26, repeated (n - 1) div 26 + 1 times: A .. Z, AA, BB, .. ZZ, AAA.
std::string IntToLetters(int32_t n);
// Upper-case Roman numeral with the subtractive pairs; thousands as repeated
// "M"; empty for n <= 0.
std::string IntToRoman(int32_t n);
// The value of a Roman numeral, case ignored; non-canonical forms (IIII, IC)
// are accepted. defaultValue when a character is not a Roman letter or the
// value does not fit in 32 bits. The empty text gives 0.
int32_t RomanToIntDef(std::string_view s, int32_t defaultValue);

// A day count for comparing dates: days since 1 January of year 1 of the
// proleptic Gregorian calendar, so consecutive days differ by one, across
// month and year ends too. Raises EConvertError for an invalid date.
int32_t DateToDayNumber(int32_t year, int32_t month, int32_t day);

// The one reading of a hexadecimal digit: 0-15 for either case,
// kNotHexDigit for any other byte.
inline constexpr uint8_t kNotHexDigit = 255;
constexpr uint8_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return kNotHexDigit;
}

// "%XX" escapes (two hexadecimal digits) as their bytes; anything else,
// an incomplete escape included, as it stands.
std::string PercentDecoded(std::string_view text);

// n x percent / 100, rounded (MulDiv).
int32_t ScalePercent(int32_t n, int32_t percent);
// n x screen pixels per inch / 96, rounded (MulDiv).
int32_t ScaleToScreenDpi(int32_t n);
// The screen resolution ScaleToScreenDpi uses: 96 until the user interface
// sets the real one at start-up.
int32_t ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int32_t pixelsPerInch);

// --- Memory and machine ---

// The unset (or mixed) marker of format record slots.
inline constexpr int32_t kUnsetValue = INT32_MIN;

void FillDWords(int32_t* p, int32_t count, int32_t value);
void FillUnset(int32_t* p, int32_t count);
// Copies count words and leaves both pointers past them.
void MoveDWords(const int32_t*& src, int32_t*& dst, int32_t count);

// Keys and mouse buttons as the user interface sees them. The core asks
// through this; the user interface installs the real source at start-up.
class TKeyStateSource {
 public:
  virtual ~TKeyStateSource() = default;
  // Whether the key of a platform virtual-key code is down now.
  virtual bool IsKeyDown(int32_t virtualKey) const = 0;
};

// Knows no keyboard: nothing is ever down. In force until one is installed.
class TNullKeyStateSource final : public TKeyStateSource {
 public:
  bool IsKeyDown(int32_t) const override { return false; }
};

// The source in force; the null one unless another was installed. The caller
// keeps an installed source alive until it installs another (or null).
void InstallKeyStateSource(const TKeyStateSource* source);
const TKeyStateSource& KeyStateSource();

// Virtual-key codes the shift state is built from.
inline constexpr int32_t kVkLeftButton = 0x01;
inline constexpr int32_t kVkRightButton = 0x02;
inline constexpr int32_t kVkShift = 0x10;
inline constexpr int32_t kVkControl = 0x11;

// Bits of GetShiftState.
enum : uint32_t {
  kShiftStateShift = 1u << 0,
  kShiftStateControl = 1u << 2,
  kShiftStateLeftButton = 1u << 3,
  kShiftStateRightButton = 1u << 4,
};

bool IsKeyDown(int32_t virtualKey);
uint32_t GetShiftState();

}  // namespace tavelmir
