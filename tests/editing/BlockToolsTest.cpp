/*
 * Checks that edits on a rectangle of text, given in pixels, touch the right characters of each
 * line and leave the right undo steps and clipboard contents. A test builds a small document, lays
 * it out with Lay, turns character columns into a pixel rectangle with Columns, and then runs the
 * edit. Deleting, formatting and summing go through ExecuteEdit and the workers registered in
 * SetUp, while copying calls CopyRectangularBlock directly.
 */
#include "editing/BlockTools.h"

#include <gtest/gtest.h>

#include "EditFixture.h"
#include "FixedColumnsLayouter.h"
#include "editing/ClipboardFormats.h"
#include "commandbars/core/ClipboardManager.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/TextDeletion.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

// Every character is 7 pixels wide and every paragraph one line.
class BlockTools : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitFormatDefaults(); }
  void SetUp() override {
    RegisterBlockWorkers();
    RegisterDeleteWorkers();
    RegisterFormatWorkers();
    InstallClipboardManager(&manager_);
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    // The installed clipboard manager and message boxes are members of this fixture, so the
    // services must let go of them here, before the members are destroyed.
    ResetAllServices();
    for (TEditOperationKind k : {eoDeleteBlock, eoFormatBlock, eoCalculateBlock, eoDelete, eoReplace, eoMoveText,
                                 eoFormatText, eoStepCharAttribute, eoApplyFormatBrush, eoShrinkPageCount,
                                 eoFormatTabs, eoResetToStyle, eoStepIndent})
      RegisterEditWorker(k, nullptr);
  }
  static void Lay(TEditDocument& d) {
    d.Doc.SetLineLayouter(std::make_unique<test::TFixedColumnsLayouter>(40));
    for (int32_t p = 0; p < d.Doc.ParagraphCount(); ++p) d.Doc.Paragraph(p).BuildLines(9000);
  }
  // Characters first..last (0-based) of every paragraph.
  static TMouseToolRange Columns(const TEditDocument& d, int32_t first, int32_t last) {
    TMouseToolRange block;
    block.LastParagraph = d.Doc.ParagraphCount() - 1;
    // The edges lie one pixel inside the outer characters, so that neither neighbour is touched.
    // Columns 2 to 3 give 15 to 27, while the two characters span 14 to 28.
    block.Left = first * 7 + 1;
    block.Right = (last + 1) * 7 - 1;
    return block;
  }
  void Run(TEditDocument& d, TEditOperationKind kind, const TMouseToolRange& block, const TCharFormat* format = nullptr) {
    TEditArgs args;
    args.Record = &block;
    args.CharFormat = format;
    ExecuteEdit(d.Doc, kind, args);
  }
  const std::string* ClipboardText() const { return clipboard_.Find(cf::MimeTypeOf(cf::kText)); }

  // The order of declaration matters: manager_ is built on clipboard_ and boxes_ on dialog_, so
  // each must come after the object it refers to.
  TFakeClipboard clipboard_;
  TClipboardManager manager_{clipboard_};
  TFakeMessageDialog dialog_;
  TMessageBoxes boxes_{dialog_};
  TScopedCharacterTables tables_{1033};
};

TEST_F(BlockTools, DeletingSkipsALineShorterThanTheBlock) {
  TEditDocument d({"abcdef", "ab", "abcdef"});
  Lay(d);
  // "ab" ends at pixel 14 and the block starts at 15, so that line has nothing to delete. The
  // other two lose "cd", and both deletions make one undo step.
  Run(d, eoDeleteBlock, Columns(d, 2, 3));
  EXPECT_EQ(Plain(d.Doc), "abef|ab|abef");
  ASSERT_EQ(d.Manager().Count(), 1);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "abcdef|ab|abcdef");
}

TEST_F(BlockTools, FormattingTakesTheCoveredPartOnly) {
  TEditDocument d({"abcdef", "abcdef"});
  Lay(d);
  TCharFormat bold = MixedCharFormat();
  bold[csBold] = 1;
  Run(d, eoFormatBlock, Columns(d, 1, 2), &bold);
  for (int32_t p = 0; p < 2; ++p)
    for (int32_t o = 0; o < 6; ++o) {
      TCharFormat f;
      d.Doc.Paragraph(p).GetCharFormatAt(o, f);
      EXPECT_EQ(f[csBold] == 1, o == 1 || o == 2) << p << "," << o;
    }
}

TEST_F(BlockTools, SummingStopsAtTheFirstPartThatDoesNotEvaluate) {
  const struct {
    std::vector<const char*> Paragraphs;
    const char* Clipboard;  // nullptr: nothing put there
  } cases[] = {
      {{"1", "2", "x"}, nullptr},
      {{"10", "2.5"}, "12.5"},
  };
  for (const auto& c : cases) {
    TEditDocument d(c.Paragraphs);
    Lay(d);
    // The fixture's clipboard outlives a case, so text from an earlier one would otherwise still
    // be found.
    clipboard_.Items.clear();
    Run(d, eoCalculateBlock, Columns(d, 0, 2));
    if (c.Clipboard) {
      ASSERT_NE(ClipboardText(), nullptr);
      EXPECT_EQ(*ClipboardText(), c.Clipboard);
      EXPECT_NE(clipboard_.Find(cf::MimeTypeOf(cf::kNotWholeWordsSelection)), nullptr);
    } else {
      EXPECT_EQ(ClipboardText(), nullptr);
      // The sum fails on "x", puts nothing on the clipboard and leaves the selection at that
      // paragraph, index 2.
      EXPECT_EQ(d.Doc.Selection.Start.Paragraph, 2);
    }
    EXPECT_FALSE(d.Manager().CanUndo());
  }
}

TEST_F(BlockTools, CopyingPutsOneParagraphPerLineMarkedAsABlock) {
  TEditDocument d({"abcdef", "ghijkl"});
  Lay(d);
  ASSERT_TRUE(CopyRectangularBlock(d.Doc, Columns(d, 1, 2)));
  ASSERT_NE(ClipboardText(), nullptr);
  EXPECT_EQ(*ClipboardText(), "bc\nhi");
  EXPECT_NE(clipboard_.Find(cf::MimeTypeOf(cf::kRectangularSelection)), nullptr);
}

}  // namespace
}  // namespace tavelmir
