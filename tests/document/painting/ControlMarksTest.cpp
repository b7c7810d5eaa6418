/*
 * Checks, to the pixel, where the marks for tabs, line ends, breaks, bookmarks, note numbers and
 * paragraph attributes land. The geometry cases compare lists of rectangles or widths returned for
 * a given cell, without a canvas. The drawing cases go through a recording canvas and read its
 * calls back with their text, advances, colours and state, and some also check that the canvas
 * gets its own font or colour back. The expected numbers are worked out by hand, so changing a
 * glyph's shape or a gap means new numbers here.
 */
#include "document/painting/ControlMarks.h"

#include <gtest/gtest.h>

#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

TEST(ControlMarks, GlyphsAreCentredInTheirCells) {
  // An 11 x 7 arrow in a 15 x 12 cell: 2 right, 2 down.
  EXPECT_EQ(ReturnArrowRects(RectOfSize(100, 50, 15, 12)),
            (std::vector<TRect>{RectOfSize(102, 56, 9, 1), RectOfSize(103, 55, 2, 3), RectOfSize(104, 54, 2, 5),
                                RectOfSize(111, 52, 1, 4)}));
  // A cell narrower than the glyph: offsets halve toward zero.
  EXPECT_EQ(TabArrowRects(RectOfSize(0, 0, 7, 10)).front(), RectOfSize(-1, 4, 6, 1));
  // The arrow is five rows high: (13 - 5) / 2 = 4 is the top of its head, and the shaft runs two
  // rows lower, at 6.
  EXPECT_EQ(TabArrowRects(RectOfSize(0, 0, 30, 13)),
            (std::vector<TRect>{RectOfSize(10, 6, 6, 1), RectOfSize(16, 4, 2, 5), RectOfSize(18, 5, 2, 3),
                                RectOfSize(19, 6, 3, 1)}));
  // The upper arm lies one row above the stem, the lower one in the stem's last row, 10 + 8 - 1 =
  // 17.
  EXPECT_EQ(OptionalHyphenRects(20, 10, 8),
            (std::vector<TRect>{RectOfSize(20, 10, 1, 8), RectOfSize(21, 9, 3, 1), RectOfSize(17, 17, 3, 1)}));
  EXPECT_TRUE(OptionalHyphenRects(20, 10, 0).empty());
}

TEST(ControlMarks, BookmarkBracketsOpenTowardTheirText) {
  // The two-pixel stem straddles the position, 49 to 51. Opening arms start at its left edge;
  // closing arms end at its right edge, 46 + 5 = 51.
  EXPECT_EQ(BookmarkBracketRects(50, 0, 12, true),
            (std::vector<TRect>{RectOfSize(49, 0, 2, 12), RectOfSize(49, 0, 5, 2), RectOfSize(49, 10, 5, 2)}));
  EXPECT_EQ(BookmarkBracketRects(50, 0, 12, false),
            (std::vector<TRect>{RectOfSize(49, 0, 2, 12), RectOfSize(46, 0, 5, 2), RectOfSize(46, 10, 5, 2)}));
}

TEST(ControlMarks, SymbolNoteNumbersSpreadTheCodeWidthFromTheFirstCharacter) {
  // The remainder goes out one pixel at a time from the front: 7 / 3 is 2 with 1 left over, so 3,
  // 2, 2.
  EXPECT_EQ(SpreadNoteWidths(7, 3), (std::vector<int32_t>{3, 2, 2}));
  EXPECT_EQ(SpreadNoteWidths(2, 3), (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(SpreadNoteWidths(9, 3), (std::vector<int32_t>{3, 3, 3}));
  TRecordingCanvas canvas;
  DrawNoteNumberText(canvas, U"**", 10, 4, 9, true);
  DrawNoteNumberText(canvas, U"12", 10, 4, 9, false);
  const auto texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Advances, (std::vector<int32_t>{5, 4}));
  EXPECT_EQ(texts[1].Advances, (std::vector<int32_t>{8, 8}));  // natural widths
}

TEST(ControlMarks, BreakCaptionsSitInABoxWithDottedLinesBothSides) {
  // A 60-pixel caption in a 40-pixel cell: the box is 90 wide.
  const TBreakCaptionLayout page = LayoutBreakCaption(kPageBreakCaption, 10, 40, {60, 14}, 100, 1);
  // The caption plus 15 pixels each side, 60 + 30 = 90, as the cell is narrower. The dots stop a
  // pixel short of the text: 25 - 1 = 24 and 25 + 60 + 1 = 86.
  EXPECT_EQ(page.BoxWidth, 90);
  EXPECT_EQ(page.TextX, 25);
  EXPECT_EQ(page.LineY, 107);
  EXPECT_EQ(page.LeftFrom, 10);
  EXPECT_EQ(page.LeftTo, 24);
  EXPECT_EQ(page.RightFrom, 86);
  EXPECT_EQ(page.RightTo, 100);
  EXPECT_EQ(page.DotStep, 2);
  EXPECT_EQ(page.LineCount, 1);
  EXPECT_EQ(LayoutBreakCaption(kColumnBreakCaption, 0, 200, {60, 14}, 0, 1).BoxWidth, 200);
  EXPECT_EQ(LayoutBreakCaption(kColumnBreakCaption, 0, 200, {60, 14}, 0, 1).DotStep, 3);
  // Section captions have a double line, which here starts at 6, above the text's middle at 7.
  const TBreakCaptionLayout section = LayoutBreakCaption(kSectionBreakCaption + 1, 0, 0, {60, 14}, 0, 3);
  EXPECT_EQ(section.LineCount, 2);
  EXPECT_EQ(section.LineY, 6);

  TRecordingCanvas canvas;
  TPaintColors colors;
  colors.SpecialSymbol = 0x00FF00;
  TFontDesc font;
  font.Size = 10;  // the recording font: 5 pixels a character, ascent 8
  DrawBreakCaption(canvas, colors, kSectionBreakCaption, 0, 10, 50, font, 1, false);
  const auto texts = canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, U"Section Break (Continuous)");
  EXPECT_EQ(texts[0].Origin, (TPoint{15, 42}));  // 130 wide in a 160 box; top on the baseline less the ascent
  // Dots counted in the two rows of the double line; equal counts mean that neither row is cut
  // short.
  int rows[2] = {0, 0};
  for (const TCanvasCall& c : canvas.CallsOf(TCanvasCallKind::SetPixel)) {
    EXPECT_EQ(c.Color, 0x00FF00u);
    if (c.Origin.Y == 47) ++rows[0];
    if (c.Origin.Y == 49) ++rows[1];
  }
  EXPECT_GT(rows[0], 0);
  EXPECT_EQ(rows[0], rows[1]);
  EXPECT_EQ(canvas.Font(), TFontDesc{});
}

