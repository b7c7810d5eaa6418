/*
 * Decides whether one word is spelled correctly and collects suggestions for it. CheckWordCached
 * normalises the word and tries the good-word cache, the mixed-case option and the misspelling
 * cache before it calls EngineCheckWord, which adds the language's variants, compounds and
 * suggestions. The verdict then goes into GoodWords or BadWords of the system, which later checks
 * read. IgnoreWord and AddWordToLexicon put a word into a lexicon and then drop its old verdicts
 * through ForgetMisspelling. They must bring words to the same spelling as the check does, or the
 * cache keys no longer match.
 */
#include "language/SpellWordCheck.h"

#include <algorithm>

#include "language/AutoCorrectLists.h"
#include "language/SpellCheckSystem.h"
#include "platform/SpellEngine.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/TempFiles.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

constexpr int32_t kFrance = 1036, kCanada = 3084, kSwiss = 2055;
constexpr int32_t kSuggestionBytes = 2066;
constexpr uint8_t kTextHyphen = 11;

// The low ten bits name the language without its region: 1036 and 3084 both give 12, and 2055
// gives 7.
int32_t Primary(int32_t language) { return language & 0x3FF; }

// The option is read where it is used: the engine never sees it.
bool MixedCaseIgnored() {
  const TOptions* options = ProgramOptions();
  return options && (options->SpellCheck.Flags & 0x0008) != 0;
}

bool HasUpper(const std::string& w, int32_t language) {
  // The cast matters where char is signed: accented letters lie above 127 and would reach the
  // letter test as negative numbers.
  return std::any_of(w.begin(), w.end(), [&](char c) { return IsUpperCaseLetter(static_cast<uint8_t>(c), language); });
}

std::string LowerText(const std::string& w, int32_t language) {
  std::string out = w;
  for (char& c : out) c = static_cast<char>(LowerCaseChar(static_cast<uint8_t>(c), language));
  return out;
}

// The four spellings of apostrophes and hyphens a cached word is also kept under.
std::vector<std::string> Variants(const std::string& word) {
  // Each variant changes all apostrophes or all hyphens to one other sign, so "don't" gives three
  // new spellings and one copy of itself. Such copies do no harm, since the cache maps hold a key
  // once.
  std::vector<std::string> out;
  for (char apostrophe : {'\x91', '\x92', '`'}) {
    std::string v = word;
    std::replace(v.begin(), v.end(), '\'', apostrophe);
    out.push_back(v);
  }
  std::string v = word;
  std::replace(v.begin(), v.end(), '-', static_cast<char>(kTextHyphen));
  out.push_back(v);
  return out;
}

int16_t Check(TSpellCheckSystem& system, const std::string& word) {
  return SpellEngine().CheckWord(system.Session(), word.c_str(), nullptr, 0);
}

// The engine check with the language's variants.
int16_t CheckWithVariants(TSpellCheckSystem& system, int32_t language, std::string& word, std::string* replacement) {
  // The replacement is taken from this first check only; the variants tried below give a verdict
  // and no replacement text. An engine error or a found word returns at once, so the variants cost
  // nothing for correct words.
  char buffer[spell::kMaxWordBytes * 2] = {};
  int16_t r = SpellEngine().CheckWord(system.Session(), word.c_str(), buffer, sizeof buffer);
  if (r >= 0 && (r & spell::kNotFound) == 0 && (r & spell::kAutoReplace) && replacement) *replacement = buffer;
  if (r < 0 || (r & spell::kNotFound) == 0) return r;
  if (language == kSwiss) {
    std::string sharp = word;
    bool replaced = false;
    // The search starts at 1, so "ss" at the start of a word stays. All other pairs are replaced
    // before the one extra check: "Strasse" is asked again with a single sharp s. Each replacement
    // shortens the text, which ends the loop.
    for (size_t at = sharp.find("ss", 1); at != std::string::npos; at = sharp.find("ss", 1)) {
      sharp.replace(at, 2, "\xDF");
      replaced = true;
    }
    if (replaced) return Check(system, sharp);
  }
  if (language == kCanada && HasUpper(word, language)) {
    // The rows must stand in the order of "AEIOU", because the position of the vowel in that
    // string selects the row. The plain letter comes first in each.
    static const char* const kForms[] = {"A\xC0\xC1\xC2", "E\xC8\xC9\xCA", "I\xCC\xCD\xCE", "O\xD2\xD3\xD4", "U\xD9\xDA\xDB"};
    std::vector<size_t> vowels;
    // At most four capital vowels are varied, which caps the work at 4 to the 4th, or 256, engine
    // checks. Later vowels stay as typed.
    for (size_t i = 0; i < word.size() && vowels.size() < 4; ++i)
      if (std::string_view("AEIOU").find(word[i]) != std::string_view::npos) vowels.push_back(i);
    const size_t combinations = size_t{1} << (2 * vowels.size());
    int16_t last = r;
    for (size_t n = 0; n < combinations; ++n) {
      std::string v = word;
      for (size_t k = 0; k < vowels.size(); ++k) {
        // The number n is read as base-four digits, one for each vowel, the first vowel being the
        // highest digit. "ECOLE" has three vowels and 64 combinations; n = 32 gives the digits 2,
        // 0, 0, so only the first E takes its acute accent.
        const size_t form = (n >> (2 * (vowels.size() - 1 - k))) & 3;
        const char* forms = kForms[std::string_view("AEIOU").find(word[vowels[k]])];
        v[vowels[k]] = forms[form];
      }
      last = Check(system, v);
      if (last >= 0 && (last & spell::kNotFound) == 0) return last;
    }
    // With no combination found, the caller gets the result of the last one tried, which may also
    // be an engine error.
    return last;
  }
  return r;
}

