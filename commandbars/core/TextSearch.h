#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;

// Search options (the "FindTextFlags" setting).
inline constexpr uint8_t kFindCaseSensitive = 1;
inline constexpr uint8_t kFindWholeWords = 2;
inline constexpr uint8_t kFindBackward = 4;

// The wildcards of a parsed pattern.
inline constexpr uint8_t kAnyCharacter = 16;
inline constexpr uint8_t kAnyDigit = 17;
inline constexpr uint8_t kAnyLetter = 18;

// A typed search text turned into paragraph-text codes. A pattern holding
// paragraph or section marks is split into segments, each ending with its
// mark (the last one may end without); a pattern without marks has none.
struct TSearchPattern {
  std::string Codes;
  struct TSegment {
    int32_t Start;
    int32_t Length;
  };
  std::vector<TSegment> Segments;
};

// "^p" and the other escapes become their codes (an unknown escape is
// dropped, a caret at the end is itself); tab, dashes and the no-break space
// become the document's codes. Text is one byte per character.
TSearchPattern ParseSearchText(const std::string& text);
// The replacement as inserted text: a paragraph mark as CR LF, the marks and
// wildcards that cannot be inserted dropped.
std::string ParseReplaceText(const std::string& text);

// A history of typed texts, newest first, at most 20.
class TFindHistory {
 public:
  static constexpr size_t kMaxEntries = 20;
  void Add(const std::string& text, bool caseSensitive);
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

// Compares a pattern with paragraph texts in place.
class TTextSearcher {
 public:
  TTextSearcher(const TDocument& document, const TSearchPattern& pattern, uint8_t flags);

  // Searches the range from `start` in the direction of the flags; true
  // with the match in `found`.
  bool Search(const TDocRange& range, TCaretPos start, TDocRange& found) const;

 private:
  bool CharMatches(uint8_t patternChar, uint8_t textChar) const;
  // Length of text consumed by a forward match of pattern[from, from+count)
  // at text[offset, length), or -1.
  int32_t MatchForward(const uint8_t* text, int32_t offset, int32_t length, int32_t from, int32_t count) const;
  // The same backwards from text[end - 1] down to text[lowest].
  int32_t MatchBackward(const uint8_t* text, int32_t lowest, int32_t end, int32_t from, int32_t count) const;
  bool IsSeparator(uint8_t ch) const;
  bool SearchPlain(const TDocRange& range, TCaretPos start, TDocRange& found) const;
  bool SearchSegments(const TDocRange& range, TCaretPos start, TDocRange& found) const;

  const TDocument& document_;
  const TSearchPattern& pattern_;
  uint8_t flags_;
  uint8_t fold_[256];
  // The characters a match can start with (the pattern's first code matches them).
  bool startsMatch_[256];
};

}  // namespace tavelmir
