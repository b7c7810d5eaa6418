#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Paragraph text gathered byte by byte and turned into UTF-8, each byte in
// the code page of the font it stands in (the default format's font until a
// font record says otherwise).
class TCodePageText {
 public:
  explicit TCodePageText(const TFontManager& fonts, TSymbolText symbols = TSymbolText::PrivateUse);
  // A font record of the run stream.
  void SetFont(int32_t font);
  // A byte of text in the current font.
  void AddByte(uint8_t byte) { bytes_.push_back(static_cast<char>(byte)); }
  // Text that is UTF-8 already (what an in-text code stands for).
  void AddUtf8(std::string_view text);
  // The text gathered so far; the builder starts again empty.
  std::string Take();

 private:
  void Flush();
  const TFontManager& fonts_;
  TSymbolText symbols_;
  int32_t codePage_;
  std::string bytes_;
  std::string out_;
};

// UTF-8 of one paragraph's text without its mark, each run in the code page
// of its font. In-text codes become the characters they stand for (tab,
// a space for breaks, no-break space and hyphen, dashes); marks of pictures,
// objects and notes vanish.
std::string ParagraphTextUtf8(const TParagraph& paragraph, const TFontManager& fonts,
                              TSymbolText symbols = TSymbolText::PrivateUse);

}  // namespace tavelmir
