// AutoCorrect's options and lists, one set per primary language: the
// replacement list, the two exception lists, the ordinal endings, the quote
// style, the spacing tables and the language's own flags. A set starts from
// the built-in lists and takes the user's settings over them; the user's
// removals of built-in entries are kept as lists of their own.
// Text is the document's Windows-1252 bytes throughout.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavelmir {

class TSettingsStorage;

// A sorted list of entries under one collation: upper-case first, then (for a
// case-sensitive list) the bytes themselves; searched by halving.
class TAutoCorrectList {
 public:
  explicit TAutoCorrectList(bool caseSensitive) : caseSensitive_(caseSensitive) {}
  // Orders two texts as the list does: negative, 0 or positive.
  int32_t Compare(std::string_view a, std::string_view b) const;
  // Index of an entry equal to text under the collation, -1 when none.
  int32_t Find(std::string_view text) const;
  // Adds text in order; false when an equal entry is there already.
  bool Add(std::string text);
  bool Remove(std::string_view text);
  void Assign(std::vector<std::string> items);  // sorts, drops duplicates
  const std::vector<std::string>& Items() const { return items_; }
  std::vector<std::string>& MutableItems() { return items_; }
  void Sort();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool CaseSensitive() const { return caseSensitive_; }

 private:
  bool caseSensitive_;
  std::vector<std::string> items_;
};

class TAutoCorrectLangOptions {
 public:
  explicit TAutoCorrectLangOptions(int32_t language) : Language(language) {}

  int32_t Language;
  bool Changed = false;
  TAutoCorrectList CapSentEx{false};  // "Don't capitalize after"
  TAutoCorrectList OtherEx{false};    // "Don't correct"
  TAutoCorrectList RplcTxt{true};     // from-text, tab, to-text
  std::vector<std::string> Ordinals;
  bool OrdinalsSorted = false;
  bool OrdinalsFromSettings = false;
  int32_t FlagSetIndex = -1;
  int32_t Flags = 0x7FFFFFFF;
  bool AllowQuotes = true;
  int32_t Quotes = 0;  // 0 “curly”, 1 «French», 2 „German“, 3 »German guillemets«
  std::array<bool, 256> LeftAdjSep{};   // attaches to the text after it
  std::array<bool, 256> RightAdjSep{};  // attaches to the text before it
  bool TwoSentSpcs = true;
  bool NonbrSpcs = true;

  // Loads the set from the built-in lists and the storage (null: defaults only).
  void Load(TSettingsStorage* storage, int32_t userLocale);
  // Writes the set's values and lists below the storage's key prefix.
  void Save(TSettingsStorage& storage) const;

  void SetReplacement(const std::string& from, const std::string& to);
  int32_t FindReplacementIndex(std::string_view from) const;
  // The span of a word's ordinal ending: start offset in the word and length (0 none).
  int32_t FindOrdinalSuffix(std::string_view word);
  bool FlagOn(int32_t k) const;

  bool IsOpeningQuote(uint8_t c) const;
  bool IsClosingQuote(uint8_t c) const;
  bool IsOpeningBracket(uint8_t c) const;
  bool IsClosingBracket(uint8_t c) const;

 private:
  void SortOrdinals();
};

// Splits an entry at its first tab: from-text and to-text (no tab: all from).
void SplitReplacement(std::string_view entry, std::string& from, std::string& to);
// The number part (decimal digits; Roman numerals made decimal when allowed)
// and the rest; true when both are there.
bool SplitNumberSuffix(std::string_view word, bool allowRoman, std::string& number, std::string& suffix);
// French ligatures: "ae" -> æ, "oe" -> œ, with the words that keep their letters.
std::string ApplyLigatures(std::string_view text);
std::string ExpandLigatures(std::string_view text);
// The default spacing tables of a language for the user's locale.
void DefaultAdjSeparators(int32_t language, int32_t userLocale, std::array<bool, 256>& left,
                          std::array<bool, 256>& right);
// The built-in list of a resource ("RplcTxt_9", "OtherEx_12"...; any case):
// its entries, or none when it does not exist.
std::vector<std::string> BuiltInList(std::string_view resource);

class TAutoCorrectManager {
 public:
  // Where the user's settings are read from when a set is made (null: none).
  std::function<std::unique_ptr<TSettingsStorage>()> LoadStorage;
  int32_t UserLocale = 0x0409;

  // The set of a language id's primary language, made on first request.
  TAutoCorrectLangOptions& GetOptions(int32_t languageId);
  // Writes every changed set (all of them with exportAll).
  void SaveSettings(TSettingsStorage& storage, bool exportAll = false);
  // Settings of versions before 1.5.1: two faulty French replacements mended.
  void MigrateFrenchList();

  // A document pass: its decisions and whether it asks.
  void BeginAutocorrect(bool silent);
  void EndAutocorrect();
  bool Silent = false;
  bool Asked = false;
  // Answers of the last interactive pass per rule: 0 ask, 1 apply, 2 never.
  std::array<uint8_t, 14> RuleAnswers{};
  // From-texts decided in the current pass: 1 replace, 2 never.
  std::vector<std::pair<std::string, uint8_t>> Decisions;
  uint8_t DecisionOf(std::string_view from) const;
  void Decide(const std::string& from, uint8_t decision);

  const std::vector<std::unique_ptr<TAutoCorrectLangOptions>>& Sets() const { return sets_; }

 private:
  std::vector<std::unique_ptr<TAutoCorrectLangOptions>> sets_;
};

// The program's manager; tests may install their own (null: a default one).
TAutoCorrectManager& AutoCorrectManager();
void InstallAutoCorrectManager(TAutoCorrectManager* manager);

}  // namespace tavelmir
