#pragma once

#include <array>
#include <cstdint>

namespace tavelmir {

// 256-entry tables indexed by a byte of paragraph text (code page 1252 for
// letters, codes below 32 for the in-text marks). They are built once at
// start-up, before any document exists, and only read afterwards.
using TCharSet = std::array<bool, 256>;
using TCharMap = std::array<uint8_t, 256>;

// Primary language of a Windows language identifier (its low 10 bits).
constexpr uint32_t PrimaryLanguageOf(uint32_t languageId) { return languageId & 0x3FF; }
inline constexpr uint32_t kPrimaryLanguageSpanish = 10;
inline constexpr uint32_t kPrimaryLanguageFrench = 12;

struct TCharacterTables {
  // Word separators; also the word-delimiter table that trims clip names and
  // validates bookmark names. On a Spanish system 161 and 191 belong to it.
  TCharSet WordSeparatorChars{};
  // The separators without the space: the punctuation class of word stepping.
  TCharSet WordSeparatorCharsNoBlank{};
  TCharSet BreakCodeChars{};    // in-text break codes 2-6
  TCharSet LineBreakChars{};    // where a line may break
  TCharSet SentenceEndChars{};  // ! . ?
  TCharSet BlankCodeChars{};
  TCharSet LeadingPunctuationChars{};
  TCharSet TrailingPunctuationChars{};
  TCharSet LeadingPunctuationChars2{};
  TCharSet TrailingPunctuationChars2{};
  TCharSet NumberChars{};  // "-" and the digits; also the RTF parameter characters
  TCharSet NumberOrBlankChars{};
  TCharSet RtfPlainChars{};  // bytes RTF may carry as they are
  TCharSet FileNameInvalidChars{};
  TCharSet QuoteChars{};
  TCharSet InvertedMarkChars{};  // the Spanish inverted exclamation and question marks
  TCharSet NumberingLabelEndChars{};  // ")" and "." ending a numbering label
  TCharSet WebAddressChars{};
  TCharSet WebAddressTrimChars{};
  TCharSet PathTrimChars{};

  TCharMap LowerCaseMap{};    // A-Z to a-z, every other byte to itself
  TCharMap LowerLetterMap{};  // A-Z to a-z, a-z to themselves, every other byte to 0
  TCharMap HexDigitValue{};   // hexadecimal digits to 0-15, every other byte to 255
  TCharMap TextCodeDisplayChar{};  // in-text code to the character shown for it, 0 none
  TCharMap AnsiToTextCode{};       // plain-input character to its in-text code, 0 none

  // Builds every table for a user whose default language is `languageId`.
  static TCharacterTables Build(uint32_t languageId);
};

// Builds the program's tables. Start-up calls it once before anything reads
// them; calling it again rebuilds them (tests use other languages).
void InitializeCharacterTables(uint32_t userDefaultLanguageId);
bool CharacterTablesInitialized();

namespace detail {
extern TCharacterTables gCharacterTables;
extern bool gCharacterTablesInitialized;
[[noreturn]] void ThrowCharacterTablesNotInitialized();
}  // namespace detail

// The program's tables; raises EError when start-up has not built them yet,
// so a wrong start-up order shows at once instead of as empty classes.
inline const TCharacterTables& CharacterTables() {
  if (!detail::gCharacterTablesInitialized) detail::ThrowCharacterTablesNotInitialized();
  return detail::gCharacterTables;
}

// Installs tables for a scope and puts the previous ones back (tests).
class TScopedCharacterTables {
 public:
  explicit TScopedCharacterTables(uint32_t languageId);
  ~TScopedCharacterTables();
  TScopedCharacterTables(const TScopedCharacterTables&) = delete;
  TScopedCharacterTables& operator=(const TScopedCharacterTables&) = delete;

 private:
  TCharacterTables saved_;
  bool savedInitialized_;
};

}  // namespace tavelmir
