/*
 * Builds the 256-entry tables that classify or map one byte of text, and keeps the program's copy
 * in a global beside a flag that says whether it was filled. Build computes a whole set from a
 * language identifier without touching the globals; InitializeCharacterTables installs the result
 * and sets the flag, which the accessor CharacterTables() tests on each call.
 * TScopedCharacterTables swaps in another language's set and later restores both globals. There is
 * no locking, so tables must not be installed while another thread reads them.
 */
#include "foundation/text/CharacterTables.h"

#include <initializer_list>

#include "foundation/Errors.h"

namespace tavelmir {

namespace detail {
// Constant initialization sets both globals before any dynamic initializer runs, so a static
// object that asks for the tables too early meets a false flag and gets the EError.
constinit TCharacterTables gCharacterTables{};
constinit bool gCharacterTablesInitialized = false;

void ThrowCharacterTablesNotInitialized() {
  throw EError("The character tables are used before they were built");
}
}  // namespace detail

namespace {

// An inclusive range of codes; a single code is {n, n}.
struct TCodeRange {
  int First;
  int Last;
};

// Adds codes without clearing any, so it can extend a finished set. Codes must lie in 0..255,
// since the index is unchecked; the int counter lets a range end at 255, where a uint8_t would
// wrap and never stop.
void Mark(TCharSet& set, std::initializer_list<TCodeRange> ranges) {
  for (const TCodeRange& r : ranges)
    for (int c = r.First; c <= r.Last; ++c) set[c] = true;
}

TCharSet MakeSet(std::initializer_list<TCodeRange> ranges) {
  TCharSet set{};
  Mark(set, ranges);
  return set;
}

}  // namespace

TCharacterTables TCharacterTables::Build(uint32_t languageId) {
  TCharacterTables t;
  const bool spanish = PrimaryLanguageOf(languageId) == kPrimaryLanguageSpanish;

  t.WordSeparatorChars = MakeSet({{2, 13}, {15, 15}, {32, 38}, {40, 47}, {58, 64}, {91, 95},
                                  {123, 126}, {128, 128}, {132, 133}, {147, 148}, {171, 171},
                                  {187, 187}});
  t.LeadingPunctuationChars =
      MakeSet({{2, 7}, {10, 11}, {32, 32}, {35, 36}, {40, 40}, {42, 43}, {45, 45}, {47, 47},
               {61, 61}, {64, 64}, {91, 91}, {94, 95}, {123, 123}, {126, 126}, {128, 128},
               {132, 132}, {147, 147}, {171, 171}});
  // Must come before the copy below, so that WordSeparatorCharsNoBlank receives 161 and 191 too.
  if (spanish) {
    Mark(t.WordSeparatorChars, {{161, 161}, {191, 191}});
    Mark(t.LeadingPunctuationChars, {{161, 161}, {191, 191}});
  }
  t.WordSeparatorCharsNoBlank = t.WordSeparatorChars;
  t.WordSeparatorCharsNoBlank[32] = false;

  t.BreakCodeChars = MakeSet({{2, 6}});
  t.LineBreakChars = MakeSet({{7, 7}, {12, 14}, {32, 32}, {45, 45}});
  t.SentenceEndChars = MakeSet({{33, 33}, {46, 46}, {63, 63}});
  t.BlankCodeChars = MakeSet({{2, 7}, {10, 10}, {32, 32}});
  t.TrailingPunctuationChars =
      MakeSet({{2, 7}, {10, 11}, {15, 15}, {32, 33}, {37, 37}, {41, 47}, {58, 59}, {63, 64},
               {93, 95}, {125, 126}, {148, 148}, {187, 187}});
  t.LeadingPunctuationChars2 =
      MakeSet({{2, 7}, {10, 11}, {32, 32}, {35, 35}, {40, 40}, {42, 43}, {45, 45}, {47, 47},
               {61, 61}, {64, 64}, {91, 91}, {94, 95}, {123, 123}, {126, 126}, {132, 132},
               {147, 147}});
  t.TrailingPunctuationChars2 =
      MakeSet({{2, 7}, {10, 11}, {15, 15}, {32, 32}, {41, 47}, {59, 59}, {61, 61}, {64, 64},
               {93, 95}, {125, 126}, {148, 148}});
  t.NumberChars = MakeSet({{45, 45}, {48, 57}});
  t.NumberOrBlankChars = MakeSet({{32, 32}, {45, 45}, {48, 57}});
  // The gaps at 92, 123 and 125 are the backslash and braces, which are syntax in RTF. 150, 151
  // and 160 are left out as well, the same bytes that AnsiToTextCode turns into in-text codes.
  t.RtfPlainChars = MakeSet({{32, 91}, {93, 122}, {124, 124}, {126, 149}, {152, 159}, {161, 255}});
  t.FileNameInvalidChars = MakeSet({{34, 34}, {42, 42}, {47, 47}, {58, 58}, {60, 60}, {62, 63},
                                    {92, 92}, {124, 124}, {132, 132}, {147, 148}, {171, 171},
                                    {187, 187}});
  t.QuoteChars = MakeSet({{34, 34}, {39, 39}, {96, 96}, {132, 132}, {145, 148}, {171, 171},
                          {187, 187}});
  t.InvertedMarkChars = MakeSet({{161, 161}, {191, 191}});
  t.NumberingLabelEndChars = MakeSet({{41, 41}, {46, 46}});
  t.WebAddressChars = MakeSet({{35, 35}, {37, 41}, {43, 59}, {61, 61}, {63, 90}, {92, 92},
                               {95, 95}, {97, 122}, {126, 126}, {128, 131}, {133, 146},
                               {149, 170}, {172, 186}, {188, 255}});
  t.WebAddressTrimChars = MakeSet({{35, 35}, {37, 38}, {40, 41}, {43, 46}, {58, 59}, {61, 61},
                                   {63, 64}});
  t.PathTrimChars = MakeSet({{33, 46}, {58, 64}, {91, 91}, {93, 94}, {96, 96}, {123, 125},
                             {132, 132}, {145, 148}, {171, 171}, {187, 187}});

  for (int c = 0; c < 256; ++c) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    t.LowerCaseMap[c] = static_cast<uint8_t>(upper ? c + 32 : c);
    // The 0 lets a caller test for an unaccented letter and fold its case in one lookup: 'G' (71)
    // gives 103, '5' gives 0.
    t.LowerLetterMap[c] = static_cast<uint8_t>(upper ? c + 32 : lower ? c : 0);
  }