TEST(ControlMarks, ParagraphIconsGoLeftOfTheTextOnTheFirstLineOnly) {
  TParFormat format;
  format[psKeepNext] = 1;
  format[psPageBreakBefore] = 1;
  TStripGeometry strip;
  strip.TextOrigin = 100;
  strip.CutX = 10;
  auto icons = ParAttributeIconPlacements(format, 0, strip, 0, 5, 100);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].Icon, 0);
  // Icons run leftward from the text with a pixel between them: 53 + 12 + 1 = 66.
  EXPECT_EQ(icons[0].Dest, RectOfSize(66, 5, 12, 10));
  EXPECT_EQ(icons[1].Icon, 2);
  EXPECT_EQ(icons[1].Dest, RectOfSize(53, 5, 12, 10));
  EXPECT_TRUE(ParAttributeIconPlacements(format, 1, strip, 0, 5, 100).empty());
  // A first line starting left of the origin (a hanging indent) moves them along.
  EXPECT_EQ(ParAttributeIconPlacements(format, 0, strip, -20, 5, 100)[0].Dest.Left, 46);
  // At 200 % the icons are stretched to 24 x 20.
  icons = ParAttributeIconPlacements(format, 0, strip, 0, 5, 200);
  // The icons grow with the zoom but the gap stays one pixel: 17 + 24 + 1 = 42.
  EXPECT_EQ(icons[0].Dest, RectOfSize(42, 5, 24, 20));
  EXPECT_EQ(icons[1].Dest.Left, 17);

  TRecordingCanvas canvas;
  DrawParAttributeIcons(canvas, icons);
  const auto blits = canvas.CallsOf(TCanvasCallKind::DrawBitmap);
  ASSERT_EQ(blits.size(), 2u);
  // The three icons are stacked in one 12 x 30 bitmap, so icon 2 starts at row 2 * 10 = 20. The
  // source keeps its size when the destination is stretched.
  EXPECT_EQ(blits[1].SourceRect, RectOfSize(0, 20, 12, 10));
  EXPECT_EQ(blits[1].Op, TRasterOp::Xor);
  EXPECT_EQ(ParFormatAttributeIcons().Width(), 12);
  EXPECT_EQ(ParFormatAttributeIcons().Height(), 30);
}

TEST(ControlMarks, NoteBoxOfAnInactiveParagraphUsesComplementColoursAndRestoresThem) {
  TRecordingCanvas canvas;
  canvas.SetTextColor(0x123456);
  TPaintColors colors;
  DrawNoteNumberBox(canvas, {0, 0, 10, 10}, colors, 0xC0C0C0, true);
  const auto boxes = canvas.CallsOf(TCanvasCallKind::FocusRect);
  ASSERT_EQ(boxes.size(), 1u);
  // The complement of the background: 0xFFFFFF - 0xC0C0C0 = 0x3F3F3F.
  EXPECT_EQ(boxes[0].State.TextColor, 0x3F3F3Fu);
  EXPECT_EQ(boxes[0].State.BackColor, 0x000000u);
  EXPECT_EQ(canvas.TextColor(), 0x123456u);
}

}  // namespace
}  // namespace tavelmir
