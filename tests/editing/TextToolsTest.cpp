/*
 * Exercises the commands that rework existing text: joining, splitting and sorting paragraphs and
 * changing letter case. The fixture registers the edit workers and puts message boxes over a fake
 * dialog before each test, and its helpers pack their arguments into TEditArgs for ExecuteEdit. A
 * refused command shows as a request kept by the fake dialog and an undo list without a step. The
 * keyboard layout test instead calls ChangeCase directly and takes the change back with the
 * operation's Rollback.
 */
#include "editing/TextTools.h"

#include <gtest/gtest.h>

#include "EditFixture.h"
#include "FixedColumnsLayouter.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/services/MessageBox.h"
#include "platform/fake/FakeKeyboardLayouts.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

class TextTools : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitFormatDefaults(); }
  void SetUp() override {
    RegisterTextToolWorkers();
    RegisterDeleteWorkers();
    RegisterTypingWorkers();
    RegisterFormatWorkers();
    // The services are given a pointer to a member of the fixture, so TearDown has to reset them
    // before that member is gone.
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    ResetAllServices();
    // The table of workers outlives the fixture, so the kinds are cleared one by one to keep them
    // from reaching other tests.
    for (TEditOperationKind k : {eoJoinParagraphs, eoSplitParagraphs, eoSortParagraphs, eoChangeCase, eoDelete,
                                 eoReplace, eoMoveText, eoTypeText, eoInsertObject, eoFormatText,
                                 eoStepCharAttribute, eoApplyFormatBrush, eoShrinkPageCount, eoFormatTabs,
                                 eoResetToStyle, eoStepIndent})
      RegisterEditWorker(k, nullptr);
  }
  static void SelectAll(TEditDocument& d) {
    const int32_t last = d.Doc.ParagraphCount() - 1;
    // TextLength counts the paragraph end, so one is taken off to stop the selection before the
    // last mark.
    d.Doc.SetSelection(0, 0, last, d.Doc.Paragraph(last).TextLength() - 1);
  }
  // a and b are the first and last paragraph, both included; for a sort, byte 1 means descending
  // order.
  void Paragraphs(TEditDocument& d, TEditOperationKind kind, int32_t a, int32_t b, uint8_t byte = 0) {
    TEditArgs args;
    args.Int1 = a;
    args.Int2 = b;
    args.Byte1 = byte;
    ExecuteEdit(d.Doc, kind, args);
  }
  void Case(TEditDocument& d, uint8_t mode) {
    TEditArgs args;
    args.Byte1 = mode;
    const int32_t last = d.Doc.ParagraphCount() - 1;
    args.Range.End.Paragraph = last;
    args.Range.End.Offset = d.Doc.Paragraph(last).TextLength();
    ExecuteEdit(d.Doc, eoChangeCase, args);
  }

  TFakeMessageDialog dialog_;
  TMessageBoxes boxes_{dialog_};
  TScopedCharacterTables tables_{1033};
};

TEST_F(TextTools, JoinRemovesSingleLineBreaksAndMarksBetweenFullParagraphs) {
  // The byte 5 is a line break inside a paragraph. The literals are cut after it because a
  // following b or c would be read as one more hex digit. Joining turns a single break into a
  // space, so a, break, b becomes "a b".
  const struct {
    std::vector<const char*> Paragraphs;
    const char* Expected;
    bool Message;
  } cases[] = {
      {{"a\x05" "b\x05\x05" "c"}, "a b\x05\x05" "c", false},  // the double break stays
      {{"one", "two", "three"}, "one two three", false},
      {{"one", "", "two"}, "one||two", false},  // an empty paragraph separates: nothing to do
      {{"one"}, "one", true},                  // one paragraph without line breaks
  };
  for (const auto& c : cases) {
    TEditDocument d(c.Paragraphs);
    const std::string before = Plain(d.Doc);
    SelectAll(d);
    dialog_.Requests.clear();
    Paragraphs(d, eoJoinParagraphs, 0, d.Doc.ParagraphCount() - 1);
    EXPECT_EQ(Plain(d.Doc), c.Expected) << before;
    EXPECT_EQ(dialog_.Requests.size(), c.Message ? 1u : 0u) << before;
    if (d.Manager().CanUndo()) {
      d.Manager().Undo();
      EXPECT_EQ(Plain(d.Doc), before);
    }
  }
}

