/*
 * Tests entering and leaving header and footer editing, moving between the two, and inserting page
 * numbers. A header or footer is a story held by a field in one of the section's slots, and the
 * helpers look into the stories by slot. The page number dialog is answered from the
 * dialogs_.PageNumbers list, one entry for each InsertPageNumbers call, and refusals arrive as
 * messages in dialog_. Build has to run first, as it sets up the styles and the pages that the
 * commands work on.
 */
#include <gtest/gtest.h>

#include "foundation/services/ServiceRegistry.h"
#include "tests/editing/EditFixture.h"
#include "tests/editing/ScriptedDialogs.h"
#include "document/model/fields/FieldTypes.h"
#include "editing/fields/FieldOperations.h"
#include "editing/formatting/HeaderFooterEditing.h"
#include "editing/fields/TableOfContents.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/services/MessageBox.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "tests/document/PaginationFakes.h"

namespace tavelmir {
namespace {

using test::TEditDocument;

constexpr uint8_t kHeaderAndFooterCaption = 54;

// Every character is a line and a page holds ten: 25 characters give three pages.
class HeaderFooterEditing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitFormatDefaults(); }
  void SetUp() override {
    RegisterFieldEditWorkers();
    RegisterDeleteWorkers();
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    // Runs while boxes_ still exists, since the installed services refer to it.
    ResetAllServices();
    for (TEditOperationKind k : {eoInsertBookmark, eoDeleteBookmark, eoRemoveField, eoEditField,
                                 eoRemoveTableOfContents, eoInsertHyperlink, eoRemoveHyperlink, eoRemoveHyperlinks,
                                 eoDeactivateBrokenHyperlinks, eoInsertField, eoDelete, eoReplace, eoMoveText})
      RegisterEditWorker(k, nullptr);
  }

  void Build(TEditDocument& d, bool withStyles = true) {
    d.Doc.SetLineLayouter(std::make_unique<test::TOneCharPerLineLayouter>());
    test::TPaginationDoc::SetTextHeight(d.Doc.Section(0), 200);
    if (d.Doc.StyleList().IndexOfBuiltIn(kBuiltInNormal) < 0) test::AddBuiltInStyle(d.Doc, kBuiltInNormal, "Normal");
    if (withStyles) {
      // The indexes are kept for comparing with the stories' paragraph styles. Without withStyles
      // they stay at -1.
      header_ = test::AddBuiltInStyle(d.Doc, kBuiltInHeader, "header");
      footer_ = test::AddBuiltInStyle(d.Doc, kBuiltInFooter, "footer");
    }
    test::PaginateWhole(d.Doc);
  }

  // The story's first paragraph.
  static const TParagraph& StoryParagraph(TEditDocument& d, int slot) {
    TDocRange range;
    // The slot must hold a story, as the pointer is dereferenced unchecked.
    d.Doc.GetFieldRange(*d.Doc.Section(0).HeaderFooter(slot), range);
    return d.Doc.Paragraph(range.Start.Paragraph);
  }
  // A PAGE field stands inside the story.
  static bool HasPageNumber(TEditDocument& d, TField* story) {
    if (!story) return false;
    // The fields are walked by index below, so the index is brought up to date with the text
    // first.
    d.Doc.RebuildFieldIndex();
    TDocRange within;
    d.Doc.GetFieldRange(*story, within);
    for (int32_t i = 0; i < d.Doc.FieldCount(); ++i) {
      TField& f = d.Doc.Field(i);
      if (f.Kind != TFieldKind::Field || f.Type != fieldtype::kPage) continue;
      TDocRange r;
      d.Doc.GetFieldRange(f, r);
      // Testing the start is enough, because a field that begins inside the story also ends there.
      if (IsPosInRange(r.Start, within)) return true;
    }
    return false;
  }
  // Counts over the whole document, so that a number placed in a wrong story is noticed too.
  static int32_t CountPageFields(const TDocument& doc) {
    int32_t n = 0;
    for (int32_t i = 0; i < doc.FieldCount(); ++i)
      if (doc.Field(i).Kind == TFieldKind::Field && doc.Field(i).Type == fieldtype::kPage) ++n;
    return n;
  }

