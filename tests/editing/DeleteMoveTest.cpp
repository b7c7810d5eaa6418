/*
 * Checks the edits that remove, replace, move or insert text, and the one that formats paragraphs,
 * each together with its undo. Most tests fill a TEditArgs, run it through ExecuteEdit and compare
 * the text with the expected one, then undo and compare the RunBytes taken before the edit. The
 * workers have to be registered before the first ExecuteEdit. The smart spacing test is different:
 * it calls MoveText itself and hands the operation to the undo manager, because it also looks at
 * the selection the move reports.
 */
#include <gtest/gtest.h>

#include <string>

#include "EditFixture.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"

namespace tavelmir::test {
namespace {

struct TWorkers {
  TWorkers() {
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
  }
};

TEST(DeleteWorker, RangesAndTheirUndo) {
  TWorkers workers;
  struct Case {
    int32_t p1, o1, p2, o2;
    std::string after;
  } cases[] = {
      {0, 1, 1, 1, "Ab|Cc"},          // mid-A to mid-B joins them
      {0, 0, 1, 0, "Bb|Cc"},          // a whole paragraph with its mark
      {0, 0, 2, 3, ""},               // select all: the final mark stays
      {0, 0, 3, 0, ""},               // an end at the paragraph count
      {1, 2, 2, 0, "Aa|BbCc"},        // a mark alone
      {0, 1, 0, 1, "Aa|Bb|Cc"},       // empty: nothing
  };
  // A mark takes the offset after the text, so (1,2) to (2,0) is just the mark of "Bb", and
  // deleting it joins the two paragraphs. The end (3,0) lies one past the last paragraph and has
  // the same effect as the end of the document. The last mark stays in both cases, leaving one
  // empty paragraph.
  for (const Case& c : cases) {
    TEditDocument d({"Aa", "Bb", "Cc"});
    const std::string original = RunBytes(d.Doc);
    TEditArgs args;
    args.Start = At(c.p1, c.o1);
    args.End = At(c.p2, c.o2);
    ExecuteEdit(d.Doc, eoDelete, args);
    EXPECT_EQ(Plain(d.Doc), c.after) << c.p1 << "," << c.o1 << " " << c.p2 << "," << c.o2;
    d.Manager().UndoAll();
    EXPECT_EQ(Plain(d.Doc), "Aa|Bb|Cc");
    EXPECT_EQ(RunBytes(d.Doc), original);
    // The redo starts from the undone document, so it also shows that undo left the paragraphs
    // where the recorded steps expect them.
    d.Manager().RedoAll();
    EXPECT_EQ(Plain(d.Doc), c.after);
  }
}

TEST(DeleteWorker, TheJoinedParagraphKeepsTheFormatOfWhereTheDeletionStarts) {
  TWorkers workers;
  struct Case {
    int32_t startOffset;
    int32_t alignment;
  } cases[] = {{1, paCenter}, {0, paRight}};
  // Starting at offset 1 leaves "A" of the first paragraph, so the joined paragraph stays centred.
  // Starting at 0 leaves nothing of it, and the remaining "b" keeps the right alignment of the
  // second paragraph.
  for (const Case& c : cases) {
    TEditDocument d({"Aa", "Bb"});
    d.Doc.Paragraph(0).Format[psAlignment] = paCenter;
    d.Doc.Paragraph(1).Format[psAlignment] = paRight;
    const std::string original = RunBytes(d.Doc);
    TEditArgs args;
    args.Start = At(0, c.startOffset);
    args.End = At(1, 1);
    ExecuteEdit(d.Doc, eoDelete, args);
    ASSERT_EQ(d.Doc.ParagraphCount(), 1);
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psAlignment], c.alignment) << c.startOffset;
    d.Manager().UndoAll();
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psAlignment], paCenter);
    EXPECT_EQ(d.Doc.Paragraph(1).Format[psAlignment], paRight);
    EXPECT_EQ(RunBytes(d.Doc), original);
  }
}

