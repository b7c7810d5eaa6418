/*
 * Finds the text units around a caret position: words, web addresses, file paths, numbering
 * labels, initials and sentences. FindWord and the steps to the previous and next word are the
 * base; the sentence routines walk by those steps and ask IsSentenceStart at each stop. Units lie
 * within one paragraph, whose last character is its mark, hence the many limits at Len - 1. The
 * character tables, the options and the installed exception list steer the results, so changing
 * one of them changes several units at once.
 */
#include "document/model/TextUnits.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "document/model/Document.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

// Returns the one shared instance by reference: a caller that writes to it changes word steps and
// path recognition for the whole program.
TTextUnitOptions& TextUnitOptions() {
  static TTextUnitOptions options;
  return options;
}

namespace {

TServiceSlot<const TSentenceExceptions>& ExceptionsSlot() {
  static const TNullSentenceExceptions none;
  static TServiceSlot<const TSentenceExceptions> slot("sentence-exceptions", &none);
  return slot;
}
// Sets up the slot during static initialisation, ahead of the first sentence lookup.
[[maybe_unused]] const bool registered = (ExceptionsSlot(), true);

// Limit in characters of the text GetSpanText returns; longer spans are cut there.
constexpr int32_t kMaxSpanText = 1024;

// Equal sizes turn the prefix comparison into a test for equality.
bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

bool IsAsciiDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A letter by the user's language, digits excluded.
bool IsLetter(uint8_t c) { return !IsAsciiDigit(c) && IsAlphaNumericChar(kUserDefaultLangId, c); }

// A capital of code page 1252: a letter that changes under lower-casing.
bool IsUpperCaseLetter(uint8_t c) {
  // Code 215, the multiplication sign, sits in the middle of the accented capitals and has to be
  // left out.
  return (c >= 'A' && c <= 'Z') || c == 138 || c == 140 || c == 142 || c == 159 ||
         (c >= 192 && c <= 222 && c != 215);
}

// The word run around a position, bounded by a separator class. Used with the
// program's separators, and with narrower ones for paths and initials.
struct TWordRules {
  // Held by reference, so the set must live as long as the rules. The callers pass a table or a
  // local set straight into FindWord.
  const TCharSet& Separators;
  bool TreatUrlsAsWords;
};

// The paragraph of a position with its offset clamped to the text.
struct TParText {
  // A pointer and not a reference, so that NextWordStart can assign the next paragraph to the same
  // variable. It refers to the document's paragraph and must not be kept across changes to it.
  const TParagraph* Paragraph;
  int32_t Index;
  int32_t Len;
  const TParagraph& Par() const { return *Paragraph; }
  uint8_t At(int32_t o) const { return Paragraph->TextAt(o); }
};

TParText TextOf(const TDocument& doc, const TCaretPos& pos) {
  const TParagraph& par = doc.Paragraph(pos.Paragraph);
  return {&par, pos.Paragraph, par.TextLength()};
}

// The result may equal Len, one past the last character, so callers check the bounds before
// reading there.
int32_t ClampOffset(const TParText& t, int32_t offset) { return std::clamp(offset, 0, std::max(0, t.Len)); }

// The language of the character at an offset; 1024 (the user's) when the run has none.
int32_t LanguageAt(TDocument& doc, const TParText& t, int32_t offset) {
  // An empty paragraph has no character to ask about.
  if (t.Len == 0) return kUserDefaultLangId;
  const int32_t lang = doc.GetLanguageAt(t.Index, offset);
  return lang == kMixed || lang <= 0 ? kUserDefaultLangId : lang;
}

// The user-default language is resolved to a real one first, so Spanish as the user's language is
// recognised too.
bool IsSpanishAt(TDocument& doc, const TParText& t, int32_t offset) {
  return PrimaryLanguageOf(ResolveLangId(LanguageAt(doc, t, offset))) == static_cast<int32_t>(kPrimaryLanguageSpanish);
}

bool IsAlnumAt(TDocument& doc, const TParText& t, int32_t offset) {
  return IsAlphaNumericChar(LanguageAt(doc, t, offset), t.At(offset));
}

// Extends forward from the position to a separator or the mark, then back. In "see cat." offset 5
// gives 2 characters forward and 1 back, so "cat" at 4. Offset 7, directly behind the word, finds
// it as well, through the backward walk alone.
TTextSpan FindWord(TDocument& doc, const TCaretPos& pos, const TWordRules& rules) {
  if (rules.TreatUrlsAsWords) {
    TTextSpan web = doc.GetWebAddressAt(pos);
    if (web.Length > 0) return web;
  }
  const TParText t = TextOf(doc, pos);
  const int32_t at = ClampOffset(t, pos.Offset);
  int32_t start = at, length = 0;
  while (start + length < t.Len - 1 && !rules.Separators[t.At(start + length)]) ++length;
  while (start > 0 && !rules.Separators[t.At(start - 1)]) {
    --start;
    ++length;
  }
  // Leading symbols of the upper half (a bullet, a currency sign) are no part of the word.
  while (length > 0 && t.At(start) >= 128 && !IsAlphaNumericChar(LanguageAt(doc, t, start + 1), t.At(start))) {
    ++start;
    --length;
  }
  TTextSpan span;
  span.Start = pos;
  span.Start.Offset = at;
  // Trimming leading symbols can move the start past the position. The caller then gets a span at
  // the position with no length set here, meaning no word.
  if (at < start) return span;
  span.Start.Offset = start;
  span.Length = length;
  return span;
}

// From the mark the step goes to the next paragraph, or to the end of the text in the last one.
// Elsewhere it passes a word or a run of separators and then the blanks behind it: from 0 in "cat
// dog" it stops at 4.
TCaretPos NextWordStart(TDocument& doc, const TCaretPos& position, bool treatUrls) {
  const TCharacterTables& ct = CharacterTables();
  TDocRange current;
  doc.GetCurrentTextRange(current);
  TCaretPos p = position;
  TParText t = TextOf(doc, p);
  if (p.Paragraph >= current.End.Paragraph && p.Offset >= t.Len) return p;
  if (p.Offset == t.Len - 1) {
    TCaretPos r = p;
    if (p.Paragraph < current.End.Paragraph) {
      ++r.Paragraph;
      r.Offset = 0;
    } else {
      r.Offset = t.Len;
    }
    return r;
  }
  // A position past the text of an earlier paragraph goes on from the start of the next one, so t
  // must be fetched again.
  if (p.Offset >= t.Len) {
    ++p.Paragraph;
    p.Offset = 0;
    t = TextOf(doc, p);
  }
  const int32_t from = std::max(0, p.Offset);
  int32_t o = from;
  for (;;) {
    if (o >= t.Len - 1 || ct.WordSeparatorChars[t.At(o)]) break;
    ++o;
    // A character that is neither separator nor alphanumeric is stepped over and then ends the
    // run, so the step still advances.
    if (!IsAlnumAt(doc, t, o - 1)) break;
  }
  // Nothing was passed, so the step began on a separator. A run of non-blank separators is passed
  // as one unit, but a break code ends it and is itself passed only when it comes first.
  if (o == from) {
    while (o < t.Len - 1 && ct.WordSeparatorCharsNoBlank[t.At(o)]) {
      if (ct.BreakCodeChars[t.At(o)]) {
        if (o == from) ++o;
        break;
      }
      ++o;
    }
  }
  while (o < t.Len - 1 && t.At(o) == ' ') ++o;
  TCaretPos result = p;
  result.Offset = o;
  if (treatUrls) {
    const TTextSpan web = doc.GetWebAddressAt(p);
    const int32_t webEnd = web.Start.Offset + web.Length;
    // Landing inside an address, the step starts again from the address's last character. For an
    // address at 4..19 that is offset 19, after which the blanks are skipped. Passing false stops
    // the call from finding the same address and recursing without end.
    if (web.Length > 0 && o < webEnd) {
      TCaretPos last = p;
      last.Offset = webEnd - 1;
      return NextWordStart(doc, last, false);
    }
  }
  return result;
}

bool IsRomanNumeral(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::strchr("IVXLCDMivxlcdm", c)) return false;
  // A string that cannot be converted yields the default -1 and fails the comparison.
  return RomanToIntDef(s, -1) > 0;
}

}  // namespace

