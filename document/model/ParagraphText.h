#pragma once

#include <cstdint>
#include <string>

namespace tavelmir {

class TFontManager;
class TParagraph;

// How text in a Symbol font comes out: as the private-use characters
// U+F000+N the code-page service gives, or as the same bytes read as
// Windows-1252 (for comparing words with text other programs exported).
enum class TSymbolText { PrivateUse, AsAnsi };

// The code page a run's bytes are in: its font's character set; Windows-1252
// for fonts that are not registered and for sets without a code page.
int32_t CodePageOfFont(const TFontManager& fonts, int32_t font, TSymbolText symbols = TSymbolText::PrivateUse);

// UTF-8 of one paragraph's text without its mark, each run in the code page
// of its font. In-text codes become the characters they stand for (tab,
// a space for breaks, no-break space and hyphen, dashes); marks of pictures,
// objects and notes vanish.
std::string ParagraphTextUtf8(const TParagraph& paragraph, const TFontManager& fonts,
                              TSymbolText symbols = TSymbolText::PrivateUse);

}  // namespace tavelmir
