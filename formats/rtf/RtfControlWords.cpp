/*
 * Splits RTF control words into name and parameter, and finds their ids in a sorted table.
 * ScanControlWord folds the letters to lower case in the buffer, which the lookup depends on, and
 * its token then serves FindControlWord and the parameter functions. The index over the table is
 * built and checked at compile time, so a lookup needs no setup. The run functions at the end
 * count bytes that can be handled in one piece.
 */
#include "formats/rtf/RtfControlWords.h"

#include <limits>

#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

constexpr bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The lookup below indexes by the first two letters and searches the rest, so
// the table must be sorted, unique, and made of lower-case letters (digits
// only after the second place).
constexpr bool TableIsWellFormed() {
  for (int id = 0; id < kRtfControlWordCount; ++id) {
    const std::string_view w = ControlWordNames[id];
    if (w.empty() || !IsLowerLetter(w[0])) return false;
    if (w.size() > 1 && !IsLowerLetter(w[1])) return false;
    for (char c : w)
      if (!IsLowerLetter(c) && !IsDigit(c)) return false;
    // Strictly less, so a duplicate word fails the check as well as a misplaced one.
    if (id > 0 && !(ControlWordNames[id - 1] < w)) return false;
  }
  return true;
}
static_assert(TableIsWellFormed(), "the control-word table must be sorted lower-case words");
static_assert(RtfWordId(TRtfWord::Yr) + 1 == kRtfControlWordCount);
// Ties a few words to fixed ids, so an insertion or removal that shifts them stops the build.
static_assert(RtfWordId(TRtfWord::B) == 26 && RtfWordId(TRtfWord::Par) == 195 &&
              RtfWordId(TRtfWord::Uc) == 285 && RtfWordId(TRtfWord::Stloverrides) == 261);

// The index over the table: one-letter words by letter, two-letter words by
// their pair, and for each pair the id range of the longer words that begin
// with it (contiguous because the table is sorted).
struct TPairEntry {
  // -1 stands for no word and is also the value of TRtfWord::Unknown, so a lookup can cast an
  // entry without a test.
  int16_t Exact = -1;
  int16_t Lowest = -1;
  int16_t Highest = -1;
};

struct TControlWords {
  std::array<int16_t, 26> SingleLetter{};
  std::array<std::array<TPairEntry, 26>, 26> Pairs{};

  constexpr TControlWords() {
    SingleLetter.fill(-1);
    for (auto& row : Pairs) row.fill(TPairEntry{-1, -1, -1});
    // Ids rise through the table, so the first longer word of a pair sets Lowest and the last one
    // leaves its id in Highest.
    for (int16_t id = 0; id < kRtfControlWordCount; ++id) {
      const std::string_view w = ControlWordNames[id];
      if (w.size() == 1) {
        SingleLetter[w[0] - 'a'] = id;
        continue;
      }
      TPairEntry& pair = Pairs[w[0] - 'a'][w[1] - 'a'];
      if (w.size() == 2) {
        pair.Exact = id;
      } else {
        pair.Highest = id;
        if (pair.Lowest < 0) pair.Lowest = id;
      }
    }
  }
};

constexpr TControlWords ControlWords;

}  // namespace

