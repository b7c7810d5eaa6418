/*
 * Draws the underlines of a text line in three stages. DrawUnderlines first merges neighbouring
 * spans that look alike and cuts word underlines into visible stretches. DrawSpan then settles
 * colour, height and effects, and takes the geometry from UnderlineShape, which touches no canvas
 * and returns bands and waves. DrawShape paints that geometry once, or several times with offsets
 * for shadow and relief. Spans must arrive in line order, since each is compared only with the
 * merged span before it.
 */
#include "document/painting/Underlines.h"

#include <algorithm>

#include "foundation/Rounding.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

bool On(int32_t slot) { return slot != 0 && slot != kMixed; }
int32_t Pct(int32_t value, int32_t percent) { return ScalePercent(value, percent); }
int32_t Permille(int32_t value, int32_t permille) { return MulDiv(value, permille, 1000); }

// Decides whether two raises may share one line. A mixed raise counts as 0. Raises of 0 and 3 are
// compatible, as are -2 and -5, but 3 and 4 are not, nor are -2 and 0.
bool CompatibleRaise(int32_t a, int32_t b) {
  if (a == kMixed) a = 0;
  if (b == kMixed) b = 0;
  if ((a < 0) != (b < 0)) return false;
  if (a > 0 && b > 0 && a != b) return false;
  return true;
}

// Size and boldness are left out of the test on purpose of the merge below, which reconciles them;
// the spans must also touch without a gap.
bool Joins(const TUnderlineSpan& current, const TUnderlineSpan& next) {
  const TCharFormat& a = current.Format;
  const TCharFormat& b = next.Format;
  return next.First == current.End && a[csUnderline] == b[csUnderline] && a[csColor] == b[csColor] &&
         a[csUnderlineColor] == b[csUnderlineColor] && (a[csVertical] == 2) == (b[csVertical] == 2) &&
         CompatibleRaise(a[csOffset], b[csOffset]);
}

// A pattern of on and off pieces repeated from the anchor.
struct TPiece {
  int32_t Length;
  bool Ink;
};

void AddPattern(std::vector<TRect>& bands, std::span<const TPiece> pattern, int32_t top, int32_t height,
                int32_t x1, int32_t x2, int32_t anchor) {
  int32_t period = 0;
  for (const TPiece& p : pattern) period += p.Length;
  // A pattern without length would never advance x, and the loop below would not end.
  if (period <= 0) return;
  // Steps back to the start of the period containing x1, counted from the anchor, so separate
  // spans keep the same phase. With anchor 0, pieces of 2 on and 2 off and x1 = 19, x starts at
  // 16; the ink from 16 to 18 is clipped away and the first band starts at 20. The 64-bit position
  // keeps the steps from overflowing near the coordinate limits.
  int64_t x = int64_t{x1} - FloorMod(int64_t{x1} - anchor, period);
  while (x < x2) {
    for (const TPiece& p : pattern) {
      const int64_t left = std::max<int64_t>(x, x1);
      const int64_t right = std::min<int64_t>(x + p.Length, x2);
      if (p.Ink && left < right)
        bands.push_back({static_cast<int32_t>(left), top, static_cast<int32_t>(right), top + height});
      x += p.Length;
    }
  }
}

// Rounds odd values up, 7 to 8, so half a wave period is a whole number of pixels.
int32_t EvenUp(int32_t value) { return value + (value & 1); }

}  // namespace

std::vector<TUnderlineSpan> MergeUnderlineSpans(std::span<const TUnderlineSpan> spans) {
  std::vector<TUnderlineSpan> merged;
  for (const TUnderlineSpan& span : spans) {
    if (!merged.empty() && Joins(merged.back(), span)) {
      TUnderlineSpan& current = merged.back();
      current.End = span.End;
      // The tallest span sets the height and thickness of the whole line, so the underline does
      // not jump where the font size changes. On equal ascents the earlier span's values stay.
      if (span.Ascent > current.Ascent) {
        current.Top = span.Top;
        current.Ascent = span.Ascent;
        current.Descent = span.Descent;
      }
      // One bold span makes the merged line bold. The other format values stay those of the first
      // span, and later spans are compared with those.
      if (On(span.Format[csBold])) current.Format[csBold] = span.Format[csBold];
      continue;
    }
    merged.push_back(span);
  }
  return merged;
}

// Takes the largest shift of the active effects and not their sum: at ascent 50 a shadow gives 2
// and embossing 1, so both together give 2.
int32_t UnderlineEffectShift(const TCharFormat& f, int32_t a) {
  int32_t shift = 0;
  if (On(f[csOutline])) shift = std::max(shift, 1);
  if (On(f[csShadow])) shift = std::max(shift, Pct(a, 4));
  if (On(f[csEmboss]) || On(f[csEngrave])) shift = std::max(shift, Pct(a, 2));
  return shift;
}

