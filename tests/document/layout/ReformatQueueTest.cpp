/*
 * Tests the queue of paragraphs waiting to be laid out again, and the change records that tell the
 * document where pagination must restart. A fake clock, a layouter with fixed line lengths and a
 * recording after-change processor make timing, line counts and repaints predictable. SetUp lays
 * out four main-text paragraphs and one header story and puts the main text on a single page.
 * Tests then alter a paragraph's buffers directly or queue indexes, run the queue, and read the
 * outcome from the change record, the page's lines and the fakes.
 */
#include "document/layout/ReformatQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "tests/document/ViewFakes.h"
#include "document/model/Clock.h"
#include "document/model/Document.h"

namespace tavelmir {
namespace {

// Time moves just when a test or the layouter adds to Now, so the time limits can be checked to
// the millisecond.
class TFakeClock : public TClock {
 public:
  int64_t NowMs() const override { return Now; }
  int64_t Now = 1000;
};

// Lines of a fixed number of characters, 12 pixels high; laying out a
// paragraph takes CostMs on the clock.
class TFixedWidthLayouter : public TLineLayouter {
 public:
  explicit TFixedWidthLayouter(TFakeClock& clock) : clock_(clock) {}
  // Adds lines to those the paragraph already has. A text of 25 characters gives lines of 10, 10
  // and 5, and LineIndex is read before the line is added, so it runs 0, 1, 2. A requested failure
  // is thrown first, before the clock or the paragraph is touched.
  void LayoutLines(TParagraph& p, int32_t, int32_t width) override {
    if (Throw) throw std::runtime_error("layout failed");
    clock_.Now += CostMs;
    ++Calls;
    for (int32_t start = 0; start < p.TextLength(); start += CharsPerLine) {
      auto line = std::make_unique<TParLine>(&p);
      line->FirstChar = start;
      line->CharCount = std::min(CharsPerLine, p.TextLength() - start);
      line->Height = 12;
      line->AvailableWidth = width;
      line->LineIndex = p.GetLineCount();
      p.Lines.push_back(std::move(line));
    }
  }
  int32_t CharsPerLine = 10;
  int64_t CostMs = 0;
  bool Throw = false;
  int Calls = 0;

 private:
  TFakeClock& clock_;
};

// Keeps the lines to repaint as pairs of paragraph and line, and a copy of the last change record,
// which stays readable after the caller's own record is gone.
class TRecordingAfterChange : public TAfterChangeProcessor {
 public:
  void AddLineToRedraw(int32_t paragraph, int32_t line) override { Lines.emplace_back(paragraph, line); }
  void UpdateAfterChange(TDocument&, TEditChangeInfo& change) override {
    ++Updates;
    Last = change;
  }
  std::vector<std::pair<int32_t, int32_t>> Lines;
  int Updates = 0;
  TEditChangeInfo Last;
};

class ReformatQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    auto layouter = std::make_unique<TFixedWidthLayouter>(clock);
    layout = layouter.get();
    doc.SetLineLayouter(std::move(layouter));
    auto after = std::make_unique<TRecordingAfterChange>();
    afterChange = after.get();
    doc.SetAfterChangeProcessor(std::move(after));
    doc.SetClock(clock);
    doc.PrepareForFilling();
    // PrepareForFilling leaves a first paragraph to be filled, so three are appended. The text has
    // 24 characters; with the paragraph end that makes 25, three lines in each.
    for (int i = 0; i < 4; ++i) {
      TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
      p.AppendText("twenty-five characters..");
      p.AppendCode(tcParagraphEnd);
    }
    doc.AppendParagraph(tpHeadersFooters).EnsureParagraphMark();
    Paginate();
  }

  // Lays every main-text paragraph out and places them all on one page.
  void Paginate() {
    doc.Pages.clear();
    doc.Pages.push_back(std::make_unique<TPage>(&doc, 0));
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
      TParagraph& p = doc.Paragraph(i);
      p.Index = i;
      // The header story gets lines too, but they are not placed on the page; only main text goes
      // there.
      p.BuildLines(8640);
      if (doc.GetTextPart(i) == tpMain) doc.Pages[0]->AddParagraphLines(p, 0, p.GetLineCount() - 1);
    }
  }

  // Declared before doc and so destroyed after it: the layouter that doc owns holds a reference to
  // this clock.
  TFakeClock clock;
  test::TWindowHost host;
  TDocument doc{TDocumentKind::Windowed, host};
  // These two point at objects owned by doc, which the tests use to steer and inspect the fakes.
  TFixedWidthLayouter* layout = nullptr;
  TRecordingAfterChange* afterChange = nullptr;
};