void InstallSentenceExceptions(const TSentenceExceptions* list) { ExceptionsSlot().Install(list); }

const TSentenceExceptions& SentenceExceptions() { return ExceptionsSlot().Get(); }

// Judges the form of the text and does not look at the disk. Either a root (drive letter, server
// and share, leading slash, home folder) or a listed file extension is enough.
bool IsFilePathText(std::string_view s) {
  if (s.substr(0, 7) == "file://") {
    s.remove_prefix(7);
    // "file:///C:/x" names a drive; "file:///home/x" keeps its root.
    if (s.size() >= 3 && s[0] == '/' && std::isalpha(static_cast<unsigned char>(s[1])) && s[2] == ':')
      s.remove_prefix(1);
  }
  bool drive = false;
  if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    drive = true;
    s.remove_prefix(2);
  } else if (s.size() > 2 && s[0] == '\\' && s[1] == '\\') {
    // "\\server\share": the server and the share are the drive.
    const size_t server = s.find('\\', 2);
    // Needs a server name and something behind it. In "\\srv\pub\a.txt" the server ends at 5 and
    // the share at 9, leaving "\a.txt", whose first separator is removed below.
    if (server != std::string_view::npos && server > 2 && server + 1 < s.size()) {
      const size_t share = s.find('\\', server + 1);
      drive = true;
      s.remove_prefix(share == std::string_view::npos ? s.size() : share);
    }
  } else if (s.size() >= 2 && s[0] == '/' && s[1] != '/') {
    drive = true;  // an absolute path names its root
  } else if (s.size() >= 2 && s[0] == '~' && s[1] == '/') {
    drive = true;  // the home folder
    s.remove_prefix(1);
  }
  if (drive && !s.empty() && (s[0] == '\\' || s[0] == '/')) s.remove_prefix(1);

  bool knownExtension = false;
  // The extension is sought behind the last slash of either kind, so a dot in a folder name does
  // not count. A name that ends in a dot has no extension.
  const size_t slash = s.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? s : s.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.size() - dot > 1) {
    const std::string_view ext = name.substr(dot + 1);
    for (const std::string& known : TextUnitOptions().FileExts)
      if (EqualsNoCase(known, ext)) {
        knownExtension = true;
        break;
      }
  }
  // "notes" alone is no path, while "notes.txt" is one if "txt" is among the listed extensions.
  return drive || knownExtension;
}