// All measures are percentages of the ascent with minimums that keep small fonts legible. The y0
// passed in is the baseline already lowered by the effect shift, and an empty range gives an empty
// shape.
TUnderlineShape UnderlineShape(int32_t kind, int32_t a, bool bold, int32_t y0, int32_t x1, int32_t x2,
                               int32_t anchor) {
  TUnderlineShape shape;
  if (x2 <= x1) return shape;
  auto band = [&](int32_t top, int32_t height) { shape.Bands.push_back({x1, top, x2, top + height}); };
  // The bands of the dotted and dashed families.
  const int32_t lightTop = y0 + std::max(1, Pct(a, 12));
  const int32_t lightHeight = std::max(1, Pct(a, bold ? 9 : 7));
  // Heavy bands start higher and are thicker, but end level with the light ones: at ascent 100
  // that is 12 + 7 = 19 against 8 + 11 = 19 below y0, and 21 for both when bold.
  const int32_t heavyTop = y0 + std::max(1, Pct(a, 8));
  const int32_t heavyHeight = std::max(2, Pct(a, bold ? 13 : 11));
  const int32_t dot = std::max(2, Pct(a, 4));
  const int32_t dash = std::max(7, Pct(a, 60));
  const int32_t dashGap = std::max(2, Pct(a, 15));
  const int32_t dotOfDash = std::max(2, Pct(a, 12));
  const int32_t longDash = std::max(18, Pct(a, 130));
  const int32_t longGap = std::max(5, Pct(a, 35));
  const TPiece dotted[] = {{dot, true}, {dot, false}};
  const TPiece dashed[] = {{dash, true}, {dashGap, false}};
  const TPiece dotDash[] = {{dash, true}, {dotOfDash, false}, {dotOfDash, true}, {dotOfDash, false}};
  const TPiece dotDotDash[] = {{dash, true},      {dotOfDash, false}, {dotOfDash, true},
                               {dotOfDash, false}, {dotOfDash, true},  {dotOfDash, false}};
  const TPiece longDashed[] = {{longDash, true}, {longGap, false}};
  auto pattern = [&](std::span<const TPiece> pieces, bool heavy) {
    AddPattern(shape.Bands, pieces, heavy ? heavyTop : lightTop, heavy ? heavyHeight : lightHeight, x1, x2, anchor);
  };
  auto wave = [&](int32_t centre, int32_t pen, int32_t amplitude, int32_t period) {
    shape.Waves.push_back({x1, x2, pen, amplitude, EvenUp(period), anchor, centre});
  };
  switch (kind) {
    case ukSingle:
    case ukWords:
      band(lightTop, std::max(1, Pct(a, bold ? 11 : 7)));
      break;
    case ukDouble: {
      const int32_t top = y0 + std::max(1, Permille(a, 68));
      const int32_t height = std::max(1, Permille(a, bold ? 53 : 33));
      band(top, height);
      // The offset is measured from the top of the first band, so even at the minimums, height 1
      // and offset 2, a clear row remains between the two.
      band(top + std::max(2, Permille(a, bold ? 163 : 155)), height);
      break;
    }
    case ukDotted: pattern(dotted, false); break;
    case ukThick: band(y0 + std::max(1, Pct(a, 7)), std::max(2, Pct(a, 12))); break;
    case ukDash: pattern(dashed, false); break;
    case ukDotDash: pattern(dotDash, false); break;
    case ukDotDotDash: pattern(dotDotDash, false); break;
    case ukHeavyDotted: pattern(dotted, true); break;
    case ukHeavyDash: pattern(dashed, true); break;
    case ukHeavyDotDash: pattern(dotDash, true); break;
    case ukHeavyDotDotDash: pattern(dotDotDash, true); break;
    case ukLongDash: pattern(longDashed, false); break;
    case ukHeavyLongDash: pattern(longDashed, true); break;
    case ukWave:
    case ukHeavyWave: {
      // Bold adds one percentage point to the pen width; amplitude and period stay the same.
      const int32_t pen = kind == ukWave ? std::max(1, Pct(a, 3 + (bold ? 1 : 0)))
                                         : std::max(2, Pct(a, 5 + (bold ? 1 : 0)));
      wave(y0 + Pct(a, 12), pen, std::max(1, Pct(a, 6)), std::max(4, Pct(a, 18)));
      break;
    }
    case ukDoubleWave: {
      const int32_t pen = std::max(1, Pct(a, 3 + (bold ? 1 : 0)));
      const int32_t amplitude = std::max(1, Pct(a, 4));
      const int32_t period = std::max(4, Pct(a, 20));
      const int32_t centre = y0 + Pct(a, 10);
      wave(centre, pen, amplitude, period);
      // The second wave shares period and anchor with the first, so the two run parallel.
      wave(centre + std::max(2, Pct(a, 10)), pen, amplitude, period);
      break;
    }
    default: break;  // unknown kinds draw nothing
  }
  return shape;
}

