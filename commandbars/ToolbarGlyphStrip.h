// The strip of 16 x 16 toolbar glyphs made at build time: one PNG with an
// alpha channel, image k for kToolbarGlyphCommands[k] (ascending).
#pragma once

#include <cstdint>

namespace tavelmir {

extern const int32_t kToolbarGlyphCommands[];
extern const int kToolbarGlyphCount;
extern const unsigned char kToolbarGlyphStrip[];
extern const unsigned kToolbarGlyphStripSize;

}  // namespace tavelmir
