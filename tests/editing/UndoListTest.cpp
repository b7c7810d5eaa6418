/*
 * Checks the undo list: which operations go together, what undo and redo bring back, how the saved
 * marks follow the list, and how a memory limit evicts old operations. An operation is a list of
 * records; where a test builds one by hand, it applies each record with Redo before the manager
 * gets the operation. Further tests cover the merging of change information for a header and the
 * progress display of a large operation.
 */
#include <gtest/gtest.h>

#include "EditFixture.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

class TGroupingHost : public test::TWindowHost {
 public:
  bool GroupUndo() const override { return Group; }
  bool Group = true;
};

// The limit is global, so the destructor sets it back to 0 for the tests that follow, even when a
// test is left early.
struct TBudgetGuard {
  explicit TBudgetGuard(int64_t bytes) { SetUndoMemoryLimit(bytes); }
  ~TBudgetGuard() { SetUndoMemoryLimit(0); }
};

TEST(UndoList, TypingGroupsUndoAndRedoAsOne) {
  TEditDocument d({""});
  d.Type('a');
  d.Type('b');
  d.Type('c');
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "");
  d.Manager().Redo();
  EXPECT_EQ(Plain(d.Doc), "abc");
}

TEST(UndoList, GroupUndoOffUndoesOneStep) {
  TGroupingHost host;
  host.Group = false;
  TDocument doc(TDocumentKind::Windowed, host);
  doc.Paragraph(0).NormalizeRuns();
  TOperationManager& m = *OperationManagerOf(doc);
  for (char c : std::string("abc")) {
    auto op = std::make_unique<TOperation>(doc, 15);
    auto r = std::make_unique<TInsertDeleteOperation>(doc, false);
    r->Start.Offset = doc.Caret.Offset;
    r->Stream.AppendByte(static_cast<uint8_t>(c));
    TEditChangeInfo change;
    // The record has to change the document here, since AddOperation does not apply it. The caret
    // offset it reports is where the next letter goes.
    r->Redo(change);
    doc.Caret.Offset = change.CaretOffset;
    op->Append(std::move(r));
    m.AddOperation(std::move(op));
  }
  m.Undo();
  EXPECT_EQ(Plain(doc), "ab");
}

TEST(UndoList, ASpaceStopsTheGroupUnlessItIsUndoneFirst) {
  TEditDocument d({""});
  // The space starts a new step and c and d join it, so the first undo takes the three characters
  // of " cd".
  for (char c : std::string("ab cd")) d.Type(c);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "ab");
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "");
}

TEST(UndoList, AutoCorrectParagraphsAndCaretJumpsBreakGroups) {
  TEditDocument d({"xy", "zz"});
  d.Doc.Caret.Offset = 2;
  d.Type('a');
  d.Type('b');
  d.Record(d.Insertion(0, 4, "!"), caption::kAutoCorrect);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "xyab|zz");
  // Another paragraph.
  d.Doc.Caret.Paragraph = 1;
  d.Doc.Caret.Offset = 0;
  d.Type('q');
  // A caret jump within the paragraph.
  d.Doc.Caret.Offset = 3;
  d.Type('r');
  // The text is now xyab|qzzr. The jump from offset 1 to 3 kept r out of the step of q, so each
  // needs its own undo, and the last undo takes a and b together.
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "xyab|qzz");
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "xyab|zz");
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "xy|zz");
}

TEST(UndoList, SavedMarkThroughSaveUndoAndANewOperation) {
  TEditDocument d({""});
  d.Type('a');
  d.Doc.Caret.Offset = 5;  // no group
  d.Record(d.Insertion(0, 1, "bc"));
  // Current() is the index of the last applied operation, here 1, with a at 0 and bc at 1. Undo
  // moves it to 0, away from the mark, and redo brings it back.
  d.Manager().SavedIndex = d.Manager().Current();
  d.Manager().AutoSavedIndex = d.Manager().Current();
  d.Doc.SetModified(false);
  d.Doc.SetSwitch(TDocSwitch::ChangedSinceSafeCopy, false);
  d.Manager().Undo();
  EXPECT_TRUE(d.Doc.IsModified());
  EXPECT_TRUE(d.Doc.Switch(TDocSwitch::ChangedSinceSafeCopy));
  d.Manager().Redo();
  EXPECT_FALSE(d.Doc.IsModified());
  EXPECT_FALSE(d.Doc.Switch(TDocSwitch::ChangedSinceSafeCopy));
  d.Manager().Undo();
  // The z takes index 1 from the undone bc. A mark left at 1 would then call a different text
  // saved, so both marks become unreachable, and even undoing z leaves the document modified.
  d.Record(d.Insertion(0, 0, "z"));
  EXPECT_EQ(d.Manager().SavedIndex, TOperationManager::kUnreachable);
  EXPECT_EQ(d.Manager().AutoSavedIndex, TOperationManager::kUnreachable);
  EXPECT_TRUE(d.Doc.Switch(TDocSwitch::ChangedSinceSafeCopy));
  d.Manager().Undo();
  EXPECT_TRUE(d.Doc.IsModified());
}

