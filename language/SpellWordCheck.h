#pragma once

// One word against a spell-check system: the caches, the engine with the
// language's variants (Swiss sharp s, unaccented French capitals, compounds
// of the Germanic and Nordic languages) and the suggestions, near misses first.
// Words are bytes of the system's code page; suggestions are vectors here and
// buffers only at the engine.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelmir {

class TSpellCheckSystem;

enum TWordStatus : uint8_t { wsAccepted = 0, wsReplace = 1, wsMisspelled = 2 };

inline constexpr int32_t kEngineAccepted = 0x7FFFFFFF;
// A long document uses far more than ten thousand distinct words; each
// cached one saves an engine call, at some tens of bytes.
inline constexpr size_t kGoodWordsLimit = 100000;

bool IsElisionLanguage(int32_t language);
bool IsCompoundLanguage(int32_t language);

// The check the manager, the dialog and the word at the caret use; with
// `suggestions` the engine is always asked so that they are current.
TWordStatus CheckWordCached(TSpellCheckSystem& system, const std::string& word, int32_t language,
                            std::vector<std::string>* suggestions);
// The engine alone: kEngineAccepted, the suggestion or check result, or a
// negative engine error (status then unset).
int32_t EngineCheckWord(TSpellCheckSystem& system, int32_t language, const std::string& word,
                        std::vector<std::string>* suggestions, TWordStatus& status);
bool IsCachedMisspelling(TSpellCheckSystem& system, const std::string& word);
// Same length, equal ignoring case.
bool IsDoubledText(std::string_view previous, std::string_view current);
bool IsNearMiss(const std::string& suggestion, const std::string& word, int32_t codePage);
// 0-5 for near misses (best first), 9 for the others.
int NearMissRank(const std::string& suggestion, const std::string& word, int32_t codePage);
void ReorderSuggestions(const std::string& word, int32_t language, int32_t codePage, std::vector<std::string>& list);
// Apostrophes written as ' and the in-text hyphen as "-".
std::string NormaliseSpellWord(std::string_view word);

}  // namespace tavelmir
