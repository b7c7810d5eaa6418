// AutoCorrect at a position: the rules look at the text just before it and
// correct it through the editing workers, inside the caller's operation, so
// one Undo takes a correction back. Typing runs them as edit kind 31, a
// document pass one rule at a time as kind 32.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TOperation;

enum TAutoCorrectRule : uint8_t {
  arReplaceText = 0,
  arTwoInitialCaps = 1,
  arCapsLock = 2,
  arCapitalizeSentence = 3,
  arQuotes = 4,
  arRemoveSpaces = 5,
  arAddSpaces = 6,
  arNonbreakingSpaces = 7,
  arOrdinals = 8,
  arFractions = 9,
  arHyperlinks = 10,
  arLanguage1 = 11,
  arLanguage2 = 12,
  arLanguage3 = 13,
};
inline constexpr int kAutoCorrectRuleCount = 14;
using TAutoCorrectRules = uint16_t;  // bit n: rule n

// What the last run did, for the document pass's questions.
struct TAutoCorrectReport {
  int32_t Index = -1;  // the replacement entry; -1 none
  std::string From, To, Replacement;
  int32_t Start = 0, End = 0;
  int32_t RemovedStart = 0, RemovedEnd = 0;
  bool SpaceBefore = false, SpaceAfter = false;
  int32_t SuperscriptStart = -1, SuperscriptEnd = 0;
  uint8_t StraightQuote = 0, CurlyQuote = 0;
  std::string Word;
};
TAutoCorrectReport& AutoCorrectReport();

// A character counted as a word separator (or not) for a scope: the rules
// treat the apostrophe, and for French and Italian the quotes, as separators.
class TSeparatorGuard {
 public:
  TSeparatorGuard(uint8_t c, bool on);
  ~TSeparatorGuard();
  TSeparatorGuard(const TSeparatorGuard&) = delete;
  TSeparatorGuard& operator=(const TSeparatorGuard&) = delete;

 private:
  uint8_t c_;
  bool saved_, savedNoBlank_;
};

// The Caps Lock key while typing: its state and a way to switch it off.
// Without one the accidental Caps Lock rule runs only in document passes.
struct TCapsLockKey {
  std::function<bool()> IsOn;
  std::function<void()> SwitchOff;
};
void InstallCapsLockKey(TCapsLockKey key);

// Mode 2 while typing, 1 for a rule of a document pass (the change then
// records the selection Undo restores and selects the corrected text).
// Position moves with text the rules insert or remove before it.
void AutocorrectAtCaret(TDocument& document, TCaretPos& position, TAutoCorrectRules rules, TEditChangeInfo& change,
                        TOperation& operation, int32_t language, uint8_t mode);

// The rules a typed character (13 for Enter) sets off at a position after it.
TAutoCorrectRules TypedCharRules(TDocument& document, uint8_t typed, const TCaretPos& position);

// Installs the workers of edit kinds 31 and 32, and the lists as the
// sentence test's abbreviations and the French accent-folding switch.
void RegisterAutoCorrectWorkers();

}  // namespace tavelmir
