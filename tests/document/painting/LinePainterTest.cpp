#include "document/painting/LinePainter.h"

#include <gtest/gtest.h>

#include <numeric>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/Rounding.h"
#include "platform/fake/FakeFixedFont.h"
#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

// A paragraph with one line over all of its text, painted with the recording
// canvas's fixed-width font (12 pt at 96 dpi: 16 pixels, 8 a character, ascent 13).
class LinePainterTest : public ::testing::Test {
 protected:
  LinePainterTest() {
    InitFormatDefaults();
    Para().ClearContent();
  }

  TParagraph& Para() { return doc.Paragraph(0); }

  // Lays the line out by hand: every character `advance` wide.
  void Finish(int32_t advance = 8) {
    Para().EnsureParagraphMark();
    line.FirstChar = 0;
    line.CharCount = Para().TextLength();
    line.RunStart = 0;
    line.RunLength = Para().Runs.Size;
    line.LineIndex = 0;
    request.Strip.TextOrigin = 10;
    request.Strip.CharX.clear();
    for (int32_t i = 0; i <= line.CharCount; ++i) request.Strip.CharX.push_back(i * advance);
    request.StripHeight = 16;
    request.Metrics = {0, 13, 13, 3, 0};
  }

  // Sets the parameter byte of the n-th tab record (layout does it).
  void SetTabParameter(int n, uint8_t parameter) {
    for (int32_t i = 0; i + 7 < Para().Runs.Size; ++i) {
      uint8_t* r = Para().Runs.Data + i;
      if (r[0] == 0 && r[1] == rkSpecial && r[3] == tcTab && n-- == 0) {
        r[2] = parameter;
        return;
      }
    }
  }

  std::vector<TCanvasCall> Texts() const { return canvas.CallsOf(TCanvasCallKind::Text); }

  bool Paint() {
    TCanvasLineFonts fonts(canvas);
    TLinePainter painter(canvas, fonts);
    const bool marked = painter.Paint(Para(), line, request);
    spans = painter.UnderlineSpans();
    return marked;
  }

  TDocument doc;
  TParLine line{&doc.Paragraph(0)};
  TLinePaintRequest request;
  TRecordingCanvas canvas;
  std::vector<TUnderlineSpan> spans;
};

TEST_F(LinePainterTest, RunsAreDrawnAtTheLaidOutAdvancesAndSplitAtFormatChanges) {
  Para().AppendText("ab");
  Para().AppendSlot(csBold, 1);
  Para().AppendText("cd");
  Finish(9);
  Paint();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, U"ab");
  EXPECT_EQ(texts[0].Origin, (TPoint{10, 0}));  // the baseline at 13 less the ascent
  EXPECT_EQ(texts[0].Advances, (std::vector<int32_t>{9, 9}));
  EXPECT_EQ(texts[1].Text, U"cd");  // the paragraph mark draws nothing outside the marks mode
  EXPECT_EQ(texts[1].Origin.X, 28);
  EXPECT_TRUE(texts[1].State.Font.Bold);
}

TEST_F(LinePainterTest, SymbolSetTextAndBulletsAreDrawnAsTheCharactersTheyStandFor) {
  fake::TFakeFontSystem system;
  TFontManager fonts(system, fcAnsi);
  struct TCase {
    const char* Face;
    std::string Bytes;
    std::u32string Drawn;
  } const cases[] = {
      {"Symbol", "\xb7" "a\xb3", U"\u2022\u03b1\u2265"},
      {"Wingdings", "\xa7\xd8\xfc", U"\u25aa\u27a2\u2714"},
      // A symbol face without a known encoding keeps the private-use form.
      {"Marlett", "a", U"\uf061"},
  };
  for (const TCase& c : cases) {
    Para().ClearContent();
    Para().AppendSlot(csFont, fonts.RegisterFont(c.Face, fcSymbol, 0, false));
    Para().AppendText(c.Bytes);
    Finish();
    canvas.ClearCalls();
    TCanvasLineFonts paintFonts(canvas, &fonts);
    TLinePainter painter(canvas, paintFonts);
    painter.Paint(Para(), line, request);
    ASSERT_FALSE(Texts().empty()) << c.Face;
    EXPECT_EQ(Texts()[0].Text, c.Drawn) << c.Face;
  }
  // The bullet of a bulleted paragraph, drawn in the Symbol font.
  Para().ClearContent();
  Para().AppendText("item");
  Para().Format[psBullet] = 1;
  Finish();
  canvas.ClearCalls();
  TCanvasLineFonts paintFonts(canvas, &fonts);
  TLinePainter painter(canvas, paintFonts);
  painter.Paint(Para(), line, request);
  ASSERT_FALSE(Texts().empty());
  EXPECT_EQ(Texts()[0].Text, U"\u2022");
  // OpenSymbol bytes are Western whatever set the file gives.
  EXPECT_EQ(fonts.RegisteredFonts[static_cast<size_t>(fonts.RegisterFont("OpenSymbol", fcShiftJis, 0, false))].FontCharset,
            fcAnsi);
}

