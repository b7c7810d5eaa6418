#pragma once

// Paints one laid-out line of a paragraph into its strip: highlight, the text
// runs in their fonts, colours and effects at exactly the advances layout
// computed, strike-through, the visible marks of the special-symbols mode,
// break captions, tab leaders, note numbers, underlines, spell marks and the
// inverted selection. The caller places the strip (text origin, cuts, the
// zoomed character boundaries) and composes or clips; painting restores every
// clip region, colour and font it changes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/model/SpellMarks.h"
#include "document/painting/LinePaintContext.h"
#include "document/painting/LinePaintFonts.h"
#include "document/painting/Underlines.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

class TParagraph;
class TParLine;

// Bits of the View option SpecSymbTypes.
inline constexpr int32_t kMarkTabs = 1;
inline constexpr int32_t kMarkSpaces = 2;
inline constexpr int32_t kMarkParagraphEnds = 4;
inline constexpr int32_t kMarkOptionalHyphens = 8;
inline constexpr int32_t kMarkBookmarks = 16;

// The display characters that the special-symbols mode shows for codes
// (0: the character itself); spaces take 0xB7 only with the spaces bit.
uint8_t DisplayCharOf(uint8_t c, bool specialSymbols, int32_t markTypes);

// The vertical metrics of a line, in screen pixels at 100 % unless zoomed.
struct TLineMetrics {
  int32_t SpaceBefore = 0;
  int32_t Ascent = 0;
  int32_t TextAscent = 0;
  int32_t Descent = 0;
  int32_t MaxRaise = 0;  // points: the largest raise on the line
};

// The baseline of a line in zoomed pixels from the strip's top, with the
// half-pixel correction and the shift of exact line spacing.
int32_t LineBaseline(const TLineMetrics& m, int32_t zoomPercent, int32_t exactSpacingTwips);
// How far exact line spacing taller than the text moves the text down.
int32_t ExactSpacingShift(const TLineMetrics& m, int32_t zoomPercent, int32_t exactSpacingTwips);

// The zoomed x of each character boundary of a laid-out line from its text
// origin, as layout measured it: from the line's screen widths when they are
// current for the zoom (the caret places itself by the same boundaries),
// else from its positions at 100 %.
std::vector<int32_t> LineCharXZoomed(const TParLine& line, int32_t zoomPercent);

struct TLinePaintRequest {
  TStripGeometry Strip;          // CharX: zoomed boundaries of the line's characters
  int32_t StripHeight = 0;       // zoomed
  int32_t OffsetY = 0;           // added to every y (off-screen rendering places the line itself)
  int32_t ZoomPercent = 100;
  TLineMetrics Metrics;
  TPaintColors Colors;
  bool Offscreen = false;        // printing and previews: no marks, selection or spell marks
  bool SpecialSymbols = false;   // the special-symbols mode
  int32_t MarkTypes = 0;         // SpecSymbTypes
  bool Inactive = false;         // text not being edited: light grey
  bool Hidden = false;           // body text hidden while a header or footer is edited
  // Characters of the line selected, [first, end) in line indexes; none: no selection.
  std::optional<std::pair<int32_t, int32_t>> Selection;
  std::vector<bool> ItalicChars; // per character of the line; empty: none italic
  // Spell marks to draw (screen only), in line indexes.
  std::vector<TSpellMark> SpellMarks;
  // The number text of the note whose automatic number stands at a paragraph offset; empty: "?".
  std::function<std::u32string(int32_t offset)> NoteNumberText;
  // The region drawing may touch; none: the whole strip.
  std::optional<TRect> UpdateRect;
};

class TLinePainter {
 public:
  TLinePainter(TCanvas& canvas, TLinePaintFonts& fonts) : canvas_(canvas), fonts_(fonts) {}

  // Paints the line's characters line.FirstChar .. + CharCount from its run
  // stream. Returns whether a spell mark was drawn (the line then overflows).
  bool Paint(const TParagraph& paragraph, const TParLine& line, const TLinePaintRequest& request);

  // The underline spans the last paint recorded.
  const std::vector<TUnderlineSpan>& UnderlineSpans() const { return spans_; }

 private:
  class TPass;
  TCanvas& canvas_;
  TLinePaintFonts& fonts_;
  std::vector<TUnderlineSpan> spans_;
};

}  // namespace tavelmir