// Tells whether the text splits wholly into known words of at least three bytes. `whole` is the
// length of the full word: at the top level the text is not checked again, as it has just failed,
// while the rest after a head is. "Hausboot" tries the heads "Hau" and then "Haus"; if the lexicon
// knows "Haus" and "boot", the word passes. Only a result of exactly 0 counts, so a part the
// engine would replace does not.
bool IsCompoundOfWords(TSpellCheckSystem& system, int32_t language, const std::string& text, size_t whole, int depth) {
  if (text.size() < (depth == 0 ? 2u : 3u)) return false;
  if (text.size() < whole) {
    std::string t = text;
    if (CheckWithVariants(system, language, t, nullptr) == 0) return true;
  }
  // Two parts of three bytes need six, so anything shorter cannot be split further.
  if (text.size() < 6) return false;
  for (size_t first = 3; first + 3 <= text.size(); ++first) {
    std::string head = text.substr(0, first);
    if (CheckWithVariants(system, language, head, nullptr) == 0 &&
        IsCompoundOfWords(system, language, text.substr(first), whole, depth + 1))
      return true;
  }
  return false;
}

std::vector<std::string> Suggest(TSpellCheckSystem& system, const std::string& word) {
  static const int32_t kDepth[] = {25, 50, 75};
  // The engine is told one byte less than the buffer holds, so the last byte stays zero and
  // reading an entry stops inside the buffer.
  std::vector<char> buffer(kSuggestionBytes, 0);
  int16_t scores[16] = {};
  // Qualities 0, 1 and 2 select 25, 50 and 75; a higher setting counts as 2.
  const int32_t depth = kDepth[std::min<int>(system.AppliedSettings.SuggestQuality, 2)];
  const int16_t r = SpellEngine().Suggest(system.Session(), word.c_str(), depth, buffer.data(), kSuggestionBytes - 1,
                                          scores, 16);
  std::vector<std::string> out;
  if (r < 0) return out;
  // Entries follow each other, each closed by a zero, and an empty one ends the list. For "cat"
  // and "cart" the starts are 0 and 4, and the zero at 9 stops the loop.
  for (size_t at = 0; at < buffer.size() && buffer[at] != 0;) {
    const std::string entry(buffer.data() + at);
    out.push_back(entry);
    at += entry.size() + 1;
  }
  return out;
}

}  // namespace

bool IsElisionLanguage(int32_t language) { return Primary(language) == 12 || Primary(language) == 16; }

bool IsCompoundLanguage(int32_t language) {
  // The comparison is made without the region, so Swiss German (2055, primary 7) counts as well.
  switch (Primary(language)) {
    case 6: case 7: case 11: case 19: case 20: case 29: return true;
    default: return false;
  }
}