TEST_F(ReformatQueue, AnIndexIsQueuedOnce) {
  TParReformatingManager& q = doc.ReformatQueue();
  q.AddPending(2);
  q.AddPending(1);
  q.AddPending(2);
  // The repeated 2 is dropped and keeps its first place in the order.
  EXPECT_EQ(q.Pending(), (std::vector<int32_t>{2, 1}));
}

TEST_F(ReformatQueue, UnchangedLineHeightsKeepTheirPlacesAndOnlyRepaint) {
  TParagraph& p = doc.Paragraph(1);
  const int32_t pageLine = p.Lines[1]->PageLineIndex;
  // Text and Runs both hold the character and must stay in step. The length does not change, so
  // the paragraph keeps three lines of 12 pixels.
  p.Text.Data[3] = 'T';  // a character typed over in place
  p.Runs.Data[3] = 'T';
  // Cleared here so that the last check proves the reformatting set it.
  doc.SetSwitch(TDocSwitch::PagesChanged, false);
  TEditChangeInfo change;
  doc.ReformatQueue().ReformatParagraph(1, 2, change);
  EXPECT_EQ(change.FirstParagraph, kMixed);  // nothing to paginate again
  ASSERT_EQ(p.GetLineCount(), 3);
  EXPECT_EQ(p.Lines[1]->Page, doc.Pages[0].get());
  EXPECT_EQ(p.Lines[1]->PageLineIndex, pageLine);
  // The page refers to lines that the paragraph owns, so its entry must point at the line now in
  // the paragraph, or it would be left dangling.
  EXPECT_EQ(doc.Pages[0]->Lines[pageLine], p.Lines[1].get());
  // Lines from the one before the hint on are repainted.
  EXPECT_EQ(afterChange->Lines, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}}));
  EXPECT_TRUE(doc.Switch(TDocSwitch::PagesChanged));
}

TEST_F(ReformatQueue, AParagraphThatWrapsIntoAnotherLineIsRepaginatedFromItsPage) {
  TParagraph& p = doc.Paragraph(2);
  // Removes the paragraph end so that text can follow: the code is one character in Text but eight
  // bytes in Runs. With the ten new characters and a fresh end the length is 35, which wraps into
  // four lines.
  p.Text.SetSize(p.Text.Size - 1);
  p.Runs.SetSize(p.Runs.Size - 8);
  p.AppendText("more words");
  p.AppendCode(tcParagraphEnd);
  TEditChangeInfo change;
  doc.ReformatQueue().ReformatParagraph(2, 0, change);
  EXPECT_EQ(change.FirstParagraph, 2);
  EXPECT_EQ(change.FirstPage, 0);
  ASSERT_EQ(p.GetLineCount(), 4);
  // The new lines belong to no page until pagination places them, and no single lines are
  // repainted because everything from here may move.
  for (const auto& line : p.Lines) EXPECT_EQ(line->Page, nullptr);
  EXPECT_TRUE(afterChange->Lines.empty());
}

TEST_F(ReformatQueue, KeepWithNextMovesTheChangeStartBack) {
  doc.Paragraph(0).Format[psKeepNext] = 1;
  TEditChangeInfo change;
  // Paragraph 0 must stay with paragraph 1, so a change in 1 can move 0 as well, and pagination
  // has to start there.
  SetChangeStart(doc, change, 1);
  EXPECT_EQ(change.FirstParagraph, 0);
  EXPECT_EQ(change.FirstPage, 0);
}

TEST_F(ReformatQueue, StoriesAndBreaksTakeTheSlowPath) {
  const int32_t story = doc.GetPartStart(tpHeadersFooters);
  TEditChangeInfo change;
  doc.ReformatQueue().ReformatParagraph(story, 0, change);
  EXPECT_FALSE(doc.Paragraph(story).GetLaidOut());
  EXPECT_EQ(change.FirstPage, kMixed);

  TParagraph& p = doc.Paragraph(3);
  p.Text.Data[20] = tcLineBreak;  // a line break after the hint
  doc.ReformatQueue().ReformatParagraph(3, 0, change);
  EXPECT_FALSE(p.GetLaidOut());
  EXPECT_EQ(p.GetLineCount(), 0);
  EXPECT_EQ(change.FirstParagraph, 3);
}

