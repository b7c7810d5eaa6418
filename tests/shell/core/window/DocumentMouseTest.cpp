#include "shell/core/window/DocumentMouse.h"

#include <gtest/gtest.h>

#include "editing/TextDeletion.h"
#include "shell/core/CommandNumbers.h"
#include "tests/document/CaretFixtures.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

// Points name positions directly: y the paragraph, x the offset; x < 0 is
// the selection bar left of the line.
struct TScriptedHits : IMouseHitTester {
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
  TDocumentMouse Mouse{T.Doc, Hits, [this] { return Now; }, 500};
  TMouseFixture() {
    test::PlaceOnPages(T.Doc, 20, 10);
    Hits.Doc = &T.Doc;
    T.Doc.MoveCaretTo(0, 0, 0, 0);
  }
  void Click(int32_t x, int32_t y, uint16_t keys = 0) {
    Mouse.LeftDown({x, y, static_cast<uint16_t>(mk::kLButton | keys)});
    Mouse.LeftUp({x, y, 0});
  }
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
  f.Mouse.LeftDown({1, 0, mk::kLButton});
  f.Mouse.Move({6, 0, mk::kLButton});
  f.Mouse.LeftUp({6, 0, 0});
  EXPECT_EQ(f.Selected(), "ne tw");
  f.DoubleClick(1, 0);
  f.Mouse.LeftDoubleClick({1, 0, mk::kLButton});
  f.Mouse.Move({9, 0, mk::kLButton});
  f.Mouse.LeftUp({9, 0, 0});
  EXPECT_EQ(f.Selected().substr(0, 7), "one two");
}

TEST(DocumentMouse, PictureResizingStaysWithinItsLimits) {
  // Pressed on the grabbed edges, or inside the handle: the edges keep
  // their distance from the pointer.
  const struct {
    int Handle;
    int32_t PressX, PressY;
    int32_t X, Y;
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
    int mode = -1;
    f.Mouse.BlockDone = [&](int m, const TDocRange&) { mode = m; };
    f.Mouse.LeftDown({2, 0, mk::kLButton, true});
    EXPECT_EQ((f.Mouse.Flags() & mouseflag::kBlock) != 0, !columns);
    EXPECT_EQ((f.Mouse.Flags() & mouseflag::kSelecting) != 0, columns);
    f.Mouse.Move({5, 1, mk::kLButton, true});
    f.Mouse.LeftUp({5, 1, 0, true});
    EXPECT_EQ(mode, columns ? -1 : 2);  // the left button alone copies the block
  }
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
  ASSERT_TRUE(f.Mouse.Flags() & mouseflag::kTextDrag);
  f.Mouse.Move({6, 0, mk::kLButton});
  f.Mouse.LeftUp({6, 0, 0});
  EXPECT_FALSE(f.D.Doc.HasSelection());
  EXPECT_EQ(test::Plain(f.D.Doc), "one two three|four five");
  // Dropped at the start of the second paragraph: the word moves there.
  f.D.Doc.SetSelection(0, 4, 0, 8);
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
    const TPoint d = AutoScrollDelta(c.Pointer, area);
    EXPECT_EQ(d.X, c.Delta.X) << c.Pointer.X << "," << c.Pointer.Y;
    EXPECT_EQ(d.Y, c.Delta.Y) << c.Pointer.X << "," << c.Pointer.Y;
  }
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// The frame's mouse tools: what each does with a click, a drag and the right button.
TEST(DocumentMouse, TheMouseToolsRunTheirCommands) {
  TMouseFixture f;
  int tool = mousetool::kMagnifier;
  std::vector<int32_t> commands;
  std::vector<TMagnifyValue> magnified;
  std::vector<TCaretPos> picked;
  f.Mouse.Tool = [&] { return tool; };
  f.Mouse.RunCommand = [&](int32_t c) { commands.push_back(c); };
  f.Mouse.Magnify = [&](const TMagnifyValue& v) { magnified.push_back(v); };
  f.Mouse.PickFormat = [&](const TCaretPos& p) { picked.push_back(p); };

  // The glass: a click enlarges by 25 %, 10 with Ctrl, 100 with Shift; the right button shrinks.
  f.Mouse.LeftDown({3, 0, mk::kLButton});
  f.Mouse.LeftDown({3, 0, mk::kLButton | mk::kControl});
  f.Mouse.LeftDown({3, 0, mk::kLButton | mk::kShift});
  EXPECT_TRUE(f.Mouse.RightDown({3, 0, mk::kRButton}));
  ASSERT_EQ(magnified.size(), 4u);
  EXPECT_TRUE(magnified[0].Enlarge);
  EXPECT_EQ(magnified[0].StepPercent, 25);
  EXPECT_EQ(magnified[1].StepPercent, 10);
  EXPECT_EQ(magnified[2].StepPercent, 100);
  EXPECT_FALSE(magnified[3].Enlarge);
  EXPECT_EQ(magnified[0].X, 3);
  EXPECT_FALSE(f.T.Doc.HasSelection()) << "the glass places no caret";

  // The picker takes the format at the point and returns to the text tool.
  tool = mousetool::kFormatPicker;
  f.Click(4, 1);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].Paragraph, 1);
  EXPECT_EQ(commands, std::vector<int32_t>{cmd::TEXTTOOL});

  // Highlight and font colour apply to a dragged selection and drop it;
  // the brush keeps it; the right button is the context menu's.
  const struct {
    int Tool;
    int32_t Command;
    bool KeepsSelection;
  } cases[] = {{mousetool::kHighlight, cmd::APPLYHIGHLIGHTCOLOR, false},
               {mousetool::kFontColor, cmd::APPLYFONTCOLOR, false},
               {mousetool::kFormatBrush, cmd::APPLYFORMATBRUSH, true}};
  for (const auto& c : cases) {
    tool = c.Tool;
    commands.clear();
    f.Mouse.LeftDown({0, 0, mk::kLButton});
    f.Mouse.Move({3, 0, mk::kLButton});
    f.Mouse.LeftUp({3, 0, 0});
    EXPECT_EQ(commands, std::vector<int32_t>{c.Command}) << c.Tool;
    EXPECT_EQ(f.T.Doc.HasSelection(), c.KeepsSelection) << c.Tool;
    EXPECT_FALSE(f.Mouse.RightDown({3, 0, mk::kRButton}));
    // An Alt-drag block with the tool formats the block with it.
    int mode = -1;
    f.Mouse.BlockDone = [&](int m, const TDocRange&) { mode = m; };
    f.Mouse.LeftDown({2, 0, mk::kLButton, true});
    f.Mouse.Move({5, 1, mk::kLButton, true});
    f.Mouse.LeftUp({5, 1, 0, true});
    EXPECT_EQ(mode, 1) << c.Tool;
  }
}