std::string NormaliseSpellWord(std::string_view word) {
  std::string w;
  w.reserve(word.size());
  for (char c : word) {
    const auto b = static_cast<uint8_t>(c);
    // Dropped without a substitute, so a word with optional hyphens shares its cache entry with
    // the plain word.
    if (b == tcOptionalHyphen) continue;  // only a place to break the line
    w += b == kTextHyphen ? '-' : b == 96 || b == 145 || b == 146 ? '\'' : c;
  }
  return w;
}

int32_t EngineCheckWord(TSpellCheckSystem& system, int32_t language, const std::string& text,
                        std::vector<std::string>* suggestions, TWordStatus& status) {
  std::string word = text;
  std::string replacement;
  // On a negative result the function leaves `status` unset, so callers must test the return value
  // first.
  int16_t r = CheckWithVariants(system, language, word, &replacement);
  if (r < 0) return r;
  if ((r & spell::kNotFound) && word.find_first_of("'-") == std::string::npos && IsCompoundLanguage(language)) {
    // Inside a compound a part may stand in another case than in the lexicon, so case is ignored
    // during the search. The option belongs to the whole session: leaving before it is set back
    // from the applied settings would change all later checks.
    SpellEngine().SetOption(system.Session(), spell::kCaseSensitive, 0);
    const bool compound = IsCompoundOfWords(system, language, word, word.size(), 0);
    SpellEngine().SetOption(system.Session(), spell::kCaseSensitive, (system.AppliedSettings.Flags & 0x0020) != 0);
    if (compound) r = 0;
  }
  if ((r & spell::kNotFound) == 0) {
    // A word with an automatic replacement also returns kEngineAccepted, so only `status` tells it
    // from a correct one. Its replacement becomes the sole suggestion.
    status = (r & spell::kAutoReplace) ? wsReplace : wsAccepted;
    if (status == wsReplace && suggestions) *suggestions = {replacement};
    return kEngineAccepted;
  }
  status = wsMisspelled;
  if (suggestions) {
    *suggestions = Suggest(system, word);
    ReorderSuggestions(word, language, system.CodePage(), *suggestions);
    return static_cast<int32_t>(suggestions->size());
  }
  return r;
}

TWordStatus CheckWordCached(TSpellCheckSystem& system, const std::string& text, int32_t language,
                            std::vector<std::string>* suggestions) {
  std::string word = NormaliseSpellWord(text);
  // Ligatures are expanded before the first lookup, so both ways of writing a French word share
  // one entry.
  if (Primary(language) == 12) word = ExpandLigatures(word);
  // A known good word ends the check even when suggestions are asked for, and the caller's list is
  // then left as it was.
  if (system.GoodWords.count(word)) return wsAccepted;
  if (MixedCaseIgnored()) {
    // Mixed-case parts (iPod, McDonald) pass when the option says so.
    size_t start = 0;
    while (start <= word.size()) {
      size_t end = word.find_first_of("'-", start);
      if (end == std::string::npos) end = word.size();
      const std::string part = word.substr(start, end - start);
      int uppers = 0, lowers = 0;
      for (char c : part) {
        if (IsUpperCaseLetter(static_cast<uint8_t>(c), language)) ++uppers;
        else if (IsCasedLetter(static_cast<uint8_t>(c), language)) ++lowers;
      }
      const bool startsLower = !part.empty() && IsCasedLetter(static_cast<uint8_t>(part[0]), language) &&
                               !IsUpperCaseLetter(static_cast<uint8_t>(part[0]), language);
      // One such part accepts the whole word. "iPod" starts in lower case and has a capital;
      // "McDonald" has two capitals besides small letters. "Paris" has one capital at its start
      // and "NATO" no small letters, so both go on to the engine.
      if (uppers > 0 && lowers > 0 && (startsLower || uppers > 1)) return wsAccepted;
      start = end + 1;
    }
  }
  // The cache holds a status but no suggestions, so it can answer only callers that want none.
  if (!suggestions) {
    auto bad = system.BadWords.find(word);
    if (bad != system.BadWords.end()) return static_cast<TWordStatus>(bad->second);
  }
  int32_t engineLanguage = language;
  // The region of a French text does not count here. Flag 2 alone decides: kCanada makes the
  // engine step try accents on capitals and adds unaccented suggestions, kFrance does neither.
  if (Primary(language) == 12) engineLanguage = AutoCorrectManager().GetOptions(language).FlagOn(2) ? kCanada : kFrance;
  TWordStatus status = wsAccepted;
  const int32_t r = EngineCheckWord(system, engineLanguage, word, suggestions, status);
  // An engine error lets the word pass instead of marking it, and nothing is cached, so the next
  // check asks again.
  if (r < 0) return wsAccepted;
  if (status == wsAccepted) {
    // At the limit new words are no longer stored, but those already present stay and keep saving
    // calls.
    if (system.GoodWords.size() < kGoodWordsLimit) system.GoodWords.emplace(word, true);
    return status;
  }
  if (Primary(language) == 12 && suggestions && AutoCorrectManager().GetOptions(language).FlagOn(0))
    for (std::string& s : *suggestions) s = ApplyLigatures(s);
  // Both wsReplace and wsMisspelled land here. The variants are stored too because
  // IsCachedMisspelling looks up the text without normalising it.
  system.BadWords.emplace(word, status);
  for (const std::string& v : Variants(word)) system.BadWords.emplace(v, status);
  return status;
}

