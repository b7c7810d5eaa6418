#pragma once

#include <cstdint>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TMemory;

// Applies (merge false) or merges (merge true) the character-format records
// of a run stream from one stream index up to another (exclusive). Merging
// turns a slot that meets another value into kMixed; two font indexes of one
// face count as equal.
void ApplyRunFormats(const TMemory& runs, int32_t from, int32_t to, bool merge, TCharFormat& format);

// The frame's formatting tools, as the shell sets them: 2 format painter
// (the picked format), 4 highlighter, 5 font colour; 0 none.
struct TFormatToolState {
  int32_t Mode = 0;
  TCharFormat Picked = MixedCharFormat();
  int32_t HighlighterColor = 7;
  int32_t FontColor = 6;
};
TFormatToolState& FormatTool();

}  // namespace tavelmir