TEST(DocumentMouse, EasyHandAndTheMiddleButtonPan) {
  TMouseFixture f;
  f.T.Doc.Extent = {0, 0, 2000, 3000};
  f.Mouse.Tool = [] { return mousetool::kEasyHand; };
  f.T.Doc.SetScrollPos({0, 100});
  f.Mouse.LeftDown({50, 60, mk::kLButton});
  EXPECT_TRUE(f.Mouse.Flags() & mouseflag::kHandPanning);
  f.Mouse.Move({50, 20, mk::kLButton});
  EXPECT_EQ(f.T.Doc.ScrollPos.Y, 140) << "the page follows the hand";
  f.Mouse.Move({50, 200, mk::kLButton});
  EXPECT_EQ(f.T.Doc.ScrollPos.Y, 0) << "never above the top";
  f.Mouse.LeftUp({50, 200, 0});
  EXPECT_EQ(f.Mouse.Flags(), 0u);
  EXPECT_FALSE(f.T.Doc.HasSelection());

  f.Mouse.Tool = [] { return mousetool::kText; };
  f.Mouse.MiddleDown({30, 40, mk::kMButton});
  EXPECT_TRUE(f.Mouse.Flags() & mouseflag::kMiddlePanning);
  EXPECT_EQ(f.Mouse.PanAnchor().X, 30);
  EXPECT_EQ(f.Mouse.PanAnchor().Y, 40);
  f.Mouse.Move({3, 1, mk::kMButton});
  EXPECT_FALSE(f.T.Doc.HasSelection()) << "panning selects nothing";
  f.Mouse.MiddleUp({3, 1, 0});
  EXPECT_EQ(f.Mouse.Flags(), 0u);
}

int gClickTypes = 0;
void CountClickType(TDocument&, const TEditArgs& args, TEditChangeInfo&, TOperation&) {
  gClickTypes += static_cast<const TClickTypePlan*>(args.Record)->Available;
}

// A double click in empty space runs Click and Type with the hit's plan; an
// edit that recorded nothing leaves nothing for the next click to undo.
TEST(DocumentMouse, ADoubleClickInEmptySpaceRunsClickAndType) {
  struct TEmptySpaceHits : TScriptedHits {
    TMouseHit HitTest(int32_t x, int32_t y) override {
      TMouseHit hit = TScriptedHits::HitTest(x, y);
      hit.ClickType.Available = x >= 100;
      return hit;
    }
  } hits;
  test::TTextDocument t{{"one two"}};
  test::PlaceOnPages(t.Doc, 20, 10);
  hits.Doc = &t.Doc;
  TDocumentMouse mouse{t.Doc, hits, [] { return 0u; }, 500};
  std::vector<int32_t> commands;
  mouse.RunCommand = [&](int32_t c) { commands.push_back(c); };
  RegisterEditWorker(eoClickAndType, CountClickType);
  gClickTypes = 0;
  mouse.LeftDoubleClick({1, 0, mk::kLButton});
  EXPECT_EQ(gClickTypes, 0) << "on text a double click selects the word";
  EXPECT_TRUE(t.Doc.HasSelection());
  mouse.LeftUp({1, 0, 0});
  mouse.LeftDoubleClick({150, 0, mk::kLButton});
  EXPECT_EQ(gClickTypes, 1);
  EXPECT_FALSE(t.Doc.HasSelection());
  EXPECT_FALSE(mouse.ClickTypePending());
  mouse.LeftDown({2, 0, mk::kLButton});
  EXPECT_TRUE(commands.empty()) << "nothing to undo";
  RegisterEditWorker(eoClickAndType, nullptr);
}

}  // namespace
}  // namespace tavelmir
