/*
 * Corrects the text just before a position in a document: the chosen rules run in number order
 * through one TRun, which edits the document, merges each edit into one change record and moves
 * the position along when a correction changes the length. The worker for typed characters picks
 * its rules by the character and runs in mode 2, the worker for a single rule runs in mode 1.
 * While rules run, guards alter the shared separator tables and the web address option, and put
 * them back afterwards. What a run found or did is left in one shared report, which the next run
 * clears.
 */
#include "language/AutoCorrectAtCaret.h"

#include <algorithm>
#include <optional>

#include "document/model/DocSwitches.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/TextUnits.h"
#include "document/model/fields/FieldCodes.h"
#include "document/model/fields/FieldTypes.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/SmartSpacing.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextTools.h"
#include "editing/formatting/FormatOperations.h"
#include "foundation/Memory.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/CharacterTables.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "language/AutoCorrectLists.h"

namespace tavelmir {
namespace {

// Text to be inserted carries the non-breaking space as 0xA0, but paragraph text stores it as code
// 10, so tests on At() must use kNbspCode.
constexpr uint8_t kNbsp = 0xA0, kNbspCode = 10;
// Primary language ids, compared with Primary(), so that the regional variants of a language are
// treated alike.
constexpr int32_t kFrench = 12, kItalian = 16, kSpanish = 10;
constexpr int32_t kSymbolCharset = 2;

// The keyboard's Caps Lock, where the desktop gives access to it.
TServiceValue<TCapsLockKey>& CapsLockSlot() {
  static TServiceValue<TCapsLockKey> slot("caps-lock-key", TServiceDefault::StandIn, nullptr,
                                          [](const TCapsLockKey& key) { return !key.IsOn; });
  return slot;
}
// Initialising this constant calls CapsLockSlot() during static initialisation, so the slot is
// created without waiting for its first use.
[[maybe_unused]] const bool registered = (CapsLockSlot(), true);

const TCapsLockKey& CapsLock() { return CapsLockSlot().Get(); }

// When ProgramOptions() is null the flags' default values decide.
const TAutoCorrectFlags& Switches() {
  static const TAutoCorrectFlags defaults;
  return ProgramOptions() ? ProgramOptions()->AutoCorrect : defaults;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Holds the global option on for the guard's lifetime and then restores the value it found. It
// cannot be copied, since each copy would restore the option once more.
class TUrlWordsGuard {
 public:
  TUrlWordsGuard() : saved_(TextUnitOptions().TreatURLsAsWords) { TextUnitOptions().TreatURLsAsWords = true; }
  ~TUrlWordsGuard() { TextUnitOptions().TreatURLsAsWords = saved_; }
  TUrlWordsGuard(const TUrlWordsGuard&) = delete;
  TUrlWordsGuard& operator=(const TUrlWordsGuard&) = delete;

 private:
  bool saved_;
};

// One pass of the rules over one position. It holds references to the caller's objects, so it must
// not outlive them, and a rule that moves pos_ moves the caller's position too.
class TRun {
 public:
  TRun(TDocument& d, TCaretPos& pos, TEditChangeInfo& change, TOperation& op, int32_t language, uint8_t mode)
      : d_(d), pos_(pos), change_(change), op_(op), lang_(language), mode_(mode),
        o_(AutoCorrectManager().GetOptions(language)) {}

  // Runs rule n if the user's switches allow it. The three rules for spaces also need mode 1, so
  // they stay idle in mode 2 even if their bits are set.
  void Rule(int n) {
    const TAutoCorrectFlags& s = Switches();
    switch (n) {
      case arReplaceText: if (s.ReplTxt) ReplaceText(); break;
      case arTwoInitialCaps: if (s.IniCaps) TwoInitialCaps(); break;
      case arCapsLock: if (s.CapsLock) AccidentalCapsLock(); break;
      case arCapitalizeSentence: if (s.CapSent) CapitalizeSentence(); break;
      case arQuotes: if (o_.AllowQuotes) Quotes(); break;
      case arRemoveSpaces: if (s.RmvSpcs && mode_ == 1) RemoveSpaces(); break;
      case arAddSpaces: if (s.RmvSpcs && mode_ == 1) AddSpaces(); break;
      case arNonbreakingSpaces: if (s.RmvSpcs && o_.NonbrSpcs && mode_ == 1) NonbreakingSpace(); break;
      case arHyperlinks: if (s.FmtURL) Hyperlink(); break;
      case arOrdinals: if (s.SuperscriptOrdinals) Ordinal(); break;
      case arFractions: if (s.ScriptFract) Fraction(); break;
      case arLanguage1:
      case arLanguage2:
      case arLanguage3: LanguageRule(n - arLanguage1); break;
      default: break;
    }
  }

 private:
  int32_t Primary() const { return PrimaryLanguageOf(lang_); }
  const TParagraph& Par() const { return d_.Paragraph(pos_.Paragraph); }
  int32_t Length() const { return Par().TextLength(); }
  // Gives 0 outside the paragraph, so callers may look at neighbours such as c - 1 or k + 2
  // without checking bounds. That 0 counts as a separator and not as a digit.
  uint8_t At(int32_t i) const { return i >= 0 && i < Length() ? Par().TextAt(i) : 0; }
  bool IsSep(uint8_t c) const { return c < 32 || CharacterTables().WordSeparatorChars[c]; }
  // A character is lower case if upper-casing changes it. Digits and punctuation are therefore
  // neither lower nor upper, and pass both HasNoUpper and HasNoLower.
  bool IsLower(uint8_t c) const { return MapCharCase(c, true, lang_) != c; }
  bool IsUpper(uint8_t c) const { return LowerCaseChar(c, lang_) != c; }
  bool HasNoUpper(std::string_view s) const {
    return std::none_of(s.begin(), s.end(), [&](char c) { return IsUpper(static_cast<uint8_t>(c)); });
  }
  bool HasNoLower(std::string_view s) const {
    return std::none_of(s.begin(), s.end(), [&](char c) { return IsLower(static_cast<uint8_t>(c)); });
  }
  bool IsCapitalised(std::string_view s) const {
    return !s.empty() && IsUpper(static_cast<uint8_t>(s[0])) && HasNoUpper(s.substr(1));
  }
  // The stored bytes from start up to but not including end, clipped to the paragraph, so a
  // negative start is allowed.
  std::string Text(int32_t start, int32_t end) const {
    std::string out;
    for (int32_t i = std::max(start, 0); i < end && i < Length(); ++i) out += static_cast<char>(At(i));
    return out;
  }
  TDocPos Pos(int32_t offset) const { return {pos_.Paragraph, offset}; }
  TDocRange Range(int32_t a, int32_t b) const {
    TDocRange r;
    r.Start.Paragraph = r.End.Paragraph = pos_.Paragraph;
    r.Start.Offset = a;
    r.End.Offset = b;
    return r;
  }

  // The rules leave text in a symbol font alone, because its bytes select pictures and not
  // letters. The font index is checked against the list first, as it may be negative or too large.
  bool SymbolFontAt(int32_t offset) {
    TCharFormat f;
    d_.GetCharFormat(pos_.Paragraph, offset, f);
    const auto& fonts = FontManager().RegisteredFonts;
    return f[csFont] >= 0 && f[csFont] < static_cast<int32_t>(fonts.size()) &&
           fonts[static_cast<size_t>(f[csFont])].Charset == kSymbolCharset;
  }
  bool InFieldAt(int32_t offset) {
    TDocRange range;
    return d_.FindField(Pos(offset), range, {}, 255, -1) != nullptr;
  }

  // The word before the position, in its paragraph.
  bool PreviousWord(TTextSpan& span, std::string& text) {
    // The previous word may lie in an earlier paragraph; the rules work in one paragraph only, so
    // that counts as no word.
    const TCaretPos start = d_.GetPrevWordStart(pos_);
    if (start.Paragraph != pos_.Paragraph) return false;
    span = d_.GetWordAt(start);
    if (span.Start.Paragraph != pos_.Paragraph || span.Length <= 0) return false;
    text = d_.GetSpanText(span);
    return !text.empty();
  }

  // Decides whether text fits a list entry, with the entry's own capitals setting how strict the
  // match is. Entry "teh" also fits "Teh" and "TEH"; entry "Monday" fits "MONDAY" but not
  // "monday"; an entry with other capitals, such as "pH", fits only itself.
  bool MatchEntry(std::string_view text, std::string_view entry) const {
    if (text.size() != entry.size()) return false;
    if (text == entry) return true;
    if (!SameTextLocale(lang_, reinterpret_cast<const uint8_t*>(text.data()),
                        reinterpret_cast<const uint8_t*>(entry.data()), static_cast<int32_t>(text.size()),
                        static_cast<int32_t>(entry.size())))
      return false;
    if (HasNoUpper(entry)) return true;
    if (IsCapitalised(entry)) return IsCapitalised(text) || HasNoLower(text);
    return false;
  }
  // Find only proposes an entry; MatchEntry then applies the rules for capitals, so a word found
  // in the list can still be turned down.
  bool InList(const TAutoCorrectList& list, std::string_view word) const {
    const int32_t i = list.Find(word);
    return i >= 0 && MatchEntry(word, list.Items()[static_cast<size_t>(i)]);
  }
  // Compares entries with the tail of the text and does not ask for a word boundary in front of
  // the match.
  bool EndsWithEntry(const TAutoCorrectList& list, std::string_view text) const {
    for (auto it = list.Items().rbegin(); it != list.Items().rend(); ++it)
      if (it->size() <= text.size() && MatchEntry(text.substr(text.size() - it->size()), *it)) return true;
    return false;
  }

  void Merge(const TEditChangeInfo& step) { MergeChangeInfo(d_, change_, step); }

  // In mode 1 the operation also records the range and the caret as they were before the
  // correction. In mode 2 those fields are left untouched.
  void BeginChange(int32_t a, int32_t b) {
    if (mode_ == 1) {
      op_.SelectionBefore = Range(a, b);
      op_.CaretBefore[0] = pos_.Paragraph;
      op_.CaretBefore[1] = pos_.Offset;
    }
    d_.UpdateTypingFormat({pos_.Paragraph, a}, 0);
  }
  void EndChange(int32_t a, int32_t b) {
    if (mode_ == 1) change_.SetSelection(Range(a, b));
  }

  // Does not move pos_: a rule whose text changes length has to shift it itself, or the next rule
  // would look at the wrong place.
  void Replace(int32_t a, int32_t b, const std::string& text) {
    TMemory bytes;
    for (char c : text) bytes.AppendByte(static_cast<uint8_t>(c));  // 0xA0 becomes the non-breaking space code
    TEditChangeInfo step;
    ReplaceRange(d_, Pos(a), Pos(b), step, &op_, 0, bytes);
    Merge(step);
  }
  void Case(uint8_t mode, int32_t a, int32_t b) {
    TEditChangeInfo step;
    ChangeCase(d_, mode, Range(a, b), 0, lang_, TLayoutConversion{}, step, op_);
    Merge(step);
  }
  // Applies the defined slots of attrs unless every character has them already.
  bool ApplyCharAttrs(int32_t a, int32_t b, const TCharFormat& attrs) {
    TCharFormat common;
    d_.GetCommonCharFormat(Range(a, b), common, false);
    // A slot that varies over the range differs from the wanted value, so it counts as work to do;
    // slots that are kMixed in attrs are not compared. Returning false tells the caller that no
    // edit was made.
    bool all = true;
    for (int slot = 0; slot < kCharSlotCount; ++slot)
      if (attrs[slot] != kMixed && common[slot] != attrs[slot]) all = false;
    if (all) return false;
    TEditChangeInfo step;
    FormatText(d_, Range(a, b), attrs, 0, step, op_);
    Merge(step);
    return true;
  }
  // A format with one defined slot; all others stay mixed, which ApplyCharAttrs takes as "leave
  // alone".
  TCharFormat Attr(int slot, int32_t value) const {
    TCharFormat f = MixedCharFormat();
    f[slot] = value;
    return f;
  }

  // ---- Rule 0
  void ReplaceText() {
    // Looks for the longest replacement entry that ends at the caret, fills the report with it,
    // and only then decides whether the document may be changed.
    TAutoCorrectReport& report = AutoCorrectReport();
    const int32_t c = pos_.Offset;
    // Only the last 64 characters are compared. Near the start of the paragraph the window is
    // shorter and begins at 0.
    const std::string window = Text(c - 64, c);
    const int32_t windowStart = std::max(0, c - 64);
    const int32_t windowEnd = windowStart + static_cast<int32_t>(window.size());
    // An exception at the end of the window switches the whole rule off, not just a single entry.
    if (window.empty() || EndsWithEntry(o_.OtherEx, window)) return;
    // In French and Italian the apostrophe forms count as separators until this method returns, so
    // the word after an elision, as in l'ami, can match as a whole word. The guards are released
    // in reverse order, which restores the tables correctly.
    std::optional<TSeparatorGuard> quotes[4];
    if (Primary() == kFrench || Primary() == kItalian) {
      const uint8_t marks[4] = {'\'', 0x91, 0x92, 0x60};
      for (int i = 0; i < 4; ++i) quotes[i].emplace(marks[i], true);
    }
    std::string fraction;
    {
      int32_t ns, ne, ds, de;
      if (FindFraction(ns, ne, ds, de)) fraction = Text(ns, de);
    }
    size_t bestLength = 0;
    bool bestExact = false, found = false;
    int32_t start = 0, end = 0, marker = -1;
    std::string replacement, entryTo;
    const auto& items = o_.RplcTxt.Items();
    // Entries are visited from last to first. Of two entries of equal length the one seen first
    // stays, unless only the later one matches exactly.
    for (size_t i = items.size(); i-- > 0;) {
      std::string from, to;
      SplitReplacement(items[i], from, to);
      if (from.empty()) continue;
      std::string repl = to;
      for (size_t p; (p = repl.find("^s^")) != std::string::npos;) repl.replace(p, 3, 1, static_cast<char>(kNbsp));
      int32_t p = -1;
      // "^^" marks where superscript begins. p is its place counted from 1, so -1 can mean that
      // there is no marker.
      if (const size_t m = repl.find("^^"); m != std::string::npos) {
        p = static_cast<int32_t>(m) + 1;
        repl.erase(m, 2);
      }
      const uint8_t lastFrom = static_cast<uint8_t>(from.back());
      // An entry that ends in a letter or digit may be followed by one separator: with "teh "
      // before the caret, trail is 1 and "teh" is compared. An entry that ends in punctuation must
      // reach the caret itself.
      const size_t trail = IsAlphaNumericChar(lang_, lastFrom) && IsSep(static_cast<uint8_t>(window.back())) ? 1 : 0;
      // The sizes are unsigned, so without this test the start of the substring below would wrap
      // round.
      if (window.size() - trail < from.size()) continue;
      const std::string candidate = window.substr(window.size() - trail - from.size(), from.size());
      const bool exact = candidate == from;
      if (!MatchEntry(candidate, from)) continue;
      // An entry that only changes capitals applies to an exact match alone: with "abc" to "Abc",
      // a typed "ABC" stays as it is.
      if (p < 0 && !exact && UpperCaseLocale(lang_, repl) == UpperCaseLocale(lang_, from)) continue;
      if (from.size() < bestLength || (from.size() == bestLength && !(exact && !bestExact))) continue;
      // A word entry matches whole words only, also where the window cut the word.
      const int32_t before = windowEnd - static_cast<int32_t>(trail + from.size()) - 1;
      if (before >= 0 && IsAlphaNumericChar(lang_, static_cast<uint8_t>(from[0])) && !IsSep(At(before))) continue;
      if (from.size() == to.size() && candidate == to) continue;
      // A fraction is replaced whole or not at all: with "11/2" before the caret, an entry of
      // three characters is passed over.
      if (!fraction.empty() && fraction.size() != from.size()) continue;
      found = true;
      bestLength = from.size();
      bestExact = exact;
      report.Index = static_cast<int32_t>(i);
      report.From = from;
      report.To = to;
      entryTo = to;
      end = windowEnd - static_cast<int32_t>(trail);
      start = end - static_cast<int32_t>(from.size());
      marker = p;
      // Carries the typed capitals over: with "teh" to "the", "TEH" gives "THE" and "Teh" gives
      // "The". An exact match without a marker keeps the replacement as it was entered.
      if (!exact || p >= 0) {
        if (HasNoLower(candidate)) repl = UpperCaseLocale(lang_, repl);
        else if (IsUpper(static_cast<uint8_t>(candidate[0])) && !repl.empty())
          repl[0] = static_cast<char>(MapCharCase(static_cast<uint8_t>(repl[0]), true, lang_));
      }
      replacement = repl;
    }
    if (!found) return;
    report.Replacement = replacement;
    report.Start = start;
    report.End = end;
    report.SuperscriptStart = -1;
    // For "1^^er", marker is 2 and the replacement is "1er", so superscript runs from start + 1 to
    // start + 3. The size test skips a marker with nothing after it.
    if (marker >= 0 && static_cast<int32_t>(entryTo.size()) >= marker + 2) {
      report.SuperscriptStart = start + marker - 1;
      report.SuperscriptEnd = start + static_cast<int32_t>(replacement.size());
      // A closing space is kept out of the superscript.
      const uint8_t last = static_cast<uint8_t>(replacement.back());
      if (last == ' ' || last == kNbsp) --report.SuperscriptEnd;
    }
    // The report is already filled here, so it names the entry even when the decision on it or a
    // symbol font stops the change.
    if (AutoCorrectManager().DecisionOf(report.From) > 1) return;
    if (SymbolFontAt(start)) return;
    report.Word = report.From;
    BeginChange(start, end);
    // When the text is already right, only the superscript is applied.
    if (Text(start, end) != replacement) Replace(start, end, replacement);
    if (report.SuperscriptStart >= 0)
      ApplyCharAttrs(report.SuperscriptStart, report.SuperscriptEnd, Attr(csVertical, 1));
    EndChange(start, start + static_cast<int32_t>(replacement.size()));
    // Keeps the distance from the corrected word to the caret: if three characters become five, a
    // caret at 4 moves to 6.
    pos_.Offset += static_cast<int32_t>(replacement.size()) - (end - start);
  }

  // ---- Rule 1: THe -> The
  void TwoInitialCaps() {
    // Needs at least three characters, capitals in the first two, and no capital or digit after
    // them. "THe" is changed; "TV" and "USA" are left alone.
    TTextSpan span;
    std::string w;
    if (!PreviousWord(span, w) || w.size() < 3) return;
    const uint8_t a = static_cast<uint8_t>(w[0]), b = static_cast<uint8_t>(w[1]);
    if (!IsUpper(a) || !IsUpper(b) || IsDigit(a) || IsDigit(b)) return;
    for (size_t i = 2; i < w.size(); ++i)
      if (IsDigit(static_cast<uint8_t>(w[i])) || IsUpper(static_cast<uint8_t>(w[i]))) return;
    if (o_.FindOrdinalSuffix(w) > 0 || InList(o_.OtherEx, w)) return;
    if (SymbolFontAt(span.Start.Offset) || InFieldAt(span.Start.Offset)) return;
    AutoCorrectReport().Word = w;
    // Codes below 32 may stand between the two letters in the paragraph, so the second letter is
    // searched for and not assumed to be next.
    int32_t p = span.Start.Offset + 1;
    while (p < Length() && At(p) < 32) ++p;
    BeginChange(p - 1, p + 1);
    Case(ccInvert, p, p + 1);
    EndChange(p - 1, p + 1);
  }

  // ---- Rule 2: tHE -> The
  void AccidentalCapsLock() {
    // While typing, the word alone is not enough: the key must be known and really on. In mode 1
    // the key is not asked.
    if (mode_ == 2 && !(CapsLock().IsOn && CapsLock().IsOn())) return;
    TTextSpan span;
    std::string w;
    if (!PreviousWord(span, w) || w.size() < 2) return;
    if (!IsLower(static_cast<uint8_t>(w[0])) || IsDigit(static_cast<uint8_t>(w[0]))) return;
    // Every character after the first must be a capital, so a digit or a lower-case letter
    // anywhere stops the rule.
    for (size_t i = 1; i < w.size(); ++i)
      if (!IsUpper(static_cast<uint8_t>(w[i]))) return;
    if (InList(o_.OtherEx, w) || SymbolFontAt(span.Start.Offset) || InFieldAt(span.Start.Offset)) return;
    AutoCorrectReport().Word = w;
    const int32_t a = span.Start.Offset, b = a + span.Length;
    BeginChange(a, b);
    Case(ccInvert, a, b);
    EndChange(a, b);
    // The key is released only after a correction, so that the typing that follows does not need
    // the same one.
    if (mode_ == 2 && CapsLock().SwitchOff) CapsLock().SwitchOff();
  }

  // ---- Rule 3
  void CapitalizeSentence() {
    // Only a word without capitals qualifies. Numbering labels, listed exceptions and web
    // addresses are ruled out before the sentence start is tested.
    TTextSpan span;
    std::string w;
    if (!PreviousWord(span, w) || InFieldAt(span.Start.Offset)) return;
    const uint8_t first = static_cast<uint8_t>(w[0]);
    if (!HasNoUpper(w) || !IsLower(first)) return;
    if (d_.IsNumberingLabel(span, w) || InList(o_.OtherEx, w)) return;
    if (d_.GetWebAddressAt(span.Start).Length > 0) return;
    if (!d_.IsSentenceStart(span.Start) || SymbolFontAt(span.Start.Offset)) return;
    AutoCorrectReport().Word = w;
    const int32_t a = span.Start.Offset;
    BeginChange(a, a + 1);
    Case(ccUpper, a, a + 1);
    EndChange(a, a + 1);
  }

  // ---- Rule 4
  bool IsClosingQuoteAt(int32_t q) {
    // Judges the quote at offset q by what precedes it. After a French apostrophe, a code 12 or
    // 13, or a hyphen it opens; directly after another quote it closes. Elsewhere the spacing
    // class decides, apart from the one case of an opening quote and a blank.
    const uint8_t before = At(q - 1);
    if (q > 0) {
      if (Primary() == kFrench && (before == '\'' || before == 0x91 || before == 0x92)) return false;
      if (before == 12 || before == 13 || before == '-') return false;
    }
    const TSpacingOptions spacing = Spacing();
    if (ClassifyInsertionPoint(d_, pos_.Paragraph, q, &spacing).Before > 1) return true;
    if (q > 0 && (before == '"' || before == '\'' || before == 0x91 || o_.IsOpeningQuote(before))) return true;
    if (q > 1 && At(q) == '"' && (before == ' ' || before == kNbspCode) && o_.IsOpeningQuote(At(q - 2))) return true;
    return false;
  }
  TSpacingOptions Spacing() const {
    TSpacingOptions s;
    s.LeftAdjSep = o_.LeftAdjSep;
    s.RightAdjSep = o_.RightAdjSep;
    s.Quotes = o_.Quotes;
    return s;
  }

  void Quotes() {
    // Handles two cases: a straight quote just before the caret is made curly and the method
    // returns; otherwise a number that has just ended may need its leading apostrophe turned.
    const int32_t c = pos_.Offset;
    const uint8_t straight = At(c - 1);
    if (c > 0 && (straight == '"' || straight == '\'')) {
      // Opening and closing quote for each style. Style 2, for example, opens with 0x84 and closes
      // with 0x93.
      static const uint8_t kDouble[4][2] = {{0x93, 0x94}, {0xAB, 0xBB}, {0x84, 0x93}, {0xBB, 0xAB}};
      const bool closing = IsClosingQuoteAt(c - 1);
      const uint8_t quote = straight == '\'' ? (closing ? 0x92 : 0x91) : kDouble[o_.Quotes & 3][closing ? 1 : 0];
      TAutoCorrectReport& report = AutoCorrectReport();
      report.StraightQuote = straight;
      report.CurlyQuote = quote;
      std::string text(1, static_cast<char>(quote));
      const char space = o_.NonbrSpcs ? static_cast<char>(kNbsp) : ' ';
      bool added = false;
      // Some quotes take a space on their inner side, as in « mot »: after an opening mark, before
      // a closing one. It is added only if the tables do not let text touch the mark there.
      if (Switches().RmvSpcs && o_.IsOpeningBracket(quote) && !o_.LeftAdjSep[LookedUp(quote)]) {
        text += space;
        added = true;
      } else if (Switches().RmvSpcs && o_.IsClosingBracket(quote) && !o_.RightAdjSep[LookedUp(quote)]) {
        text.insert(text.begin(), space);
        added = true;
      }
      BeginChange(c - 1, c);
      Replace(c - 1, c, text);
      EndChange(c - 1, c - 1 + static_cast<int32_t>(text.size()));
      // One character became two, so the caret moves on by one.
      if (added) ++pos_.Offset;
      return;
    }
    // An apostrophe before a number: '90 -> ’90.
    TTextSpan span;
    std::string w;
    if (!PreviousWord(span, w)) return;
    const int32_t s = span.Start.Offset, L = span.Length;
    // The word may be at most one character away from the caret, and something must precede it. In
    // "'90 " the word starts at 1 with length 2, and the caret at 4 just passes.
    if (s + L + 1 < c || s <= 0) return;
    // The mark was typed before the number was known, so it may already have been turned into the
    // opening quote 0x91.
    if (At(s - 1) != '\'' && At(s - 1) != 0x91) return;
    // A closing mark after the digits means that the number is quoted, so its first mark stays an
    // opening quote.
    if (At(s + L) == '\'' || At(s + L) == 0x92) return;
    if (!std::all_of(w.begin(), w.end(), [](char ch) { return IsDigit(static_cast<uint8_t>(ch)); })) return;
    BeginChange(s - 1, s);
    Replace(s - 1, s, std::string(1, '\x92'));
    EndChange(s - 1, s);
  }
  // Style 2 reads “ as ”, style 3 swaps the guillemets in the spacing tables.
  uint8_t LookedUp(uint8_t quote) const {
    if (o_.Quotes == 2 && quote == 0x93) return 0x94;
    if (o_.Quotes == 3 && quote == 0xAB) return 0xBB;
    if (o_.Quotes == 3 && quote == 0xBB) return 0xAB;
    return quote;
  }

  // ---- Rules 5-7: the spaces around punctuation (document passes only)
  static bool IsBreak(uint8_t c) { return c >= 2 && c <= 6; }
  static bool IsBlank(uint8_t c) { return c == ' ' || c == kNbspCode; }
  TInsertionPointClass ClassAt(int32_t offset) {
    const TSpacingOptions spacing = Spacing();
    return ClassifyInsertionPoint(d_, pos_.Paragraph, offset, &spacing);
  }
  // The typing language is held for this insertion only; like Replace, this does not move pos_.
  void Insert(int32_t at, uint8_t c) {
    TMemory bytes;
    bytes.AppendByte(c);
    TEditChangeInfo step;
    TSwitchGuard language(d_, TDocSwitch::KeepTypingLanguage, TSwitchGuard::TValue::On);
    InsertPlainText(d_, bytes, Pos(at), step, &op_, 0);
    Merge(step);
  }
  void Delete(int32_t a, int32_t b) {
    TEditChangeInfo step;
    DeleteRange(d_, Pos(a), Pos(b), step, &op_, 0);
    Merge(step);
  }

  void RemoveSpaces() {
    // j and i become the ends of the run to delete, and spaces to be kept are taken off its front.
    // In "a   b" the run is 1 to 4; if both sides call for a space, j becomes 2 and one space
    // remains.
    const int32_t c = pos_.Offset;
    int32_t j = c, i = c;
    // Before a break code the run reaches backwards only, and no space is kept.
    if (IsBreak(At(c))) {
      while (j > 0 && (At(j - 1) == 7 || At(j - 1) == ' ' || At(j - 1) == kNbspCode || At(j - 1) == 14)) --j;
    } else {
      while (j > 0 && IsBlank(At(j - 1))) --j;
      while (i < Length() - 1 && IsBlank(At(i))) ++i;
      if (!IsBreak(At(i))) {
        const uint8_t before = At(j - 1);
        // After a sentence end two spaces may stay, if the option allows it and at least two are
        // there.
        if (o_.TwoSentSpcs && i - j >= 2 && (before == '.' || before == '!' || before == '?')) j += 2;
        if (i > j) {
          const uint8_t left = ClassAt(j).Before, right = ClassAt(i).After;
          if ((left == 2 || left == 3) && (right == 1 || right == 3)) ++j;
        }
      }
    }
    if (i - j <= 0) return;
    BeginChange(j, i);
    Delete(j, i);
    // The caret goes to where the deleted run began, since its old offset may now lie beyond the
    // join.
    pos_.Offset = j;
    AutoCorrectReport().RemovedStart = j;
    AutoCorrectReport().RemovedEnd = i;
  }

  // k is the offset of the character before the separator. In "3,5" with the caret after the
  // comma, k is 0 and both neighbours are digits, so no space is put in.
  bool IsInsideNumber(int32_t k) const {
    if (!IsDigit(At(k)) || !IsDigit(At(k + 2))) return false;
    const uint8_t m = At(k + 1);
    return (m == ',' || m == '.' || m == '/') && pos_.Offset + 1 < Length();
  }
  // Takes the text between blanks or breaks around c and strips separators from its ends, the last
  // one first, until an exception matches or none is left to strip. If "." and "," are separators,
  // "e.g.," is tried first and then "e.g.". Without a match, what remains goes into the report.
  bool IsExceptionToken(int32_t c) {
    const auto stops = [](uint8_t ch) { return IsBreak(ch) || ch == 7 || ch == 8 || ch == kNbspCode || ch == ' '; };
    int32_t a = c, b = c;
    while (a > 0 && !stops(At(a - 1))) --a;
    while (b < Length() - 1 && !stops(At(b))) ++b;
    std::string token = Text(a, b);
    while (!token.empty()) {
      if (InList(o_.OtherEx, token)) return true;
      const bool firstSep = IsSep(static_cast<uint8_t>(token.front())), lastSep = IsSep(static_cast<uint8_t>(token.back()));
      if (!firstSep && !lastSep) break;
      if (lastSep) token.pop_back();
      else token.erase(token.begin());
    }
    AutoCorrectReport().Word = token;
    return false;
  }

  void AddSpaces() {
    const int32_t c = pos_.Offset;
    if (c < 1) return;
    const uint8_t p = At(c - 1);
    if (!IsSep(p) || p == '\'' || p < 32 || IsInsideNumber(c - 2) || IsExceptionToken(c)) return;
    // The class at c - 1 tells whether a space is missing in front of the separator, the class at
    // c whether one is missing behind it. Both are read before any insertion shifts the text.
    const TInsertionPointClass around = ClassAt(c - 1);
    const bool before = (around.Before == 2 || around.Before == 3) && (around.After == 1 || around.After == 3);
    const bool nbspAllowed = around.AfterNeither;
    const TInsertionPointClass next = ClassAt(c);
    const bool after = c < Length() - 1 && !IsSep(At(c)) && (next.Before == 2 || next.Before == 3) &&
                       (next.After == 1 || next.After == 3);
    if (!before && !after) return;
    BeginChange(c, c);
    // The later space goes in first, because inserting at c leaves offset c - 1 valid; the other
    // order would shift c.
    if (after) Insert(c, o_.NonbrSpcs && o_.IsOpeningBracket(p) ? kNbsp : ' ');
    if (before) Insert(c - 1, o_.NonbrSpcs && nbspAllowed && !o_.IsOpeningBracket(p) ? kNbsp : ' ');
    // With both spaces added, the range c - 1 to c + 2 covers space, separator and space.
    EndChange(before ? c - 1 : c, before && after ? c + 2 : c + 1);
    AutoCorrectReport().SpaceBefore = before;
    AutoCorrectReport().SpaceAfter = after;
  }

  void NonbreakingSpace() {
    // Looks at the single space just before the caret. It becomes non-breaking after an opening
    // bracket, before a closing one, or before punctuation that the spacing classes bind to the
    // text in front.
    const int32_t c = pos_.Offset, e = c - 1;
    if (e < 0 || At(e) != ' ') return;
    const uint8_t next = At(c);
    bool replace = (e > 0 && o_.IsOpeningBracket(At(e - 1))) || o_.IsClosingBracket(next);
    if (!replace && IsSep(next) && next >= 32 && ClassAt(e).Before != 0) {
      const TInsertionPointClass k = ClassAt(c);
      // A straight double quote counts only if it closes; before an opening quote the line may
      // still break.
      replace = k.After != 0 && k.AfterNeither && !o_.IsOpeningBracket(next) && (next != '"' || IsClosingQuoteAt(c));
    }
    if (!replace) return;
    TSwitchGuard language(d_, TDocSwitch::KeepTypingLanguage, TSwitchGuard::TValue::On);
    BeginChange(e, c);
    Replace(e, c, std::string(1, static_cast<char>(kNbsp)));
    EndChange(e, c);
  }

  // ---- Rule 10: a web address becomes a hyperlink
  void Hyperlink() {
    TTextSpan span;
    std::string w;
    if (!PreviousWord(span, w)) return;
    // The address is looked up from the start of the word and may be longer than the word itself.
    const TTextSpan address = d_.GetWebAddressAt(span.Start);
    if (address.Length <= 0 || address.Start.Paragraph != pos_.Paragraph) return;
    const std::string text = d_.GetSpanText(address);
    const int32_t a = address.Start.Offset, b = a + address.Length;
    if (InList(o_.OtherEx, text) || SymbolFontAt(a)) return;
    TDocRange found;
    // Addresses inside a table of contents field are left as they are.
    if (d_.FindField(Pos(a), found, {}, fieldtype::kToc, -1)) return;
    AutoCorrectReport().Word = text;
    TCharFormat attrs = ProgramOptions() ? ProgramOptions()->Edit.HyperlinkFormat : MixedCharFormat();
    // Attributes that the typing format already has are dropped, so the link gets only what
    // differs.
    StripEqualCharFormat(attrs, d_.TypingFormat);
    // Text that is already in a hyperlink field only gets the link's format; a second field would
    // nest inside the first.
    if (d_.FindField(Pos(a), found, {}, fieldtype::kHyperlink, -1)) {
      bool any = false;
      for (int slot = 0; slot < kCharSlotCount; ++slot) any = any || attrs[slot] != kMixed;
      if (!any || !ApplyCharAttrs(a, b, attrs)) return;
    } else {
      const TEditWorker insert = EditWorker(eoInsertHyperlink);
      if (!insert) return;
      // The insertion worker receives the address as selection 1, which is set for this call and
      // cancelled after it.
      d_.SetSelection(pos_.Paragraph, a, pos_.Paragraph, b, 1);
      TEditArgs args;
      args.Text1 = BuildHyperlinkFieldCode(text, "");
      TEditChangeInfo step;
      insert(d_, args, step, op_);
      Merge(step);
      d_.CancelSelection(1);
    }
    BeginChange(a, b);
    EndChange(a, a);
  }

  // ---- Rule 8
  void Ordinal() {
    TTextSpan span;
    std::string w;
    if (!PreviousWord(span, w)) return;
    const int32_t n = o_.FindOrdinalSuffix(w);
    if (n <= 0 || SymbolFontAt(span.Start.Offset)) return;
    AutoCorrectReport().Word = w;
    // n is the length of the suffix: for "21st" at offset 0, n is 2 and characters 2 to 4 are
    // raised.
    const int32_t b = span.Start.Offset + span.Length, a = b - n;
    // Text that is raised already yields false, so no change is recorded for it.
    if (ApplyCharAttrs(a, b, Attr(csVertical, 1))) {
      BeginChange(a, b);
      EndChange(a, b);
    }
  }

  // ---- Rule 9
  bool FindFraction(int32_t& ns, int32_t& ne, int32_t& ds, int32_t& de) {
    // With the slash taken out of the separators, "1/2" is found as one word. The four offsets are
    // complete only when the result is true: for "1/2 " they are 0, 1, 2 and 3, with the caret at
    // 4.
    TSeparatorGuard slash('/', false);
    const TCaretPos start = d_.GetPrevWordStart(pos_);
    if (start.Paragraph != pos_.Paragraph) return false;
    const TTextSpan word = d_.GetWordAt(start);
    if (word.Start.Paragraph != pos_.Paragraph || word.Length <= 0) return false;
    int32_t i = word.Start.Offset;
    const int32_t end = i + word.Length;
    ns = i;
    while (i < end && IsDigit(At(i))) ++i;
    ne = i;
    if (ne == ns || i >= end || At(i) != '/') return false;
    ds = ++i;
    while (i < end && IsDigit(At(i))) ++i;
    de = i;
    if (de == ds) return false;
    const std::string text = Text(ns, de);
    if (InList(o_.OtherEx, text)) return false;
    AutoCorrectReport().Word = text;
    // A slash on either side means a longer chain such as 1/2/99, which is not a fraction.
    if (ns > 0 && At(ns - 1) == '/') return false;
    if (de < Length() - 1 && At(de) == '/') return false;
    return pos_.Offset == de + 1;
  }
  void Fraction() {
    int32_t ns, ne, ds, de;
    if (!FindFraction(ns, ne, ds, de)) return;
    bool changed = ApplyCharAttrs(ns, ne, Attr(csVertical, 1));
    // The call stands before "|| changed" so that it always runs; the other way round, a change to
    // the numerator would skip the denominator and the slash.
    changed = ApplyCharAttrs(ds, de, Attr(csVertical, 2)) || changed;
    changed = ApplyCharAttrs(ne, ds, Attr(csItalic, 1)) || changed;
    if (changed) {
      BeginChange(ns, de);
      EndChange(ns, de);
    }
  }

  // ---- Rules 11-13
  void LanguageRule(int k) {
    // k counts from 0 and means something different in each language; pairs without a branch below
    // do nothing. French flag 2 acts through TFrenchAccentFolding instead.
    if (!o_.FlagOn(k)) return;
    TTextSpan span;
    std::string w;
    if (!PreviousWord(span, w) || InList(o_.OtherEx, w)) return;
    const int32_t a = span.Start.Offset, b = a + span.Length;
    std::string text;
    if (Primary() == kFrench && k == 0) {
      text = ApplyLigatures(w);
    } else if (Primary() == kFrench && k == 1) {
      // Numbers of up to four digits, such as years, are not grouped.
      if (w.size() <= 4 || !std::all_of(w.begin(), w.end(), [](char c) { return IsDigit(static_cast<uint8_t>(c)); }))
        return;
      AutoCorrectReport().Word = w;
      text = w;
      // Works from the right, so offsets still to come stay valid. For "1234567", p is 5 and then
      // 2, which gives "1 234 567"; for "123456" it stops at 1, so no space lands before the first
      // digit.
      for (int32_t p = static_cast<int32_t>(w.size()) - 2; p > 1; p -= 3)
        text.insert(static_cast<size_t>(p - 1), 1, static_cast<char>(kNbsp));
    } else if (Primary() == kSpanish && k == 0) {
      // Digits followed by a or o become an ordinal: "1a" gets 0xAA and "2o" gets 0xBA as its last
      // character. The length stays the same, so the caret needs no shift.
      if (w.size() < 2 || (w.back() != 'a' && w.back() != 'o')) return;
      if (!std::all_of(w.begin(), w.end() - 1, [](char c) { return IsDigit(static_cast<uint8_t>(c)); })) return;
      AutoCorrectReport().Word = w;
      BeginChange(b - 1, b);
      Replace(b - 1, b, std::string(1, w.back() == 'a' ? '\xAA' : '\xBA'));
      EndChange(b - 1, b);
      return;
    } else {
      return;
    }
    if (text == w) return;
    BeginChange(a, b);
    Replace(a, b, text);
    EndChange(a, a + static_cast<int32_t>(text.size()));
    pos_.Offset += static_cast<int32_t>(text.size()) - (b - a);
  }

  TDocument& d_;
  TCaretPos& pos_;
  TEditChangeInfo& change_;
  TOperation& op_;
  int32_t lang_;
  // 1 when a single rule is applied, 2 while typing.
  uint8_t mode_;
  TAutoCorrectLangOptions& o_;
};

// A mixed or unset language falls back to the user's default, since the rules need one definite
// language.
int32_t LanguageOf(int32_t language) {
  return language == kMixed || language <= 0 ? UserDefaultLangId() : language;
}

// Takes the run from the last blank up to the typed character, which is left out, and compares its
// start regardless of capitals. "HTTP" also covers https addresses.
bool StartsWithWebPrefix(TDocument& d, const TCaretPos& position) {
  const TParagraph& par = d.Paragraph(position.Paragraph);
  int32_t i = std::min(position.Offset - 1, par.TextLength());  // the typed character
  int32_t s = i;
  while (s > 0 && par.TextAt(s - 1) != ' ' && par.TextAt(s - 1) != kNbspCode) --s;
  if (s >= i) return false;
  std::string run;
  for (int32_t k = s; k < i; ++k) run += static_cast<char>(par.TextAt(k));
  // A fixed English locale keeps the comparison independent of the language of the text.
  const std::string upper = UpperCaseLocale(0x0409, run);
  for (const char* p : {"HTTP", "FTP", "NEWS", "WWW"})
    if (upper.rfind(p, 0) == 0) return true;
  return false;
}

void TypedCharWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  // Taken before the rules run, because their edits may move the document's caret.
  const TCaretPos remembered = d.Caret;
  TCaretPos position{args.Start.Paragraph, args.Start.Offset};
  if (position.Paragraph < 0 || position.Paragraph >= d.ParagraphCount()) return;
  AutocorrectAtCaret(d, position, TypedCharRules(d, args.Byte1, position), change, operation,
                     LanguageOf(d.TypingFormat[csLanguage]), 2);
  if (operation.IsEmpty()) return;
  d.SetSwitch(TDocSwitch::KeepTypingFormat, true);
  // The corrected position is used only if it lies in the caret's paragraph. After Enter the caret
  // is already in the next paragraph, so it stays where it was.
  if (change.CaretParagraph == remembered.Paragraph && position.Paragraph == remembered.Paragraph)
    change.SetCaret(position, remembered.LineHint);
  else
    change.SetCaret(remembered, remembered.LineHint);
}

void SingleRuleWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  TCaretPos position{args.Start.Paragraph, args.Start.Offset};
  // Byte1 is a rule number here, not a character. It must be below the rule count before it is
  // used as a shift.
  if (position.Paragraph < 0 || position.Paragraph >= d.ParagraphCount() || args.Byte1 >= kAutoCorrectRuleCount)
    return;
  const int32_t language = LanguageOf(d.GetLanguageAt(position.Paragraph, position.Offset));
  AutocorrectAtCaret(d, position, static_cast<TAutoCorrectRules>(1u << args.Byte1), change, operation, language, 1);
  change.SetCaret(position, 0);
}

}  // namespace