TEST_F(LinePainterTest, TextBeforeARaisedNoteReferenceKeepsItsFontAndTheNumberIsShown) {
  TField& note = doc.AddField(std::make_unique<TField>(TFieldKind::NoteReference));
  note.NoteNumber = 3;
  Para().AppendSlot(csSize, 24);
  Para().AppendText("ab");
  Para().AppendSlot(csVertical, 1);
  Para().AppendFieldBegin(note);
  Para().AppendCode(tcNoteNumber);
  Para().AppendFieldEnd(note);
  Para().AppendSlot(csVertical, 0);
  Para().AppendText("cd");
  Finish();
  Paint();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Text, U"ab");
  EXPECT_EQ(texts[0].State.Font.Size, 16) << "12 pt, not the raised size";
  EXPECT_EQ(texts[1].Text, U"3");
  EXPECT_LT(texts[1].State.Font.Size, 16);
  EXPECT_EQ(texts[2].Text, U"cd");
  EXPECT_EQ(texts[2].State.Font.Size, 16);
}

TEST_F(LinePainterTest, RunsArePaintedAtTheirOwnSizeAndASizeOfZeroAtTheDefault) {
  Para().AppendSlot(csSize, 24);
  Para().AppendText("ab");
  Para().AppendSlot(csSize, 48);
  Para().AppendText("cd");
  Para().AppendSlot(csSize, 0);  // as a damaged file may give it
  Para().AppendText("ef");
  Finish();
  Paint();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].State.Font.Size, 16);  // 12 pt at 96 dpi
  EXPECT_EQ(texts[1].State.Font.Size, 32);
  EXPECT_EQ(texts[2].State.Font.Size, 13) << "10 pt, as layout measures it";
  EXPECT_EQ(texts[2].Text, U"ef");
}

TEST_F(LinePainterTest, PicturesDrawOnTheBaselineAndTheSelectedOneWithHandles) {
  auto object = std::make_unique<TDocObject>(&doc);
  object->Width = 300;  // twips: 20 by 10 pixels
  object->Height = 150;
  TDocObject& picture = doc.Objects().AddObject(std::move(object));
  Para().AppendText("a");
  Para().AppendPicture(picture);
  Para().AppendText("b");
  Finish();
  Paint();
  // Without data it shows as a framed placeholder, its bottom on the baseline (13).
  auto frames = canvas.CallsOf(TCanvasCallKind::FrameRect);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Rect, (TRect{18, 3, 38, 13}));
  EXPECT_TRUE(canvas.CallsOf(TCanvasCallKind::InvertRegion).empty());
  // Selected as the single object: handles in place of the frame.
  doc.SetSelection(0, 1, 0, 2);
  canvas.ClearCalls();
  Paint();
  EXPECT_TRUE(canvas.CallsOf(TCanvasCallKind::FrameRect).empty());
  EXPECT_EQ(canvas.CallsOf(TCanvasCallKind::InvertRegion).size(), 1u);
}

TEST_F(LinePainterTest, TextAndCaretBoundariesAgreeAtEveryZoom) {
  Para().AppendText("Wave of text");
  Para().AppendSlot(csItalic, 1);
  Para().AppendText(" ends");
  Finish();
  for (int32_t zoom : {10, 25, 50, 75, 100, 133, 150, 200, 333, 500}) {
    // Layout's screen widths at this zoom: uneven, as rounding makes them.
    line.Positions = {TParLine::EncodePos(37, false)};
    line.ScreenWidths.clear();
    for (int32_t i = 0; i < line.CharCount; ++i) line.ScreenWidths.push_back((7 * zoom + 37 * i) / 100 % 9 + 1);
    line.ScreenWidthZoom = zoom;
    request.ZoomPercent = zoom;
    request.Strip.CharX = LineCharXZoomed(line, zoom);
    ASSERT_EQ(request.Strip.CharX.size(), static_cast<size_t>(line.CharCount) + 1);
    canvas.ClearCalls();
    Paint();
    int32_t drawn = 0;
    for (const TCanvasCall& t : Texts()) {
      // Each run starts on its boundary and its advances reach the next ones exactly.
      int32_t x = t.Origin.X;
      EXPECT_EQ(x, 10 + request.Strip.CharX[static_cast<size_t>(drawn)]) << "zoom " << zoom;
      for (int32_t a : t.Advances) {
        x += a;
        ++drawn;
        EXPECT_EQ(x, 10 + request.Strip.CharX[static_cast<size_t>(drawn)]) << "zoom " << zoom;
      }
    }
    EXPECT_EQ(drawn, line.CharCount - 1) << "zoom " << zoom;
  }
}

