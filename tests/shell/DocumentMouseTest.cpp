/*
 * Feeds mouse events to TDocumentMouse and checks the selection, caret, picture size, block mode
 * or moved text that results. Each event passes through a scripted hit tester that turns its
 * coordinates straight into a document position, so no window is needed. Time comes from a
 * callback, which lets a test step past the double-click interval without waiting. One fixture has
 * laid-out text for selecting, the other a plain edit document for drops. Both give the hit tester
 * its document before the first event. Block snapping and auto-scroll steps are checked as plain
 * functions.
 */
#include "shell/core/DocumentMouse.h"

#include <gtest/gtest.h>

#include "editing/TextDeletion.h"
#include "tests/document/CaretFixtures.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

// Points name positions directly: y the paragraph, x the offset; x < 0 is
// the selection bar left of the line.
struct TScriptedHits : IMouseHitTester {
  // Must be set before a hit test with Handle 0, which asks the document about its selection. A
  // nonzero Handle skips that question, so far-off picture coordinates are never looked up in the
  // text.
  TDocument* Doc = nullptr;
  int Handle = 0;
  TMouseHit HitTest(int32_t x, int32_t y) override {
    TMouseHit hit;
    hit.Area = x < 0 ? haLeftOfLine : haText;
    hit.Position.Paragraph = y;
    hit.Position.Offset = std::max(0, x);
    // A handle of the selected picture is part of the selection, as the window's hit test has it.
    hit.InSelection = Handle != 0 || (Doc->HasSelection() && Doc->IsInSelection(hit.Position));
    hit.Handle = Handle;
    hit.PageX = x * 7 + 1;
    return hit;
  }
};

struct TMouseFixture {
  test::TTextDocument T{{"one two three", "four five"}};
  TScriptedHits Hits;
  uint32_t Now = 1000;
  // Holds on to the document, the hit tester and this fixture's clock, so it is declared after
  // them and the fixture must not be copied. The interval is 500: 300 later is inside it, 600 is
  // outside.
  TDocumentMouse Mouse{T.Doc, Hits, [this] { return Now; }, 500};
  TMouseFixture() {
    test::PlaceOnPages(T.Doc, 20, 10);
    Hits.Doc = &T.Doc;
    T.Doc.MoveCaretTo(0, 0, 0, 0);
  }
  void Click(int32_t x, int32_t y, uint16_t keys = 0) {
    // The cast is needed because | yields an int, which a braced initialiser will not narrow to
    // uint16_t.
    Mouse.LeftDown({x, y, static_cast<uint16_t>(mk::kLButton | keys)});
    Mouse.LeftUp({x, y, 0});
  }
  // The second press arrives as LeftDoubleClick in place of another LeftDown, the order in which
  // Windows reports it.
  void DoubleClick(int32_t x, int32_t y) {
    Click(x, y);
    Mouse.LeftDoubleClick({x, y, mk::kLButton});
    Mouse.LeftUp({x, y, 0});
  }
  std::string Selected() { return T.Doc.GetRangeText(T.Doc.Selection); }
};

TEST(DocumentMouse, AClickSoonAfterADoubleClickSelectsTheParagraph) {
  const struct {
    const char* Name;
    int Moves;
    uint32_t Later;
    bool Paragraph;
  } cases[] = {
      {"within the interval", 0, 300, true},
      {"two moves between", 2, 300, true},
      {"three moves between", 3, 300, false},
      {"after the interval", 0, 600, false},
  };
  for (const auto& c : cases) {
    TMouseFixture f;
    f.DoubleClick(5, 0);
    EXPECT_EQ(f.Selected(), "two") << c.Name;
    for (int i = 0; i < c.Moves; ++i) f.Mouse.Move({6, 0, 0});
    f.Now += c.Later;
    // The third press comes as an ordinary LeftDown, so only the remembered double click, the
    // clock and the moves since then can make it select the paragraph.
    f.Click(5, 0);
    if (c.Paragraph) {
      EXPECT_EQ(f.T.Doc.Selection.Start.Offset, 0) << c.Name;
      EXPECT_EQ(f.T.Doc.Selection.End.Offset, f.T.Doc.Paragraph(0).TextLength()) << c.Name;
    } else {
      EXPECT_FALSE(f.T.Doc.HasSelection()) << c.Name;  // a plain click
      EXPECT_EQ(f.T.Doc.Caret.Offset, 5) << c.Name;
    }
  }
}

