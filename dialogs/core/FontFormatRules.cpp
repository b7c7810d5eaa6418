/*
 * Keeps a character format record consistent while the controls of a font dialog change. A changed
 * control writes its own slot first, and then the slots that cannot stand beside it are cleared or
 * adjusted, so the latest change wins. An undefined value is stored as kMixed, which has to be
 * told apart from real numbers before any sign test or arithmetic. The functions work on the
 * caller's record and keep nothing between calls.
 */
#include "dialogs/core/FontFormatRules.h"

#include <cmath>

#include "foundation/Rounding.h"

namespace tavelmir {

namespace {
constexpr int32_t kWhite = 8;
constexpr int32_t kAuto = 0;
}  // namespace

int32_t CheckStateValue(TCheckState state) {
  switch (state) {
    case csChecked: return 1;
    case csGrayed: return kMixed;
    default: return 0;
  }
}

int32_t TenthsPtToHalfPoints(int32_t tenths) {
  // One half-point is five tenths: 105 tenths (10.5 points) become 21.
  return RoundHalfAwayToInt32(tenths * 0.2);
}

TValidatedNumber FontSizeNumber() {
  TValidatedNumber n;
  n.Min = 10;
  n.Max = 10000;
  n.Digits = 1;
  return n;
}

void ApplyStrikeChange(TCharFormat& format, int changedSlot, TCheckState state) {
  format[changedSlot] = CheckStateValue(state);
  // Only two set boxes collide; an undefined partner stays undefined.
  if (format[csStrike] == 1 && format[csDoubleStrike] == 1)
    format[changedSlot == csStrike ? csDoubleStrike : csStrike] = 0;
}

void ApplyVerticalChange(TCharFormat& format, bool subscript, TCheckState state) {
  if (state == csGrayed)
    format[csVertical] = kMixed;
  else
    format[csVertical] = state == csChecked ? (subscript ? 2 : 1) : 0;
}

void ApplyCapsChange(TCharFormat& format, int changedSlot, TCheckState state) {
  format[changedSlot] = CheckStateValue(state);
  // Unlike the strike pair, checking one box also clears an undefined partner.
  if (state == csChecked) format[changedSlot == csSmallCaps ? csAllCaps : csSmallCaps] = 0;
}

void ApplyEffectChange(TCharFormat& format, int changedSlot, TCheckState state) {
  format[changedSlot] = CheckStateValue(state);
  if (changedSlot == csShadow || changedSlot == csOutline) {
    if (state == csGrayed) return;
    format[csEmboss] = format[csEngrave] = 0;
    // White is the colour that emboss and engrave give Auto text; with both now off it goes back
    // to Auto.
    if (state == csChecked && format[csColor] == kWhite) format[csColor] = kAuto;
    return;
  }
  if (state != csGrayed) {
    for (int slot : {csShadow, csOutline, csEmboss, csEngrave})
      if (slot != changedSlot) format[slot] = 0;
  }
  // Only Auto and white are exchanged here; text in another colour keeps it.
  if (format[changedSlot] == 1 && format[csColor] == kAuto)
    format[csColor] = kWhite;
  else if (format[changedSlot] != 1 && format[csColor] == kWhite)
    format[csColor] = kAuto;
}

TSignedChoice SignedChoiceOf(int32_t slot) {
  // Tested before the signs, because kMixed is itself a number.
  if (slot == kMixed) return kNoChoice;
  if (slot > 0) return scPositive;
  if (slot < 0) return scNegative;
  return scNormal;
}

void ApplySignedChoice(TCharFormat& format, int slot, TSignedChoice choice, int32_t fresh) {
  int32_t& value = format[slot];
  // An existing size survives a change of sign: -60 set to positive becomes 60, while 0 set to
  // negative with fresh 20 becomes -20.
  const bool hasValue = value != kMixed && value != 0;
  switch (choice) {
    case scNormal: value = 0; break;
    case scPositive: value = hasValue ? std::abs(value) : fresh; break;
    case scNegative: value = hasValue ? -std::abs(value) : -fresh; break;
    default: break;
  }
}

void ApplyKerningCheck(TCharFormat& format, TCheckState state) {
  if (state == csGrayed)
    format[csKerning] = kMixed;
  else if (state == csUnchecked)
    format[csKerning] = 0;
  else
    format[csKerning] = format[csSize] == kMixed ? 20 : format[csSize];
}

void ReadFontSizeEdit(TCharFormat& format, bool empty, int32_t tenths, bool allowUndefined) {
  if (!empty)
    format[csSize] = TenthsPtToHalfPoints(tenths);
  else if (allowUndefined)
    format[csSize] = kMixed;
}

void FinishFontRecord(TCharFormat& format) { format[csLanguage] = kMixed; }

}  // namespace tavelmir
