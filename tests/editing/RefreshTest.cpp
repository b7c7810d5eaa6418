// The edit entry and the after-change step on a windowed document laid out
// with the fixed-width fake font, painting into a recording canvas.
#include <gtest/gtest.h>

#include "../document/ViewFakes.h"
#include "EditFixture.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/ReformatQueue.h"
#include "document/view/ViewGeometry.h"
#include "foundation/fonts-styles/FontManager.h"
#include "platform/fake/FakeFixedFont.h"
#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

// Gives the view a backing canvas that records its calls, so a test can read back what was painted
// and where it was clipped.
class TPaintWindow : public test::TFakeWindow {
 public:
  TCanvas* BackingCanvas() override { return &Canvas; }
  TRecordingCanvas Canvas{{800, 600}};
};

class TPaintHost : public TNullDocumentHost {
 public:
  // The document owns the window; the host keeps a plain pointer to it, valid only as long as the
  // document lives.
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument&) override {
    auto w = std::make_unique<TPaintWindow>();
    Window = w.get();
    return w;
  }
  TPaintWindow* Window = nullptr;
};

// A minimal edit worker that inserts Text1 at the caret. Redo makes the change and fills in the
// change info, so it has to run before the record is moved into the operation, which then owns it
// for undo. Using the same worker for different kinds leaves the kind as the only thing that can
// alter the view's behaviour.
void InsertAtCaret(TDocument& doc, const TEditArgs& args, TEditChangeInfo& change, TOperation& op) {
  auto r = std::make_unique<TInsertDeleteOperation>(doc, false);
  r->Start.Paragraph = doc.Caret.Paragraph;
  r->Start.Offset = doc.Caret.Offset;
  r->Stream.AppendBytes(args.Text1.data(), static_cast<int32_t>(args.Text1.size()));
  r->Redo(change);
  op.Append(std::move(r));
}

class Refresh : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFormatDefaults();
    RegisterEditWorker(eoTypeText, InsertAtCaret);
    RegisterEditWorker(eoShrinkPageCount, InsertAtCaret);
    doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
    InstallPageGrid(doc);
    doc.Paragraph(0).ClearContent();
    // Eighty lines are enough for a second page, so there is text well below the view for the
    // scroll tests.
    for (int i = 0; i < 80; ++i) {
      TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
      p.AppendSlot(csSize, 24);
      p.AppendText("words on a line of the text " + std::to_string(i));
      p.EnsureParagraphMark();
    }
    test::PaginateWhole(doc);
    ASSERT_GE(doc.PageCount(), 2);
    // The caret is put after "wor" in the second paragraph, and LocatePosition then works out the
    // rest of the position from paragraph and offset.
    doc.Caret.Paragraph = 1;
    doc.Caret.Offset = 3;
    doc.LocatePosition(doc.Caret, 0);
  }
  void TearDown() override {
    RegisterEditWorker(eoTypeText, nullptr);
    RegisterEditWorker(eoShrinkPageCount, nullptr);
  }
  void Type(TEditOperationKind kind, const char* text) {
    TEditArgs args;
    args.Text1 = text;
    ExecuteEdit(doc, kind, args);
  }

  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  // The host is declared before the document that refers to it, so it is built first and destroyed
  // last.
  TPaintHost host;
  TDocument doc{TDocumentKind::Windowed, host};
};

