/*
 * Converts bytes to hexadecimal digits and back, as bare digit pairs or as RTF escapes. The
 * encoders write a fixed amount per byte and no terminator, so the caller sizes the buffer.
 * DecodeHexText needs both digits of a pair in one input, while THexTextDecoder carries half a
 * pair in pending_ from one call to the next.
 */
#include "formats/rtf/HexText.h"

namespace tavelmir {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

constexpr bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void EncodeHexText(const uint8_t* src, char* dest, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    *dest++ = kDigits[src[i] >> 4];
    *dest++ = kDigits[src[i] & 15];
  }
}

void EncodeHexEscapes(const uint8_t* src, char* dest, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    *dest++ = '\\';
    *dest++ = '\'';
    *dest++ = kDigits[src[i] >> 4];
    *dest++ = kDigits[src[i] & 15];
  }
}

size_t DecodeHexText(const char*& cursor, const char* end, uint8_t* dest, size_t count) {
  size_t written = 0;
  const char* p = cursor;
  for (;;) {
    while (p < end && IsHexWhiteSpace(*p)) ++p;
    if (p == end || written == count) break;
    const uint8_t high = HexDigitValue(*p);
    if (high == kNotHexDigit) break;
    // p stays on the high digit until the low one is known, so a break below leaves the cursor on
    // the unfinished pair.
    const char* q = p + 1;
    while (q < end && IsHexWhiteSpace(*q)) ++q;
    if (q == end) break;
    const uint8_t low = HexDigitValue(*q);
    if (low == kNotHexDigit) break;
    dest[written++] = static_cast<uint8_t>(high << 4 | low);
    p = q + 1;
  }
  cursor = p;
  return written;
}

THexDecodeResult THexTextDecoder::Decode(const char*& cursor, const char* end, uint8_t* dest,
                                         size_t count) {
  size_t written = 0;
  const char* p = cursor;
  for (; p < end; ++p) {
    if (IsHexWhiteSpace(*p)) continue;
    const uint8_t value = HexDigitValue(*p);
    if (value == kNotHexDigit) {
      cursor = p;
      return {written, THexStop::OtherByte};
    }
    // A held digit is completed before room is checked, so a call made while one is pending must
    // offer at least one byte.
    if (pending_ != kNotHexDigit) {
      dest[written++] = static_cast<uint8_t>(pending_ << 4 | value);
      pending_ = kNotHexDigit;
    } else if (written == count) {
      // Take a high digit only when its byte has room, so nothing is held
      // that the next call could not place.
      cursor = p;
      return {written, THexStop::DestinationFull};
    } else {
      pending_ = value;
    }
  }
  cursor = p;
  return {written, THexStop::EndOfData};
}

THexEscapeResult DecodeHexEscapes(char* p, size_t count) {
  size_t consumed = 0;
  size_t written = 0;
  for (;;) {
    size_t q = consumed;
    // q runs ahead over line breaks, but consumed moves only with a whole escape: \'41, CR, LF, x
    // gives 1 written and 4 consumed.
    if (written > 0)
      while (q < count && IsLineBreak(p[q])) ++q;
    if (count - q < 4 || p[q] != '\\' || p[q + 1] != '\'') break;
    const uint8_t high = HexDigitValue(p[q + 2]);
    const uint8_t low = HexDigitValue(p[q + 3]);
    if (high == kNotHexDigit || low == kNotHexDigit) break;
    // Each byte written has used up at least four, so writing never overtakes the unread input.
    p[written++] = static_cast<char>(high << 4 | low);
    consumed = q + 4;
  }
  return {written, consumed};
}

}  // namespace tavelmir