TEST_F(LinePainterTest, HighlightFillsItsSpanAndUnderlinesStopBeforeTheMark) {
  Para().AppendSlot(csUnderline, 1);
  Para().AppendText("ab");
  Para().AppendSlot(csHighlight, 7);
  Para().AppendText("cd");
  Finish();
  Paint();
  const auto fills = canvas.CallsOf(TCanvasCallKind::FillRect);
  ASSERT_GE(fills.size(), 1u);
  EXPECT_EQ(fills[0].Rect, (TRect{26, 0, 42, 16}));
  EXPECT_EQ(fills[0].Color, 0x00FFFFu);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].First, 0);
  EXPECT_EQ(spans[0].End, 4);  // not the paragraph mark
  // The underline itself, for an ascent of 13: one row 2 below the baseline.
  EXPECT_EQ(fills.back().Rect, (TRect{10, 15, 42, 16}));
}

// The fill-in lines of forms: underlined tabs between plain text.
TEST_F(LinePainterTest, UnderlinedTabsAreUnderlinedOverTheirWidth) {
  Para().AppendText("ab");
  Para().AppendSlot(csUnderline, 1);
  Para().AppendText("\x07\x07");
  Para().AppendSlot(csUnderline, 0);
  Para().AppendText("cd");
  Finish();
  request.Strip.CharX = {0, 8, 16, 56, 96, 104, 112, 120};
  Paint();
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].First, 2);
  EXPECT_EQ(spans[1].End, 4);
  const auto fills = canvas.CallsOf(TCanvasCallKind::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].Rect, (TRect{26, 15, 106, 16}));
}

TEST_F(LinePainterTest, SpecialSymbolsShowSpacesMarksArrowsAndLeaders) {
  Para().AppendText("a b\x07" "c");
  Finish();
  request.Strip.CharX = {0, 8, 16, 24, 36, 44, 52};
  SetTabParameter(0, static_cast<uint8_t>(tlDots << 4));
  request.SpecialSymbols = true;
  request.MarkTypes = kMarkSpaces | kMarkParagraphEnds | kMarkTabs;
  request.Colors.SpecialSymbol = 0x00FF00;
  Paint();
  const auto texts = Texts();
  std::u32string all;
  for (const TCanvasCall& t : texts) all += t.Text;
  EXPECT_EQ(all, U"a\u00B7b.c\u00B6");
  // The leader: 12 pixels of cell, 8-pixel dots: one dot, flush right.
  bool leader = false;
  for (const TCanvasCall& t : texts)
    if (t.Text == U".") leader = t.Origin.X == 10 + 24 + 4 && t.Advances == std::vector<int32_t>{8};
  EXPECT_TRUE(leader);
  int arrows = 0;
  for (const TCanvasCall& f : canvas.CallsOf(TCanvasCallKind::FillRect)) arrows += f.Color == 0x00FF00u ? 1 : 0;
  EXPECT_EQ(arrows, 4);

  // Printing shows none of it, but keeps the leader.
  canvas.ClearCalls();
  request.Offscreen = true;
  Paint();
  all.clear();
  for (const TCanvasCall& t : Texts()) all += t.Text;
  EXPECT_EQ(all, U"a b.c");
  EXPECT_TRUE(canvas.CallsOf(TCanvasCallKind::FillRect).empty());
}

TEST_F(LinePainterTest, CodesDrawnAloneOutsideTheMarksMode) {
  Para().AppendText("a");
  Para().AppendCode(tcNonBreakingSpace);
  Para().AppendCode(tcEmDash);
  Para().AppendCode(tcOptionalHyphen);
  Para().AppendText("b");
  Finish();
  request.Strip.CharX = {0, 8, 16, 24, 24, 32, 40};  // the optional hyphen has no width here
  Paint();
  std::vector<std::u32string> texts;
  for (const TCanvasCall& t : Texts()) texts.push_back(t.Text);
  EXPECT_EQ(texts, (std::vector<std::u32string>{U"a", U" ", U"\u2014", U"b"}));
  // With a width (the line breaks after it) the optional hyphen shows as "-".
  canvas.ClearCalls();
  request.Strip.CharX = {0, 8, 16, 24, 30, 38, 46};
  Paint();
  texts.clear();
  for (const TCanvasCall& t : Texts()) texts.push_back(t.Text);
  EXPECT_EQ(texts, (std::vector<std::u32string>{U"a", U" ", U"\u2014", U"-", U"b"}));
}

