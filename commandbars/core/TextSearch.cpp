/*
 * Turns typed find and replace text into one-byte codes and looks for the resulting pattern in a
 * document's paragraphs. ParseSearchText produces the pattern, and Search picks one of two walks:
 * a character-by-character one for patterns without segments, and one that lines segments up with
 * paragraph ends. Both walks compare through CharMatches, so wildcards, case folding and
 * typographic variants behave alike in them. The pattern must be parsed before the searcher is
 * built, since the constructor derives lookup tables from it. The find history is separate and
 * only keeps typed texts in order.
 */
#include "commandbars/core/TextSearch.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

constexpr uint8_t kOptionalHyphen = 14;

// The escapes after a caret and the codes they stand for.
struct TEscape {
  char Letter;
  uint8_t Code;
};
constexpr TEscape kEscapes[] = {
    {'p', 2},  {'l', 5},  {'n', 4},  {'m', 6},  {'b', 3},  {'t', 7},  {'g', 8},  {'o', 9},  {'f', 15},
    {'s', 10}, {'~', 11}, {'-', 14}, {'+', 12}, {'=', 13}, {'^', '^'}, {'?', kAnyCharacter},
    {'#', kAnyDigit}, {'$', kAnyLetter},
};

// Leaves code untouched when the letter is unknown, so the caller must test the result. Only A to
// Z are lowered, which makes "^P" equal to "^p".
bool FindEscape(char letter, uint8_t& code) {
  const char lower = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
  for (const TEscape& e : kEscapes)
    if (e.Letter == lower) {
      code = e.Code;
      return true;
    }
  return false;
}

bool EndsSegment(uint8_t code) { return code == 2 || code == 3; }

}  // namespace

// "ab^pcd" gives the codes a, b, 2, c, d and the segments {0, 3} and {3, 2}; "ab" alone gives
// codes and no segments. That emptiness is what later selects the plain search.
TSearchPattern ParseSearchText(const std::string& text) {
  TSearchPattern pattern;
  int32_t segmentStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<uint8_t>(text[i]);
    uint8_t code = ch;
    if (ch == '^' && i + 1 < text.size()) {
      ++i;
      if (!FindEscape(text[i], code)) continue;  // an unknown escape names nothing
    } else {
      // Typed characters that the document stores under another code are translated here, so a
      // pasted dash or tab finds the same text as its escape does.
      switch (ch) {
        case 9: code = 7; break;
        case 150: code = 13; break;
        case 151: code = 12; break;
        case 160: code = 10; break;
        default: break;
      }
    }
    pattern.Codes += static_cast<char>(code);
    // "^^" is a caret, never a mark: only the escapes give codes 2 and 3.
    if (EndsSegment(code) && code != ch) {
      const auto end = static_cast<int32_t>(pattern.Codes.size());
      pattern.Segments.push_back({segmentStart, end - segmentStart});
      segmentStart = end;
    }
  }
  const auto end = static_cast<int32_t>(pattern.Codes.size());
  // The rest after the last mark becomes a segment only if there was a mark at all. When the text
  // ends with a mark nothing is left over, so no empty segment is added.
  if (!pattern.Segments.empty() && end > segmentStart) pattern.Segments.push_back({segmentStart, end - segmentStart});
  return pattern;
}

// Runs the text through the search parser, then maps each code to an insertable character. A typed
// tab thus becomes 7 and returns as a tab, and "^+" becomes 12 and then 0x97.
std::string ParseReplaceText(const std::string& text) {
  std::string out;
  for (char c : ParseSearchText(text).Codes) {
    switch (static_cast<uint8_t>(c)) {
      case 2: out += "\r\n"; break;
      case 3: case 8: case 9: case kAnyCharacter: case kAnyDigit: case kAnyLetter: break;
      case 4: out += '\x0F'; break;
      case 5: out += '\x0B'; break;
      case 6: out += '\x0C'; break;
      case 7: out += '\t'; break;
      case 10: out += '\xA0'; break;
      case 11: out += '\x10'; break;
      case 12: out += '\x97'; break;
      case 13: out += '\x96'; break;
      case 14: out += '\x1F'; break;
      default: out += c; break;
    }
  }
  return out;
}

