#pragma once

// The underlines of a painted line. While the text is drawn, each run with an
// underline kind records a span; afterwards the spans merge where they join
// and every MS Word underline kind is drawn below them. The shape of a kind
// is plain data (bands and waves), so that tests can check its pixel rows.

#include <cstdint>
#include <span>
#include <vector>

#include "document/painting/LinePaintContext.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/drawing/Canvas.h"

namespace tavelmir {

// MS Word underline kinds (csUnderline).
enum TUnderlineKind : int32_t {
  ukNone = 0,
  ukSingle = 1,
  ukWords = 2,
  ukDouble = 3,
  ukDotted = 4,
  ukThick = 6,
  ukDash = 7,
  ukDotDash = 9,
  ukDotDotDash = 10,
  ukWave = 11,
  ukHeavyDotted = 20,
  ukHeavyDash = 23,
  ukHeavyDotDash = 25,
  ukHeavyDotDotDash = 26,
  ukHeavyWave = 27,
  ukLongDash = 39,
  ukDoubleWave = 43,
  ukHeavyLongDash = 55,
};

// One drawn run with an underline: characters First..End-1 of the line.
struct TUnderlineSpan {
  int32_t First = 0;
  int32_t End = 0;
  int32_t Top = 0;      // y of the run's text top in the strip
  int32_t Ascent = 0;   // of the run's screen font
  int32_t Descent = 0;  // descent plus external leading
  TCharFormat Format;
};

// Joins consecutive spans that meet and agree in kind, colours, subscript
// and raise; a joined span sits where its part with the largest ascent does.
std::vector<TUnderlineSpan> MergeUnderlineSpans(std::span<const TUnderlineSpan> spans);

// What one underline of a kind covers between x1 and x2, with y0 the
// underline's reference row (text top + ascent + the effect shift) and
// `anchor` the strip x at which dotted and dashed patterns start.
struct TUnderlineShape {
  std::vector<TRect> Bands;
  std::vector<TWave> Waves;
  bool IsEmpty() const { return Bands.empty() && Waves.empty(); }
};
TUnderlineShape UnderlineShape(int32_t kind, int32_t ascent, bool bold, int32_t y0, int32_t x1, int32_t x2,
                               int32_t anchor);

// The vertical shift that text effects give the underline reference row.
int32_t UnderlineEffectShift(const TCharFormat& format, int32_t ascent);

// Draws the recorded spans of a line. lineText is the line's characters as
// the paragraph holds them (before any display substitution): word underlines
// leave spaces and codes below 11 open. Restores the canvas's state.
void DrawUnderlines(TCanvas& canvas, const TStripGeometry& strip, const TPaintColors& colors,
                    std::span<const TUnderlineSpan> spans, std::span<const uint8_t> lineText, bool inactive);

}  // namespace tavelmir
