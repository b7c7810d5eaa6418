// The after-change step on a real image: whatever it repaints, moves or
// leaves, the window shows what painting it whole shows, after edits that
// move the lines below them down or up, and after their undo and redo.
#include <gtest/gtest.h>

#include <QImage>

#include "../EditFixture.h"
#include "document/layout/LineBreaker.h"
#include "document/painting/WindowPaint.h"
#include "document/view/ViewGeometry.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/formatting/StyleOperations.h"
#include "editing/fields/TableOfContents.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/fonts-styles/FontManager.h"
#include "platform/fake/FakeFixedFont.h"
#include "platform/qt/QtCanvas.h"
#include "support/ImageDifference.h"

namespace tavelmir {
namespace {

constexpr int32_t kWidth = 800, kHeight = 1400;

class TImageWindow : public test::TFakeWindow {
 public:
  TImageWindow() {
    Width = kWidth;
    Height = kHeight;
  }
  TCanvas* BackingCanvas() override { return &Canvas; }
  // As the document window does: the whole view painted again at once.
  void Redraw() override {
    test::TFakeWindow::Redraw();
    if (Doc) TWindowPainter(*Doc, Canvas, PaintArea()).Redraw();
  }
  TQtCanvas Canvas{TSize{kWidth, kHeight}};
  TDocument* Doc = nullptr;
};

class TImageHost : public TNullDocumentHost {
 public:
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument& document) override {
    auto w = std::make_unique<TImageWindow>();
    w->Doc = &document;
    Window = w.get();
    return w;
  }
  TImageWindow* Window = nullptr;
};

using test::DifferingArea;

class RefreshPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFormatDefaults();
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
    InstallPageGrid(doc);
    doc.Paragraph(0).ClearContent();
    for (int i = 0; i < 60; ++i) {
      TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
      p.AppendSlot(csSize, 24 + 4 * (i % 3));
      std::string text = "Paragraph " + std::to_string(i) + ":";
      for (int w = 0; w < i % 7 * 4; ++w) text += " word" + std::to_string(w);
      p.AppendText(text);
      p.EnsureParagraphMark();
    }
    test::PaginateWhole(doc);
    ASSERT_GE(doc.PageCount(), 2);
    // The foot of page 1 and the head of page 2 in view.
    TRect page;
    doc.GetPageRect(0, page);
    doc.SetScrollPos({0, page.Top + page.Height() / 2});
    TWindowPainter(doc, host.Window->Canvas, {0, 0, kWidth, kHeight}).Redraw();
  }
  void TearDown() override {
    RegisterEditWorker(eoTypeText, nullptr);
    RegisterEditWorker(eoDelete, nullptr);
    RegisterEditWorker(eoReplace, nullptr);
    RegisterEditWorker(eoMoveText, nullptr);
    RegisterEditWorker(eoFormatText, nullptr);
  }
  QImage PaintAll() {
    TQtCanvas canvas{TSize{kWidth, kHeight}};
    TWindowPainter(doc, canvas, {0, 0, kWidth, kHeight}).Redraw();
    return canvas.Image().copy();
  }
  // After the edit just made, its undo and its redo the window shows what a
  // whole repaint shows; the edit is undone again at the end.
  void ExpectWholeRepaintThroughUndoAndRedo() {
    EXPECT_EQ(DifferingArea(host.Window->Canvas.Image(), PaintAll()), QRect());
    OperationManagerOf(doc)->Undo();
    EXPECT_EQ(DifferingArea(host.Window->Canvas.Image(), PaintAll()), QRect());
    OperationManagerOf(doc)->Redo();
    EXPECT_EQ(DifferingArea(host.Window->Canvas.Image(), PaintAll()), QRect());
    OperationManagerOf(doc)->Undo();
    OperationManagerOf(doc)->ClearRedoHistory();
    EXPECT_EQ(DifferingArea(host.Window->Canvas.Image(), PaintAll()), QRect());
  }
  // The first line of the paragraph on the first visible page.
  int32_t VisibleParagraph() const {
    const TPage& page = *doc.Pages[static_cast<size_t>(doc.GetFirstVisiblePage())];
    for (const TParLine* line : page.Lines)
      if (line && line->Paragraph && line->Page->PageIndex == page.PageIndex) {
        TRect rect;
        doc.GetPageRect(page.PageIndex, rect);
        if (rect.Top + line->Top > doc.ScrollPos.Y + 40) return line->Paragraph->Index;
      }
    return 0;
  }

  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  TImageHost host;
  TDocument doc{TDocumentKind::Windowed, host};
};