TEST_F(Refresh, ACharacterTypedInAVisibleLineRepaintsThatLineAlone) {
  // Calls made during set-up are dropped and the redraw count noted, so that only the typing
  // itself is measured.
  host.Window->Canvas.ClearCalls();
  const int redraws = host.Window->Redraws;
  Type(eoTypeText, "x");
  ASSERT_EQ(OperationManagerOf(doc)->Count(), 1);
  EXPECT_EQ(host.Window->Redraws, redraws);
  // The first paragraph has 29 characters and a separator, so position 30 is the start of the
  // edited one.
  EXPECT_EQ(test::Plain(doc).substr(30, 8), "worxds o");
  const TParLine& line = *doc.Paragraph(1).Lines[0];
  TRect page;
  doc.GetPageRect(line.Page->PageIndex, page);
  const auto texts = host.Window->Canvas.CallsOf(TCanvasCallKind::Text);
  ASSERT_FALSE(texts.empty());
  // Each piece of text must be clipped to the height of the edited line. Page top plus line top
  // gives the place in the document, and subtracting the scroll position turns it into window
  // coordinates.
  for (const auto& call : texts) {
    ASSERT_TRUE(call.State.Clip.has_value());
    const TRect clip = call.State.Clip->Bounds();
    EXPECT_EQ(clip.Top, page.Top + line.Top - doc.ScrollPos.Y);
    EXPECT_EQ(clip.Bottom, page.Top + line.Top + line.GetPixelHeight() - doc.ScrollPos.Y);
  }
  // Only the visible line is dealt with at once; further layout work waits in the queue.
  EXPECT_TRUE(doc.ReformatQueue().HasPending());
  EXPECT_EQ(doc.Caret.Offset, 4);
}

TEST_F(Refresh, TypingIntoAParagraphThatNeedsNormalisingLaysItOutAgain) {
  // A redundant format item ahead of the text: normalising moves every byte the lines hold.
  TParagraph& p = doc.Paragraph(1);
  p.Runs.InsertItem(0, csSize, 24);
  p.Runs.Data[2] = 0;
  // The bytes were changed directly, so the flag is cleared by hand to make the edit normalise
  // them. The lines still describe the old bytes at this point.
  p.SetRunsNormalized(false);
  const int32_t before = p.Lines[0]->RunLength;
  Type(eoTypeText, "x");
  ASSERT_FALSE(p.Lines.empty());
  int32_t run = 0, chars = 0;
  // The lines must follow each other without gap or overlap and together cover all bytes and all
  // characters, the paragraph mark included. Lines kept from before the normalising would break
  // these sums.
  for (const auto& line : p.Lines) {
    EXPECT_EQ(line->RunStart, run);
    run += line->RunLength;
    chars += line->CharCount;
  }
  EXPECT_EQ(run, p.Runs.Size);
  EXPECT_EQ(chars, p.TextLength());
  // Had the redundant item stayed, the first line would have grown by that item and the typed
  // character.
  EXPECT_NE(p.Lines[0]->RunLength, before + 8 + 1);
  OperationManagerOf(doc)->Undo();
  EXPECT_EQ(test::Plain(doc).substr(30, 8), "words on");
}

TEST_F(Refresh, KindsThatKeepTheViewNeverScrollNorOnUndo) {
  // The caret far below the view.
  doc.Caret.Paragraph = 70;
  doc.Caret.Offset = 2;
  doc.LocatePosition(doc.Caret, 0);
  // Placing the caret does not scroll, so the view still shows the top while the caret is in
  // paragraph 70. An edit that wanted to show the caret would have to move it.
  const TPoint top = doc.ScrollPos;
  Type(eoShrinkPageCount, "y");
  EXPECT_EQ(doc.ScrollPos, top);
  OperationManagerOf(doc)->Undo();
  EXPECT_EQ(doc.ScrollPos, top);
  OperationManagerOf(doc)->Redo();
  EXPECT_EQ(doc.ScrollPos, top);
  // Typing there scrolls to the caret.
  doc.Caret.Paragraph = 70;
  doc.Caret.Offset = 2;
  Type(eoTypeText, "z");
  EXPECT_NE(doc.ScrollPos, top);
}

