/*
 * Splits a word into syllables by its vowels and consonants, then corrects the hyphens with digit
 * patterns. HyphenateByRules takes a first guess from Syllabify, collects the digits of matching
 * patterns for the places between letters, and moves or deletes hyphens that stand at forbidden
 * places. Separate helpers turn masks and hyphenated words into points and put those in order.
 */
#include "language/HyphenationRules.h"

#include <algorithm>
#include <array>

#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

// The first match wins, so a longer prefix must stand before its own beginning: "under" before
// "un", "des" before "de".
struct TPrefix {
  const char* Plain;
  const char* Hyphenated;
};

// Checked in order; "out" stands twice as it always has.
constexpr std::array<TPrefix, 28> kEnglishPrefixes{{
    {"after", "af-ter-"}, {"air", "air-"},     {"anti", "an-ti-"},  {"under", "un-der-"}, {"over", "over-"},
    {"trans", "trans-"},  {"back", "back-"},   {"un", "un-"},       {"in", "in-"},        {"non", "non-"},
    {"re", "re-"},        {"out", "out-"},     {"per", "per-"},     {"psycho", "psy-cho-"}, {"sub", "sub-"},
    {"sup", "sup-"},      {"para", "para-"},   {"semi", "semi-"},   {"pre", "pre-"},      {"tele", "tele-"},
    {"en", "en-"},        {"des", "des-"},     {"dis", "dis-"},     {"de", "de-"},        {"mis", "mis-"},
    {"micro", "mi-cro-"}, {"stereo", "stereo-"}, {"out", "out-"},
}};

bool IsConsonant(uint8_t ch) { return !IsHyphenationVowel(ch); }
// Even digits from 2 up forbid a hyphen at their place, while 5, 7 and 9 draw one there from a
// forbidden place nearby.
bool Forbids(char value) { return value == '2' || value == '4' || value == '6' || value == '8'; }
bool Invites(char value) { return value == '5' || value == '7' || value == '9'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// 1-based access, as the rules count.
uint8_t At(std::string_view s, int32_t position) { return static_cast<uint8_t>(s[static_cast<size_t>(position) - 1]); }

}  // namespace

// Knows lower case only: an upper-case vowel counts as a consonant, as do ç, ñ and ÿ.
bool IsHyphenationVowel(uint8_t ch) {
  switch (ch) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y': return true;
    default: break;
  }
  // à..æ, è..ï, ò..ö, ø..ý in Windows-1252.
  return (ch >= 0xE0 && ch <= 0xE6) || (ch >= 0xE8 && ch <= 0xEF) || (ch >= 0xF2 && ch <= 0xF6) ||
         (ch >= 0xF8 && ch <= 0xFD);
}

namespace {

// The language's lower-case table, kept for the language asked last: every
// word the line builder hyphenates passes here, often several times.
const std::array<uint8_t, 256>& LowerCaseTable(int32_t language) {
  // The table is overwritten when the same thread asks for another language, so the returned
  // reference must not be kept across such a call.
  thread_local int32_t cached = -1;
  thread_local std::array<uint8_t, 256> table{};
  if (cached != language) {
    for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = LowerCaseChar(static_cast<uint8_t>(c), language);
    cached = language;
  }
  return table;
}

}  // namespace

std::string HyphenationLowerCase(std::string_view word, int32_t language) {
  const std::array<uint8_t, 256>& table = LowerCaseTable(language);
  std::string lower(word);
  for (char& ch : lower) ch = static_cast<char>(table[static_cast<uint8_t>(ch)]);
  return lower;
}

// An English word first sheds a known prefix and the rest is split by recursion: "understand"
// gives "un-der-" plus "stand", which stays whole. The prefix comes back in the table's lower
// case, whatever the word's case.
std::string Syllabify(std::string_view word, int32_t language) {
  if (word.size() <= 3) return std::string(word);
  const std::string w = HyphenationLowerCase(word, language);
  const bool english = (language & 0x3FF) == kEnglishLanguage;
  if (english) {
    for (const TPrefix& prefix : kEnglishPrefixes) {
      const std::string_view plain = prefix.Plain;
      if (plain.size() < w.size() && std::string_view(w).substr(0, plain.size()) == plain)
        return prefix.Hyphenated + Syllabify(word.substr(plain.size()), language);
    }
  }
  std::string r(word);
  // a counts the letters not yet taken, working from the end. In English "window", a round takes
  // "w", "o" and "d" and leaves a at 3, which gives "win-dow".
  auto a = static_cast<int32_t>(w.size());
  while (a > 0) {
    int32_t c = 0;
    while (a > 0 && IsConsonant(At(w, a))) --a, ++c;
    if (english) {
      if (a > 0 && IsHyphenationVowel(At(w, a))) --a;
      if (a > 0 && IsConsonant(At(w, a))) --a, ++c;
    } else {
      while (a > 0 && IsHyphenationVowel(At(w, a))) --a;
      // Outside English a syllable takes a run of consonants except its first, which stays with
      // the vowel before: "fenster" becomes "fen-ster".
      c = 0;
      while (a > 0 && IsConsonant(At(w, a)) && (c == 0 || a == 1 || IsConsonant(At(w, a - 1)))) --a, ++c;
    }
    // Keeps at least two letters before the hyphen and three behind it. Inserting from the end
    // leaves the positions still to come unchanged.
    if (a > 1 && a < static_cast<int32_t>(r.size()) - 2 && c > 0) r.insert(static_cast<size_t>(a), 1, '-');
  }
  // No hyphen in front of the first vowel: "str-" is no syllable.
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    if (IsHyphenationVowel(LowerCaseTable(language)[static_cast<uint8_t>(r[i])])) break;
    if (r[i + 1] == '-') {
      r.erase(i + 1, 1);
      break;
    }
  }
  return r;
}