// Changes both shared separator tables at once. Guards for the same character may nest, provided
// they end in reverse order.
TSeparatorGuard::TSeparatorGuard(uint8_t c, bool on) : c_(c) {
  auto& t = detail::gCharacterTables;
  saved_ = t.WordSeparatorChars[c];
  savedNoBlank_ = t.WordSeparatorCharsNoBlank[c];
  t.WordSeparatorChars[c] = t.WordSeparatorCharsNoBlank[c] = on;
}

// Writes back the saved values and not simply the opposite ones, so the end of an inner guard
// leaves an outer one in force.
TSeparatorGuard::~TSeparatorGuard() {
  auto& t = detail::gCharacterTables;
  t.WordSeparatorChars[c_] = saved_;
  t.WordSeparatorCharsNoBlank[c_] = savedNoBlank_;
}

// One report serves the whole program, so callers have to read it before the next run clears it.
TAutoCorrectReport& AutoCorrectReport() {
  static TAutoCorrectReport report;
  return report;
}

void InstallCapsLockKey(TCapsLockKey key) { CapsLockSlot().Install(std::move(key)); }

TAutoCorrectRules TypedCharRules(TDocument& document, uint8_t typed, const TCaretPos& position) {
  // Sets bits 0 to 4 and 8 to 13; bits 5 to 7, the rules for spaces, stay out while typing.
  TAutoCorrectRules rules = 0x3F1F;
  // Clears bit 10: an address becomes a hyperlink only once Enter or a space has ended it.
  if (typed != 13 && typed != ' ') rules &= 0xFBFF;
  // Clears bit 3, so the first letter of a mail or web address is not capitalised.
  if (typed == '@' || StartsWithWebPrefix(document, position)) rules &= 0xFFF7;
  return rules;
}

