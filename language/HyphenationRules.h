#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Hyphenation by rule, for words no dictionary holds: a syllable splitter
// whose hyphens a short list of patterns then forbids or moves. Words are
// Windows-1252; a hyphenated form writes each point as "-" inside the word.

namespace tavelmir {

inline constexpr int32_t kEnglishLanguage = 9;  // primary language ids
inline constexpr int32_t kFrenchLanguage = 12;

bool IsHyphenationVowel(uint8_t ch);
// The word in the language's lower case.
std::string HyphenationLowerCase(std::string_view word, int32_t language);

// The hyphenated form by the splitter alone; words of up to 3 letters stay whole.
std::string Syllabify(std::string_view word, int32_t language);
// 1-based start of the first match of letters in text ("?" is any letter but "."), 0 when none.
int32_t FindPatternMatch(std::string_view letters, std::string_view text);
// The splitter's form after the patterns' corrections; word in lower case.
std::string HyphenateByRules(std::string_view word, int32_t language, const std::vector<std::string>& patterns);

// Bit k set: point k.
void MaskToPoints(uint32_t mask, std::vector<int32_t>& points);
// Each "-" gives the number of letters before it.
void HyphensToPoints(std::string_view hyphenated, std::vector<int32_t>& points);
// Keeps the points a word of `length` letters can have (1 .. length - 1), ascending, once each.
void NormalizeHyphenPoints(std::vector<int32_t>& points, int32_t length);

}  // namespace tavelmir