// Moves a text that is already known to the front instead of storing it twice. Without case
// sensitivity the entry keeps the spelling it was first stored with. Empty text is ignored.
void TFindHistory::Add(const std::string& text, bool caseSensitive) {
  if (text.empty()) return;
  const auto same = [&](const std::string& entry) {
    return caseSensitive ? entry == text : CompareTextLocale(entry, text) == 0;
  };
  auto it = std::find_if(entries_.begin(), entries_.end(), same);
  if (it == entries_.end()) {
    // Dropping the oldest entry before the insertion keeps the list within its limit at all times.
    if (entries_.size() >= kMaxEntries) entries_.pop_back();
    entries_.insert(entries_.begin(), text);
  } else if (it != entries_.begin()) {
    // The text is copied out first because erase invalidates the iterator and destroys the string
    // it points to.
    std::string found = *it;
    entries_.erase(it);
    entries_.insert(entries_.begin(), std::move(found));
  }
}

// The document and the pattern are held by reference: both must outlive the searcher, and the
// pattern must not change, as startsMatch_ is computed from it only here.
TTextSearcher::TTextSearcher(const TDocument& document, const TSearchPattern& pattern, uint8_t flags)
    : document_(document), pattern_(pattern), flags_(flags) {
  const int32_t lang = UserDefaultLangId();
  // fold_ has to be filled before startsMatch_, because CharMatches reads it. With case
  // sensitivity it is the identity, so folded comparison then means equality.
  for (int c = 0; c < 256; ++c)
    fold_[c] = (flags & kFindCaseSensitive) ? static_cast<uint8_t>(c) : MapCharCase(static_cast<uint8_t>(c), true, lang);
  for (int c = 0; c < 256; ++c)
    startsMatch_[c] = pattern_.Codes.empty() ||
                      CharMatches(static_cast<uint8_t>(pattern_.Codes.front()), static_cast<uint8_t>(c));
}

bool TTextSearcher::IsSeparator(uint8_t ch) const { return CharacterTables().WordSeparatorChars[ch]; }

// The comparison is one-sided: a plain space in the pattern also accepts code 10 in the text,
// while a pattern code 10 accepts only itself. Quotes and the hyphen widen in the same way.
bool TTextSearcher::CharMatches(uint8_t p, uint8_t t) const {
  switch (p) {
    // An optional hyphen is no character for the wildcard; the match functions step over it
    // instead.
    case kAnyCharacter: return t != kOptionalHyphen;
    case kAnyDigit: return t >= '0' && t <= '9';
    case kAnyLetter: return !(t >= '0' && t <= '9') && t >= 32 && IsAlphaNumericChar(UserDefaultLangId(), t);
    case ' ': return t == ' ' || t == 10;
    case '"': return t == '"' || t == 0x84 || t == 0x93 || t == 0x94 || t == 0xAB || t == 0xBB;
    case '\'': return t == '\'' || t == 0x91 || t == 0x92;
    case '-': return t == '-' || t == 11 || t == 12 || t == 13;
    default: return p == t || fold_[p] == fold_[t];
  }
}

// The result counts text characters, so it can exceed count: the pattern "abcd" on "ab", an
// optional hyphen and "cd" returns 5. Callers must use it, not the pattern length, to find the end
// of the match.
int32_t TTextSearcher::MatchForward(const uint8_t* text, int32_t offset, int32_t length, int32_t from,
                                    int32_t count) const {
  const auto* p = reinterpret_cast<const uint8_t*>(pattern_.Codes.data());
  int32_t i = offset;
  for (int32_t k = from; k < from + count;) {
    if (i >= length) return -1;
    if (CharMatches(p[k], text[i])) {
      ++i;
      // k advances only on a real match; the hyphen branch moves through the text alone.
      ++k;
    } else if (text[i] == kOptionalHyphen && i > offset) {
      ++i;  // a started match passes over an optional hyphen
    } else {
      return -1;
    }
  }
  return i - offset;
}

