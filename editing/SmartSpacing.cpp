/*
 * Decides from the characters on both sides of a position whether a space belongs there, and edits
 * the text to match. A language gives two tables of characters that attach to the right or to the
 * left; ClassifyInsertionPoint turns them into a class for each side, after resolving straight
 * quotes to opening or closing ones. AdjustSpacingAt inserts a space when both classes ask for
 * one, or else trims the spaces around the position to one or none.
 */
#include "editing/SmartSpacing.h"

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/OperationManager.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

constexpr int32_t kFrenchCanada = 3084;
constexpr int32_t kSpanish = 10;
constexpr uint8_t kOpenDouble = 147, kCloseDouble = 148, kOpenGuillemet = 171, kCloseGuillemet = 187;

void Set(std::array<bool, 256>& set, const char* chars) {
  for (const char* c = chars; *c; ++c) set[static_cast<uint8_t>(*c)] = true;
}
void Set(std::array<bool, 256>& set, std::initializer_list<int> codes) {
  for (int c : codes) set[static_cast<size_t>(c)] = true;
}

bool IsSpace(uint8_t c) { return c == ' ' || c == tcNonBreakingSpace; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Quotation marks that open a quotation; a straight quote after one of them closes.
bool IsOpeningQuote(uint8_t c) { return c == kOpenDouble || c == kOpenGuillemet || c == 132 || c == 130 || c == 139; }

// The sets after the quote style: style 2 reads 147 like 148, style 3
// swaps the guillemets.
void ApplyQuoteStyle(TSpacingOptions& o) {
  // Works in place, so it must run once per copy of the options: with style 3 a second call would
  // swap the guillemets back.
  if (o.Quotes == 2) {
    o.LeftAdjSep[kOpenDouble] = o.LeftAdjSep[kCloseDouble];
    o.RightAdjSep[kOpenDouble] = o.RightAdjSep[kCloseDouble];
  } else if (o.Quotes == 3) {
    std::swap(o.LeftAdjSep[kOpenGuillemet], o.LeftAdjSep[kCloseGuillemet]);
    std::swap(o.RightAdjSep[kOpenGuillemet], o.RightAdjSep[kCloseGuillemet]);
  }
}

// A straight quote read from the character before it.
uint8_t MapQuote(uint8_t c, bool hasBefore, uint8_t before, const TSpacingOptions& o) {
  if (c != '"' && c != '\'') return c;
  // At the start of a paragraph, after a space or after a character such as ( the quote opens;
  // after a letter it closes. Quotes are left out of the table test so that a straight quote right
  // after another one closes.
  const bool opens = !hasBefore || IsSpace(before) ||
                     (o.LeftAdjSep[before] && before != '"' && before != '\'' && before != 145 && !IsOpeningQuote(before));
  return opens ? kOpenDouble : kCloseDouble;
}

}  // namespace

TSpacingOptions DefaultSpacingOptions(int32_t language, int32_t userLocale) {
  TSpacingOptions o;
  const int32_t primary = PrimaryLanguageOf(language);
  // These codes sit in both tables, so they read as 1 before a point and 2 after it, and neither
  // side asks for a space.
  for (auto* set : {&o.LeftAdjSep, &o.RightAdjSep}) Set(*set, {2, 3, 4, 5, 6, 7, 10, 11});
  // Guillemets, !, ?, : and % are missing from the French tables and so class as 3, which keeps a
  // space between them and the word beside them.
  if (primary == kLangFrench && userLocale != kFrenchCanada) {
    Set(o.LeftAdjSep, "#(*+-/=@[^_{~");
    Set(o.LeftAdjSep, {132, 147});
    Set(o.RightAdjSep, ")*+,-./;=@]^_}~");
    Set(o.RightAdjSep, {148, 15});
  } else {
    Set(o.LeftAdjSep, "#$(*+-/=@[^_{~");
    Set(o.LeftAdjSep, {128, 132, 147, 171});
    if (PrimaryLanguageOf(userLocale) == kSpanish) Set(o.LeftAdjSep, {161, 191});
    Set(o.RightAdjSep, "!%)*+,-./:;?@]^_}~");
    Set(o.RightAdjSep, {148, 187, 15});
  }
  o.Quotes = primary == 7 ? 2 : primary == kLangFrench ? 1 : 0;
  return o;
}

namespace {
// AutoCorrect's per-language sets, where the program has them.
TServiceValue<TSpacingOptionsSource>& SpacingSourceSlot() {
  static TServiceValue<TSpacingOptionsSource> slot("spacing-options");
  return slot;
}
[[maybe_unused]] const bool registered = (SpacingSourceSlot(), true);
}  // namespace

void InstallSpacingOptionsSource(TSpacingOptionsSource source) { SpacingSourceSlot().Install(source); }

TSpacingOptions SpacingOptionsAt(TDocument& d, int32_t paragraph, int32_t offset) {
  const int32_t locale = UserDefaultLangId();
  int32_t language = d.GetLanguageAt(paragraph, offset);
  if (language == kMixed || language <= 0) language = locale;
  TSpacingOptions o = DefaultSpacingOptions(language, locale);
  if (const TSpacingOptionsSource source = SpacingSourceSlot().Get()) source(language, o);
  // Set after the source has run, so the separator follows the user's locale whatever the source
  // fills in.
  o.TimeSeparator = TimeSeparatorOf(locale);
  return o;
}