TEST(UndoList, EvictionMovesTheMarksAndAHugeOperationStillGoesIn) {
  TEditDocument d({""});
  d.Record(d.Insertion(0, 0, "aa"));
  const int64_t one = d.Manager().TotalSize();
  // Room for two operations of this size but not for three.
  TBudgetGuard budget(one * 2 + one / 2);
  d.Manager().SavedIndex = 0;
  d.Manager().AutoSavedIndex = 0;
  d.Record(d.Insertion(0, 2, "bb"));
  d.Record(d.Insertion(0, 4, "cc"));
  // Index 0 meant saved with aa applied. Evicting aa moves the mark to -1, the state before the
  // oldest operation kept; evicting bb below puts the saved state out of reach of undo.
  EXPECT_EQ(d.Manager().Count(), 2);
  EXPECT_EQ(d.Manager().SavedIndex, -1);
  EXPECT_EQ(d.Manager().AutoSavedIndex, -1);
  d.Record(d.Insertion(0, 6, "dd"));
  EXPECT_EQ(d.Manager().SavedIndex, TOperationManager::kUnreachable);
  SetUndoMemoryLimit(1);
  // No operation fits in one byte, yet the newest is kept: the older ones go, and undo can still
  // take back ee.
  d.Record(d.Insertion(0, 8, "ee"));
  EXPECT_EQ(d.Manager().Count(), 1);
  EXPECT_EQ(d.Manager().Current(), 0);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "aabbccdd");
}

TEST(UndoList, LinkedOperationsGoTogether) {
  TEditDocument d({"text"});
  d.Record(d.Insertion(0, 0, "12"));
  d.Record(d.Insertion(0, 6, "34"));
  // The flag sits on the later operation and ties it to the one before, so one undo takes both,
  // and redoing the first carries the second along.
  d.Manager().LastOperation()->Linked = true;
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "text");
  d.Manager().Redo();
  EXPECT_EQ(Plain(d.Doc), "12text34");
  d.Manager().UndoAll();
  EXPECT_EQ(Plain(d.Doc), "text");
  d.Manager().RedoAll();
  EXPECT_EQ(Plain(d.Doc), "12text34");
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST(UndoList, AChangeInAHeaderStartsAtItsFirstPageAndRefreshesAll) {
  test::TEditDocument d({"one", "two"});
  TField& story = d.Doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
  TParagraph& header = d.Doc.AppendParagraph(tpHeadersFooters);
  header.AppendFieldBegin(story);
  header.AppendText("head");
  header.AppendCode(tcParagraphEnd);
  header.AppendFieldEnd(story);
  for (int32_t i = 0; i < 3; ++i) {
    d.Doc.Pages.push_back(std::make_unique<TPage>(&d.Doc, i));
    // Page 0 has no header, so the story first appears on page 1; that is the page expected below
    // although the change reports page 2.
    if (i > 0) d.Doc.Pages.back()->SetHeader(&story);
  }
  TEditChangeInfo acc;
  TEditChangeInfo newer;
  newer.FirstParagraph = d.Doc.ParagraphCount() - 1;
  newer.FirstPage = 2;
  MergeChangeInfo(d.Doc, acc, newer);
  EXPECT_TRUE(acc.FullRefresh);
  EXPECT_EQ(acc.FirstPage, 1);
  // A main-text change stays as it is.
  TEditChangeInfo main;
  TEditChangeInfo inMain;
  inMain.FirstParagraph = 1;
  inMain.FirstPage = 0;
  MergeChangeInfo(d.Doc, main, inMain);
  EXPECT_FALSE(main.FullRefresh);
  EXPECT_EQ(main.FirstParagraph, 1);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

class TProgressHost : public test::TWindowHost {
 public:
  void StartProgress(int32_t total, const std::string& text) override {
    Total = total;
    Text = text;
  }
  void EndProgress(int32_t) override { ++Ended; }
  int32_t Total = 0;
  int Ended = 0;
  std::string Text;
};

TEST(UndoList, FiftyRecordsShowProgressWhileUndoneAndRedone) {
  TProgressHost host;
  TDocument doc(TDocumentKind::Windowed, host);
  doc.Paragraph(0).NormalizeRuns();
  auto op = std::make_unique<TOperation>(doc, caption::kReplaceAll);
  for (int i = 0; i < 50; ++i) {
    auto r = std::make_unique<TInsertDeleteOperation>(doc, false);
    r->Stream.AppendByte('a');
    TEditChangeInfo change;
    r->Redo(change);
    op->Append(std::move(r));
  }
  EXPECT_TRUE(op->IsLarge());
  TOperationManager& m = *OperationManagerOf(doc);
  m.AddOperation(std::move(op));
  m.Undo();
  EXPECT_EQ(host.Total, 50);
  EXPECT_EQ(host.Text, "Undoing replace all ...");
  EXPECT_EQ(test::Plain(doc), "");
  m.Redo();
  EXPECT_EQ(host.Text, "Redoing replace all ...");
  EXPECT_EQ(host.Ended, 2);
  EXPECT_EQ(test::Plain(doc), std::string(50, 'a'));
}

}  // namespace
}  // namespace tavelmir
