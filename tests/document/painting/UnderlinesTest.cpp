/*
 * Checks underlines in two layers: the shape computed from kind, ascent and x range alone, and the
 * rectangles that reach a recording canvas for spans laid over a strip of text. The shape cases
 * need no canvas, so a wrong thickness or period shows there without the drawing code. Between the
 * two, the merge cases settle which neighbouring spans share one line. The drawing cases read the
 * fills back in call order, which also tells what lies on top.
 */
#include "document/painting/Underlines.h"

#include <gtest/gtest.h>

#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

// Pushes count + 1 edges, so that the last character has a right edge too. Strip(2, 10) gives 0,
// 10 and 20, which at the default origin of 10 is drawn from x 10 to 30.
TStripGeometry Strip(int32_t count, int32_t advance, int32_t origin = 10, int32_t cutX = 0) {
  TStripGeometry s;
  s.TextOrigin = origin;
  s.CutX = cutX;
  for (int32_t i = 0; i <= count; ++i) s.CharX.push_back(i * advance);
  return s;
}

// End is exclusive: two spans touch when the End of one is the First of the next. The baseline is
// top + ascent, by default y 20, and the fixed descent of 5 makes the height of 25 that the shadow
// distance is taken from.
TUnderlineSpan Span(int32_t first, int32_t end, int32_t kind, int32_t ascent = 20, int32_t top = 0) {
  TUnderlineSpan span;
  span.First = first;
  span.End = end;
  span.Top = top;
  span.Ascent = ascent;
  span.Descent = 5;
  span.Format[csUnderline] = kind;
  return span;
}

std::vector<TRect> Fills(const TRecordingCanvas& canvas) {
  std::vector<TRect> out;
  for (const TCanvasCall& c : canvas.CallsOf(TCanvasCallKind::FillRect)) out.push_back(c.Rect);
  return out;
}

TEST(Underlines, SolidKindsCoverTheirRowsForAnAscentOf20) {
  struct Case {
    int32_t Kind;
    bool Bold;
    std::vector<TRect> Bands;  // with y0 = 100, x 0..50
  } cases[] = {
      {ukSingle, false, {{0, 102, 50, 103}}},
      {ukSingle, true, {{0, 102, 50, 104}}},
      {ukWords, false, {{0, 102, 50, 103}}},
      {ukDouble, false, {{0, 101, 50, 102}, {0, 104, 50, 105}}},
      {ukDouble, true, {{0, 101, 50, 102}, {0, 104, 50, 105}}},
      {ukThick, false, {{0, 101, 50, 103}}},
  };
  // At this ascent bold adds a row to the single line but changes nothing in the double one; the
  // larger font below shows bold at work there.
  for (const Case& c : cases) {
    const TUnderlineShape shape = UnderlineShape(c.Kind, 20, c.Bold, 100, 0, 50, 0);
    EXPECT_EQ(shape.Bands, c.Bands) << "kind " << c.Kind;
    EXPECT_TRUE(shape.Waves.empty());
  }
  // A larger font: double underline of ascent 100, bold: 7 + 5 high bands 16 apart.
  const TUnderlineShape big = UnderlineShape(ukDouble, 100, true, 0, 0, 10, 0);
  EXPECT_EQ(big.Bands, (std::vector<TRect>{{0, 7, 10, 12}, {0, 23, 10, 28}}));
}

TEST(Underlines, DashPatternsRepeatFromTheAnchor) {
  // Ascent 20: dots of 2 every 4, dashes of 12 with gaps of 3, long dashes of 26 with gaps of 7.
  const TUnderlineShape dotted = UnderlineShape(ukDotted, 20, false, 0, 5, 15, 0);
  // The pattern has dots at 4 to 6, 8 to 10 and 12 to 14. The range starts at 5, so the first dot
  // is cut to one pixel, not moved to the start.
  EXPECT_EQ(dotted.Bands, (std::vector<TRect>{{5, 2, 6, 3}, {8, 2, 10, 3}, {12, 2, 14, 3}}));
  const TUnderlineShape dash = UnderlineShape(ukDash, 20, false, 0, 0, 40, 0);
  EXPECT_EQ(dash.Bands, (std::vector<TRect>{{0, 2, 12, 3}, {15, 2, 27, 3}, {30, 2, 40, 3}}));
  const TUnderlineShape dotDash = UnderlineShape(ukDotDash, 20, false, 0, 0, 30, 0);
  // One period is dash 12, gap 2, dot 2, gap 2, together 18, hence the second dash at x 18.
  EXPECT_EQ(dotDash.Bands, (std::vector<TRect>{{0, 2, 12, 3}, {14, 2, 16, 3}, {18, 2, 30, 3}}));
  const TUnderlineShape heavy = UnderlineShape(ukHeavyLongDash, 20, false, 0, 0, 40, 0);
  EXPECT_EQ(heavy.Bands, (std::vector<TRect>{{0, 2, 26, 4}, {33, 2, 40, 4}}));
  // A negative anchor distance still finds the piece the pattern is in.
  const TUnderlineShape left = UnderlineShape(ukDotted, 20, false, 0, -3, 1, 0);
  // The dot from -4 to -2 is cut at -3. Rounding the distance toward zero would start the pattern
  // at 0 and lose this piece.
  EXPECT_EQ(left.Bands, (std::vector<TRect>{{-3, 2, -2, 3}, {0, 2, 1, 3}}));
}