TEST(ParagraphFormatWorker, SetsOnlyTheGivenSlotsAndUndoes) {
  RegisterParagraphFormatWorker();
  TEditDocument d({"a", "b", "c"});
  d.Doc.Paragraph(1).Format[psAlignment] = paCenter;
  // Alignment is the one slot given a value here; the others stay as MixedParFormat sets them,
  // which leaves them out of the change.
  TParFormat f = MixedParFormat();
  f[psAlignment] = paRight;
  TEditArgs args;
  args.Range.Start.Paragraph = 0;
  // The end paragraph is included: paragraphs 0 and 1 change and paragraph 2 stays left aligned.
  args.Range.End.Paragraph = 1;
  args.ParFormat = &f;
  ExecuteEdit(d.Doc, eoFormatParagraphs, args);
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psAlignment], paRight);
  EXPECT_EQ(d.Doc.Paragraph(1).Format[psAlignment], paRight);
  EXPECT_EQ(d.Doc.Paragraph(2).Format[psAlignment], paLeft);
  // Repeating the pair shows that neither direction uses up or alters the recorded formats. The
  // final undo must still bring back two different alignments, left and centred.
  for (int cycle = 0; cycle < 10; ++cycle) {
    d.Manager().Undo();
    d.Manager().Redo();
  }
  d.Manager().Undo();
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psAlignment], paLeft);
  EXPECT_EQ(d.Doc.Paragraph(1).Format[psAlignment], paCenter);
  // Nothing to change: nothing recorded.
  f[psAlignment] = paLeft;
  // args still points to f, so the new alignment is already in it. Paragraph 0 is left aligned
  // again after the undo, so the edit changes nothing and must not add a step.
  args.Range.End.Paragraph = 0;
  ExecuteEdit(d.Doc, eoFormatParagraphs, args);
  EXPECT_FALSE(d.Manager().CanUndo());
}

TEST(ReplaceWorker, TypingOverABoldWordKeepsBoldWithTheCurrentHighlight) {
  TWorkers workers;
  TEditDocument d({"one two"});
  TParagraph& p = d.Doc.Paragraph(0);
  // Clearing removes the paragraph mark too, which is why the mark is appended again after the
  // text.
  p.ClearContent();
  p.AppendText("one ");
  p.AppendSlot(csBold, 1);
  p.AppendText("two");
  p.AppendSlot(csBold, 0);
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  // The selection from 4 to 7 is the word "two". The typed text must take bold from the word it
  // replaces and the highlight from the typing format.
  d.Doc.SetSelection(0, 4, 0, 7, 0);
  d.Doc.TypingFormat[csHighlight] = 3;
  TMemory typed;
  typed.AppendBytes("six", 3);
  TEditArgs args;
  args.Stream = &typed;
  ExecuteEdit(d.Doc, eoTypeText, args);
  EXPECT_EQ(Plain(d.Doc), "one six");
  TCharFormat f;
  // The format is that of the character before the offset: 5 asks for the "s" of "six", and 1 for
  // the "o" of "one", which must have stayed plain.
  d.Doc.GetCharFormat(0, 5, f);
  EXPECT_EQ(f[csBold], 1);
  EXPECT_EQ(f[csHighlight], 3);
  d.Doc.GetCharFormat(0, 1, f);
  EXPECT_EQ(f[csBold], 0);
  d.Manager().UndoAll();
  EXPECT_EQ(Plain(d.Doc), "one two");
}

TEST(MoveWorker, MovesAndUndoes) {
  TWorkers workers;
  struct Case {
    int32_t p1, o1, p2, o2, pt, ot;
    std::string after;
  } cases[] = {
      {0, 0, 0, 2, 0, 5, "cde" "ab" "f|gh"},
      {0, 3, 0, 5, 0, 1, "a" "de" "bcf|gh"},
      {0, 0, 0, 2, 1, 1, "cdef|g" "ab" "h"},
      {0, 0, 0, 2, 0, 2, "abcdef|gh"},  // onto its own end: nothing
  };
  // The target is counted in the text as it was before the move. In the first case "ab" goes to
  // offset 5, in front of "f"; once it has left its old place it starts at 3, giving "cdeabf".
  for (const Case& c : cases) {
    TEditDocument d({"abcdef", "gh"});
    const std::string original = RunBytes(d.Doc);
    TEditArgs args;
    args.Start = At(c.p1, c.o1);
    args.End = At(c.p2, c.o2);
    args.Target = At(c.pt, c.ot);
    ExecuteEdit(d.Doc, eoMoveText, args);
    EXPECT_EQ(Plain(d.Doc), c.after);
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), original);
  }
  TEditDocument d({"abcdef", "gh"});
  TEditArgs args;
  args.Start = At(0, 0);
  args.End = At(0, 2);
  args.Target = At(0, 2);
  // Moving a range to its own end leaves the text as it is, so no undo step may be left behind
  // either.
  ExecuteEdit(d.Doc, eoMoveText, args);
  EXPECT_FALSE(d.Manager().CanUndo());
}

}  // namespace
}  // namespace tavelmir::test

