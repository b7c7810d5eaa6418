// The small markup of the tips: "^" and a code switch bold (b), italic (i),
// underline (u), strike-out (s) and reverse (r), set the colour (A
// automatic, R red, B blue, G green, F fuchsia), go back to the default (d)
// or end the line (p); any other pair is dropped. Laid out in whole words
// over a measurer of the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavelmir {

struct TRichStyle {
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false, Reverse = false;
  int32_t Color = -1;  // 0x00BBGGRR; -1 automatic
  bool operator==(const TRichStyle&) const = default;
};

// Applies one code; false for a code that is none (the pair is dropped all the same).
bool ApplyRichCode(TRichStyle& style, char code);

// One line: the style at its start and its characters (the codes included).
struct TRichLine {
  TRichStyle Start;
  int32_t Offset = 0;
  int32_t Length = 0;
};

// The width of a text in a style, in the caller's units.
using TRichMeasure = std::function<int32_t(const std::string& text, const TRichStyle& style)>;
std::vector<TRichLine> LayoutRichText(const std::string& text, int32_t width, const TRichMeasure& measure);

// The text of a line in runs of one style, codes left out.
struct TRichRun {
  std::string Text;
  TRichStyle Style;
};
std::vector<TRichRun> RichLineRuns(const std::string& text, const TRichLine& line);

}  // namespace tavelmir