TInsertionPointClass ClassifyInsertionPoint(TDocument& d, int32_t paragraph, int32_t n, const TSpacingOptions* given) {
  TSpacingOptions o = given ? *given : SpacingOptionsAt(d, paragraph, n);
  ApplyQuoteStyle(o);
  const TParagraph& p = d.Paragraph(paragraph);
  const int32_t length = p.TextLength();
  const uint8_t separator = o.TimeSeparator.empty() ? 0 : static_cast<uint8_t>(o.TimeSeparator[0]);
  auto at = [&](int32_t i) { return p.TextAt(i); };
  auto mapped = [&](int32_t i) { return MapQuote(at(i), i > 0, i > 0 ? at(i - 1) : 0, o); };
  TInsertionPointClass r;
  if (n <= 0) {
    r.Before = 1;
  } else if (IsSpace(at(n - 1))) {
    r.Before = 0;
  } else if (n > 1 && n < length - 1 && IsDigit(at(n - 2)) && IsDigit(at(n)) && separator && at(n - 1) == separator) {
    // In 12:30 with the point at 3, the separator at 2 lies between the digits at 1 and 3, so no
    // space is wanted after it.
    r.Before = 1;
  } else {
    const uint8_t c = mapped(n - 1);
    r.Before = o.LeftAdjSep[c] ? 1 : o.RightAdjSep[c] ? 2 : 3;
    // Inside or at the end of a link the character counts as plain text: a link from 4 of length 9
    // that ends in / gives 3 at point 13, not 1.
    if (r.Before == 1) {
      TCaretPos pos;
      pos.Paragraph = paragraph;
      pos.Offset = n;
      const TTextSpan link = d.GetLinkAt(pos);
      if (link.Length > 0 && link.Start.Paragraph == paragraph && link.Start.Offset < n &&
          link.Start.Offset + link.Length >= n)
        r.Before = 3;
    }
  }
  // The last character is the paragraph mark, and no space is wanted in front of it.
  if (n >= length - 1) {
    r.After = 2;
    r.AfterRightAdj = true;
    return r;
  }
  if (n > 0 && n < length - 2 && IsDigit(at(n - 1)) && IsDigit(at(n + 1)) && separator && at(n) == separator) {
    r.After = 2;
  } else {
    // The right-hand table is tested first here and the left-hand one first above, so a character
    // in both, such as -, takes no space on either side.
    const uint8_t c = mapped(n);
    r.After = IsSpace(c) ? 0 : o.RightAdjSep[c] ? 2 : o.LeftAdjSep[c] ? 1 : 3;
  }
  const uint8_t c = mapped(n);
  r.AfterLeftAdj = o.LeftAdjSep[c];
  r.AfterRightAdj = o.RightAdjSep[c];
  r.AfterNeither = !r.AfterLeftAdj && !r.AfterRightAdj;
  return r;
}

bool IsFieldMarkAt(const TDocument& d, const TDocPos& position) {
  if (position.Paragraph < 0 || position.Paragraph >= d.ParagraphCount()) return false;
  const TParagraph& p = d.Paragraph(position.Paragraph);
  TRunWalker walker(p.Runs);
  TRunItem item;
  int32_t chars = 0;
  // Records that take up no character come in the stream before the character at the same offset,
  // so reaching that character ends the search.
  while (walker.Next(item)) {
    if (chars == position.Offset && item.IsRecord && IsFieldKind(item.Kind)) return true;
    if (item.OccupiesCharacter()) {
      if (chars == position.Offset) return false;
      ++chars;
    }
  }
  return false;
}

TSpacingCounts AdjustSpacingAt(TDocument& d, const TDocPos& position, TEditChangeInfo& change, TOperation* operation) {
  change = TEditChangeInfo{};
  TSpacingCounts counts;
  if (position.Paragraph < 0 || position.Paragraph >= d.ParagraphCount()) return counts;
  const TParagraph& p = d.Paragraph(position.Paragraph);
  const int32_t n = position.Offset;
  const TInsertionPointClass here = ClassifyInsertionPoint(d, position.Paragraph, n);
  // A space goes in only where both sides lack one and neither attaches to the other: foo)bar at 4
  // has the classes 2 and 3.
  if ((here.Before == 2 || here.Before == 3) && (here.After == 1 || here.After == 3) && !IsFieldMarkAt(d, position)) {
    TCaretPos caret;
    caret.Paragraph = position.Paragraph;
    caret.Offset = n;
    d.UpdateTypingFormat(caret, 0);
    TMemory space;
    space.AppendByte(' ');
    InsertPlainText(d, space, position, change, operation, 0);
    counts.Inserted = 1;
    return counts;
  }
  int32_t b = 0, a = 0;
  while (n - b > 0 && IsSpace(p.TextAt(n - b - 1))) ++b;
  while (n + a < p.TextLength() - 1 && IsSpace(p.TextAt(n + a))) ++a;
  if (b + a == 0) return counts;
  const uint8_t before = ClassifyInsertionPoint(d, position.Paragraph, n - b).Before;
  const uint8_t after = ClassifyInsertionPoint(d, position.Paragraph, n + a).After;
  // One space stays when both neighbours ask for it: foo, three spaces, bar at 4 counts b = 1 and
  // a = 2, b drops to 0, and 4 to 6 is deleted. In front of a comma nothing is kept.
  if ((before == 2 || before == 3) && (after == 1 || after == 3)) {
    if (b >= 1)
      --b;
    else
      --a;
  }
  TDocPos from = position, to = position;
  from.Offset = n - b;
  to.Offset = n + a;
  if (b + a == 0 || IsFieldMarkAt(d, from) || IsFieldMarkAt(d, to)) return counts;
  DeleteRange(d, from, to, change, operation, 0);
  counts.RemovedBefore = b;
  counts.RemovedAfter = a;
  return counts;
}

}  // namespace tavelmir
