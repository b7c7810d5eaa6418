#pragma once

#include <cstdint>

// What the RTF and MS Word readers do with a style sheet once it is read:
// file style numbers become list indexes, based-on chains are made sound,
// toggled on/off attributes get real values, and full formats shrink to a
// style's own differences from its base.

namespace tavelmir {

class TStyleList;

// The index of the last style whose FileStyleNumber is `number`, searching
// from the end (a later definition wins); 0 (the root style) when none has it.
int32_t FindStyleByNumber(const TStyleList& list, int32_t number);

// Replaces every style's NextStyle, still a file style number, by
// FindStyleByNumber of it (-1, no next style, stays -1), and puts each
// style's own index into the style-index slot of its paragraph format.
void ResolveNextStyles(TStyleList& list);

// Makes the based-on chains sound and gives toggled attributes a value:
// - a based-on outside the list, or the style itself, becomes -1;
// - a style derived from style i (directly or through others) whose based-on
//   is one of i's ancestors closes a circle and is based on 0 instead (the
//   root style itself gets -1); any loop left after that is cut;
// - in the on/off character slots (bold, italic, strike-through, double
//   strike-through, small caps, all caps, shadow, outline, emboss, engrave)
//   the toggle value kStyleToggle becomes the opposite of the based-on
//   style's effective value, or of the default format's without a base.
void ResolveStyleToggles(TStyleList& list);

// Strips from every style the character and paragraph values that equal
// its base's complete formats (its based-on style's, or the program's
// defaults for a style without a base). Complete formats are computed for
// all styles before any is stripped.
void ReduceStylesToDifferences(TStyleList& list);

// The "opposite of the base" value of an on/off character slot in a file's style.
inline constexpr int32_t kStyleToggle = 129;

// The character slots that hold on/off values.
bool IsToggleCharSlot(int slot);

}  // namespace tavelmir