  TFakeMessageDialog dialog_;
  TMessageBoxes boxes_{dialog_};
  TScopedCharacterTables tables_{1033};
  test::TScriptedFormatDialogs dialogs_;
  int32_t header_ = -1, footer_ = -1;
};

TEST_F(HeaderFooterEditing, EnteringANewDocumentMakesSixStyledReferencesInOneUndoableStep) {
  TEditDocument d({"Body text"});
  Build(d);
  const std::string before = test::RunBytes(d.Doc);

  ToggleHeaderFooterMode(d.Doc);
  ASSERT_EQ(d.Manager().Count(), 1);
  EXPECT_EQ(d.Manager().Operation(0).NameIndex, kHeaderAndFooterCaption);
  const TSection& section = d.Doc.Section(0);
  // The six slots are the even, normal and first-page kinds, each for header and footer. All are
  // filled at once, although the page shows just one header.
  for (int slot = 0; slot < kHeaderFooterSlots; ++slot) {
    ASSERT_NE(section.HeaderFooter(slot), nullptr) << slot;
    const bool header = slot == hfEvenHeader || slot == hfHeader || slot == hfFirstHeader;
    EXPECT_EQ(StoryParagraph(d, slot).Format[psStyle], header ? header_ : footer_) << slot;
  }
  EXPECT_EQ(d.Doc.PartSize(tpHeadersFooters), kHeaderFooterSlots);
  // The header of the caret's page is the one edited, the caret at its start.
  ASSERT_NE(d.Doc.HeaderFooterField(), nullptr);
  EXPECT_EQ(d.Doc.HeaderFooterField(), section.HeaderFooter(hfHeader));
  EXPECT_EQ(d.Doc.GetTextPart(d.Doc.Caret.Paragraph), tpHeadersFooters);

  // Leaving and entering again records nothing.
  ToggleHeaderFooterMode(d.Doc);
  EXPECT_EQ(d.Doc.HeaderFooterField(), nullptr);
  EXPECT_EQ(d.Doc.GetTextPart(d.Doc.Caret.Paragraph), tpMain);
  ToggleHeaderFooterMode(d.Doc);
  // The references exist by now, so entering a second time has nothing to create and the count
  // stays at 1.
  EXPECT_EQ(d.Manager().Count(), 1);
  // Leaves the mode again, so that the undo runs from the body text.
  ToggleHeaderFooterMode(d.Doc);

  d.Manager().Undo();
  for (int slot = 0; slot < kHeaderFooterSlots; ++slot) EXPECT_EQ(section.HeaderFooter(slot), nullptr) << slot;
  EXPECT_EQ(d.Doc.PartSize(tpHeadersFooters), 0);
  EXPECT_EQ(test::RunBytes(d.Doc), before);
}

TEST_F(HeaderFooterEditing, LeavingReturnsToTheGivenPositionOrTheOneOfEntry) {
  TEditDocument d({"First", "Second"});
  Build(d);
  d.Doc.MoveCaretTo(1, 3, 0, 0);
  ToggleHeaderFooterMode(d.Doc);
  TCaretPos none;
  // This value means that no position is given, and the caret then goes back to where it was on
  // entry, paragraph 1 offset 3.
  none.Paragraph = kNoReturnParagraph;
  ToggleHeaderFooterMode(d.Doc, nullptr, 0, none);
  EXPECT_EQ(d.Doc.Caret.Paragraph, 1);
  EXPECT_EQ(d.Doc.Caret.Offset, 3);

  ToggleHeaderFooterMode(d.Doc);
  TCaretPos clicked;
  clicked.Paragraph = 0;
  clicked.Offset = 2;
  // A real position takes precedence over the one remembered on entry.
  ToggleHeaderFooterMode(d.Doc, nullptr, 0, clicked);
  EXPECT_EQ(d.Doc.Caret.Paragraph, 0);
  EXPECT_EQ(d.Doc.Caret.Offset, 2);
}

