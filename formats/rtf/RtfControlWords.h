#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/rtf/RtfControlWordsList.h"

namespace tavelmir {

// The id of a control word: its position in the sorted table. The RTF reader
// and writer name words by id only.
enum class TRtfWord : int16_t {
  Unknown = -1,
#define TAVELMIR_RTF_ENUMERATOR(name, word) name,
  TAVELMIR_RTF_CONTROL_WORDS(TAVELMIR_RTF_ENUMERATOR)
#undef TAVELMIR_RTF_ENUMERATOR
};

inline constexpr int kRtfControlWordCount = 317;

// The words themselves, lower case, in ascending byte order; index = id.
inline constexpr std::array<std::string_view, kRtfControlWordCount> ControlWordNames = {
#define TAVELMIR_RTF_WORD(name, word) word,
    TAVELMIR_RTF_CONTROL_WORDS(TAVELMIR_RTF_WORD)
#undef TAVELMIR_RTF_WORD
};

constexpr int RtfWordId(TRtfWord word) { return static_cast<int>(word); }
// The word of an id; empty for Unknown.
constexpr std::string_view ControlWordName(TRtfWord word) {
  const int id = RtfWordId(word);
  return id >= 0 && id < kRtfControlWordCount ? ControlWordNames[id] : std::string_view();
}

// One scanned control word. Text points at its first letter in the reader's
// buffer; Length counts the bytes consumed after the backslash (letters,
// parameter characters and one delimiting space), NameLength the letters.
struct TRtfToken {
  char* Text = nullptr;
  int32_t Length = 0;
  int32_t NameLength = 0;
};

// Scans the control word at p (the byte after the backslash), reading no byte
// at or after end. The letters are folded to lower case in the buffer itself.
// Uses the program's character tables.
TRtfToken ScanControlWord(char* p, const char* end);

// The id of a scanned word, Unknown when the table does not hold it. Words
// with a digit (private1) cannot be scanned as one word and are never found.
TRtfWord FindControlWord(const TRtfToken& token);
// The id of a lower-case word, Unknown when the table does not hold it.
TRtfWord FindControlWord(std::string_view word);

// True when p points at a backslash followed by a letter of either case.
bool IsControlWordStart(const char* p, const char* end);
// True when the group opened by the "{" at p begins with \*.
bool IsIgnorableGroup(const char* p, const char* end);

// Number of parameter characters of the token.
int32_t ControlWordParamLength(const TRtfToken& token);
// The signed parameter; 0 when there is none. Only the final run of digits
// counts, negated when a "-" stands before it (\x12-34 gives -34); digits
// beyond 32 bits wrap.
int32_t ControlWordParam(const TRtfToken& token);
// 1 when the word has no parameter (\b means on), else the parameter.
int32_t ControlWordParamOrOne(const TRtfToken& token);

// Number of leading bytes, at most count, that RTF text carries as they are
// (the plain-text table), so the reader copies them in one run.
size_t PlainTextRunLength(const char* p, size_t count);

// Byte classes of the writer.
enum TRtfCharClass : uint8_t {
  rccControl = 0,  // 0-31
  rccAscii = 1,    // 32-127 except the backslash and braces
  rccSpecial = 2,  // the backslash, "{" and "}"
  rccHigh = 3,     // 128-255
};

constexpr std::array<uint8_t, 256> MakeRtfCharClass() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = c < 32 ? rccControl : c >= 128 ? rccHigh : (c == '\\' || c == '{' || c == '}') ? rccSpecial : rccAscii;
  return t;
}
inline constexpr std::array<uint8_t, 256> RtfCharClass = MakeRtfCharClass();

// Number of leading bytes of class rccAscii, at most count.
size_t PlainAsciiRunLength(const char* p, size_t count);
// Number of leading bytes of class rccHigh, at most count.
size_t HighCharRunLength(const char* p, size_t count);

}  // namespace tavelmir