TEST(DocumentMouse, DraggingSelectsByCharactersAndByWords) {
  TMouseFixture f;
  // Offsets 1 up to but not including 6 of "one two three" give "ne tw".
  f.Mouse.LeftDown({1, 0, mk::kLButton});
  f.Mouse.Move({6, 0, mk::kLButton});
  f.Mouse.LeftUp({6, 0, 0});
  EXPECT_EQ(f.Selected(), "ne tw");
  f.DoubleClick(1, 0);
  // The helper has already released the button, so a second double click is held down here to
  // start a drag by words.
  f.Mouse.LeftDoubleClick({1, 0, mk::kLButton});
  f.Mouse.Move({9, 0, mk::kLButton});
  f.Mouse.LeftUp({9, 0, 0});
  // Compares only the first seven characters: the start must reach back to offset 0, while the
  // exact end within "three" is left open.
  EXPECT_EQ(f.Selected().substr(0, 7), "one two");
}

TEST(DocumentMouse, PictureResizingStaysWithinItsLimits) {
  // Pressed on the grabbed edges, or inside the handle: the edges keep
  // their distance from the pointer.
  const struct {
    int Handle;
    int32_t PressX, PressY;
    int32_t X, Y;
    // Percentages of the original 100 by 60 picture, kept between 5 and 1000. In the last case the
    // pointer at 147, 87 puts the corner at 150, 90, which is 150 percent both ways.
    int32_t Width, Height;
  } cases[] = {
      {8, 100, 60, 100000, 100000, 1000, 1000},  // far outwards
      {8, 100, 60, -100000, -100000, 5, 5},      // far inwards
      {5, 100, 30, 150, 0, 150, 100},            // one edge only
      {1, 0, 0, -100, -60, 200, 200},            // the top left corner
      {8, 97, 57, 147, 87, 150, 150},            // grabbed 3 pixels inside the corner
  };
  for (const auto& c : cases) {
    TMouseFixture f;
    f.T.Doc.SetSelection(0, 4, 0, 5);
    f.Hits.Handle = c.Handle;
    f.Mouse.PictureAt = [](const TCaretPos&, TRect& rect, int32_t& w, int32_t& h) {
      rect = {0, 0, 100, 60};
      w = 100;
      h = 60;
      return true;
    };
    // No case expects 0, so a ResizePicture that is never called fails the checks below.
    int32_t width = 0, height = 0;
    f.Mouse.ResizePicture = [&](const TCaretPos&, int32_t w, int32_t h) {
      width = w;
      height = h;
    };
    f.Mouse.LeftDown({c.PressX, c.PressY, mk::kLButton});
    ASSERT_TRUE(f.Mouse.Flags() & mouseflag::kResizing);
    f.Mouse.Move({c.X, c.Y, mk::kLButton});
    f.Mouse.LeftUp({c.X, c.Y, 0});
    EXPECT_EQ(width, c.Width) << c.Handle << " " << c.X;
    EXPECT_EQ(height, c.Height) << c.Handle << " " << c.X;
  }
}

