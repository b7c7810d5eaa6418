// The record rules of the font dialog: unit conversions and the interlocks
// between effects, kept apart from the widgets so they can be checked alone.
#pragma once

#include <cstdint>

#include "foundation/services/DialogExchange.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

// A check box's three states as the record reads them.
enum TCheckState : uint8_t { csUnchecked = 0, csChecked = 1, csGrayed = 2 };

// Slot value of a check box state (grayed is undefined).
int32_t CheckStateValue(TCheckState state);

// The size and kerning edits hold tenths of a point; the record half-points.
int32_t TenthsPtToHalfPoints(int32_t tenths);
inline int32_t HalfPointsToTenthsPt(int32_t halfPoints) { return halfPoints * 5; }

// The size edit's number: 1 to 1000 points in tenths.
TValidatedNumber FontSizeNumber();

// Strikeout and double strikeout exclude each other: the box just changed wins.
void ApplyStrikeChange(TCharFormat& format, int changedSlot, TCheckState state);
// Superscript or subscript box changed.
void ApplyVerticalChange(TCharFormat& format, bool subscript, TCheckState state);
// Small caps and all caps exclude each other.
void ApplyCapsChange(TCharFormat& format, int changedSlot, TCheckState state);
// Shadow, outline, emboss and engrave: emboss and engrave take the others
// off and turn Auto text white (and back), shadow and outline take emboss
// and engrave off.
void ApplyEffectChange(TCharFormat& format, int changedSlot, TCheckState state);

// The "Spacing:" and "Location:" lists.
enum TSignedChoice : int { kNoChoice = -1, scNormal = 0, scPositive = 1, scNegative = 2 };
TSignedChoice SignedChoiceOf(int32_t slot);
// A list choice: a zero or undefined slot takes `fresh` with the chosen sign.
void ApplySignedChoice(TCharFormat& format, int slot, TSignedChoice choice, int32_t fresh);
inline constexpr int32_t kFreshSpacing = 20;  // twips: 1 point
inline constexpr int32_t kFreshLocation = 3;  // points

// The kerning box: unchecked 0, checked the font size (10 points when mixed).
void ApplyKerningCheck(TCharFormat& format, TCheckState state);

// A numeric edit read into its slot: a defined value converted, an empty
// edit undefined only when undefined values are allowed.
void ReadFontSizeEdit(TCharFormat& format, bool empty, int32_t tenths, bool allowUndefined);

// The record handed back on OK: the language slot is never the dialog's.
void FinishFontRecord(TCharFormat& format);

}  // namespace tavelmir