namespace {

void DrawShape(TCanvas& canvas, const TUnderlineShape& shape, int32_t dx, int32_t dy, TColor color) {
  for (const TRect& r : shape.Bands) canvas.FillRect(r.Offset(dx, dy), color);
  // Each wave is copied because the same shape is drawn again at other offsets. Its origin moves
  // along with it, so a shadow repeats the wave's form instead of shifting its phase.
  for (TWave w : shape.Waves) {
    w.X1 += dx;
    w.X2 += dx;
    w.Origin += dx;
    w.Y += dy;
    DrawWave(canvas, w, color);
  }
}

// Draws one underline with the effects of its format: shadow first, then
// emboss or engrave as a grey copy under an offset one.
void DrawSpan(TCanvas& canvas, const TStripGeometry& strip, const TPaintColors& colors, const TUnderlineSpan& span,
              int32_t kind, int32_t first, int32_t end, bool inactive) {
  const TCharFormat& f = span.Format;
  const int32_t a = span.Ascent;
  const int32_t h = span.Ascent + span.Descent;
  const bool bold = On(f[csBold]);
  // An underline colour that is 0 or mixed gives way to the text colour, and a mixed text colour
  // falls back to index 0.
  const int32_t colorIndex = On(f[csUnderlineColor]) ? f[csUnderlineColor] : f[csColor];
  const TColor color = colors.TextOf(colorIndex == kMixed ? 0 : colorIndex, inactive);
  const int32_t y0 = span.Top + a + UnderlineEffectShift(f, a);
  const TUnderlineShape shape = UnderlineShape(kind, a, bold, y0, strip.X(first), strip.X(end), strip.Anchor());
  if (shape.IsEmpty()) return;
  if (On(f[csShadow])) {
    const int32_t d = std::max(1, Pct(h, 4)) + (On(f[csOutline]) ? 1 : 0);
    DrawShape(canvas, shape, d, d, colors.Document(kLightGreyTextColor));
  }
  if (On(f[csEmboss]) || On(f[csEngrave])) {
    // Embossing moves the coloured copy up and left, engraving down and right; if both are set,
    // embossing decides. The grey copy is painted first so the coloured one covers it where they
    // overlap.
    const int32_t e = std::max(1, Pct(h, 2)) * (On(f[csEmboss]) ? -1 : 1);
    DrawShape(canvas, shape, 0, 0, colors.Document(kGreyTextColor));
    DrawShape(canvas, shape, e, e, color);
  } else {
    DrawShape(canvas, shape, 0, 0, color);
  }
}

// The space and codes 0 to 10 interrupt a word underline; every other code counts as part of a
// word.
bool VisibleForWords(uint8_t c) { return c != ' ' && c >= 11; }

}  // namespace

void DrawUnderlines(TCanvas& canvas, const TStripGeometry& strip, const TPaintColors& colors,
                    std::span<const TUnderlineSpan> spans, std::span<const uint8_t> lineText, bool inactive) {
  if (spans.empty()) return;
  TCanvasStateGuard guard(canvas);
  for (const TUnderlineSpan& span : MergeUnderlineSpans(spans)) {
    const int32_t kind = span.Format[csUnderline];
    if (kind != ukWords) {
      DrawSpan(canvas, strip, colors, span, kind, span.First, span.End, inactive);
      continue;
    }
    // Limits the span to the text at hand, so the indexing below stays in range.
    const int32_t end = std::min<int32_t>(span.End, static_cast<int32_t>(lineText.size()));
    for (int32_t i = std::max(0, span.First); i < end;) {
      if (!VisibleForWords(lineText[static_cast<size_t>(i)])) {
        ++i;
        continue;
      }
      int32_t j = i;
      while (j < end && VisibleForWords(lineText[static_cast<size_t>(j)])) ++j;
      // Each stretch of visible characters gets its own single underline: for "ab cd" with a span
      // from 0 to 5 these are 0 to 2 and 3 to 5.
      DrawSpan(canvas, strip, colors, span, ukSingle, i, j, inactive);
      i = j;
    }
  }
}

}  // namespace tavelmir
