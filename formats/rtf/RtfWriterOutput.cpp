/*
 * Turns control words, text and binary data into RTF bytes and passes them all through Put or
 * Byte, which stage them for the save. Writing a control word sets needDelimiter_, and whatever
 * ends that word clears it, so the flag carries the delimiter rule from one call to the next. Text
 * is cut into runs of equal character class, so plain stretches go out in one Put and only the
 * other bytes are escaped.
 */
#include "formats/rtf/RtfWriterOutput.h"

#include <algorithm>
#include <array>

#include "formats/rtf/HexText.h"

namespace tavelmir {

namespace {

// Writes "\word" and, with a value, its decimal digits, into out; returns the length.
int32_t FormatWord(char* out, TRtfWord word, bool withValue, int32_t value) {
  const std::string_view name = ControlWordName(word);
  char* p = out;
  *p++ = '\\';
  for (char c : name) *p++ = c;
  if (withValue) {
    // Negating in unsigned arithmetic keeps the lowest int32_t value defined: its magnitude,
    // 2147483648, fits uint32_t and fills exactly the ten digits of the buffer.
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
      *p++ = '-';
      magnitude = 0u - magnitude;
    }
    char digits[10];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) *p++ = digits[--n];
  }
  return static_cast<int32_t>(p - out);
}

constexpr size_t kHexChunk = 8192;

// Bytes written as they are: plain ones only.
constexpr std::array<uint8_t, 256> MakeRawTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = RtfCharClass[c] == rccAscii ? 1 : 0;
  return t;
}
constexpr std::array<uint8_t, 256> kRaw = MakeRawTable();

}  // namespace

void TRtfOutput::Word(TRtfWord word) {
  char buffer[48];
  Put(buffer, static_cast<size_t>(FormatWord(buffer, word, false, 0)));
  needDelimiter_ = true;
}

void TRtfOutput::Word(TRtfWord word, int32_t value) {
  char buffer[48];
  Put(buffer, static_cast<size_t>(FormatWord(buffer, word, true, value)));
  needDelimiter_ = true;
}

void TRtfOutput::Flag(TRtfWord word, int32_t value) {
  char buffer[48];
  int32_t n = FormatWord(buffer, word, false, 0);
  // Only the low byte decides, so 256 also gives the "0" form, while 1 or -1 gives the bare word.
  if ((value & 0xFF) == 0) buffer[n++] = '0';
  Put(buffer, static_cast<size_t>(n));
  needDelimiter_ = true;
}

void TRtfOutput::DestinationText(TRtfWord word, std::string_view text, bool ignorable) {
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
  char buffer[4 * 256];
  while (count > 0) {
    const size_t n = std::min<size_t>(count, 256);
    EncodeHexEscapes(text, buffer, n);
    Put(buffer, 4 * n);
    text += n;
    count -= n;
  }
}

void TRtfOutput::EscapedText(const uint8_t* text, size_t count) {
  const uint8_t* raw = kRaw.data();
  size_t i = 0;
  while (i < count) {
    size_t run = i;
    while (run < count && raw[text[run]]) ++run;
    if (run > i) Put(text + i, run - i);
    if (run >= count) break;
    const uint8_t cls = RtfCharClass[text[run]];
    // The run ends where the class changes, so a backslash next to a byte above 127 is never put
    // in the same run.
    size_t escaped = run + 1;
    while (escaped < count && RtfCharClass[text[escaped]] == cls) ++escaped;
    if (cls == rccSpecial) {
      for (size_t k = run; k < escaped; ++k) {
        const char pair[2] = {'\\', static_cast<char>(text[k])};
        Put(pair, 2);
      }
    } else {
      HexEscapes(text + run, escaped - run);
    }
    i = escaped;
  }
  // Empty text puts out nothing, so a delimiter still pending after a control word must stay
  // pending.
  if (count > 0) needDelimiter_ = false;
}

void TRtfOutput::EntryName(std::string_view name) {
  for (size_t at = 0;;) {
    const size_t semicolon = name.find(';', at);
    EscapedText(name.substr(at, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - at));
    if (semicolon == std::string_view::npos) break;
    // Raw leaves the delimiter flag alone, so it is cleared by hand here. "A;B" comes out as
    // A\'3bB, and the semicolon cannot end the entry early.
    Raw("\\'3b");
    needDelimiter_ = false;
    at = semicolon + 1;
  }
}

void TRtfOutput::BodyText(const uint8_t* text, size_t count) {
  if (count == 0) return;
  const uint8_t first = RtfCharClass[text[0]];
  // An escaped first byte starts with a backslash, which ends the control word by itself; only a
  // plain byte could be read as part of it.
  if (needDelimiter_ && first == rccAscii) Byte(' ');
  EscapedText(text, count);
  needDelimiter_ = false;
}

void TRtfOutput::HexData(const uint8_t* data, size_t count) {
  char buffer[2 * kHexChunk];
  while (count > 0) {
    const size_t n = std::min(count, kHexChunk);
    EncodeHexText(data, buffer, n);
    Put(buffer, 2 * n);
    data += n;
    count -= n;
  }
}

}  // namespace tavelmir