TRtfWord FindControlWord(std::string_view word) {
  if (word.empty() || !IsLowerLetter(word[0])) return TRtfWord::Unknown;
  if (word.size() == 1) return static_cast<TRtfWord>(ControlWords.SingleLetter[word[0] - 'a']);
  if (!IsLowerLetter(word[1])) return TRtfWord::Unknown;
  const TPairEntry& pair = ControlWords.Pairs[word[0] - 'a'][word[1] - 'a'];
  if (word.size() == 2) return static_cast<TRtfWord>(pair.Exact);
  if (pair.Lowest < 0) return TRtfWord::Unknown;
  // All words in the range share their first two letters, so the binary search compares only the
  // rest: for "pard" it looks for "rd" among the words in "pa".
  const std::string_view suffix = word.substr(2);
  int low = pair.Lowest;
  int high = pair.Highest;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int order = ControlWordNames[mid].substr(2).compare(suffix);
    if (order == 0) return static_cast<TRtfWord>(mid);
    if (order < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return TRtfWord::Unknown;
}

TRtfWord FindControlWord(const TRtfToken& token) {
  if (token.Text == nullptr) return TRtfWord::Unknown;
  return FindControlWord(std::string_view(token.Text, static_cast<size_t>(token.NameLength)));
}

TRtfToken ScanControlWord(char* p, const char* end) {
  const TCharacterTables& tables = CharacterTables();
  TRtfToken token;
  token.Text = p;
  // Lengths are 32-bit; no buffer of the reader comes near this.
  const char* limit = end - p > std::numeric_limits<int32_t>::max()
                          ? p + std::numeric_limits<int32_t>::max()
                          : end;
  char* q = p;
  while (q < limit) {
    // The map gives 0 for a byte that is not a letter, which ends the name.
    const uint8_t letter = tables.LowerLetterMap[static_cast<uint8_t>(*q)];
    if (letter == 0) break;
    *q++ = static_cast<char>(letter);
  }
  token.NameLength = static_cast<int32_t>(q - p);
  // A space right after the name ends the word and belongs to it: "b " gives NameLength 1 and
  // Length 2.
  if (q < limit && *q == ' ') {
    token.Length = token.NameLength + 1;
    return token;
  }
  while (q < limit && tables.NumberChars[static_cast<uint8_t>(*q)]) ++q;
  // Takes one space only, since a second is text: for "fs24 " NameLength is 2 and Length 5.
  if (q < limit && *q == ' ') ++q;
  token.Length = static_cast<int32_t>(q - p);
  return token;
}

bool IsControlWordStart(const char* p, const char* end) {
  if (end - p < 2 || p[0] != '\\') return false;
  const char c = p[1];
  return IsLowerLetter(c) || (c >= 'A' && c <= 'Z');
}

bool IsIgnorableGroup(const char* p, const char* end) {
  // Does not test p[0], so the caller must already know that it is the brace.
  return end - p >= 3 && p[1] == '\\' && p[2] == '*';
}

int32_t ControlWordParamLength(const TRtfToken& token) {
  // The length test keeps a word with no parameter or space from having its last letter examined.
  // For "fs24 " the result is 5 - 2 - 1 = 2.
  const bool spaceEnds = token.Length > token.NameLength && token.Text[token.Length - 1] == ' ';
  return token.Length - token.NameLength - (spaceEnds ? 1 : 0);
}

int32_t ControlWordParam(const TRtfToken& token) {
  const char* first = token.Text + token.NameLength;
  const char* q = first + ControlWordParamLength(token);
  // Unsigned, so that an overlong number wraps instead of overflowing.
  uint32_t value = 0;
  uint32_t place = 1;
  // Reads from the last digit back, with place growing tenfold: "-360" adds 0, 60 and 300, then
  // meets the minus sign and gives -360.
  while (q > first && IsDigit(q[-1])) {
    --q;
    value += static_cast<uint32_t>(*q - '0') * place;
    place *= 10;
  }
  if (q > first && q[-1] == '-') value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t ControlWordParamOrOne(const TRtfToken& token) {
  // Tests the length and not the value, so \b0 stays 0 and only a bare \b becomes 1.
  return ControlWordParamLength(token) == 0 ? 1 : ControlWordParam(token);
}

size_t PlainTextRunLength(const char* p, size_t count) {
  // Uses the reader's table of plain characters, while the two functions below use the writer's
  // classes.
  const TCharSet& plain = CharacterTables().RtfPlainChars;
  size_t n = 0;
  while (n < count && plain[static_cast<uint8_t>(p[n])]) ++n;
  return n;
}

size_t PlainAsciiRunLength(const char* p, size_t count) {
  size_t n = 0;
  while (n < count && RtfCharClass[static_cast<uint8_t>(p[n])] == rccAscii) ++n;
  return n;
}

size_t HighCharRunLength(const char* p, size_t count) {
  size_t n = 0;
  while (n < count && RtfCharClass[static_cast<uint8_t>(p[n])] == rccHigh) ++n;
  return n;
}

}  // namespace tavelmir