// Returns the length consumed before end, so the match starts at end minus the result. Unlike the
// forward version it passes optional hyphens even before the first character has matched, for
// instance one directly before a paragraph mark.
int32_t TTextSearcher::MatchBackward(const uint8_t* text, int32_t lowest, int32_t end, int32_t from,
                                     int32_t count) const {
  const auto* p = reinterpret_cast<const uint8_t*>(pattern_.Codes.data());
  int32_t i = end - 1;
  for (int32_t k = from + count - 1; k >= from;) {
    if (i < lowest) return -1;
    if (CharMatches(p[k], text[i])) {
      --i;
      --k;
    } else if (text[i] == kOptionalHyphen) {
      --i;
    } else {
      return -1;
    }
  }
  return end - 1 - i;
}

// An empty pattern must stop here, since both walks read the first or last code. On failure found
// is left as it was.
bool TTextSearcher::Search(const TDocRange& range, TCaretPos start, TDocRange& found) const {
  if (pattern_.Codes.empty()) return false;
  return pattern_.Segments.empty() ? SearchPlain(range, start, found) : SearchSegments(range, start, found);
}

// A match beginning exactly at start is returned too, so repeating a search needs a start moved by
// the caller. Only the paragraph numbers of the range bound the walk.
bool TTextSearcher::SearchPlain(const TDocRange& range, TCaretPos start, TDocRange& found) const {
  const bool backward = flags_ & kFindBackward;
  const bool wholeWords = flags_ & kFindWholeWords;
  const auto patternLength = static_cast<int32_t>(pattern_.Codes.size());
  const auto first = static_cast<uint8_t>(pattern_.Codes.front());
  const auto last = static_cast<uint8_t>(pattern_.Codes.back());
  const int32_t lastParagraph = std::min(range.End.Paragraph, document_.ParagraphCount() - 1);
  int32_t offset = start.Offset;
  for (int32_t p = start.Paragraph; backward ? p >= range.Start.Paragraph : p <= lastParagraph;
       p += backward ? -1 : 1) {
    const TParagraph& paragraph = document_.Paragraph(p);
    const uint8_t* text = paragraph.Text.Data;
    const int32_t length = paragraph.TextLength();
    auto tryAt = [&](int32_t at) {
      const int32_t m = MatchForward(text, at, length, 0, patternLength);
      if (m < 0) return false;
      if (wholeWords) {
        // A match edge needs no separator beside it when the pattern's own edge character is one.
        // The end test uses length - 1, so a match reaching the paragraph's last character, its
        // mark, counts as ending a word.
        const bool startOk = at == 0 || IsSeparator(text[at - 1]) || IsSeparator(first);
        const bool endOk = at + m >= length - 1 || IsSeparator(text[at + m]) || IsSeparator(last);
        if (!startOk || !endOk) return false;
      }
      found.Start = {};
      found.Start.Paragraph = p;
      found.Start.Offset = at;
      found.End = found.Start;
      found.End.Offset = at + m;
      return true;
    };
    // A match starts with a character its first code matches: the others are passed at once.
    if (backward) {
      // The position is where a match begins, also when going backward, so the match itself may
      // extend beyond the starting offset.
      for (int32_t at = std::min(offset, length - 1); at >= 0; --at)
        if (startsMatch_[text[at]] && tryAt(at)) return true;
      // The preceding paragraph is entered at its second last character, just before the mark. The
      // check keeps the index from going below the first paragraph.
      if (p - 1 >= 0) offset = document_.Paragraph(p - 1).TextLength() - 2;
    } else {
      // A match consumes at least one text character for each code, so a shorter remainder cannot
      // hold one.
      for (int32_t at = std::max(offset, 0); length - at >= patternLength; ++at)
        if (startsMatch_[text[at]] && tryAt(at)) return true;
      offset = 0;
    }
  }
  return false;
}

