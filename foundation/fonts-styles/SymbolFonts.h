#pragma once

#include <cstdint>
#include <string_view>

namespace tavelmir {

// The character a byte of a symbol-set font stands for, so that it can be
// drawn from whatever face holds it: Symbol and Wingdings by their published
// encodings (0xB7 in Symbol is the bullet U+2022), any other symbol face and
// the bytes those lack as U+F000 + byte, where symbol fonts carry them.
char32_t SymbolFontCharToUnicode(std::string_view face, uint8_t code);

// Faces whose bytes are in the Western set whatever character set a file
// declares for them (OpenSymbol, whose bullets LibreOffice writes as such).
// The font system files them under that set, and registration takes them so.
bool IsWesternSymbolFace(std::string_view face);

}  // namespace tavelmir
