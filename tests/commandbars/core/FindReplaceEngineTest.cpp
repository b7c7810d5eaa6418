/*
 * Runs the find and replace engine on small in-memory documents and checks the text, the selection
 * and the messages shown. The fixture puts a fake message dialog behind the message boxes; tests
 * queue its answers before a search and read its recorded requests afterwards. Replacing goes
 * through the worker registered for the replace operation, and the fixture supplies one of its own
 * when none is registered. Its edits are recorded as operations, which lets a test undo them.
 */
#include "commandbars/core/FindReplaceEngine.h"

#include <gtest/gtest.h>

#include "editing/EditEntry.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

// A replace worker of the edit entry's contract: the range deleted, the
// stream inserted in its place, both as text records of one operation.
void ReplaceWorker(TDocument& document, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  // The flag tells the two records apart: true removes the range, false further down inserts the
  // stream.
  auto deletion = std::make_unique<TInsertDeleteOperation>(document, true);
  deletion->Start.Paragraph = args.Start.Paragraph;
  deletion->Start.Offset = args.Start.Offset;
  deletion->End.Paragraph = args.End.Paragraph;
  deletion->End.Offset = args.End.Offset;
  // The number of paragraph ends inside the range: 0 within one paragraph, 2 for a range from
  // paragraph 3 to paragraph 5.
  deletion->ParagraphBreaks = args.End.Paragraph - args.Start.Paragraph;
  TEditChangeInfo step;
  // Redo makes the edit itself, so the first run and a later redo take the same path. It has to
  // come before the record is moved into the operation, since the local pointer is null after
  // that.
  deletion->Redo(step);
  MergeChangeInfo(document, change, step);
  operation.Append(std::move(deletion));
  // With no stream, or an empty one, the replacement is a plain deletion and no second record is
  // made.
  if (args.Stream && args.Stream->Size > 0) {
    auto insertion = std::make_unique<TInsertDeleteOperation>(document, false);
    // The deletion removed only text after the start, so this position is still valid and is where
    // the new text belongs. Inserting first would shift the end of the range to be deleted.
    insertion->Start.Paragraph = args.Start.Paragraph;
    insertion->Start.Offset = args.Start.Offset;
    insertion->Stream.AppendBytes(args.Stream->Data, args.Stream->Size);
    TEditChangeInfo inserted;
    insertion->Redo(inserted);
    MergeChangeInfo(document, change, inserted);
    operation.Append(std::move(insertion));
  }
}

class FindReplaceEngineTest : public ::testing::Test {
 protected:
  // A worker that is already registered is kept in use; the local one steps in only when the
  // lookup gives null.
  FindReplaceEngineTest() : boxes(dialog), saved(EditWorker(eoReplace)) {
    InstallMessageBoxes(&boxes);
    if (!saved) RegisterEditWorker(eoReplace, &ReplaceWorker);
  }
  ~FindReplaceEngineTest() override {
    // Puts back what was found at construction, null included, so the local worker does not stay
    // registered for later tests.
    RegisterEditWorker(eoReplace, saved);
    ResetAllServices();
  }
  std::string Said() const { return dialog.Requests.empty() ? "" : dialog.Requests.back().Text; }

  TScopedCharacterTables tables{1033};
  // Declared before the message boxes because they are built from it, and members are initialised
  // in the order of declaration.
  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  TEditWorker saved;
  TFindReplaceEngine engine;
};

TEST_F(FindReplaceEngineTest, FindNextFromTheStartNeverAsksToRestart) {
  TEditDocument d({"one cat", "two cat"});
  d.Doc.SetSelection(0, 0, 0, 0);
  EXPECT_TRUE(engine.FindNext(d.Doc, "cat"));
  EXPECT_EQ(d.Doc.Selection.Start.Offset, 4);
  // The second search goes on from the first match, which is still selected, and so reaches the
  // next paragraph.
  EXPECT_TRUE(engine.FindNext(d.Doc, "cat"));
  EXPECT_EQ(d.Doc.Selection.Start.Paragraph, 1);
  d.Doc.SetSelection(0, 0, 0, 0);
  // Drops earlier requests so that the count below belongs to the failing search alone.
  dialog.Requests.clear();
  EXPECT_FALSE(engine.FindNext(d.Doc, "dog"));
  ASSERT_EQ(dialog.Requests.size(), 1u) << "only the not-found message";
  EXPECT_NE(Said().find("could be found"), std::string::npos);
}

