// Replace All over a laid-out document lays each changed paragraph out once
// at the end of the pass: afterwards every paragraph's lines are the ones a
// fresh layout gives and cover its text, and one Undo gives the text back.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "bench/LongDocumentText.h"
#include "commandbars/core/FindReplaceEngine.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/ParLine.h"
#include "document/layout/ReformatQueue.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/OperationManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/HarnessServices.h"
#include "tests/commandbars/ClipDocuments.h"
#include "tests/document/ViewFakes.h"
#include "tools/mklongdoc/LongDocument.h"

namespace tavelmir {
namespace {

using bench::DocumentText;

// The characters of each line of a paragraph.
std::vector<int32_t> LineCounts(const TParagraph& p) {
  std::vector<int32_t> counts;
  for (const auto& line : p.Lines) counts.push_back(line->CharCount);
  return counts;
}

// Every laid-out paragraph's lines cover its runs and text, and equal what
// laying it out again at its width gives.
void ExpectLinesFresh(TDocument& doc) {
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    TParagraph& p = doc.Paragraph(i);
    if (!p.IsOnPage()) continue;
    int32_t run = 0, chars = 0;
    for (const auto& line : p.Lines) {
      ASSERT_EQ(line->RunStart, run) << "paragraph " << i;
      ASSERT_EQ(line->FirstChar, chars) << "paragraph " << i;
      run += line->RunLength;
      chars += line->CharCount;
    }
    ASSERT_EQ(run, p.Runs.Size) << "paragraph " << i;
    ASSERT_EQ(chars, p.TextLength()) << "paragraph " << i;
    const std::vector<int32_t> before = LineCounts(p);
    TEditChangeInfo change;
    doc.ReformatQueue().ReformatParagraph(i, 0, change);
    ASSERT_EQ(LineCounts(p), before) << "paragraph " << i;
  }
}

class ReplaceAllLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::UseHarnessServices(); }
  ReplaceAllLayoutTest() : boxes(dialog) { InstallMessageBoxes(&boxes); }
  ~ReplaceAllLayoutTest() override { ResetAllServices(); }

  void Load(int pages) {
    doc = std::make_unique<TDocument>(TDocumentKind::Windowed, host);
    ASSERT_TRUE(test::LoadRtfText(*doc, longdoc::MakeLongRtf(pages)));
    InstallLineBreaker(*doc);
    doc->UpdatePageMetrics();
    doc->SetZoom(100);
    doc->PaginateAll();
    OperationManagerOf(*doc);
  }

  test::TWindowHost host;
  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  std::unique_ptr<TDocument> doc;
  TFindReplaceEngine engine;
};

TEST_F(ReplaceAllLayoutTest, EachParagraphIsLaidOutAgainAndOneUndoGivesTheTextBack) {
  struct TCase {
    const char* Find;
    const char* Replacement;
  };
  // Shorter, longer (lines grow) and across paragraph ends (laid out as they go).
  for (const TCase& c : {TCase{"the", "a"}, TCase{"the", "a much longer word"}, TCase{"the", "x^py"}}) {
    SCOPED_TRACE(c.Replacement);
    Load(4);
    const std::string before = DocumentText(*doc);
    const int32_t paragraphs = doc->ParagraphCount();
    doc->SetSelection(0, 0, 0, 0);
    dialog.Click(mbOK);
    const int32_t replaced = engine.ReplaceAll(*doc, c.Find, c.Replacement);
    ASSERT_GT(replaced, 20);
    EXPECT_FALSE(doc->ReformatQueue().Deferring());
    EXPECT_EQ(DocumentText(*doc).find("the"), std::string::npos);
    ExpectLinesFresh(*doc);
    doc->PaginateAll();
    OperationManagerOf(*doc)->Undo();
    EXPECT_EQ(doc->ParagraphCount(), paragraphs);
    EXPECT_EQ(DocumentText(*doc), before);
    ExpectLinesFresh(*doc);
  }
}

TEST_F(ReplaceAllLayoutTest, DeferredParagraphsFollowInsertedParagraphs) {
  Load(1);
  TParReformatingManager& queue = doc->ReformatQueue();
  queue.BeginDeferring();
  TEditChangeInfo change;
  queue.ReformatParagraph(3, 0, change);
  queue.ReformatParagraph(5, 0, change);
  EXPECT_TRUE(queue.IsDeferred(3));
  queue.ShiftDeferred(3, 2, 4, 4);  // two paragraphs after 3; nothing removed that was deferred
  EXPECT_TRUE(queue.IsDeferred(3));
  EXPECT_TRUE(queue.IsDeferred(7));
  EXPECT_FALSE(queue.IsDeferred(5));
  queue.ShiftDeferred(2, -1, 3, 3);  // paragraph 3 joined away
  EXPECT_FALSE(queue.IsDeferred(3));
  EXPECT_TRUE(queue.IsDeferred(6));
  TEditChangeInfo laid;
  laid.CaretParagraph = 2;
  laid.CaretOffset = 4;
  queue.ReformatDeferred(laid);
  EXPECT_FALSE(queue.IsDeferred(6));
  EXPECT_EQ(laid.CaretParagraph, 2) << "the caret of the change is kept";
  EXPECT_EQ(laid.CaretOffset, 4);
  queue.EndDeferring();
  EXPECT_FALSE(queue.Deferring());
}

}  // namespace
}  // namespace tavelmir