TEST_F(HeaderFooterEditing, SwitchingGoesFromTheHeaderToTheFooterOfThePage) {
  TEditDocument d({"Body"});
  Build(d);
  ToggleHeaderFooterMode(d.Doc);
  SwitchBetweenHeaderAndFooter(d.Doc);
  EXPECT_EQ(d.Doc.HeaderFooterField(), d.Doc.Section(0).HeaderFooter(hfFooter));
  SwitchBetweenHeaderAndFooter(d.Doc);
  EXPECT_EQ(d.Doc.HeaderFooterField(), d.Doc.Section(0).HeaderFooter(hfHeader));
}

// Per alignment: the number's alignment in the right-page, left-page and
// first-page story (-1: no number there) and the facing-pages byte.
TEST_F(HeaderFooterEditing, PageNumbersFollowTheAlignmentTable) {
  // Alignments 0 to 2 apply alike on both pages. Inside (3) and outside (4) mirror the number
  // between right and left pages and turn the facing-pages byte on; for them the first-page story
  // gets no number even though First is set.
  const struct {
    uint8_t Position, Alignment;
    bool First;
    int32_t Right, Left, FirstPage;
    uint8_t Facing;
  } cases[] = {
      {1, 3, true, 0, 2, -1, 1},   // inside
      {1, 4, true, 2, 0, -1, 1},   // outside
      {0, 1, true, 1, 1, 1, 0},    // centred in the headers
      {1, 2, false, 2, 2, -1, 0},  // right, no number on the first page
      {0, 0, true, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TEditDocument d({"Body"});
    Build(d);
    dialogs_.PageNumbers.push_back({c.Position, c.Alignment, c.First});
    InsertPageNumbers(d.Doc);
    const bool header = c.Position == 0;
    // Same order as expected below: right page, left page, first page.
    const int slots[3] = {header ? hfHeader : hfFooter, header ? hfEvenHeader : hfEvenFooter,
                          header ? hfFirstHeader : hfFirstFooter};
    const int32_t expected[3] = {c.Right, c.Left, c.FirstPage};
    const std::string label = std::to_string(c.Position) + "/" + std::to_string(c.Alignment);
    for (int i = 0; i < 3; ++i) {
      TField* story = d.Doc.Section(0).HeaderFooter(slots[i]);
      EXPECT_EQ(HasPageNumber(d, story), expected[i] >= 0) << label << " story " << i;
      if (expected[i] >= 0) {
        EXPECT_EQ(StoryParagraph(d, slots[i]).Format[psAlignment], expected[i]) << label;
      }
    }
    EXPECT_EQ(d.Doc.Section(0).Page.DifferentOddEven, c.Facing) << label;
    // Leaving the number off the first page works by giving that page a story of its own, so this
    // flag is the opposite of First.
    EXPECT_EQ(d.Doc.Section(0).Page.DifferentFirstPage, c.First ? 0 : 1) << label;
    // The stories of the other position get no number.
    EXPECT_EQ(CountPageFields(d.Doc), (c.Right >= 0) + (c.Left >= 0) + (c.FirstPage >= 0)) << label;
    // The kind of story that got the numbers is the one edited (a first
    // page of its own shows another story: editing ends there).
    if (c.First) {
      EXPECT_EQ(d.Doc.HeaderFooterField(), d.Doc.Section(0).HeaderFooter(slots[0])) << label;
    }
  }
}

TEST_F(HeaderFooterEditing, FromBodyEditingOneUndoRemovesNumbersAndReferences) {
  TEditDocument d({"Body"});
  Build(d);
  const std::string before = test::RunBytes(d.Doc);
  dialogs_.PageNumbers.push_back({1, 2, true});
  InsertPageNumbers(d.Doc);
  ASSERT_EQ(d.Manager().Count(), 2);
  EXPECT_EQ(d.Manager().Operation(1).NameIndex, caption::kPageNumbers);
  // The first operation makes the references, the second inserts the numbers. The link between
  // them lets one undo take back both.
  EXPECT_TRUE(d.Manager().Operation(1).Linked);
  EXPECT_EQ(CountPageFields(d.Doc), 3);

  // Inserting leaves the footer open for editing, so this call goes back to the body before the
  // undo.
  ToggleHeaderFooterMode(d.Doc);
  d.Manager().Undo();
  EXPECT_FALSE(d.Manager().CanUndo());
  for (int slot = 0; slot < kHeaderFooterSlots; ++slot) EXPECT_EQ(d.Doc.Section(0).HeaderFooter(slot), nullptr);
  EXPECT_EQ(CountPageFields(d.Doc), 0);
  EXPECT_EQ(d.Doc.Section(0).Page.DifferentFirstPage, 0);
  EXPECT_EQ(test::RunBytes(d.Doc), before);
}

TEST_F(HeaderFooterEditing, NumbersReplaceANumberButRefuseOtherContent) {
  TEditDocument d({"Body"});
  Build(d);
  dialogs_.PageNumbers.push_back({1, 2, true});
  InsertPageNumbers(d.Doc);
  // Footers holding only a page number are replaced again.
  dialogs_.PageNumbers.push_back({1, 0, true});
  InsertPageNumbers(d.Doc);
  // Still three, one for each kind of footer: the old numbers were replaced, not joined by new
  // ones.
  EXPECT_EQ(CountPageFields(d.Doc), 3);
  EXPECT_EQ(StoryParagraph(d, hfFooter).Format[psAlignment], 0);
  const int32_t operations = d.Manager().Count();

  // A footer with words in it is refused, with the key of Insert Page Number.
  TField* footer = d.Doc.Section(0).HeaderFooter(hfEvenFooter);
  TDocRange range;
  d.Doc.GetFieldRange(*footer, range);
  TMemory words;
  words.AppendBytes(" Draft", 6);
  TEditChangeInfo change;
  // The offset just before the paragraph mark, so the words land behind the page number in the
  // same paragraph.
  const int32_t end = d.Doc.Paragraph(range.Start.Paragraph).TextLength() - 1;
  // With a null operation the words are inserted without an undo step, which keeps the operation
  // count comparable below.
  InsertPlainText(d.Doc, words, TDocPos{range.Start.Paragraph, end}, change, nullptr, 0);
  const std::string text = test::RunBytes(d.Doc);
  dialogs_.PageNumbers.push_back({1, 1, true});
  InsertPageNumbers(d.Doc);
  ASSERT_EQ(dialog_.Requests.size(), 1u);
  EXPECT_NE(dialog_.Requests[0].Text.find("nonempty headers or footers"), std::string::npos);
  // Words in the even footer alone are enough to refuse the whole command, and the other footers
  // must keep their old numbers as well.
  EXPECT_EQ(d.Manager().Count(), operations);
  EXPECT_EQ(test::RunBytes(d.Doc), text);

  // The headers are empty: numbers there are accepted.
  dialogs_.PageNumbers.push_back({0, 1, true});
  InsertPageNumbers(d.Doc);
  // One operation this time, because the references are already there and need no step of their
  // own.
  EXPECT_EQ(d.Manager().Count(), operations + 1);
  // Cancel changes nothing.
  InsertPageNumbers(d.Doc);
  EXPECT_EQ(d.Manager().Count(), operations + 1);
}

TEST_F(HeaderFooterEditing, RefusalNamesTheKeyOfInsertPageNumber) {
  const std::string message = NonEmptyHeadersMessage("Alt+Shift+P");
  // The last 18 characters are "press " (6), the key text (11) and the full stop (1).
  EXPECT_EQ(message.substr(message.size() - 18), "press Alt+Shift+P.");
}

}  // namespace
}  // namespace tavelmir
