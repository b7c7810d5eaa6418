#include "document/view/Caret.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/document/CaretFixtures.h"

namespace tavelmir {
namespace {

using test::TFixedWidthLayouter;

constexpr int32_t kLater = TCaretPos::kLaterLine;

// A document with wrapped lines, a tab, a picture, a field, a line break and a
// section break, laid out 10 characters a line.
struct TCaretDocument {
  TScopedCharacterTables Tables{1033};
  test::TWindowHost Host;
  TDocument Doc{TDocumentKind::Windowed, Host};

  TCaretDocument() {
    Doc.SetViewLayout(std::make_unique<test::TColumnOfPages>());
    test::FillDocument(Doc, {"one two three four five", "a\x07" "b\x08" "cx", "line\x05" "break", "sect\x03", "end"});
    // A field around "cx": its marks take no offset.
    TParagraph& par = Doc.Paragraph(1);
    TField& field = Doc.AddField(std::make_unique<TField>(TFieldKind::Field));
    par.ClearContent();
    par.AppendText("a\x07" "b");
    par.AppendPicture(Doc.Objects().AddObject(std::make_unique<TDocObject>(&Doc)));
    par.AppendFieldBegin(field);
    par.AppendText("cx");
    par.AppendFieldEnd(field);
    par.EnsureParagraphMark();
    test::PlaceOnPages(Doc, 10, 40);
  }
  void Place(int32_t paragraph, int32_t offset, int32_t hint) { Doc.MoveCaretTo(paragraph, offset, hint, 0); }
};

TEST(Caret, MovementTable) {
  struct {
    int32_t Paragraph, Offset, Hint;
    TCaretMove Move;
    int32_t ToParagraph, ToOffset, ToLine;
  } const rows[] = {
      {1, 0, 0, TCaretMove::CharRight, 1, 1, 0},       // to the tab
      {1, 1, 0, TCaretMove::CharRight, 1, 2, 0},       // over the tab
      {1, 3, 0, TCaretMove::CharRight, 1, 4, 0},       // over the picture
      {1, 4, 0, TCaretMove::CharRight, 1, 5, 0},       // into the field: its mark takes no step
      {1, 4, 0, TCaretMove::CharLeft, 1, 3, 0},        // back before the picture
      {0, 23, 0, TCaretMove::CharRight, 1, 0, 0},      // over a paragraph mark
      {1, 0, 0, TCaretMove::CharLeft, 0, 23, 2},       // back to the previous mark
      {3, 4, 0, TCaretMove::CharRight, 4, 0, 0},       // over a section break
      {4, 0, 0, TCaretMove::CharLeft, 3, 4, 0},
      {2, 4, 0, TCaretMove::CharRight, 2, 5, 1},       // after a line break: the next line
      {0, 0, 0, TCaretMove::WordRight, 0, 4, 0},
      {0, 8, kLater, TCaretMove::WordLeft, 0, 4, 0},
      {0, 19, 0, TCaretMove::WordRight, 0, 23, 2},     // last word to the mark
      {0, 23, 0, TCaretMove::WordRight, 1, 0, 0},
      {0, 2, 0, TCaretMove::LineDown, 0, 10, 1},       // keeps x
      {0, 10, 0, TCaretMove::LineUp, 0, 2, 0},
      {0, 16, 0, TCaretMove::LineDown, 1, 2, 0},       // into the next paragraph
      {1, 2, 0, TCaretMove::LineUp, 0, 16, 2},
      {4, 1, 0, TCaretMove::LineDown, 4, 1, 0},        // no line below: stays
      {0, 2, 0, TCaretMove::LineEnd, 0, 8, 0},         // end of a wrapped line stays on it
      {0, 10, 0, TCaretMove::LineStart, 0, 8, 1},
      {2, 1, 0, TCaretMove::LineEnd, 2, 4, 0},         // before the line break
      {2, 6, 0, TCaretMove::LineEnd, 2, 10, 1},        // before the mark
      {0, 5, 0, TCaretMove::ParagraphDown, 1, 0, 0},
      {1, 2, 0, TCaretMove::ParagraphUp, 1, 0, 0},
      {1, 0, 0, TCaretMove::ParagraphUp, 0, 0, 0},
      {4, 1, 0, TCaretMove::ParagraphDown, 4, 3, 0},   // last paragraph: to its mark
      {2, 3, 0, TCaretMove::TextStart, 0, 0, 0},
      {2, 3, 0, TCaretMove::TextEnd, 4, 3, 0},
  };
  for (const auto& row : rows) {
    TCaretDocument t;
    t.Place(row.Paragraph, row.Offset, row.Hint);
    t.Doc.MoveCaret(row.Move, false);
    SCOPED_TRACE("from " + std::to_string(row.Paragraph) + "," + std::to_string(row.Offset) + " move " +
                 std::to_string(static_cast<int>(row.Move)));
    EXPECT_EQ(t.Doc.Caret.Paragraph, row.ToParagraph);
    EXPECT_EQ(t.Doc.Caret.Offset, row.ToOffset);
    EXPECT_EQ(t.Doc.Caret.Line, row.ToLine);
    EXPECT_GE(t.Doc.Caret.Page, 0);
  }
}

TEST(Caret, ExtendingMovesSelectFromTheAnchor) {
  TCaretDocument t;
  t.Place(0, 4, 0);
  t.Doc.MoveCaret(TCaretMove::WordRight, true);
  t.Doc.MoveCaret(TCaretMove::WordRight, true);
  EXPECT_EQ(t.Doc.GetRangeText(t.Doc.Selection), "two three ");
  t.Doc.MoveCaret(TCaretMove::TextStart, true);
  EXPECT_EQ(t.Doc.GetRangeText(t.Doc.Selection), "one ");
  t.Doc.MoveCaret(TCaretMove::CharRight, false);  // leaves at the selection's end
  EXPECT_FALSE(t.Doc.HasSelection());
  EXPECT_EQ(t.Doc.Caret.Offset, 4);
}

TEST(Caret, PageStepsMoveAWindowOfLines) {
  TScopedCharacterTables tables{1033};
  test::TWindowHost host;
  TDocument doc{TDocumentKind::Windowed, host};
  doc.SetViewLayout(std::make_unique<test::TColumnOfPages>());
  test::FillDocument(doc, std::vector<std::string>(100, "line"));
  host.Window->Height = 160;  // ten lines of 16 pixels
  test::PlaceOnPages(doc, 10, 40);
  doc.MoveCaretTo(0, 2, 0, 0);
  doc.MoveCaret(TCaretMove::PageDown, false);
  EXPECT_EQ(doc.Caret.Paragraph, 10);
  EXPECT_EQ(doc.Caret.Offset, 2);
  doc.MoveCaret(TCaretMove::PageDown, false);
  doc.MoveCaret(TCaretMove::PageDown, false);
  EXPECT_EQ(doc.Caret.Paragraph, 30);
  // The bottom margin, the gap and the next top margin count as the view
  // shows them: the page's last line, then the next page's first.
  doc.MoveCaret(TCaretMove::PageDown, false);
  EXPECT_EQ(doc.Caret.Paragraph, 39);
  EXPECT_EQ(doc.Caret.Page, 0);
  doc.MoveCaret(TCaretMove::PageDown, false);
  EXPECT_EQ(doc.Caret.Paragraph, 40);
  EXPECT_EQ(doc.Caret.Page, 1);
  doc.MoveCaret(TCaretMove::PageUp, false);
  EXPECT_EQ(doc.Caret.Paragraph, 39);
  doc.MoveCaret(TCaretMove::PageUp, false);
  EXPECT_EQ(doc.Caret.Paragraph, 29);
}

TEST(Caret, BreakAtALineEndIsSteppedBackUnlessTheOffsetIsKept) {
  for (const uint8_t code : {tcLineBreak, tcColumnBreak, tcPageBreak}) {
    TCaretDocument t;
    t.Doc.Paragraph(2).Text.Data[4] = code;
    TCaretPos after;
    after.Paragraph = 2;
    after.Offset = 5;
    t.Doc.LocatePosition(after, 1);  // the upper line, after its break
    ASSERT_EQ(after.Line, 0);
    t.Doc.SetCaret(after, 0);
    EXPECT_EQ(t.Doc.Caret.Offset, 4);
    EXPECT_EQ(t.Doc.Caret.Line, 0);
    t.Doc.SetCaret(after, kCaretKeepOffset);
    EXPECT_EQ(t.Doc.Caret.Offset, 5);
  }
}

TEST(Caret, PlacementClampsAndFollowsTheLineHint) {
  TCaretDocument t;
  t.Place(2, 500, 0);
  EXPECT_EQ(t.Doc.Caret.Offset, 10);  // the paragraph's end, before its mark
  t.Place(0, 8, 0);  // wrap boundary: the end of the upper line
  EXPECT_EQ(t.Doc.Caret.Line, 0);
  const TPoint upper = t.Doc.CaretView.Point;
  t.Place(0, 8, kLater);
  EXPECT_EQ(t.Doc.Caret.Line, 1);
  const TPoint lower = t.Doc.CaretView.Point;
  EXPECT_EQ(upper.X - lower.X, 8 * 7);  // eight characters of 7 pixels further right
  EXPECT_EQ(lower.Y - upper.Y, TFixedWidthLayouter::kLineHeight);
}

TEST(Caret, PositionAgreesWithTheLayoutAdvancesAtEveryZoom) {
  for (const int32_t zoom : {10, 33, 50, 75, 100, 125, 150, 200, 333, 500}) {
    TCaretDocument t;
    t.Doc.SetZoom(zoom);
    t.Doc.ViewLayout().LayoutPageGrid(t.Doc);
    SCOPED_TRACE(zoom);
    const TPage& page = *t.Doc.Pages[0];
    TPageMargins margins;
    t.Doc.GetPageMargins(t.Doc.Section(0).Page, 0, margins);
    for (int32_t offset = 0; offset <= 7; ++offset) {
      t.Place(0, offset, 0);
      const TParLine& line = *t.Doc.Paragraph(0).Lines[0];
      // Where painting puts the boundary: the line's own advances, zoomed once.
      const int32_t painted = page.Rect.Left + margins.LeftZoomed + LayoutXToZoomed(line.GetCharPos(offset), zoom);
      EXPECT_EQ(t.Doc.CaretView.Point.X + t.Doc.CaretView.ImageOffset, painted);
      const int32_t baseline = page.Rect.Top + t.Doc.ApplyZoomY(line.Top + line.Ascent);
      EXPECT_EQ(t.Doc.CaretView.Point.Y + t.Doc.CaretView.Metrics.Ascent, baseline);
    }
  }
}

TEST(Caret, ShapeFromTheFontMetrics) {
  struct {
    int32_t Ascent, Descent, ExternalLeading;
    bool Italic, SmallCaps;
    int32_t Width, Height, Offset, Steps;
  } const rows[] = {
      {13, 4, 0, false, false, 2, 17, 1, 0},  // 17 high: 2 wide
      {12, 3, 0, false, false, 1, 15, 1, 0},  // 15 high: 1 wide
      {0, 0, 0, false, false, 1, 1, 1, 0},    // never 0 high
      {16, 4, 0, true, false, 6, 20, 2, 5},   // italic 20 high: 5 steps, 6 wide
      {16, 4, 3, true, false, 6, 20, 3, 5},   // offset from descent + leading
      {12, 4, 0, false, true, 2, 20, 1, 0},   // small capitals: 16 x 100 / 80
  };
  for (const auto& row : rows) {
    TTextMetric m;
    m.Ascent = row.Ascent;
    m.Descent = row.Descent;
    m.ExternalLeading = row.ExternalLeading;
    m.Italic = row.Italic;
    const TCaretShape shape = ComputeCaretShape(m, row.SmallCaps);
    EXPECT_EQ(shape.Width, row.Width);
    EXPECT_EQ(shape.Height, row.Height);
    EXPECT_EQ(shape.ImageOffset, row.Offset);
    EXPECT_EQ(shape.Steps, row.Steps);
  }
}

TEST(Caret, ItalicStaircaseLeansOnePixelPerFourUp) {
  TTextMetric m;
  m.Ascent = 16;
  m.Descent = 4;
  m.Italic = true;
  const TCaretShape shape = ComputeCaretShape(m, false);
  TCaretImage image;
  DrawCaretStaircase(shape, image);
  ASSERT_EQ(image.Width, 6);
  ASSERT_EQ(image.Height, 20);
  for (int32_t y = 0; y < 20; ++y) {
    const int32_t step = (19 - y) / 4;  // the bottom four rows are step 0
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(image.At(x, y), x >= step && x < step + 2) << x << "," << y;
  }
}

TEST(Caret, FocusedWindowGetsTheOverlay) {
  TCaretDocument t;
  t.Host.Window->Focused = true;
  t.Host.Window->Origin = {30, 40};
  t.Place(0, 3, 0);
  EXPECT_GE(t.Host.Window->CaretsCreated, 1);
  EXPECT_EQ(t.Host.Window->CaretsDestroyed, t.Host.Window->CaretsCreated);
  EXPECT_EQ(t.Host.Window->CaretPoint.X, 30 + t.Doc.CaretView.Point.X - t.Doc.ScrollPos.X);
  EXPECT_EQ(t.Host.Window->CaretPoint.Y, 40 + t.Doc.CaretView.Point.Y - t.Doc.ScrollPos.Y);
  // Unmoved and visible with flag 1: no new overlay.
  const int created = t.Host.Window->CaretsCreated;
  t.Doc.SetCaret(t.Doc.Caret, kCaretOnlyWhenMoved);
  EXPECT_EQ(t.Host.Window->CaretsCreated, created);
}

TEST(Caret, LocatingPaginatesOnlyAsFarAsThePosition) {
  TScopedCharacterTables tables{1033};
  test::TWindowHost host;
  TDocument doc{TDocumentKind::Windowed, host};
  doc.SetViewLayout(std::make_unique<test::TColumnOfPages>());
  test::FillDocument(doc, std::vector<std::string>(400, "line"));
  doc.SetLineLayouter(std::make_unique<TFixedWidthLayouter>(10));
  doc.MoveCaretTo(60, 1, 0, 0);
  ASSERT_GE(doc.Caret.Page, 0);
  EXPECT_EQ(doc.Pages[static_cast<size_t>(doc.Caret.Page)]->IndexOfParagraph(60) >= 0, true);
  EXPECT_FALSE(doc.Switch(TDocSwitch::AllPagesBuilt));
  const int32_t built = doc.PageCount();
  doc.MoveCaretTo(399, 1, 0, 0);
  EXPECT_GT(doc.PageCount(), built);
  EXPECT_EQ(doc.Caret.Page, doc.Paragraph(399).Lines.back()->Page->PageIndex);
}

TEST(Caret, UnplacedNoteTextsEndTheSearchForTheirPage) {
  TCaretDocument t;
  t.Doc.SetSwitch(TDocSwitch::AllPagesBuilt, false);
  TParagraph& note = t.Doc.AppendParagraph(tpFootnotes);
  note.AppendText("note");
  note.EnsureParagraphMark();
  for (int32_t i = 0; i < t.Doc.ParagraphCount(); ++i) t.Doc.Paragraph(i).Index = i;
  TCaretPos pos;
  pos.Paragraph = note.Index;
  pos.Offset = 2;
  t.Doc.LocatePosition(pos, 0);  // returns: pagination never places notes
  EXPECT_EQ(pos.Page, -1);
  EXPECT_EQ(t.Doc.SwitchStackDepth(), 0);
}

// Scrolling to a rectangle, in a text area of 800 x 600 pixels.
TEST(Caret, ScrollToRectTable) {
  struct {
    TPoint Scroll;
    TRect Rect;
    uint8_t Mode;
    uint8_t Fit;
    bool Discrete;
    TPoint Expected;
  } const rows[] = {
      {{0, 1000}, {100, 500, 110, 1300}, 0, fmNone, false, {0, 500}},     // taller than the view, from above: top at top
      {{0, 0}, {100, 300, 110, 1300}, 0, fmNone, false, {0, 300}},        // taller, reaching below: top at top
      {{0, 1000}, {100, 1700, 110, 1720}, 0, fmNone, false, {0, 1120}},   // below: bottom at the bottom
      {{0, 1000}, {100, 1200, 110, 1220}, 1, fmNone, false, {0, 1000}},   // centre: already above the middle
      {{0, 1000}, {100, 1500, 110, 1520}, 1, fmNone, false, {0, 1220}},   // centre: bottom to the middle
      {{400, 0}, {300, 10, 310, 30}, 2, fmNone, false, {140, 0}},         // keyboard: 20 % further
      {{400, 0}, {300, 10, 310, 30}, 2, fmTextWidth, false, {300, 0}},    // not in text-width fit
      {{0, 0}, {900, 10, 910, 30}, 2, fmNone, false, {270, 0}},
      {{0, 1000}, {100, 1700, 110, 1720}, 0, fmNone, true, {0, 1313}},    // a third of the free height
      {{0, 1000}, {100, 900, 110, 920}, 0, fmNone, true, {0, 707}},
      {{0, 0}, {100, 5000, 110, 5020}, 0, fmNone, false, {0, 2400}},      // clamped by the extent
  };
  for (const auto& row : rows) {
    TCaretDocument t;
    t.Doc.Extent = {0, 0, 2000, 3000};
    t.Doc.ScrollPos = row.Scroll;
    t.Doc.FitMode = row.Fit;
    CaretOptions().DiscrVerScroll = row.Discrete;
    TPoint p;
    t.Doc.CalcScrollToRect(row.Rect, row.Mode, p);
    EXPECT_EQ(p.X, row.Expected.X) << row.Rect.Left << "," << row.Rect.Top;
    EXPECT_EQ(p.Y, row.Expected.Y) << row.Rect.Left << "," << row.Rect.Top;
  }
  CaretOptions().DiscrVerScroll = false;
}

}  // namespace
}  // namespace tavelmir
