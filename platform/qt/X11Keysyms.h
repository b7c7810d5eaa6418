// Windows virtual keys as X keysyms, for the keys found by what they give
// rather than where they sit (punctuation goes by position).
#pragma once

#include <cstdint>
#include <vector>

namespace tavelmir {

// Letters, digits, function, caret, editing and keypad keys, and the
// modifiers (Shift, Control and Alt of either side); empty for other keys.
std::vector<uint32_t> KeysymsOfVirtualKey(uint8_t virtualKey);

}  // namespace tavelmir