TEST(Underlines, WavesCarryPenAmplitudeAndEvenPeriod) {
  const TUnderlineShape wave = UnderlineShape(ukWave, 20, false, 100, 0, 30, 7);
  ASSERT_EQ(wave.Waves.size(), 1u);
  EXPECT_EQ(wave.Waves[0].Y, 102);
  EXPECT_EQ(wave.Waves[0].Thickness, 1);
  EXPECT_EQ(wave.Waves[0].Amplitude, 1);
  EXPECT_EQ(wave.Waves[0].Period, 4);
  EXPECT_EQ(wave.Waves[0].Origin, 7);
  // Ascent 50: period 9 rounds up to 10; the heavy wave's pen is 5 % (+1 bold).
  const TUnderlineShape heavy = UnderlineShape(ukHeavyWave, 50, true, 0, 0, 30, 0);
  ASSERT_EQ(heavy.Waves.size(), 1u);
  EXPECT_EQ(heavy.Waves[0].Period, 10);
  // 5 % of 50 is 2.5, cut to 2, and bold makes it 3.
  EXPECT_EQ(heavy.Waves[0].Thickness, 3);
  const TUnderlineShape twice = UnderlineShape(ukDoubleWave, 50, false, 0, 0, 30, 0);
  ASSERT_EQ(twice.Waves.size(), 2u);
  EXPECT_EQ(twice.Waves[0].Y, 5);
  EXPECT_EQ(twice.Waves[1].Y, 10);
  EXPECT_EQ(twice.Waves[0].Amplitude, 2);
  EXPECT_EQ(twice.Waves[0].Period, 10);
}

TEST(Underlines, EveryWordKindDrawsAndOthersDrawNothing) {
  for (int32_t kind : {1, 2, 3, 4, 6, 7, 9, 10, 11, 20, 23, 25, 26, 27, 39, 43, 55})
    EXPECT_FALSE(UnderlineShape(kind, 20, false, 0, 0, 40, 0).IsEmpty()) << kind;
  for (int32_t kind : {0, 5, 8, 12, 99, -1}) EXPECT_TRUE(UnderlineShape(kind, 20, false, 0, 0, 40, 0).IsEmpty());
  // A range of no width gives no shape, even for a kind that draws.
  EXPECT_TRUE(UnderlineShape(ukSingle, 20, false, 0, 10, 10, 0).IsEmpty());
}

TEST(Underlines, AdjacentSpansMergeAndTheLargerAscentPlacesThem) {
  // Tops and ascents differ, but 10 + 10 and 0 + 20 put both on the baseline y 20, so one line can
  // serve them. The merged span must take top and ascent together from the larger text, or the
  // baseline would move.
  TUnderlineSpan a = Span(0, 3, ukSingle, 10, 10);
  TUnderlineSpan b = Span(3, 5, ukSingle, 20, 0);
  b.Format[csBold] = 1;
  TUnderlineSpan c = Span(5, 7, ukSingle, 20, 0);
  const TUnderlineSpan spans[] = {a, b, c};
  const auto merged = MergeUnderlineSpans(spans);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].First, 0);
  EXPECT_EQ(merged[0].End, 7);
  EXPECT_EQ(merged[0].Ascent, 20);
  EXPECT_EQ(merged[0].Top, 0);
  EXPECT_EQ(merged[0].Format[csBold], 1);

  struct Breaker {
    int Slot;
    int32_t A, B;
  } breakers[] = {
      {csUnderline, 1, 3}, {csColor, 0, 6}, {csUnderlineColor, 0, 2}, {csVertical, 0, 2}, {csOffset, 0, -2},
      {csOffset, 3, 4},
  };
  // The two spans of a pair touch and differ in a single slot, so a merge here means that this
  // slot is not compared.
  for (const Breaker& k : breakers) {
    TUnderlineSpan x = Span(0, 2, ukSingle), y = Span(2, 4, ukSingle);
    x.Format[k.Slot] = k.A;
    y.Format[k.Slot] = k.B;
    if (k.Slot == csUnderline) y.Format[csUnderline] = k.B;
    const TUnderlineSpan pair[] = {x, y};
    EXPECT_EQ(MergeUnderlineSpans(pair).size(), 2u) << "slot " << k.Slot;
  }
  // Superscript beside normal text joins; a gap does not.
  TUnderlineSpan sup = Span(2, 4, ukSingle);
  // Vertical 1 joins with 0, while the value 2 in the table above keeps spans apart.
  sup.Format[csVertical] = 1;
  const TUnderlineSpan joined[] = {Span(0, 2, ukSingle), sup};
  EXPECT_EQ(MergeUnderlineSpans(joined).size(), 1u);
  const TUnderlineSpan apart[] = {Span(0, 2, ukSingle), Span(3, 4, ukSingle)};
  EXPECT_EQ(MergeUnderlineSpans(apart).size(), 2u);
}