TEST(DocumentMouse, AltDragMakesABlockOnlyOutsideColumns) {
  for (bool columns : {false, true}) {
    TMouseFixture f;
    f.Mouse.HasColumns = [columns] { return columns; };
    // Stays -1 unless BlockDone runs, which is how the column case shows that no block was made.
    int mode = -1;
    f.Mouse.BlockDone = [&](int m, const TDocRange&) { mode = m; };
    f.Mouse.LeftDown({2, 0, mk::kLButton, true});
    EXPECT_EQ((f.Mouse.Flags() & mouseflag::kBlock) != 0, !columns);
    EXPECT_EQ((f.Mouse.Flags() & mouseflag::kSelecting) != 0, columns);
    f.Mouse.Move({5, 1, mk::kLButton, true});
    f.Mouse.LeftUp({5, 1, 0, true});
    EXPECT_EQ(mode, columns ? -1 : 2);  // the left button alone copies the block
  }
  // A negative position is raised to 0, 77 comes down to 76, and 40000 is cut to 31680.
  EXPECT_EQ(BlockX(-3), 0);
  EXPECT_EQ(BlockX(77), 76);
  EXPECT_EQ(BlockX(40000), 31680);
}

// Edits need a document without the test layouter's lines.
struct TDropFixture {
  test::TEditDocument D{"one two three", "four five"};
  TScriptedHits Hits;
  TDocumentMouse Mouse{D.Doc, Hits, [] { return 0u; }, 500};
  TDropFixture() {
    RegisterDeleteWorkers();
    Hits.Doc = &D.Doc;
  }
  // The press has to land inside the selection to pick up the text.
  void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    Mouse.LeftDown({fromX, fromY, mk::kLButton});
    Mouse.Move({toX, toY, mk::kLButton});
    Mouse.LeftUp({toX, toY, 0});
  }
};

TEST(DocumentMouse, ADropInsideTheSelectionCancelsItAndOutsideMovesTheText) {
  TDropFixture f;
  f.D.Doc.SetSelection(0, 4, 0, 7);
  f.Mouse.LeftDown({5, 0, mk::kLButton});
  // The press alone sets the flag, before any movement; what happens to the text is decided on
  // release.
  ASSERT_TRUE(f.Mouse.Flags() & mouseflag::kTextDrag);
  f.Mouse.Move({6, 0, mk::kLButton});
  f.Mouse.LeftUp({6, 0, 0});
  EXPECT_FALSE(f.D.Doc.HasSelection());
  EXPECT_EQ(test::Plain(f.D.Doc), "one two three|four five");
  // Dropped at the start of the second paragraph: the word moves there.
  f.D.Doc.SetSelection(0, 4, 0, 8);
  // The selection takes in the space after "two", so both paragraphs keep single spaces after the
  // move.
  f.Drag(5, 0, 0, 1);
  EXPECT_EQ(test::Plain(f.D.Doc), "one three|two four five");
  // A click inside the selection that never moves only drops the selection.
  f.D.Doc.SetSelection(0, 0, 0, 3);
  f.Mouse.LeftDown({1, 0, mk::kLButton});
  f.Mouse.LeftUp({1, 0, 0});
  EXPECT_FALSE(f.D.Doc.HasSelection());
  EXPECT_EQ(f.D.Doc.Caret.Offset, 1);
}

TEST(DocumentMouse, AutoScrollStepsFiveNinthsOfTheDistance) {
  EXPECT_EQ(kAutoScrollIntervalMs, 15);
  const TRect area{0, 0, 400, 300};
  const struct {
    TPoint Pointer, Delta;
  } cases[] = {
      {{200, 150}, {0, 0}}, {{-17, 150}, {-10, 0}}, {{200, 317}, {0, 10}}, {{-8, -8}, {-5, -5}}, {{408, 299}, {5, 0}},
  };
  for (const auto& c : cases) {
    // Fractions round away from zero: 17 outside gives 9.4 and so 10, 8 outside gives 4.4 and so
    // 5. An axis on which the pointer is inside the area stays 0.
    const TPoint d = AutoScrollDelta(c.Pointer, area);
    EXPECT_EQ(d.X, c.Delta.X) << c.Pointer.X << "," << c.Pointer.Y;
    EXPECT_EQ(d.Y, c.Delta.Y) << c.Pointer.X << "," << c.Pointer.Y;
  }
}

}  // namespace
}  // namespace tavelmir