TCaretPos TDocument::GetPrevWordStart(const TCaretPos& position) {
  const TCharacterTables& ct = CharacterTables();
  const TParText t = TextOf(*this, position);
  TCaretPos result = position;
  const int32_t offset = ClampOffset(t, position.Offset);
  // At the start of a paragraph the step goes to the mark of the previous one, unless the current
  // text begins here; then the position comes back unchanged, which callers take as the end of the
  // walk.
  if (offset == 0) {
    TDocRange current;
    GetCurrentTextRange(current);
    if (position.Paragraph <= current.Start.Paragraph) return result;
    result.Paragraph = position.Paragraph - 1;
    result.Offset = Paragraph(result.Paragraph).TextLength() - 1;
    return result;
  }
  int32_t o = offset - 1;
  while (o > 0 && t.At(o) == ' ') --o;
  bool moved = false;
  // A run of non-blank separators is passed as one unit, but the walk stops once it has moved back
  // off a break code.
  while (o > 0 && ct.WordSeparatorCharsNoBlank[t.At(o)] && ct.WordSeparatorCharsNoBlank[t.At(o - 1)]) {
    --o;
    moved = true;
    if (ct.BreakCodeChars[t.At(o + 1)]) break;
  }
  // With no separator run, walks back to the first letter of the word: from 7 in "cat dog" through
  // 6 and 5 to 4.
  if (!moved)
    while (o > 0 && !ct.WordSeparatorChars[t.At(o)] && IsAlnumAt(*this, t, o - 1)) --o;
  // If the walk ended on a separator directly before a word character, the word begins one further
  // on. After a step of a single character this correction would return the starting offset, so it
  // is left out.
  if (offset - o > 1 && ct.WordSeparatorChars[t.At(o)] && !ct.WordSeparatorChars[t.At(o + 1)]) ++o;
  result.Offset = o;
  // An address is one word, so a stop inside it moves back to its beginning.
  if (TextUnitOptions().TreatURLsAsWords) {
    const TTextSpan web = GetWebAddressAt(result);
    if (web.Length > 0 && web.Start.Offset < o) result.Offset = web.Start.Offset;
  }
  return result;
}

TCaretPos TDocument::GetNextWordStart(const TCaretPos& position) {
  return NextWordStart(*this, position, TextUnitOptions().TreatURLsAsWords);
}

