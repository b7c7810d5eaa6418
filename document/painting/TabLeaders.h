#pragma once

// The leader characters that fill a tab's cell up to its stop.

#include <cstdint>

#include "foundation/fonts-styles/TabTables.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

// Where the leader characters of one tab go. The tab record's parameter
// byte holds the stop's alignment kind in its low and the leader in its
// high four bits.
struct TTabLeaderLayout {
  char32_t Char = 0;
  int32_t Count = 0;
  int32_t Offset = 0;  // from the cell's left edge
  int32_t Advance = 0; // every character's advance (the leader character's width)
};

inline uint8_t TabLeaderOf(uint8_t parameter) { return static_cast<uint8_t>(parameter >> 4); }
inline uint8_t TabAlignmentOf(uint8_t parameter) { return static_cast<uint8_t>(parameter & 0x0F); }

// False when there is nothing to draw: no leader, an undefined one, or a cell
// narrower than one character. Dots and hyphens end flush with the cell (a
// centred stop splits the remainder); the underline leader overfills from
// the left edge and is clipped to the cell when drawn.
bool LayoutTabLeader(uint8_t parameter, int32_t charWidth, int32_t cellWidth, TTabLeaderLayout& layout);

// Draws the leader of a tab whose cell starts at x with its top at the run
// top; cellHeight is ascent + descent of the screen font. charWidth is the
// leader character's width in that font (measured when negative).
void DrawTabLeader(TCanvas& canvas, int32_t x, int32_t top, int32_t cellWidth, int32_t cellHeight, uint8_t parameter,
                   int32_t charWidth = -1);

}  // namespace tavelmir
