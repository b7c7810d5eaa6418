/*
 * Translates between a paragraph record and the way a dialog shows it: a left edge with a first
 * line choice, and a line spacing choice with a number. The record packs these into signs, a
 * negative first indent being an outdent and a negative spacing an exact one. Functions that read
 * the record have a counterpart that writes it, and the two must agree on signs and units.
 */
#include "dialogs/core/ParFormatRules.h"

#include <cmath>
#include <cstdlib>

#include "foundation/Rounding.h"
#include "foundation/Units.h"

namespace tavelmir {

namespace {
constexpr int32_t kFreshFirstIndent = 720;
constexpr int32_t kSingle = 240;
}  // namespace

int32_t LeftEdgeOf(const TParFormat& format) {
  const int32_t left = format[psLeftIndent];
  const int32_t first = format[psFirstIndent];
  if (left == kMixed) return kMixed;
  // The left indent belongs to the lines after the first, so an outdent reaches further left: 720
  // with a first indent of -360 gives an edge of 360.
  return first != kMixed && first < 0 ? left + first : left;
}

void SetLeftEdge(TParFormat& format, int32_t edgeTwips) {
  const int32_t first = format[psFirstIndent];
  format[psLeftIndent] = first != kMixed && first < 0 ? edgeTwips - first : edgeTwips;
}

TFirstLineChoice FirstLineChoiceOf(int32_t firstIndent) {
  if (firstIndent == kMixed) return flUndefined;
  if (firstIndent < 0) return flOutdent;
  return firstIndent > 0 ? flIndent : flNone;
}

void ApplyFirstLineChoice(TParFormat& format, TFirstLineChoice choice, bool editDefined, int32_t editTwips) {
  int32_t& first = format[psFirstIndent];
  int32_t& left = format[psLeftIndent];
  // Takes the old outdent back out, so left holds the edge before the new choice is applied. From
  // left 1000 and first -280 it becomes 720; an outdent of 360 then gives left 1080, and the edge
  // stays at 720.
  if (first != kMixed && left != kMixed && first < 0) left += first;
  const int32_t magnitude = editDefined ? std::abs(editTwips) : kFreshFirstIndent;
  switch (choice) {
    case flNone: first = 0; break;
    case flIndent: first = magnitude; break;
    case flOutdent:
      first = -magnitude;
      if (left != kMixed) left -= first;
      break;
    default: break;
  }
}

void ReadFirstLineEdit(TParFormat& format, TFirstLineChoice choice, int32_t magnitudeTwips) {
  format[psFirstIndent] = choice == flOutdent ? -magnitudeTwips : magnitudeTwips;
}

TLineSpacingChoice LineSpacingChoiceOf(const TParFormat& format, TLineSpacingChoice current) {
  const int32_t spacing = format[psLineSpacing];
  const int32_t multiple = format[psLineMultiple];
  if (spacing == kMixed || multiple == kMixed) return lsUndefined;
  if (multiple == 0) return spacing > 0 ? lsAtLeast : lsExactly;
  // While multiple is already chosen, a value that happens to be 240, 360 or 480 does not switch
  // the list to another row.
  if (current != lsMultiple) {
    if (spacing == 240) return lsSingle;
    if (spacing == 360) return lsOneAndHalf;
    if (spacing == 480) return lsDouble;
  }
  return lsMultiple;
}

void ApplyLineSpacingChoice(TParFormat& format, TLineSpacingChoice choice) {
  // Indexed by the choice, so the order must follow TLineSpacingChoice.
  static constexpr int32_t kFresh[] = {240, 360, 480, 240, -240, 720};
  if (choice == lsUndefined) {
    format[psLineSpacing] = format[psLineMultiple] = kMixed;
    return;
  }
  format[psLineSpacing] = kFresh[choice];
  format[psLineMultiple] = LineSpacingInPoints(choice) ? 0 : 1;
}

int32_t LineSpacingEditValue(const TParFormat& format, TLineSpacingChoice choice) {
  const int32_t spacing = format[psLineSpacing];
  if (LineSpacingInPoints(choice)) return TwipsToHundredthsPt(std::abs(spacing));
  // 240 is one line, shown as 100, so 360 reads 150.
  return RoundHalfAwayToInt32(spacing * 100.0 / kSingle);
}

void ReadLineSpacingEdit(TParFormat& format, TLineSpacingChoice choice, int32_t value) {
  if (LineSpacingInPoints(choice)) {
    format[psLineMultiple] = 0;
    const int32_t twips = HundredthsPtToTwips(value);
    // The sign alone separates at least from exactly, as LineSpacingChoiceOf expects.
    format[psLineSpacing] = choice == lsAtLeast ? twips : -twips;
  } else {
    format[psLineMultiple] = 1;
    // The reverse of the edit value: 115 becomes 276.
    format[psLineSpacing] = RoundHalfAwayToInt32(value * 240.0 / 100.0);
  }
}

}  // namespace tavelmir
