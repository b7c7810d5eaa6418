// The record rules of the style dialogs over a working style list: the
// derivation tree, re-basing by drop, new names, the name and hot key checks.
// A style's starting number (its index when the dialog opened, -1 for one
// made in the dialog) is its OldIndex.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir {

class TStyleList;

// Every style based on `style`, directly or further down.
std::vector<int32_t> StyleDerivatives(const TStyleList& list, int32_t style);
// A drop of `dragged` onto `target`: not style 0, not onto itself, its own
// base or one of its derivatives.
bool CanDropStyle(const TStyleList& list, int32_t dragged, int32_t target);
// Marks `style` and its derivatives changed by their starting numbers
// (styles that existed when the dialog opened only, each once).
void MarkStyleChanged(const TStyleList& list, int32_t style, std::vector<int32_t>& changed);
// The drop: `dragged` takes `target` as its base; false when refused.
bool RebaseStyle(TStyleList& list, int32_t dragged, int32_t target, std::vector<int32_t>& changed);
// "Style n", the smallest n that is neither a name nor a second name.
std::string NewStyleName(const TStyleList& list);

inline constexpr int kMaxStyleNameLength = 255;
// Why the name cannot be style `number`'s; empty when it can.
std::string StyleNameProblem(const TStyleList& list, int32_t number, const std::string& name);
// Esc, Page Up, Page Down, End, Home and the arrows take a style only with Alt.
bool IsReservedStyleHotKey(uint32_t key);

}  // namespace tavelmir
