// The record rules of the paragraph dialog: the indent convention (the Left
// edit shows the leftmost edge, an outdent's first line), the first-line
// list and the line-spacing table.
#pragma once

#include <cstdint>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

// The leftmost edge of the text, twips; kMixed when the left indent is.
int32_t LeftEdgeOf(const TParFormat& format);
// The Left edit read back: the edge in twips, the left indent moved right by an outdent.
void SetLeftEdge(TParFormat& format, int32_t edgeTwips);

enum TFirstLineChoice : int { flUndefined = -1, flNone = 0, flIndent = 1, flOutdent = 2 };
TFirstLineChoice FirstLineChoiceOf(int32_t firstIndent);
// The list changed: the edge stays where it was; a fresh indent or outdent
// is half an inch unless the edit holds a value (editDefined, its magnitude in twips).
void ApplyFirstLineChoice(TParFormat& format, TFirstLineChoice choice, bool editDefined, int32_t editTwips);
// The first-line edit read back: the magnitude signed by the list's choice.
void ReadFirstLineEdit(TParFormat& format, TFirstLineChoice choice, int32_t magnitudeTwips);

enum TLineSpacingChoice : int {
  lsUndefined = -1,
  lsSingle = 0,
  lsOneAndHalf = 1,
  lsDouble = 2,
  lsAtLeast = 3,
  lsExactly = 4,
  lsMultiple = 5,
};
// The choice that shows a record; `current` keeps "Multiple" over 1, 1.5 and 2 lines.
TLineSpacingChoice LineSpacingChoiceOf(const TParFormat& format, TLineSpacingChoice current);
// A fresh choice from the list.
void ApplyLineSpacingChoice(TParFormat& format, TLineSpacingChoice choice);
// Points for "At least" and "Exactly", lines for the rest.
inline bool LineSpacingInPoints(TLineSpacingChoice choice) { return choice == lsAtLeast || choice == lsExactly; }
// Whether the edit shows a value (only the three last choices have one).
inline bool LineSpacingHasValue(TLineSpacingChoice choice) { return choice >= lsAtLeast; }
// The edit's value: hundredths of a point or hundredths of a line.
int32_t LineSpacingEditValue(const TParFormat& format, TLineSpacingChoice choice);
void ReadLineSpacingEdit(TParFormat& format, TLineSpacingChoice choice, int32_t value);

}  // namespace tavelmir