TEST_F(RefreshPixels, TheWindowShowsWhatAWholeRepaintShowsAfterEachEditItsUndoAndRedo) {
  struct {
    const char* Name;
    TEditOperationKind Kind;
    const char* Text;
    int32_t Offset, EndParagraphs, EndOffset;  // the deleted range from the caret
  } cases[] = {
      {"Enter", eoTypeText, "\r", 4, 0, 0},
      {"two paragraphs typed", eoTypeText, "one\rtwo\rthree", 2, 0, 0},
      {"a character", eoTypeText, "x", 3, 0, 0},
      {"Backspace joining two paragraphs", eoDelete, nullptr, 0, 1, 0},
      {"three paragraphs deleted", eoDelete, nullptr, 3, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t paragraph = VisibleParagraph();
    doc.Caret = TCaretPos{};
    doc.Caret.Paragraph = paragraph;
    doc.Caret.Offset = c.Offset;
    doc.LocatePosition(doc.Caret, 0);
    const TPoint scroll = doc.ScrollPos;
    TMemory text;
    TEditArgs args;
    if (c.Text) {
      text.AppendBytes(c.Text, static_cast<int32_t>(std::string(c.Text).size()));
      args.Stream = &text;
    } else {
      MakeDocPos(paragraph, c.Offset, args.Start);
      MakeDocPos(paragraph + c.EndParagraphs, c.EndOffset, args.End);
    }
    const int redraws = host.Window->Redraws;
    ExecuteEdit(doc, c.Kind, args);
    ASSERT_EQ(OperationManagerOf(doc)->Count(), 1);
    ASSERT_EQ(doc.ScrollPos, scroll);
    EXPECT_EQ(host.Window->Redraws, redraws);
    ExpectWholeRepaintThroughUndoAndRedo();
  }
}

// Underline, shadow, outline, emboss and engrave can reach outside the
// characters' cells (below the line, around the glyphs): a change of one
// that keeps the line breaks still repaints the view whole.
TEST_F(RefreshPixels, AnUnderlineOrRelievedFormatRepaintsAsAWholeRepaintDoes) {
  RegisterFormatWorkers();
  struct {
    const char* Name;
    int Slot;
    int32_t Value;
  } cases[] = {
      {"underline", csUnderline, 1}, {"double underline", csUnderline, 3}, {"underline colour", csUnderlineColor, 6},
      {"shadow", csShadow, 1},       {"outline", csOutline, 1},           {"emboss", csEmboss, 1},
      {"engrave", csEngrave, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t paragraph = VisibleParagraph();
    const int32_t lines = doc.Paragraph(paragraph).GetLineCount();
    TCharFormat format = MixedCharFormat();
    format[c.Slot] = c.Value;
    if (c.Slot == csUnderlineColor) format[csUnderline] = 1;
    TEditArgs args;
    args.Range.Start.Paragraph = args.Range.End.Paragraph = paragraph;
    args.Range.End.Offset = 9;
    args.CharFormat = &format;
    const QImage before = host.Window->Canvas.Image().copy();
    ExecuteEdit(doc, eoFormatText, args);
    ASSERT_EQ(OperationManagerOf(doc)->Count(), 1);
    EXPECT_EQ(doc.Paragraph(paragraph).GetLineCount(), lines);
    if (c.Slot == csUnderline) {
      EXPECT_NE(DifferingArea(before, host.Window->Canvas.Image()), QRect());
    }
    ExpectWholeRepaintThroughUndoAndRedo();
  }
}

// The style list edited (a heading made bold and larger): the paragraphs of
// that style are laid out and painted again at once.
TEST_F(RefreshPixels, AChangedStylesParagraphsAreRepaintedAtOnce) {
  RegisterStyleWorkers();
  RegisterFormatWorkers();
  if (doc.StyleList().IndexOfBuiltIn(kBuiltInNormal) < 0) test::AddBuiltInStyle(doc, kBuiltInNormal, "Normal");
  const int32_t heading = test::AddBuiltInStyle(doc, kBuiltInNormal + 1, "Heading 1");
  const int32_t paragraph = VisibleParagraph();
  for (int32_t k = paragraph; k < paragraph + 3; ++k) doc.Paragraph(k).Format[psStyle] = heading;
  doc.ClearParagraphLayouts();
  test::PaginateWhole(doc);
  TWindowPainter(doc, host.Window->Canvas, {0, 0, kWidth, kHeight}).Redraw();
  const QImage before = host.Window->Canvas.Image().copy();
  TFormatStyleListInfo info;
  info.NewStyleList = std::make_unique<TStyleList>(&doc, &doc.TabManager());
  info.NewStyleList->Assign(doc.StyleList());
  info.NewStyleList->Item(heading).CharFormat[csBold] = 1;
  info.NewStyleList->Item(heading).CharFormat[csSize] = 32;
  info.ListChanged = true;
  info.ChangedStyles = {heading};
  TEditArgs args;
  args.Range.Start = args.Range.End = doc.Caret;
  args.Record = &info;
  args.Byte1 = 1;
  ExecuteEdit(doc, eoChangeStyleList, args);
  ASSERT_EQ(OperationManagerOf(doc)->Count(), 1);
  TCharFormat format;
  TCaretPos at;
  at.Paragraph = paragraph;
  at.Offset = 1;
  doc.GetCharFormatAtPos(at, format);
  EXPECT_EQ(format[csBold], 1);
  EXPECT_NE(DifferingArea(before, host.Window->Canvas.Image()), QRect()) << "the window was not painted";
  ExpectWholeRepaintThroughUndoAndRedo();
  RegisterEditWorker(eoApplyStyle, nullptr);
  RegisterEditWorker(eoChangeStyleList, nullptr);
  RegisterEditWorker(eoUpdateStyle, nullptr);
}

}  // namespace
}  // namespace tavelmir