TEST_F(LinePainterTest, SelectionInvertsItsCharactersAndAnEmptyPartShowsABar) {
  Para().AppendText("abcd");
  Finish();
  request.Selection = std::pair{1, 3};
  Paint();
  auto inverted = canvas.CallsOf(TCanvasCallKind::InvertRect);
  ASSERT_EQ(inverted.size(), 1u);
  EXPECT_EQ(inverted[0].Rect, (TRect{18, 0, 34, 16}));

  canvas.ClearCalls();
  request.Selection = std::pair{4, 4};
  Paint();
  inverted = canvas.CallsOf(TCanvasCallKind::InvertRect);
  ASSERT_EQ(inverted.size(), 1u);
  EXPECT_EQ(inverted[0].Rect, (TRect{42, 0, 45, 16}));

  // An italic first character slants the left edge: a polygon region.
  canvas.ClearCalls();
  request.Selection = std::pair{1, 3};
  request.ItalicChars = {false, true, false, false, false};
  Paint();
  EXPECT_TRUE(canvas.CallsOf(TCanvasCallKind::InvertRect).empty());
  const auto regions = canvas.CallsOf(TCanvasCallKind::InvertRegion);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_TRUE(regions[0].Region.Contains({22, 0}));   // top corner moved right by 13 / 4
  EXPECT_FALSE(regions[0].Region.Contains({18, 0}));

  canvas.ClearCalls();
  request.Offscreen = true;
  Paint();
  EXPECT_TRUE(canvas.CallsOf(TCanvasCallKind::InvertRegion).empty());
  EXPECT_TRUE(canvas.CallsOf(TCanvasCallKind::InvertRect).empty());
}

TEST_F(LinePainterTest, PaintingRestoresItsStateAndKeepsToTheUpdateRect) {
  Para().AppendSlot(csColor, 6);
  Para().AppendSlot(csStrike, 1);
  Para().AppendText("ab cd");
  Finish();
  canvas.SetTextColor(0x123456);
  const TCanvasState before = canvas.State();
  request.UpdateRect = TRect{0, 0, 30, 16};
  request.SpellMarks = {{3, 5, kMisspeltMarkColor}};
  EXPECT_TRUE(Paint());
  EXPECT_EQ(canvas.State(), before);
  EXPECT_EQ(canvas.SavedStateCount(), 0u);
  for (const TCanvasCall& c : canvas.DrawingCalls()) {
    ASSERT_TRUE(c.State.Clip.has_value());
    for (const TRect& r : c.State.Clip->Rects()) {
      EXPECT_GE(r.Left, 0);
      EXPECT_LE(r.Right, 30);
    }
  }
  const auto texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].State.TextColor, 0x0000FFu);  // red text
  bool strike = false;
  for (const TCanvasCall& f : canvas.CallsOf(TCanvasCallKind::FillRect))
    strike = strike || (f.Color == 0x0000FFu && f.Rect.Top == 9);  // 70 % of the ascent
  EXPECT_TRUE(strike);
}

TEST(LineBaseline, HalfPixelCorrectionAndExactSpacing) {
  const TLineMetrics m{2, 12, 12, 4, 0};
  EXPECT_EQ(LineBaseline(m, 100, 0), 14);
  // 14 x 150 % = 21 exactly; at 125 % 17.5 rounds up to 18, and 4 x 125 % leaves 0 < 50: stays.
  EXPECT_EQ(LineBaseline(m, 125, 0), 18);
  // 7 x 50 % = 3.5 rounds to 4, but the descent's 7 x 50 % remainder (50) is not above it.
  const TLineMetrics odd{0, 7, 7, 7, 0};
  EXPECT_EQ(LineBaseline(odd, 50, 0), 4);
  const TLineMetrics shifted{0, 7, 7, 3, 0};  // 3 x 70 % = 2.1: remainder 10, not above 90
  EXPECT_EQ(LineBaseline(shifted, 70, 0), 5);
  // Exact spacing of 480 twips (32 pixels) over 16 pixels of text: 16 lower.
  EXPECT_EQ(LineBaseline(m, 100, 480), 14 + 16);
  EXPECT_EQ(ExactSpacingShift(m, 100, 480), 16);
  // Tighter than the text: raised by the text ascent's share.
  EXPECT_EQ(LineBaseline(m, 100, 120), 14 - MulDiv(12, 16 - 8, 16));
}

}  // namespace
}  // namespace tavelmir