TTextSpan TDocument::GetWordAt(const TCaretPos& position) {
  return FindWord(*this, position, {CharacterTables().WordSeparatorChars, TextUnitOptions().TreatURLsAsWords});
}

TTextSpan TDocument::GetWordAt(const TCaretPos& position, const TCharSet& separators, bool treatUrls) {
  return FindWord(*this, position, {separators, treatUrls});
}

TTextSpan TDocument::GetWebAddressAt(const TCaretPos& position) {
  const TCharacterTables& ct = CharacterTables();
  const TParText t = TextOf(*this, position);
  const int32_t at = ClampOffset(t, position.Offset);
  TTextSpan none;
  none.Start = position;
  none.Start.Offset = at;
  int32_t start = at, end = at;
  while (start > 0 && ct.WebAddressChars[t.At(start - 1)]) --start;
  while (end < t.Len - 1 && ct.WebAddressChars[t.At(end)]) ++end;
  while (end > start && ct.WebAddressTrimChars[t.At(end - 1)]) --end;
  while (start < end && ct.WebAddressTrimChars[t.At(start)]) ++start;
  // Trimming may have cut away the place the caret stands on; the caret must still touch the
  // address, its end included.
  if (end <= start || at < start || at > end) return none;

  TTextSpan span = none;
  span.Start.Offset = start;
  span.Length = end - start;
  const std::string text = GetSpanText(span);
  // Requires a dot followed by a digit or by two letters: "a.com" and "192.168" pass, "e.g." does
  // not. This keeps common abbreviations from being taken for addresses.
  bool dotted = false;
  for (size_t i = 0; i + 1 < text.size() && !dotted; ++i) {
    if (text[i] != '.') continue;
    const auto next = static_cast<uint8_t>(text[i + 1]);
    dotted = IsAsciiDigit(next) || (i + 2 < text.size() && IsLetter(next) && IsLetter(static_cast<uint8_t>(text[i + 2])));
  }
  // A file address needs no dot.
  if ((dotted && IsInternetAddress(text)) || StartsWithNoCase(text, "file://")) return span;
  return none;
}

TTextSpan TDocument::GetFilePathAt(const TCaretPos& position) {
  const TCharacterTables& ct = CharacterTables();
  // Paths hold punctuation: only blanks and in-text codes bound them.
  TCharSet separators = ct.WordSeparatorChars;
  for (int c = 33; c < 256; ++c) separators[c] = false;
  TTextSpan span = FindWord(*this, position, {separators, false});
  const TParText t = TextOf(*this, span.Start);
  int32_t start = span.Start.Offset, end = start + span.Length;
  while (end > start && ct.PathTrimChars[t.At(end - 1)]) --end;
  while (start < end && ct.PathTrimChars[t.At(start)]) ++start;
  span.Start.Offset = start;
  span.Length = end - start;
  if (span.Length > 0) {
    const int32_t at = ClampOffset(t, position.Offset);
    // The caret must touch the trimmed text. Length 0 reports that there is no path, though Start
    // is still filled in.
    if (!IsFilePathText(GetSpanText(span)) || at < start || at > end) span.Length = 0;
  }
  return span;
}

TTextSpan TDocument::GetLinkAt(const TCaretPos& position) {
  // The web address is tried first, so text that fits both forms is reported as an address.
  TTextSpan span = GetWebAddressAt(position);
  return span.Length > 0 ? span : GetFilePathAt(position);
}

TTextSpan TDocument::GetLinkOrWordAt(const TCaretPos& position) {
  TTextSpan span = GetLinkAt(position);
  return span.Length > 0 ? span : GetWordAt(position);
}

std::string TDocument::GetSpanText(const TTextSpan& span) const {
  std::string text;
  if (span.Length <= 0 || span.Start.Paragraph < 0 || span.Start.Paragraph >= ParagraphCount()) return text;
  const TParagraph& par = Paragraph(span.Start.Paragraph);
  const int32_t start = std::clamp(span.Start.Offset, 0, par.TextLength());
  // Added in 64 bits, so that a very large Length cannot overflow before the minimum is taken.
  const int32_t end = std::min<int64_t>(par.TextLength(), int64_t{start} + span.Length);
  for (int32_t o = start; o < end && static_cast<int32_t>(text.size()) < kMaxSpanText; ++o) {
    const uint8_t c = par.TextAt(o);
    // Special codes become printable characters of code page 1252, and other codes below 32 are
    // dropped. The text can therefore be shorter than the span, and an offset in it need not match
    // one in the paragraph.
    switch (c) {
      case tcNonBreakingSpace: text += ' '; break;
      case tcNonBreakingHyphen: text += '-'; break;
      case tcEmDash: text += static_cast<char>(151); break;
      case tcEnDash: text += static_cast<char>(150); break;
      default:
        if (c >= 32) text += static_cast<char>(c);
    }
  }
  return text;
}

