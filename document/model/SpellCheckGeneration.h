#pragma once

#include <cstdint>

namespace tavelmir {

// The spell checker's generation number: it changes whenever background
// checking must start over (a new dictionary, changed options), and every
// paragraph drops its checked range and word marks when its stored number
// differs. The spell-check manager advances it; until the language tools
// exist nothing does, and paragraphs keep what they recorded.
int32_t CurrentSpellCheckGeneration();
void AdvanceSpellCheckGeneration();

}  // namespace tavelmir