bool IsCachedMisspelling(TSpellCheckSystem& system, const std::string& word) {
  const int32_t primary = Primary(system.Language);
  return system.BadWords.count(primary == 12 ? ExpandLigatures(word) : word) > 0;
}

bool IsDoubledText(std::string_view previous, std::string_view current) {
  // Two empty texts do not count as doubled.
  if (previous.size() != current.size() || previous.empty()) return false;
  return SameTextLocale(0, reinterpret_cast<const uint8_t*>(previous.data()),
                        reinterpret_cast<const uint8_t*>(current.data()), static_cast<int32_t>(previous.size()),
                        static_cast<int32_t>(current.size()));
}

int NearMissRank(const std::string& suggestion, const std::string& word, int32_t codePage) {
  // The near-miss test ignores case but the steps below do not. "PARIS" for "paris" is therefore a
  // near miss that matches none of them and ends at 5.
  if (!IsNearMiss(suggestion, word, codePage)) return 9;
  // Within the near misses, with case: a letter typed twice, then two exchanged,
  // one replaced, one left out; differences of case last.
  const std::string& s = suggestion;
  const std::string& w = word;
  if (s.size() + 1 == w.size())
    for (size_t i = 0; i < w.size(); ++i)
      if (w.substr(0, i) + w.substr(i + 1) == s) return i > 0 && w[i] == w[i - 1] ? 0 : 1;
  if (s.size() == w.size()) {
    size_t diff = 0;
    while (diff < s.size() && s[diff] == w[diff]) ++diff;
    // For "teh" the suggestion "the" first differs at index 1 and the next two letters are crossed
    // over, which gives 2. "cat" for "cut" fails that test, but the rest after the difference
    // agrees, which gives 3.
    if (diff + 1 < s.size() && s[diff] == w[diff + 1] && s[diff + 1] == w[diff] && s.substr(diff + 2) == w.substr(diff + 2))
      return 2;
    if (diff < s.size() && s.substr(diff + 1) == w.substr(diff + 1)) return 3;
  }
  if (s.size() == w.size() + 1)
    for (size_t i = 0; i < s.size(); ++i)
      if (s.substr(0, i) + s.substr(i + 1) == w) return 4;
  return 5;
}

bool IsNearMiss(const std::string& suggestion, const std::string& word, int32_t) {
  const std::string s = LowerText(suggestion, 0), w = LowerText(word, 0);
  if (s == w) return true;
  if (s.size() == w.size()) {
    // The texts are known to differ here, so `diff` stops below the length and the substr calls
    // that follow stay in range.
    size_t diff = 0;
    while (diff < s.size() && s[diff] == w[diff]) ++diff;
    if (s.substr(diff + 1) == w.substr(diff + 1)) return true;  // one replaced character
    return diff + 1 < s.size() && s[diff] == w[diff + 1] && s[diff + 1] == w[diff] && s.substr(diff + 2) == w.substr(diff + 2);
  }
  const std::string& shorter = s.size() < w.size() ? s : w;
  const std::string& longer = s.size() < w.size() ? w : s;
  // Beyond this point exactly one byte is too many on one side. The loop leaves out each byte of
  // the longer text in turn: "cart" without its third letter is "cat".
  if (longer.size() != shorter.size() + 1) return false;
  for (size_t i = 0; i < longer.size(); ++i)
    if (longer.substr(0, i) + longer.substr(i + 1) == shorter) return true;
  return false;
}