std::string TDocument::GetRangeText(const TDocRange& range) const {
  // A range over several paragraphs yields the text of its first one, up to but not including the
  // mark.
  TTextSpan span;
  span.Start = range.Start;
  if (range.Start.Paragraph == range.End.Paragraph)
    span.Length = range.End.Offset - range.Start.Offset;
  else if (range.Start.Paragraph >= 0 && range.Start.Paragraph < ParagraphCount())
    span.Length = Paragraph(range.Start.Paragraph).TextLength() - 1 - range.Start.Offset;
  return GetSpanText(span);
}

bool TDocument::IsNumberingLabel(const TTextSpan& span, std::string_view text) const {
  if (span.Length <= 0 || text.empty()) return false;
  const TParagraph& par = Paragraph(span.Start.Paragraph);
  const TCharacterTables& ct = CharacterTables();
  const int32_t start = span.Start.Offset;
  if (start < 0 || start > par.TextLength()) return false;
  // A label stands at the beginning of the paragraph or directly behind a break code.
  if (start > 0 && !ct.BreakCodeChars[par.TextAt(start - 1)]) return false;
  const bool letter = text.size() == 1 && IsLetter(static_cast<uint8_t>(text[0]));
  const bool number = std::all_of(text.begin(), text.end(), [](char c) { return IsAsciiDigit(static_cast<uint8_t>(c)); });
  if (!letter && !number && !IsRomanNumeral(text)) return false;
  // The character behind the span decides: "1", "b" or "iv" is a label only when one of the label
  // end characters follows.
  const int32_t after = start + span.Length;
  return after < par.TextLength() && ct.NumberingLabelEndChars[par.TextAt(after)];
}

bool TDocument::IsInitialsAbbreviation(const TCaretPos& position, TTextSpan& span) {
  // Dots and hyphens are made part of the word, so "J.-P." is found whole. It passes, while "JP."
  // fails on two capitals in a row and "Dr." on the small letter. The span is set even when the
  // answer is false.
  TCharSet separators = CharacterTables().WordSeparatorChars;
  separators['.'] = separators['-'] = false;
  span = FindWord(*this, position, {separators, false});
  const std::string s = GetSpanText(span);
  bool previousUpper = false;
  for (char ch : s) {
    const auto c = static_cast<uint8_t>(ch);
    if (IsUpperCaseLetter(c)) {
      if (previousUpper) return false;
      previousUpper = true;
    } else {
      if (c != '-' && c != '.') return false;
      previousUpper = false;
    }
  }
  return !s.empty() && s.back() == '.';
}

bool TDocument::IsSentenceStart(const TCaretPos& position) {
  const TCharacterTables& ct = CharacterTables();
  const TParText t = TextOf(*this, position);
  int32_t o = ClampOffset(t, position.Offset);
  // Opening quotes belong to the sentence they open, and in Spanish text so do inverted marks.
  // They are skipped before looking at what precedes.
  const bool spanish = IsSpanishAt(*this, t, o);
  while (o > 0 && (ct.QuoteChars[t.At(o - 1)] || (spanish && ct.InvertedMarkChars[t.At(o - 1)]))) --o;
  if (o == 0) return true;
  // Without a blank code in front, the position is inside a word or right behind punctuation and
  // cannot open a sentence.
  if (!ct.BlankCodeChars[t.At(o - 1)]) return false;
  while (o > 0 && (ct.BlankCodeChars[t.At(o - 1)] || ct.QuoteChars[t.At(o - 1)])) --o;
  if (o == 0) return true;

  TCaretPos here = position;
  here.Offset = o;
  const TCaretPos q = GetPrevWordStart(here);
  // The step found no earlier place in this paragraph, so nothing before the position could
  // continue into it.
  if (q.Paragraph < here.Paragraph || (q.Paragraph == here.Paragraph && q.Offset == o)) return true;
  const TTextSpan word = GetWordAt(q);
  // The previous word is extended by its closing punctuation, because exceptions are looked up
  // with it: before "Smith" in "Dr. Smith" the word is "Dr" and the text looked up is "Dr.".
  TTextSpan extended = word;
  int32_t end = word.Start.Offset + word.Length;
  while (end < t.Len - 1 && !ct.BlankCodeChars[t.At(end)] && !ct.SentenceEndChars[t.At(end)]) ++end;
  while (end < t.Len - 1 && ct.SentenceEndChars[t.At(end)]) ++end;
  extended.Length = end - extended.Start.Offset;
  if (extended.Length <= 0) return true;

  // Three dots do not end a sentence. The test o > 2 keeps the index from going below 0.
  const bool ellipsis = o > 2 && t.At(o - 1) == '.' && t.At(o - 2) == '.' && t.At(o - 3) == '.';
  if (ct.SentenceEndChars[t.At(o - 1)] && !ellipsis) {
    const int32_t lang = LanguageAt(*this, t, extended.Start.Offset);
    if (!SentenceExceptions().Contains(lang, GetSpanText(extended))) return true;
  }
  // Text after a label starts a sentence even if the label is listed as an exception or has no
  // sentence end. The unextended word is passed, since the end character is checked behind it.
  return IsNumberingLabel(word, GetSpanText(word));
}