TEST_F(TextTools, SortRefusesOneParagraphSectionBreaksAndCrossingFields) {
  {
    TEditDocument d({"b", "c", "a"});
    Paragraphs(d, eoSortParagraphs, 0, 2);
    EXPECT_EQ(Plain(d.Doc), "a|b|c");
    Paragraphs(d, eoSortParagraphs, 0, 2, 1);
    EXPECT_EQ(Plain(d.Doc), "c|b|a");
    d.Manager().Undo();
    d.Manager().Undo();
    EXPECT_EQ(Plain(d.Doc), "b|c|a");
  }
  const char* messages[] = {"multiple selection of paragraphs", "no section breaks",
                            "complex bookmarks and fields"};
  for (int refusal = 0; refusal < 3; ++refusal) {
    TEditDocument d({"b", "c", "a"});
    // Only the first two of the three paragraphs are sorted, so the field in the last case begins
    // inside the range and ends beyond it. The first case narrows the range to one paragraph.
    int32_t first = 0, last = 1;
    if (refusal == 0) last = 0;
    if (refusal == 1) test::EndWithSectionBreak(d, 0, "b");
    if (refusal == 2) {
      // A field from the first paragraph into the third.
      TField& f = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, 13));
      d.Doc.Paragraph(0).ClearContent();
      d.Doc.Paragraph(0).AppendFieldBegin(f);
      d.Doc.Paragraph(0).AppendText("b");
      d.Doc.Paragraph(0).AppendCode(tcParagraphEnd);
      d.Doc.Paragraph(2).ClearContent();
      d.Doc.Paragraph(2).AppendText("a");
      d.Doc.Paragraph(2).AppendFieldEnd(f);
      d.Doc.Paragraph(2).AppendCode(tcParagraphEnd);
      d.Doc.SetSwitch(TDocSwitch::FieldIndexStale, true);
    }
    const std::string before = Plain(d.Doc);
    dialog_.Requests.clear();
    Paragraphs(d, eoSortParagraphs, first, last);
    EXPECT_EQ(Plain(d.Doc), before) << refusal;
    // The letters b and c already stand in ascending order, so it is the empty undo list and the
    // message that show the refusal.
    EXPECT_FALSE(d.Manager().CanUndo()) << refusal;
    ASSERT_EQ(dialog_.Requests.size(), 1u) << refusal;
    EXPECT_NE(dialog_.Requests[0].Text.find(messages[refusal]), std::string::npos) << dialog_.Requests[0].Text;
  }
}

TEST_F(TextTools, CaseModes) {
  // Sentence and heading case lower a text written wholly in capitals, but in mixed text they keep
  // capitals already there: "NASA" and "Day" stay, while "ALL CAPITALS HERE" becomes "All Capitals
  // Here". An opening quote is skipped to find the letter to raise, and inverting leaves the digit
  // in "aB3" alone.
  const struct {
    uint8_t Mode;
    const char* Before;
    const char* After;
  } cases[] = {
      {ccSentence, "HELLO WORLD. SECOND ONE.", "Hello world. Second one."},
      {ccSentence, "the NASA probe. another Day", "The NASA probe. Another Day"},
      {ccSentence, "\"quoted start\" here", "\"Quoted start\" here"},
      {ccHeading, "the NASA probe and its day", "The NASA Probe And Its Day"},
      {ccHeading, "ALL CAPITALS HERE", "All Capitals Here"},
      {ccInvert, "aB3", "Ab3"},
      {ccUpper, "mixed Case", "MIXED CASE"},
      {ccLower, "MIXED Case", "mixed case"},
  };
  for (const auto& c : cases) {
    TEditDocument d({c.Before});
    Case(d, c.Mode);
    EXPECT_EQ(Plain(d.Doc), c.After) << int(c.Mode) << " " << c.Before;
    ASSERT_EQ(d.Manager().Count(), 1);
    // The names of the case steps follow one another from 29 on in the order of the mode values,
    // so neither order can change alone.
    EXPECT_EQ(d.Manager().Operation(0).NameIndex, 29 + c.Mode);
    d.Manager().Undo();
    EXPECT_EQ(Plain(d.Doc), c.Before);
  }
  // Nothing to change without text: the message, no step.
  TEditDocument empty({""});
  TEditArgs args;
  args.Byte1 = ccUpper;
  ExecuteEdit(empty.Doc, eoChangeCase, args);
  EXPECT_FALSE(empty.Manager().CanUndo());
  // The dialog is not cleared in the loop above, so a count of 1 also shows that no earlier case
  // raised a message.
  EXPECT_EQ(dialog_.Requests.size(), 1u);
}