// The first segment ends with a mark and therefore must end where its paragraph ends, which leaves
// one candidate per paragraph. For "ab^pcd" the paragraph must end with "ab" and the next one
// begin with "cd"; the match then ends at offset 2 of the latter.
bool TTextSearcher::SearchSegments(const TDocRange& range, TCaretPos start, TDocRange& found) const {
  const bool backward = flags_ & kFindBackward;
  const bool wholeWords = flags_ & kFindWholeWords;
  const auto n = static_cast<int32_t>(pattern_.Segments.size());
  const TSearchPattern::TSegment& head = pattern_.Segments.front();
  const TSearchPattern::TSegment& tail = pattern_.Segments.back();
  const int32_t lastParagraph = std::min(range.End.Paragraph, document_.ParagraphCount() - 1);
  // Going backward, the paragraph of the start is skipped, because a match from it would run past
  // its end.
  int32_t p = backward ? start.Paragraph - 1 : start.Paragraph;
  bool firstTry = !backward;
  for (; backward ? p >= range.Start.Paragraph : p <= lastParagraph - n + 1; p += backward ? -1 : 1, firstTry = false) {
    if (p + n - 1 > lastParagraph) continue;
    const TParagraph& candidate = document_.Paragraph(p);
    const int32_t length = candidate.TextLength();
    // Only the first paragraph of a forward search is limited by the start offset; later ones may
    // match from 0.
    const int32_t lowest = firstTry ? std::max(start.Offset, 0) : 0;
    if (length - lowest < head.Length) continue;
    // With a text of 7 characters ending in "ab" and the mark, this returns 3 and the match starts
    // at 4.
    const int32_t headLength = MatchBackward(candidate.Text.Data, lowest, length, head.Start, head.Length);
    if (headLength < 0) continue;
    const int32_t headStart = length - headLength;
    if (wholeWords && headStart > 0 && !IsSeparator(candidate.Text.Data[headStart - 1]) &&
        !IsSeparator(static_cast<uint8_t>(pattern_.Codes[head.Start])))
      continue;
    bool ok = true;
    for (int32_t s = 1; ok && s < n - 1; ++s) {
      const TParagraph& middle = document_.Paragraph(p + s);
      const TSearchPattern::TSegment& segment = pattern_.Segments[static_cast<size_t>(s)];
      // A middle segment must cover its whole paragraph, so the consumed length is compared with
      // the text length.
      ok = MatchForward(middle.Text.Data, 0, middle.TextLength(), segment.Start, segment.Length) == middle.TextLength();
    }
    if (!ok) continue;
    int32_t tailLength = 0;
    if (n > 1) {
      const TParagraph& after = document_.Paragraph(p + n - 1);
      // The last segment only has to match the beginning of its paragraph and may leave text after
      // it.
      tailLength = MatchForward(after.Text.Data, 0, after.TextLength(), tail.Start, tail.Length);
      if (tailLength < 0) continue;
      if (wholeWords && tailLength < after.TextLength() && !IsSeparator(after.Text.Data[tailLength]) &&
          !IsSeparator(static_cast<uint8_t>(pattern_.Codes.back())))
        continue;
    }
    found.Start = {};
    found.Start.Paragraph = p;
    found.Start.Offset = headStart;
    found.End = {};
    found.End.Paragraph = n == 1 ? p : p + n - 1;
    // With a single segment the match runs to the paragraph's end and includes its mark.
    found.End.Offset = n == 1 ? length : tailLength;
    return true;
  }
  return false;
}

}  // namespace tavelmir