void ReorderSuggestions(const std::string& word, int32_t language, int32_t codePage, std::vector<std::string>& list) {
  if (word.size() <= 1 || list.size() <= 1) return;
  // The sort must be stable: within one rank the engine's own order is kept.
  std::stable_sort(list.begin(), list.end(), [&](const std::string& a, const std::string& b) {
    return NearMissRank(a, word, codePage) < NearMissRank(b, word, codePage);
  });
  // Repeats go; a lower-case word sees the lower-case form first (paris before Paris).
  std::vector<std::string> out;
  for (const std::string& s : list)
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  if (!HasUpper(word, language)) {
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = i + 1; j < out.size(); ++j)
        if (LowerText(out[i], language) == LowerText(out[j], language) && HasUpper(out[i], language) &&
            !HasUpper(out[j], language))
          std::swap(out[i], out[j]);
  }
  // Each accented suggestion is followed by its unaccented form. FoldAccents writes into `plain`,
  // which starts as a copy of `s` so that it already has the right length.
  if (language == kCanada) {
    std::vector<std::string> withPlain;
    for (const std::string& s : out) {
      withPlain.push_back(s);
      std::string plain = s;
      FoldAccents(reinterpret_cast<const uint8_t*>(s.data()), reinterpret_cast<uint8_t*>(plain.data()),
                  static_cast<int32_t>(s.size()));
      if (plain != s) withPlain.push_back(plain);
    }
    out = std::move(withPlain);
  }
  list = std::move(out);
}

void TSpellCheckSystem::ForgetMisspelling(const std::string& text) {
  const std::string word = NormaliseSpellWord(text);
  std::vector<std::string> forms = Variants(word);
  forms.push_back(word);
  // Clears what CheckWordCached may have stored, and the capitalised forms as well, which may have
  // been rejected earlier. "hello" also clears "Hello" and "HELLO", while "Paris" clears "PARIS"
  // but not "paris".
  for (const std::string& f : forms) {
    BadWords.erase(f);
    const std::string lower = LowerText(f, Language);
    if (lower == f && !f.empty()) {
      std::string capital = f;
      capital[0] = static_cast<char>(MapCharCase(static_cast<uint8_t>(f[0]), true, Language));
      BadWords.erase(capital);
    }
    BadWords.erase(UpperCaseLocale(Language, f));
  }
}

void TSpellCheckSystem::IgnoreWord(const std::string& text) {
  // The lexicon of ignored words is a temporary file, opened at the first such word and used again
  // for later ones.
  if (IgnoreAllLexicon < 0 && SessionOpen) {
    IgnoreAllFile = MakeTempFileName("tmp");
    IgnoreAllLexicon = OpenLexiconFile(IgnoreAllFile);
  }
  std::string word = Primary(Language) == 12 ? ExpandLigatures(text) : text;
  word = NormaliseSpellWord(word);
  ReportEngineError(AddToLexicon(IgnoreAllLexicon, spell::kAccept, "", word));
  ForgetMisspelling(word);
}

void TSpellCheckSystem::AddWordToLexicon(const std::string& text, int32_t index) {
  int16_t id = -1;
  // An index past the end is treated like -1, so a stale choice creates a new dictionary instead
  // of reading outside the list.
  if (index < 0 || index >= static_cast<int32_t>(EditableLexicons.size())) {
    id = AddLexicon(MakeNewUserDictionaryName(), TLexiconKind::NewUserDictionary);
    LastUserLexicon = 0;
    if (id >= 0) {
      try {
        SaveSystemFile();  // the new dictionary is named at once, not only at exit
      } catch (const EError& e) {
        // A failed save is only shown; the word is still added to the dictionary that is now open.
        ShowError(e.what());
      }
    }
  } else {
    id = EditableLexicons[static_cast<size_t>(index)].Id;
  }
  std::string word = Primary(Language) == 12 ? ExpandLigatures(text) : text;
  word = NormaliseSpellWord(word);
  ReportEngineError(AddToLexicon(id, spell::kAccept, "", word));
  ForgetMisspelling(word);
  // Without its cached entry the word goes to the engine at the next check and is judged with the
  // changed lexicon.
  GoodWords.erase(word);
}

}  // namespace tavelmir
