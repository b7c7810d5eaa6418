#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/Fonts.h"

// Languages by Windows language identifier (the id that documents, settings
// and spelling systems store), with their code pages, character sets and
// names, and the case and comparison routines that depend on a language.
// Locale data comes from ICU; the ids and code pages from our own table.
// 8-bit routines read their bytes in the language's ANSI code page.

namespace tavelmir {

// Stand-ins for "the user's language": 1024 as the program stores it; 2048
// (the system's) and 0 (neutral) are read the same way here.
inline constexpr int32_t kUserDefaultLangId = 1024;
inline constexpr int32_t kSystemDefaultLangId = 2048;
inline constexpr int32_t kLangFrench = 12;  // primary language

inline constexpr int32_t PrimaryLanguageOf(int32_t langId) { return langId & 0x3FF; }

struct TLanguageInfo {
  int32_t LangId;
  const char* Tag;       // BCP 47
  int32_t AnsiCodePage;  // 0: the language has none (Unicode only)
  int32_t OemCodePage;   // 0 likewise
};

// The languages of our table, ordered by id.
std::span<const TLanguageInfo> KnownLanguages();
// The entry of an id (after resolving the stand-ins); null when unknown.
const TLanguageInfo* FindLanguageInfo(int32_t langId);

// The user's language: from the environment's locale (through ICU) on first
// use, 1033 (English, United States) when that is not a language we know.
int32_t UserDefaultLangId();
// Replaces it for the whole process (start-up options, tests).
void SetUserDefaultLangId(int32_t langId);
// An id with the stand-ins 0, 1024 and 2048 replaced by the user's language.
int32_t ResolveLangId(int32_t langId);

// The language's default ANSI code page, 0 when unknown or none.
int32_t GetLocaleAnsiCodePage(int32_t langId);
// Its OEM (DOS) code page, 0 when unknown or none.
int32_t GetLocaleOemCodePage(int32_t langId);
// The font character set of the language's code page; when that is the ANSI
// set (0) and useAcpFallback is set, the set of the system's code page.
uint8_t GetLanguageCharset(int32_t langId, bool useAcpFallback);
// The font asks for the language's character set (no fall-back).
void SetFontLanguageCharset(TFontRequest& font, int32_t langId);
// The language's English name ("English (United States)"); empty when the
// id names no language.
std::string GetLanguageName(int32_t langId);

// The separator between hours and minutes in the language's short time
// format (ICU), in the language's ANSI code page; ":" when ICU gives none.
std::string TimeSeparatorOf(int32_t langId);

// The ANSI code page (1252 when it has none) and font character set of the
// user's language, used wherever text is converted without a font.
int32_t DefaultCodePage();
uint8_t DefaultCharset();

// The code page of a font character set: the user's OEM code page (437
// when none) for the OEM set, DefaultCodePage() for the default and unknown sets.
int32_t CharsetToCodePage(uint8_t charset);
// The font character set of a code page, else DefaultCharset().
uint8_t CodePageToCharset(int32_t codePage);

// --- Case, accents and comparison ---

// Whether French comparisons fold accents (an AutoCorrect option of the
// French language). The language tools install the real source.
class TAccentFoldingSource {
 public:
  virtual ~TAccentFoldingSource() = default;
  virtual bool FoldsFrenchAccents() const = 0;
};

// Until the language tools install theirs: accents always count.
class TNullAccentFoldingSource final : public TAccentFoldingSource {
 public:
  bool FoldsFrenchAccents() const override { return false; }
};

// The caller keeps an installed source alive until it installs another (or null).
void InstallAccentFoldingSource(const TAccentFoldingSource* source);
const TAccentFoldingSource& AccentFoldingSource();

// A letter or a digit in the language.
bool IsAlphaNumericChar(int32_t langId, uint8_t ch);
// Upper-casing by the language, one byte for one byte; a character whose
// upper case the code page lacks (or that has no single one) stays.
void UpperCaseBuffer(int32_t langId, const uint8_t* src, uint8_t* dst, int32_t len);
std::string UpperCaseLocale(int32_t langId, std::string_view s);
// Each of the Windows-1252 capitals "ÀÁÂÈÉÊÌÍÎÒÓÔÙÚÛ" becomes its plain letter;
// other bytes are copied. src and dst may be the same.
void FoldAccents(const uint8_t* src, uint8_t* dst, int32_t len);
// Equal lengths and equal after upper-casing in the language; for French,
// when the accent-folding source says so, accents are folded too.
bool SameTextLocale(int32_t langId, const uint8_t* a, const uint8_t* b, int32_t lenA, int32_t lenB);
// UTF-8 texts in the user's language's collation: -1, 0 or 1, case counted.
int32_t CompareTextCase(std::string_view a, std::string_view b);
// The same with case ignored.
int32_t CompareTextLocale(std::string_view a, std::string_view b);
// The language's upper-case form of ch when upper is set, else ch.
uint8_t MapCharCase(uint8_t ch, bool upper, int32_t langId);
// The language's lower-case form of ch.
uint8_t LowerCaseChar(uint8_t ch, int32_t langId);
// The lower-case and upper-case forms of ch differ.
bool IsCasedLetter(uint8_t ch, int32_t langId);
// ch has two case forms and is the upper one.
bool IsUpperCaseLetter(uint8_t ch, int32_t langId);

}  // namespace tavelmir