TEST_F(ReformatQueue, WorkingOffAnEmptyQueueDoesNothing) {
  doc.ReformatQueue().ReformatPending();
  EXPECT_EQ(afterChange->Updates, 0);
  EXPECT_EQ(host.Window->Redraws, 0);
}

TEST_F(ReformatQueue, WorkingOffIsOneChangeWithTheCaretKeptAndWaitsForTheMouse) {
  TParReformatingManager& q = doc.ReformatQueue();
  q.AddPending(0);
  q.AddPending(3);
  // While the window is busy the call returns with the queue untouched, so the work is delayed and
  // not lost.
  host.Window->Busy = true;
  q.ReformatPending();
  EXPECT_TRUE(q.HasPending());
  host.Window->Busy = false;
  doc.Caret.Paragraph = 3;
  doc.Caret.Offset = 4;
  q.ReformatPending();
  EXPECT_FALSE(q.HasPending());
  EXPECT_EQ(afterChange->Updates, 1);
  EXPECT_EQ(afterChange->Last.CaretParagraph, 3);
  // Line heights did not change, so no start for pagination is set even though two paragraphs were
  // laid out.
  EXPECT_EQ(afterChange->Last.FirstParagraph, kMixed);
  EXPECT_TRUE(doc.Switch(TDocSwitch::KeepTypingFormat));
  EXPECT_EQ(doc.SensitiveDepth(), 0);
}

TEST_F(ReformatQueue, IdleWorkWaitsForThreeHundredMillisecondsAndStopsAfterFifty) {
  TParReformatingManager& q = doc.ReformatQueue();
  for (int32_t i = 0; i < 4; ++i) q.AddPending(i);
  layout->CostMs = 20;
  // Laying out the paragraphs in SetUp has already counted calls.
  layout->Calls = 0;
  // The argument is the time since which the user has been idle: 299 ms is too short, 300 ms is
  // enough.
  EXPECT_FALSE(q.ReformatWhenIdle(clock.Now - 299));
  EXPECT_EQ(layout->Calls, 0);
  EXPECT_TRUE(q.ReformatWhenIdle(clock.Now - 300));
  // Paragraphs start at 0, 20 and 40 ms into the 50 ms slice.
  EXPECT_EQ(layout->Calls, 3);
  EXPECT_EQ(q.Pending().size(), 1u);
  EXPECT_EQ(afterChange->Updates, 1);
  // A slice always does one paragraph, however slow.
  layout->CostMs = 500;
  EXPECT_TRUE(q.ReformatWhenIdle(clock.Now - 1000));
  EXPECT_FALSE(q.HasPending());
  // With an empty queue the answer is false however long the idle time.
  EXPECT_FALSE(q.ReformatWhenIdle(clock.Now - 1000));
}

TEST_F(ReformatQueue, AnExceptionWhileWorkingOffMarksTheDocumentForEmergencySave) {
  doc.ReformatQueue().AddPending(1);
  layout->Throw = true;
  EXPECT_THROW(doc.ReformatQueue().ReformatPending(), std::runtime_error);
  EXPECT_TRUE(doc.NeedsEmergencySave());
  // The sensitive section is left even when layout throws; otherwise the depth would stay raised
  // after the failure.
  EXPECT_EQ(doc.SensitiveDepth(), 0);
}

TEST(EditChangeInfo, MergeKeepsTheEarliestStartAndTheNewestCaret) {
  TEditChangeInfo acc;
  TEditChangeInfo a;
  a.FirstParagraph = 5;
  a.FirstPage = 2;
  a.CaretParagraph = 5;
  TEditChangeInfo b;
  b.FirstParagraph = 3;
  b.FirstPage = 1;
  b.CaretParagraph = 9;
  MergeChangeInfo(acc, a);
  MergeChangeInfo(acc, b);
  EXPECT_EQ(acc.FirstParagraph, 3);
  EXPECT_EQ(acc.FirstPage, 1);
  EXPECT_EQ(acc.CaretParagraph, 9);
  // A full refresh makes a starting point meaningless, so the merged start goes back to kMixed,
  // while the newest caret is still taken over.
  TEditChangeInfo full;
  full.FullRefresh = true;
  full.CaretParagraph = 4;
  MergeChangeInfo(acc, full);
  EXPECT_TRUE(acc.FullRefresh);
  EXPECT_EQ(acc.FirstParagraph, kMixed);
  EXPECT_EQ(acc.CaretParagraph, 4);
}

}  // namespace
}  // namespace tavelmir
