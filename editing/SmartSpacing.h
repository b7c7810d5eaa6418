#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TOperation;

// The spacing rules of one language: the characters that attach to the text
// on their right (LeftAdjSep: opening brackets and quotes, prefixes) and on
// their left (RightAdjSep: closing brackets and quotes, punctuation), and the
// quote style 0-3.
struct TSpacingOptions {
  std::array<bool, 256> LeftAdjSep{};
  std::array<bool, 256> RightAdjSep{};
  int32_t Quotes = 0;
  std::string TimeSeparator = ":";
};

// The default sets of a language for a user's locale: French has its own
// unless the user's locale is French (Canada); a Spanish user's general set
// holds the inverted exclamation and question marks.
TSpacingOptions DefaultSpacingOptions(int32_t language, int32_t userLocale);
// The options at a position: its language's set (the language tools install
// where the sets come from; else the defaults), the user's locale and the
// user's time separator.
TSpacingOptions SpacingOptionsAt(TDocument& document, int32_t paragraph, int32_t offset);
// Fills a language's spacing tables and quote style; null: the defaults.
using TSpacingOptionsSource = void (*)(int32_t language, TSpacingOptions& options);
void InstallSpacingOptionsSource(TSpacingOptionsSource source);

// Classes of the characters around an insertion point: 0 a space, 1 attaches
// to the right, 2 attaches to the left, 3 anything else.
struct TInsertionPointClass {
  uint8_t Before = 0;
  uint8_t After = 0;
  bool AfterLeftAdj = false;
  bool AfterRightAdj = false;
  bool AfterNeither = false;
};

TInsertionPointClass ClassifyInsertionPoint(TDocument& document, int32_t paragraph, int32_t offset,
                                            const TSpacingOptions* options = nullptr);

// A field begin or end mark is the next element of the run stream at a position.
bool IsFieldMarkAt(const TDocument& document, const TDocPos& position);

struct TSpacingCounts {
  int32_t RemovedBefore = 0;
  int32_t RemovedAfter = 0;
  int32_t Inserted = 0;
};

// Makes the spaces at a position what the characters around it want: one
// space inserted between two words, the spaces before punctuation removed,
// several spaces between words made one.
TSpacingCounts AdjustSpacingAt(TDocument& document, const TDocPos& position, TEditChangeInfo& change,
                               TOperation* operation);

}  // namespace tavelmir