namespace tavelmir::test {
namespace {

TEST(InsertObjectWorker, InsertsAStreamAtTheCaretOrOverTheSelectionAndRefusesAWrongBreakCount) {
  RegisterTypingWorkers();
  RegisterDeleteWorkers();
  TMemory stream;
  stream.AppendBytes("ab", 2);
  // The paragraph end is written as an item and then as a closing byte, and this pair is the
  // stream's one break.
  stream.AppendItem(rkSpecial, tcParagraphEnd);
  stream.AppendByte(kStreamParagraphEnd);
  stream.AppendBytes("c", 1);
  struct Case {
    int32_t breaks;
    bool select;
    std::string after;
  } cases[] = {{1, false, "Xab|cYZ"}, {1, true, "Xab|cZ"}, {0, false, "XYZ"}, {2, false, "XYZ"}};
  for (const Case& c : cases) {
    TEditDocument d({"XYZ"});
    const std::string original = RunBytes(d.Doc);
    d.Doc.Caret.Offset = 1;
    if (c.select) d.Doc.SetSelection(0, 1, 0, 2, 0);
    TEditArgs args;
    args.Stream = &stream;
    // Int1 tells the worker how many paragraph breaks the stream holds. The stream has one, so 0
    // and 2 contradict it, and the worker must leave the document alone and record nothing.
    args.Int1 = c.breaks;
    ExecuteEdit(d.Doc, eoInsertObject, args);
    EXPECT_EQ(Plain(d.Doc), c.after) << c.breaks << c.select;
    EXPECT_EQ(d.Manager().CanUndo(), c.after != "XYZ");
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), original);
  }
}

}  // namespace
}  // namespace tavelmir::test

namespace tavelmir::test {
namespace {

// The spaces at the seams of a moved text: the gap it left, its new start
// and its new end; forward and back, in one paragraph and across two.
TEST(MoveWorker, SmartSpacingMendsTheSeamsForwardAndBack) {
  RegisterDeleteWorkers();
  struct Case {
    const char* name;
    int32_t p1, o1, p2, o2, pt, ot;
    std::string after, selected;
  } cases[] = {
      {"forward in one paragraph", 0, 4, 0, 7, 0, 13, "one three two|four five", "two"},
      {"back in one paragraph", 0, 8, 0, 13, 0, 4, "one three two|four five", "three"},
      {"forward to the next paragraph", 0, 0, 0, 3, 1, 4, "two three|four one five", "one"},
      {"back from the next paragraph", 1, 5, 1, 9, 0, 3, "one five two three|four", "five"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditDocument d({"one two three", "four five"});
    const std::string original = RunBytes(d.Doc);
    // MoveText is called without ExecuteEdit, so the test makes the operation itself and adds it
    // to the manager afterwards. Without that there would be nothing to undo below.
    auto operation = std::make_unique<TOperation>(d.Doc, 21);
    TEditChangeInfo change;
    MoveText(d.Doc, At(c.p1, c.o1), At(c.p2, c.o2), change, operation.get(), kInsertSmartSpacing | kRangeSelectMoved,
             At(c.pt, c.ot));
    d.Manager().AddOperation(std::move(operation));
    // In the first case taking out "two" leaves two spaces, one of which goes, and a space is
    // added between "three" and the moved word. In the third "one" leaves a space at the start of
    // its paragraph, which also goes.
    EXPECT_EQ(Plain(d.Doc), c.after);
    ASSERT_TRUE(change.HasSelection());
    TDocRange selection;
    selection.Start.Paragraph = change.SelStartParagraph;
    selection.Start.Offset = change.SelStartOffset;
    selection.End.Paragraph = change.SelEndParagraph;
    selection.End.Offset = change.SelEndOffset;
    // The selection covers the moved word alone, without any space added beside it, and the caret
    // stands at its end.
    EXPECT_EQ(d.Doc.GetRangeText(selection), c.selected);
    EXPECT_EQ(change.CaretParagraph, change.SelEndParagraph);
    EXPECT_EQ(change.CaretOffset, change.SelEndOffset);
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), original);
    d.Manager().RedoAll();
    EXPECT_EQ(Plain(d.Doc), c.after);
  }
}

}  // namespace
}  // namespace tavelmir::test