TEST_F(FindReplaceEngineTest, FindNextFromTheMiddleAsksAtTheEnd) {
  TEditDocument d({"cat one", "two"});
  d.Doc.Caret.Paragraph = 1;
  d.Doc.Caret.Offset = 1;
  // The answer is queued first because the question comes up, and is answered, inside the call to
  // FindNext.
  dialog.Click(mbYes);
  EXPECT_TRUE(engine.FindNext(d.Doc, "cat"));
  EXPECT_NE(dialog.Requests.at(0).Text.find("reached the end of the document"), std::string::npos);
  EXPECT_EQ(d.Doc.Selection.Start.Paragraph, 0);
}

TEST_F(FindReplaceEngineTest, EmptyFindTextOnlyTellsTheUser) {
  TEditDocument d({"abc"});
  EXPECT_FALSE(engine.FindNext(d.Doc, ""));
  EXPECT_NE(Said().find("Please specify text to find."), std::string::npos);
  // A refused search must not count as a use of the find text.
  EXPECT_FALSE(engine.FindUsed);
}

TEST_F(FindReplaceEngineTest, ReplaceAllIsOneUndoStep) {
  TEditDocument d({"the cat and the dog", "then the end"});
  d.Doc.SetSelection(0, 0, 0, 0);
  // Matches inside words count too: two in the first paragraph, then the start of "then" and the
  // word "the" in the second, four in all. "then" becomes "an".
  EXPECT_EQ(engine.ReplaceAll(d.Doc, "the", "a"), 4);
  EXPECT_EQ(Plain(d.Doc), "a cat and a dog|an a end");
  EXPECT_NE(Said().find("Replaced 4 occurrences."), std::string::npos);
  // A single Undo must bring back all four places across both paragraphs.
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "the cat and the dog|then the end");
}

TEST_F(FindReplaceEngineTest, ReplaceAllThatFeedsItselfEnds) {
  TEditDocument d({"a"});
  d.Doc.Caret.Offset = 1;  // not at the start: the end asks
  // Queues more answers than the forward run needs, so the run has to end by its own rule and not
  // for want of a reply.
  for (int i = 0; i < 40; ++i) dialog.Click(mbYes);
  engine.ReplaceAll(d.Doc, "a", "aa");
  // One restart covers the text before the start; the inserted text is never searched again.
  EXPECT_EQ(engine.Restarts(), 1);
  EXPECT_EQ(Plain(d.Doc), "aa");
  EXPECT_EQ(dialog.Requests.size(), 2u) << "the restart question and the count";

  // Backward, each restart finds the text again: the count of restarts ends it.
  TEditDocument b({"a"});
  engine.Flags = kFindBackward;
  for (int i = 0; i < 40; ++i) dialog.Click(mbYes);
  engine.ReplaceAll(b.Doc, "a", "ab");
  EXPECT_EQ(engine.Restarts(), TFindReplaceEngine::kMaxRestarts);
}

TEST_F(FindReplaceEngineTest, ReplaceNextReplacesTheSelectedMatchAndSelectsTheNext) {
  TEditDocument d({"x cat cat"});
  // Offsets 2 to 5 cover the first "cat", so the call replaces it at once instead of searching for
  // it.
  d.Doc.SetSelection(0, 2, 0, 5);
  EXPECT_TRUE(engine.ReplaceNext(d.Doc, "cat", "dog"));
  EXPECT_EQ(Plain(d.Doc), "x dog cat");
  // "x dog cat" has its remaining match at offset 6.
  EXPECT_EQ(d.Doc.Selection.Start.Offset, 6);
}

}  // namespace
}  // namespace tavelmir