TEST(Underlines, WordUnderlinesLeaveSpacesAndTabsOpen) {
  TRecordingCanvas canvas;
  const TStripGeometry strip = Strip(9, 5);
  // The literal is split because e and f are hex digits and would be read as part of the \x07
  // escape.
  const std::string text = "ab cd\x07" "ef ";
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  const TUnderlineSpan spans[] = {Span(0, 9, ukWords)};
  DrawUnderlines(canvas, strip, {}, spans, bytes, false);
  const std::vector<TRect> fills = Fills(canvas);
  // Characters are 5 pixels wide from x 10. Indices 0-1, 3-4 and 6-7 are underlined; the space at
  // 2, the byte 7 at 5 and the space at 8 stay open, so the third line ends at 50 and not at 55.
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_EQ(fills[0].Left, 10);
  EXPECT_EQ(fills[0].Right, 20);
  EXPECT_EQ(fills[1].Left, 25);
  EXPECT_EQ(fills[1].Right, 35);
  EXPECT_EQ(fills[2].Left, 40);
  EXPECT_EQ(fills[2].Right, 50);
}

TEST(Underlines, DottedPatternContinuesAcrossRunsOfDifferentFormats) {
  TRecordingCanvas canvas;
  const TStripGeometry strip = Strip(10, 3, 10, 4);  // anchor at 6
  TUnderlineSpan first = Span(0, 3, ukDotted);
  TUnderlineSpan second = Span(3, 10, ukDotted);
  second.Format[csColor] = 6;  // keeps the spans apart
  const TUnderlineSpan spans[] = {first, second};
  DrawUnderlines(canvas, strip, {}, spans, {}, false);
  for (const TRect& r : Fills(canvas)) {
    // Every dot is one of the 2-pixel pieces counted from x = 6.
    EXPECT_EQ(FloorMod(int64_t{r.Left} - 6, 4) < 2, true) << r.Left;
    EXPECT_LE(r.Width(), 2);
  }
  // The text runs from x 10 to 40 and holds 8 dots. The spans meet at 10 + 3 * 3 = 19, inside the
  // dot from 18 to 20, which is therefore drawn as two one-pixel fills: 9 in all.
  EXPECT_EQ(Fills(canvas).size(), 9u);
}

TEST(Underlines, ColoursAndEffects) {
  TPaintColors colors;
  colors.AutoText = 0x111111;
  TRecordingCanvas canvas;
  TUnderlineSpan span = Span(0, 2, ukSingle);
  span.Format[csColor] = 2;  // blue text, automatic underline colour: the text's
  span.Format[csShadow] = 1;
  const TUnderlineSpan spans[] = {span};
  DrawUnderlines(canvas, Strip(2, 10), colors, spans, {}, false);
  auto fills = canvas.CallsOf(TCanvasCallKind::FillRect);
  ASSERT_EQ(fills.size(), 2u);
  // Shadow (light grey) first, 1 pixel down and right (4 % of 25), under the shifted row.
  EXPECT_EQ(fills[0].Color, 0xC0C0C0u);
  EXPECT_EQ(fills[0].Rect, (TRect{11, 24, 31, 25}));
  // Blue is the high byte of a colour and red the low one, so this is the blue of text colour 2.
  EXPECT_EQ(fills[1].Color, 0xFF0000u);
  EXPECT_EQ(fills[1].Rect, (TRect{10, 23, 30, 24}));

  canvas.ClearCalls();
  span.Format[csShadow] = 0;
  span.Format[csEmboss] = 1;
  // Text colour 2 stays set, so the red fill below proves that an explicit underline colour wins
  // over it.
  span.Format[csUnderlineColor] = 6;
  const TUnderlineSpan embossed[] = {span};
  DrawUnderlines(canvas, Strip(2, 10), colors, embossed, {}, false);
  fills = canvas.CallsOf(TCanvasCallKind::FillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].Color, 0x808080u);
  EXPECT_EQ(fills[1].Color, 0x0000FFu);
  EXPECT_EQ(fills[1].Rect, fills[0].Rect.Offset(-1, -1));

  // Inactive text is light grey whatever its colour.
  canvas.ClearCalls();
  DrawUnderlines(canvas, Strip(2, 10), colors, embossed, {}, true);
  EXPECT_EQ(canvas.CallsOf(TCanvasCallKind::FillRect)[1].Color, 0xC0C0C0u);
  // Holds after three draws on the same canvas: each one must restore the states it saved.
  EXPECT_EQ(canvas.SavedStateCount(), 0u);
}

}  // namespace
}  // namespace tavelmir