TDocRange TDocument::GetSentenceAt(const TCaretPos& position) {
  const TCharacterTables& ct = CharacterTables();
  const TParText t = TextOf(*this, position);
  TCaretPos p = position;
  p.Offset = ClampOffset(t, position.Offset);
  const int32_t mark = std::max(0, t.Len - 1);
  auto at = [&](int32_t o) {
    TCaretPos r = p;
    r.Offset = o;
    return r;
  };

  // Starts from the word at the caret, or from the next word when there is none, and grows both
  // ways to sentence limits. In "Hi there. Go on." offset 4 gives "there" at 3 with end 9; the
  // start moves to 0, the end to 10, and trimming the blank returns 0..9.
  const TTextSpan word = GetWordAt(p);
  int32_t start, end;
  if (word.Length > 0) {
    start = word.Start.Offset;
    end = start + word.Length + 1;
  } else {
    const TCaretPos next = p.Offset < mark ? GetNextWordStart(p) : at(mark);
    start = next.Paragraph == p.Paragraph ? std::min(next.Offset, mark) : mark;
    end = start + 1;
  }
  while (start > 0 && !IsSentenceStart(at(start))) {
    const TCaretPos prev = GetPrevWordStart(at(start));
    // Stops when the step leaves the paragraph or makes no progress, which would otherwise loop
    // without end.
    if (prev.Paragraph != p.Paragraph || prev.Offset >= start) break;
    start = prev.Offset;
  }
  // A numbering label counts as a start of its own, so the walk stops behind it; this step takes
  // the label into the sentence it numbers.
  if (start > 0) {
    const TCaretPos prev = GetPrevWordStart(at(start));
    if (prev.Paragraph == p.Paragraph) {
      const TTextSpan label = GetWordAt(prev);
      if (label.Length > 0 && label.Start.Offset < start && IsNumberingLabel(label, GetSpanText(label)))
        start = label.Start.Offset;
    }
  }
  if (start >= end) end = start + 1;
  const bool spanish = IsSpanishAt(*this, t, start);
  // Quotes beside either end join the sentence, under the same Spanish rule that IsSentenceStart
  // uses, so that both agree on where it begins.
  auto isQuote = [&](uint8_t c) { return ct.QuoteChars[c] || (spanish && ct.InvertedMarkChars[c]); };
  while (start > 0 && isQuote(t.At(start - 1))) --start;
  while (end < t.Len && isQuote(t.At(end - 1))) ++end;
  while (end < mark && !IsSentenceStart(at(end))) {
    const TCaretPos next = GetNextWordStart(at(end));
    if (next.Paragraph != p.Paragraph || next.Offset <= end) break;
    end = next.Offset;
  }
  // The one character added behind the word can lie past the text, so the end is capped before
  // characters are read to trim trailing blanks. The range may end up empty, which callers have to
  // expect.
  end = std::min(end, t.Len);
  while (end > start && ct.BlankCodeChars[t.At(end - 1)]) --end;
  TDocRange range;
  range.Start = at(start);
  range.End = at(end);
  return range;
}

}  // namespace tavelmir