  // Filled first because 0 is a real digit value and cannot mean "no digit".
  t.HexDigitValue.fill(255);
  for (int i = 0; i < 16; ++i) {
    t.HexDigitValue[static_cast<uint8_t>("0123456789abcdef"[i])] = static_cast<uint8_t>(i);
    t.HexDigitValue[static_cast<uint8_t>("0123456789ABCDEF"[i])] = static_cast<uint8_t>(i);
  }

  // Not reversible: codes 11 and 13 both display as 150, while input 150 below yields only 13.
  t.TextCodeDisplayChar[2] = 182;
  t.TextCodeDisplayChar[10] = 176;
  t.TextCodeDisplayChar[11] = 150;
  t.TextCodeDisplayChar[12] = 151;
  t.TextCodeDisplayChar[13] = 150;
  t.TextCodeDisplayChar[14] = 45;

  t.AnsiToTextCode[9] = 7;
  t.AnsiToTextCode[11] = 5;
  t.AnsiToTextCode[12] = 6;
  t.AnsiToTextCode[15] = 4;
  t.AnsiToTextCode[16] = 11;
  t.AnsiToTextCode[31] = 14;
  t.AnsiToTextCode[150] = 13;
  t.AnsiToTextCode[151] = 12;
  t.AnsiToTextCode[160] = 10;
  return t;
}

void InitializeCharacterTables(uint32_t userDefaultLanguageId) {
  detail::gCharacterTables = TCharacterTables::Build(userDefaultLanguageId);
  // Set after the tables are in place, since the accessor trusts this flag alone.
  detail::gCharacterTablesInitialized = true;
}

bool CharacterTablesInitialized() { return detail::gCharacterTablesInitialized; }

// Saves the flag as well as the tables, so a scope opened before start-up leaves the accessor
// raising again. Nested scopes must end in reverse order, or an older state is put back too late.
TScopedCharacterTables::TScopedCharacterTables(uint32_t languageId)
    : saved_(detail::gCharacterTables), savedInitialized_(detail::gCharacterTablesInitialized) {
  InitializeCharacterTables(languageId);
}

TScopedCharacterTables::~TScopedCharacterTables() {
  detail::gCharacterTables = saved_;
  detail::gCharacterTablesInitialized = savedInitialized_;
}

}  // namespace tavelmir