TEST_F(TextTools, ChangedCaseIsLaidOutAgainOnItsPage) {
  TEditDocument d({"one two"});
  // Lines and pages have to exist before the edit, or there would be nothing for it to lay out
  // again.
  d.Doc.SetLineLayouter(std::make_unique<test::TFixedColumnsLayouter>(40));
  test::PaginateWhole(d.Doc);
  ASSERT_TRUE(d.Doc.Paragraph(0).GetLaidOut());
  Case(d, ccUpper);
  EXPECT_EQ(Plain(d.Doc), "ONE TWO");
  // The refresh lays the paragraph out again: its freed lines named no page.
  EXPECT_TRUE(d.Doc.Paragraph(0).GetLaidOut());
  EXPECT_GT(d.Doc.Paragraph(0).GetLineCount(), 0);
  d.Manager().Undo();
  EXPECT_TRUE(d.Doc.Paragraph(0).GetLaidOut());
}

TEST_F(TextTools, CaseFollowsTheRunsLanguage) {
  TEditDocument d({"x"});
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  p.AppendSlot(csLanguage, 1055);  // Turkish: the capital of i has its dot
  p.AppendText("i");
  p.AppendSlot(csLanguage, 1033);
  p.AppendText("i");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  // The two letters differ in language alone, so the one call must give the byte 0xDD, the dotted
  // capital, and then an ordinary I.
  Case(d, ccUpper);
  EXPECT_EQ(Plain(d.Doc), "\xDDI");
}

TEST_F(TextTools, TextTypedOnTheWrongLayoutIsConverted) {
  fake::TFakeKeyboardLayouts platform;
  // The low word, 0x0419, is the language 1049 that the converted text is expected to carry.
  constexpr TLayoutHandle kRussian = 0x04190419;
  // "привет" in code page 1251 on the keys of "ghbdtn".
  const struct {
    uint8_t Key, Code;
  } keys[] = {{'G', 0xEF}, {'H', 0xF0}, {'B', 0xE8}, {'D', 0xE2}, {'T', 0xE5}, {'N', 0xF2}};
  for (const auto& k : keys) platform.SetKey(kRussian, k.Key, false, k.Code);
  TLanguageManager languages{1033};
  TLayoutManager layouts{platform, languages};

  TEditDocument d({"ghbdtn"});
  TOperation operation(d.Doc, 29);
  TEditChangeInfo change;
  TDocRange range;
  range.End.Offset = 6;
  // The change is collected in the local operation and not on the document's undo list, which is
  // why Rollback takes it back below.
  ChangeCase(d.Doc, ccKeyboardLayouts, range, 0, 0, TLayoutConversion{}, change, operation, &layouts);
  EXPECT_EQ(Plain(d.Doc), "\xEF\xF0\xE8\xE2\xE5\xF2");
  TCharFormat format;
  d.Doc.GetCharFormat(0, 2, format);
  EXPECT_EQ(format[csLanguage], 1049);
  operation.Rollback();
  EXPECT_EQ(Plain(d.Doc), "ghbdtn");

}

TEST_F(TextTools, SplitMakesAParagraphOfEveryLine) {
  TEditDocument d({"abcd efgh ijkl"});
  d.Doc.SetLineLayouter(std::make_unique<test::TFixedColumnsLayouter>(5));
  // The split follows the laid-out lines, so they are built first. At 5 columns they hold "abcd",
  // "efgh" and "ijkl", and the space at each break does not reach the new paragraphs.
  d.Doc.Paragraph(0).BuildLines(9000);
  Paragraphs(d, eoSplitParagraphs, 0, 0);
  EXPECT_EQ(Plain(d.Doc), "abcd|efgh|ijkl");
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "abcd efgh ijkl");
}

}  // namespace
}  // namespace tavelmir
