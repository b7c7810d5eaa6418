/*
 * Turns control words, text and binary data into RTF bytes and hands them to context_. Word and
 * Flag set needDelimiter_, and BodyText reads it to decide whether a space must part the word from
 * the text. Escaping follows RtfCharClass, one run of equal class at a time, and long hex output
 * passes through fixed stack buffers in pieces.
 */
#include "formats/RtfWriterOutput.h"

#include <algorithm>

#include "formats/HexText.h"

namespace tavelmir {

namespace {

// Writes "\word" and, with a value, its decimal digits, into out; returns the length.
int32_t FormatWord(char* out, TRtfWord word, bool withValue, int32_t value) {
  const std::string_view name = ControlWordName(word);
  char* p = out;
  *p++ = '\\';
  for (char c : name) *p++ = c;
  if (withValue) {
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
      *p++ = '-';
      // Unsigned negation also handles the lowest int32_t, giving 2147483648, where signed
      // negation would overflow.
      magnitude = 0u - magnitude;
    }
    char digits[10];
    int n = 0;
    // Digits come out lowest first and are copied back in reverse; the do loop makes zero yield
    // one digit.
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) *p++ = digits[--n];
  }
  return static_cast<int32_t>(p - out);
}

constexpr size_t kHexChunk = 8192;

}  // namespace

void TRtfOutput::Word(TRtfWord word) {
  char buffer[48];
  context_.WriteBytes(buffer, FormatWord(buffer, word, false, 0));
  needDelimiter_ = true;
}

void TRtfOutput::Word(TRtfWord word, int32_t value) {
  char buffer[48];
  context_.WriteBytes(buffer, FormatWord(buffer, word, true, value));
  needDelimiter_ = true;
}

void TRtfOutput::Flag(TRtfWord word, int32_t value) {
  char buffer[48];
  int32_t n = FormatWord(buffer, word, false, 0);
  // Only the low byte counts, so 256 is off like 0; the bare word means on.
  if ((value & 0xFF) == 0) buffer[n++] = '0';
  context_.WriteBytes(buffer, n);
  needDelimiter_ = true;
}

void TRtfOutput::DestinationText(TRtfWord word, std::string_view text, bool ignorable) {
  // Empty text writes no group at all.
  if (text.empty()) return;
  if (ignorable)
    OpenIgnorable();
  else
    Open();
  Word(word);
  Space();
  EscapedText(text);
  Close();
}

void TRtfOutput::HexEscapes(const uint8_t* text, size_t count) {
  // Each byte becomes four characters, so 300 bytes go out as 1024 and then 176 characters.
  char buffer[4 * 256];
  while (count > 0) {
    const size_t n = std::min<size_t>(count, 256);
    EncodeHexEscapes(text, buffer, n);
    context_.WriteBytes(buffer, static_cast<int32_t>(4 * n));
    text += n;
    count -= n;
  }
}

// Adds no delimiter itself, so a caller that has just written a control word must see to it.
void TRtfOutput::EscapedText(const uint8_t* text, size_t count) {
  size_t i = 0;
  while (i < count) {
    const uint8_t cls = RtfCharClass[text[i]];
    size_t run = i + 1;
    while (run < count && RtfCharClass[text[run]] == cls) ++run;
    switch (cls) {
      case rccAscii: context_.WriteBytes(text + i, static_cast<int32_t>(run - i)); break;
      case rccSpecial:
        for (size_t k = i; k < run; ++k) {
          context_.WriteByte('\\');
          context_.WriteByte(text[k]);
        }
        break;
      case rccHigh:
        if (compact_)
          context_.WriteBytes(text + i, static_cast<int32_t>(run - i));
        else
          HexEscapes(text + i, run - i);
        break;
      default: HexEscapes(text + i, run - i); break;
    }
    i = run;
  }
  if (count > 0) needDelimiter_ = false;
}

void TRtfOutput::BodyText(const uint8_t* text, size_t count) {
  if (count == 0) return;
  const uint8_t first = RtfCharClass[text[0]];
  // Escapes start with a backslash, which ends the word by itself; raw text such as "old" after \b
  // would read as \bold.
  if (needDelimiter_ && (first == rccAscii || (first == rccHigh && compact_))) Byte(' ');
  EscapedText(text, count);
  needDelimiter_ = false;
}

void TRtfOutput::HexData(const uint8_t* data, size_t count) {
  char buffer[2 * kHexChunk];
  while (count > 0) {
    // For example, 20000 bytes are encoded as 8192, 8192 and 3616.
    const size_t n = std::min(count, kHexChunk);
    EncodeHexText(data, buffer, n);
    context_.WriteBytes(buffer, static_cast<int32_t>(2 * n));
    data += n;
    count -= n;
  }
}

}  // namespace tavelmir