// Clears the change record and the report, then runs each rule whose bit is set and whose stored
// answer is not 2. The guards must live as long as the run, since the rules find their words
// through the altered tables. Rules go in ascending order, each starting from the position the
// last one left.
void AutocorrectAtCaret(TDocument& document, TCaretPos& position, TAutoCorrectRules rules, TEditChangeInfo& change,
                        TOperation& operation, int32_t language, uint8_t mode) {
  change = TEditChangeInfo{};
  TUrlWordsGuard urls;
  TSeparatorGuard apostrophe('\'', true);
  AutoCorrectReport() = TAutoCorrectReport{};
  TRun run(document, position, change, operation, language, mode);
  const auto& answers = AutoCorrectManager().RuleAnswers;
  for (int n = 0; n < kAutoCorrectRuleCount; ++n)
    if ((rules >> n & 1) && answers[static_cast<size_t>(n)] != 2) run.Rule(n);
}

namespace {

// Uses the plain result of Find, without the test of capitals that InList adds.
class TCapSentExceptions final : public TSentenceExceptions {
 public:
  bool Contains(int32_t languageId, std::string_view word) const override {
    return AutoCorrectManager().GetOptions(languageId).CapSentEx.Find(word) >= 0;
  }
};

// French flag 2: unaccented capitals match accented ones.
class TFrenchAccentFolding final : public TAccentFoldingSource {
 public:
  bool FoldsFrenchAccents() const override { return AutoCorrectManager().GetOptions(kFrench).FlagOn(2); }
};

// Smart spacing reads the language's tables as the user set them.
void LanguageSpacing(int32_t language, TSpacingOptions& options) {
  const TAutoCorrectLangOptions& set = AutoCorrectManager().GetOptions(language);
  options.LeftAdjSep = set.LeftAdjSep;
  options.RightAdjSep = set.RightAdjSep;
  options.LeftAdjSep[' '] = options.RightAdjSep[' '] = false;  // the space is the spacing itself
  options.Quotes = set.Quotes;
}

}  // namespace

// Connects the rules to the editor; before this call the two operations have no worker from here.
void RegisterAutoCorrectWorkers() {
  InstallSpacingOptionsSource(LanguageSpacing);
  RegisterEditWorker(eoAutoCorrectAtCaret, TypedCharWorker);
  RegisterEditWorker(eoAutoCorrectRule, SingleRuleWorker);
  // These objects are static because only their addresses are handed over, and they must stay
  // valid after this function returns.
  static const TCapSentExceptions exceptions;
  static const TFrenchAccentFolding folding;
  InstallSentenceExceptions(&exceptions);
  InstallAccentFoldingSource(&folding);
}

}  // namespace tavelmir