// Gives the 1-based place of the first match, or 0 for none. A '?' does not match the dots that
// mark the word's ends.
int32_t FindPatternMatch(std::string_view letters, std::string_view text) {
  if (letters.size() > text.size()) return 0;
  for (size_t i = 0; i + letters.size() <= text.size(); ++i) {
    bool match = true;
    for (size_t j = 0; j < letters.size() && match; ++j)
      match = letters[j] == text[i + j] || (letters[j] == '?' && text[i + j] != '.');
    if (match) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

std::string HyphenateByRules(std::string_view word, int32_t language, const std::vector<std::string>& patterns) {
  std::string s = Syllabify(word, language);
  const std::string d = "." + HyphenationLowerCase(word, language) + ".";
  // v[k] (1-based): the highest digit given to the place before d[k]; "#" none.
  std::string v(d.size() + 1, '#');
  for (const std::string& pattern : patterns) {
    std::string letters;
    for (char ch : pattern)
      if (!IsDigit(ch)) letters += ch;
    // A pattern counts at its first match only. For "n4d" in ".window.", q is 4 and the digit
    // follows one letter, so v[5] becomes '4': the place before "d", the word's fourth letter.
    const int32_t q = FindPatternMatch(letters, d);
    if (q == 0) continue;
    int32_t k = 0;
    for (char ch : pattern) {
      if (!IsDigit(ch)) {
        ++k;
      } else if (static_cast<size_t>(q + k) < v.size() && v[static_cast<size_t>(q + k)] < ch) {
        v[static_cast<size_t>(q + k)] = ch;
      }
    }
  }
  // value(p): the place before the p-th letter of the word.
  const auto letterCount = static_cast<int32_t>(word.size());
  auto value = [&](int32_t p) { return p >= 1 && p <= letterCount ? v[static_cast<size_t>(p) + 1] : '#'; };
  const bool english = (language & 0x3FF) == kEnglishLanguage;
  // i is a position in s and p the number of the letter at or after it, so p stands still when a
  // hyphen is passed.
  int32_t i = 1;
  int32_t p = 1;
  auto length = [&] { return static_cast<int32_t>(s.size()); };
  auto ch = [&](int32_t position) { return position >= 1 && position <= length() ? s[static_cast<size_t>(position) - 1] : '\0'; };
  while (i < length()) {
    if (ch(i) != '-') {
      ++i, ++p;
      continue;
    }
    if (!Forbids(value(p))) {
      ++i;
      continue;
    }
    const auto at = static_cast<size_t>(i) - 1;
    // A forbidden hyphen tries an inviting place one letter to the left, then two. After such a
    // move i stands on a letter behind the hyphen, so p drops by one.
    if (i > 3 && Invites(value(p - 1)) && ch(i - 1) != '-') {
      std::swap(s[at - 1], s[at]);
      --p;
      continue;
    }
    if (i > 4 && Invites(value(p - 2)) && ch(i - 3) != '-') {
      s.erase(at, 1);
      s.insert(at - 2, 1, '-');
      --p;
      continue;
    }
    const bool right = english ? i < length() - 3 && !Forbids(value(p + 1)) &&
                                     (IsConsonant(static_cast<uint8_t>(ch(i + 1))) || Invites(value(p + 1)))
                               : i < length() - 3 && Invites(value(p + 1));
    if (right) {
      // No one-letter piece between two hyphens.
      if (ch(i + 2) == '-') {
        s.erase(at, 1);
        continue;
      }
      std::swap(s[at], s[at + 1]);
      ++i, ++p;
      continue;
    }
    const char before = value(p - 1);
    // With "n4d", English turns "win-dow" into "window", as a move left needs an odd digit from 3
    // up. Elsewhere a place without a digit will do, which gives "wi-ndow".
    const bool left = english ? before == '3' || Invites(before) : !Forbids(before);
    if (i > 3 && left && ch(i - 1) != '-') {
      std::swap(s[at - 1], s[at]);
      --p;
      continue;
    }
    s.erase(at, 1);
  }
  return s;
}

void MaskToPoints(uint32_t mask, std::vector<int32_t>& points) {
  for (int32_t k = 0; k < 32; ++k)
    if (mask & (1u << k)) points.push_back(k);
}

// A hyphen at either end gives point 0 or the word's length, and a doubled one repeats its point;
// NormalizeHyphenPoints removes these.
void HyphensToPoints(std::string_view hyphenated, std::vector<int32_t>& points) {
  int32_t letters = 0;
  for (char ch : hyphenated) {
    if (ch == '-')
      points.push_back(letters);
    else
      ++letters;
  }
}

void NormalizeHyphenPoints(std::vector<int32_t>& points, int32_t length) {
  std::erase_if(points, [&](int32_t p) { return p < 1 || p >= length; });
  // unique drops only equal neighbours, so the sort must come first. With length 6, the points 6,
  // 3, 3, 0 end as 3 alone.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

}  // namespace tavelmir