// Page settings, block format and style update keep the view like kind 6:
// each through the entry, its undo and its redo, with the caret far below.
TEST_F(Refresh, PageBlockAndStyleKindsRunThroughTheEntryWithoutScrolling) {
  for (TEditOperationKind kind : {eoChangePageSettings, eoFormatBlock, eoUpdateStyle}) {
    // The worker found here is put back at the end of the round, because TearDown clears only the
    // two kinds that SetUp registered.
    const TEditWorker own = EditWorker(kind);
    RegisterEditWorker(kind, InsertAtCaret);
    doc.Caret.Paragraph = 70;
    doc.Caret.Offset = 2;
    doc.LocatePosition(doc.Caret, 0);
    const TPoint top = doc.ScrollPos;
    // The bytes of the runs are compared, not just the text, so a change in formatting would show
    // as well.
    const std::string original = test::RunBytes(doc);
    TOperationManager& m = *OperationManagerOf(doc);
    const int32_t count = m.Count();
    Type(kind, "q");
    EXPECT_EQ(m.Count(), count + 1) << int(kind);
    EXPECT_EQ(doc.ScrollPos, top) << int(kind);
    const std::string edited = test::RunBytes(doc);
    EXPECT_NE(edited, original) << int(kind);
    m.Undo();
    EXPECT_EQ(doc.ScrollPos, top) << int(kind);
    EXPECT_EQ(test::RunBytes(doc), original) << int(kind);
    m.Redo();
    EXPECT_EQ(doc.ScrollPos, top) << int(kind);
    EXPECT_EQ(test::RunBytes(doc), edited) << int(kind);
    // The edit is undone and its redo step dropped, so the next kind starts from the original text
    // with a clean history.
    m.Undo();
    m.ClearRedoHistory();
    RegisterEditWorker(kind, own);
  }
}

// Until their workers exist these kinds record nothing: no undo step, no
// modified flag, no switch 89, the text byte for byte as it was, no scroll.
TEST_F(Refresh, PageBlockAndStyleKindsWithoutTheirWorkerRecordNothing) {
  doc.Caret.Paragraph = 70;
  doc.Caret.Offset = 2;
  doc.LocatePosition(doc.Caret, 0);
  const TPoint top = doc.ScrollPos;
  const std::string original = test::RunBytes(doc);
  for (TEditOperationKind kind : {eoChangePageSettings, eoFormatBlock, eoUpdateStyle}) {
    // A kind that has a worker is passed over, as this test covers only kinds without one.
    if (EditWorker(kind)) continue;
    const int redraws = host.Window->Redraws;
    Type(kind, "q");
    EXPECT_EQ(OperationManagerOf(doc)->Count(), 0) << int(kind);
    EXPECT_FALSE(doc.IsModified()) << int(kind);
    EXPECT_FALSE(doc.Switch(TDocSwitch::EditRecorded)) << int(kind);
    EXPECT_EQ(test::RunBytes(doc), original) << int(kind);
    EXPECT_EQ(doc.ScrollPos, top) << int(kind);
    EXPECT_EQ(host.Window->Redraws, redraws) << int(kind);
  }
}

TEST_F(Refresh, EnterRelaysOutTheRestAndRepaintsThePages) {
  const int32_t pages = doc.PageCount();
  // The operation is built by hand instead of going through ExecuteEdit, in the order the change
  // needs: Redo applies it, UpdateAfterChange brings layout and caret up to date, and AddOperation
  // records it for undo.
  auto op = std::make_unique<TOperation>(doc, caption::kTextInput);
  auto r = std::make_unique<TInsertDeleteOperation>(doc, false);
  r->Start.Paragraph = 1;
  r->Start.Offset = 3;
  // The break is described twice in the stream, as a special run item and as its text byte, and
  // ParagraphBreaks must agree with the one break inserted.
  r->Stream.AppendItem(rkSpecial, tcParagraphEnd);
  r->Stream.AppendByte(kStreamParagraphEnd);
  r->ParagraphBreaks = 1;
  TEditChangeInfo change;
  r->Redo(change);
  op->Append(std::move(r));
  // Breaking paragraph 1 after "wor" makes "ds on a line..." paragraph 2, and the caret goes to
  // its start.
  change.CaretParagraph = 2;
  change.CaretOffset = 0;
  TOperationManager& m = *OperationManagerOf(doc);
  m.UpdateAfterChange(change);
  m.AddOperation(std::move(op));
  EXPECT_EQ(doc.ParagraphCount(), 81);
  EXPECT_EQ(doc.Caret.Paragraph, 2);
  EXPECT_GE(doc.PageCount(), pages);
  m.Undo();
  EXPECT_EQ(doc.ParagraphCount(), 80);
  // The first 30 characters are paragraph 0 with its separator, which the break and its undo must
  // leave unchanged.
  EXPECT_EQ(test::Plain(doc).substr(0, 30), "words on a line of the text 0|");
}

}  // namespace
}  // namespace tavelmir
