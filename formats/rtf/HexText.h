#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/text/TextRoutines.h"

namespace tavelmir {

// Hexadecimal text: RTF picture and object data, the RTF escapes \'hh and the
// binary settings values. Digits are written in lower case, high nibble first;
// either case is read.

// The white space that may stand anywhere in hexadecimal data: line breaks
// (CR LF from Windows, LF alone from elsewhere), spaces and tabs.
constexpr bool IsHexWhiteSpace(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

// Writes 2 * count digits to dest.
void EncodeHexText(const uint8_t* src, char* dest, size_t count);
// Writes 4 * count characters to dest: backslash, apostrophe, two digits a byte.
void EncodeHexEscapes(const uint8_t* src, char* dest, size_t count);

// Decodes whole pairs of digits from [cursor, end) into dest, at most count
// bytes, skipping white space before and inside a pair. It stops at the end
// of the data, when count bytes are written, or at a byte that is neither a
// digit nor white space. The cursor is left at the first byte that is neither
// white space nor part of a decoded pair: the byte that stopped decoding, or
// the first digit of a pair left unfinished (an odd last digit, or a digit
// followed by another byte); at the end when everything was decoded.
// Returns the number of bytes written.
size_t DecodeHexText(const char*& cursor, const char* end, uint8_t* dest, size_t count);

enum class THexStop {
  EndOfData,        // everything up to the end was consumed
  DestinationFull,  // count bytes were written
  OtherByte,        // the cursor stands on a byte that is neither a digit nor white space
};

struct THexDecodeResult {
  size_t Written;
  THexStop Stop;
};

// The decoder for data that arrives in pieces (a reader's buffer fills): a
// digit whose partner is not in this piece is held for the next one, so a
// pair split between two fills decodes as one byte. Every call consumes the
// whole piece unless the destination fills or another byte stops it, so a
// loop that refills on EndOfData and ends on OtherByte always ends.
class THexTextDecoder {
 public:
  THexDecodeResult Decode(const char*& cursor, const char* end, uint8_t* dest, size_t count);
  // True while an odd digit waits for its partner; at the end of the data it is
  // no byte and is dropped.
  bool HasPendingDigit() const { return pending_ != kNotHexDigit; }
  void Reset() { pending_ = kNotHexDigit; }

 private:
  uint8_t pending_ = kNotHexDigit;
};

struct THexEscapeResult {
  size_t Written;   // bytes decoded, written from the start of the run
  size_t Consumed;  // input bytes the run took
};

// Decodes, in place, the run of escapes (backslash, apostrophe, two digits)
// that begins at p, looking at no more than count bytes: the bytes are written
// to p[0], p[1], ... Line breaks between two escapes are skipped, as RTF
// ignores them; spaces are text and end the run. The run ends at the first
// byte that does not begin a complete escape with two digits.
THexEscapeResult DecodeHexEscapes(char* p, size_t count);

}  // namespace tavelmir
