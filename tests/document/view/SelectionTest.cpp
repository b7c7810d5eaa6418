/*
 * Checks how a document's selection is stored, extended, cancelled and repainted, and how queries
 * over ranges answer. The cases set selections by paragraph and offset, then read back the stored
 * range, its anchor, the common formats and two counters: interface updates at the host and lines
 * repainted at the view layout. Text is wrapped at 10 characters a line, so expected lines follow
 * from offsets. An offset counts characters from the paragraph's start, and the paragraph mark
 * takes one offset after the last character.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/document/CaretFixtures.h"

namespace tavelmir {
namespace {

using test::TTextDocument;

// Counts update requests, so a test can tell an operation that did nothing from one that changed
// the selection.
class TRecordingHost : public test::TWindowHost {
 public:
  void RequestInterfaceUpdate() override { ++Updates; }
  int Updates = 0;
};

// Records the lines repainted, as (paragraph, line).
class TRepaintRecorder : public test::TColumnOfPages {
 public:
  // Stores the line's numbers instead of painting. Because the container is a set, painting a line
  // twice looks the same as painting it once: tests learn which lines were painted, not how often.
  void RepaintLine(TDocument&, TParLine& line) override { Lines.insert({line.Paragraph->Index, line.LineIndex}); }
  std::set<std::pair<int32_t, int32_t>> Lines;
};

// Members are built in this order and destroyed in reverse, so the document goes away before the
// host and the character tables it was created with.
struct TSelectionDocument {
  TScopedCharacterTables Tables{1033};
  TRecordingHost Host;
  TDocument Doc{TDocumentKind::Windowed, Host};
  // Not owned: the document takes over the recorder in the constructor, so the pointer is valid as
  // long as Doc keeps that layout.
  TRepaintRecorder* Recorder;

  explicit TSelectionDocument(const std::vector<std::string>& paragraphs) {
    auto recorder = std::make_unique<TRepaintRecorder>();
    // Taken before the move, since the unique_ptr is empty afterwards.
    Recorder = recorder.get();
    Doc.SetViewLayout(std::move(recorder));
    test::FillDocument(Doc, paragraphs);
    test::PlaceOnPages(Doc, 10, 40);
    // Filling and placing may repaint lines; starting from an empty set leaves just those caused
    // by the test itself.
    Recorder->Lines.clear();
  }
};

// Compares paragraphs and offsets but not line hints, which a test has to check on its own.
void ExpectRange(const TDocRange& r, int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
  EXPECT_EQ(r.Start.Paragraph, p1);
  EXPECT_EQ(r.Start.Offset, o1);
  EXPECT_EQ(r.End.Paragraph, p2);
  EXPECT_EQ(r.End.Offset, o2);
}

TEST(Selection, BackwardsEqualsForwardsAndExtendingKeepsTheFirstAnchor) {
  TSelectionDocument t({"alpha beta gamma", "delta"});
  t.Doc.SetSelection(0, 2, 0, 9);
  const TDocRange forwards = t.Doc.Selection;
  // The same ends given in reverse. The stored range is sorted, 2 to 9, whichever end comes first.
  t.Doc.SetSelection(0, 9, 0, 2, 2);
  EXPECT_TRUE(SameRange(forwards, t.Doc.Selection));
  // A start on a wrap boundary belongs to the lower line, where the selected text begins.
  EXPECT_EQ(t.Doc.Selection.Start.LineHint, TCaretPos::kLaterLine);
  EXPECT_EQ(t.Doc.Selection.End.LineHint, kMixed);

  // Begun at 4, extended to 12, then back before the anchor: the anchor stays.
  t.Doc.CancelSelection();
  t.Doc.SetSelection(0, 4, 0, 12);
  t.Doc.SetSelection(0, 4, 0, 1);
  // The range is sorted around the anchor: anchor 4 and moving end 1 are stored as 1 to 4, while
  // the anchor itself remains 4.
  ExpectRange(t.Doc.Selection, 0, 1, 0, 4);
  EXPECT_EQ(t.Doc.SelectionAnchor.Offset, 4);
  t.Doc.SetSelection(1, 2, 0, 4);  // the anchor given as the other end: still the first anchor
  EXPECT_EQ(t.Doc.SelectionAnchor.Offset, 4);
  ExpectRange(t.Doc.Selection, 0, 4, 1, 2);
  t.Doc.SetSelection(0, 1, 1, 2);  // neither end is the anchor: a new selection
  EXPECT_EQ(t.Doc.SelectionAnchor.Offset, 1);
}

// The place after a mark has two names: with "abc", (0, 4) and (1, 0) are the same spot. A range's
// start takes the later name and its end the earlier one, so a range does not reach into a
// paragraph of which it holds nothing.
TEST(Selection, EndsAreNormalisedAcrossParagraphMarks) {
  TSelectionDocument t({"abc", "def", "ghi"});
  t.Doc.SetSelection(0, 1, 1, 0);  // ends at the next paragraph's start
  ExpectRange(t.Doc.Selection, 0, 1, 0, 4);
  t.Doc.SetSelection(0, 4, 1, 2, 2);  // starts after the mark
  ExpectRange(t.Doc.Selection, 1, 0, 1, 2);
  // The start is clamped to 4, after the mark of "abc", and then renamed (1, 0). The end is
  // clamped to 4 in the last paragraph, which has no following paragraph to matter.
  t.Doc.SetSelection(0, 99, 2, 99, 2);  // offsets clamped
  ExpectRange(t.Doc.Selection, 1, 0, 2, 4);
  // Normalising turns the start into (1, 0) and the end into (0, 4), which leaves no text between
  // them.
  t.Doc.SetSelection(0, 4, 1, 0, 2);  // nothing between: empty
  EXPECT_FALSE(t.Doc.HasSelection());
}

TEST(Selection, CancellingWithoutASelectionDoesNothing) {
  TSelectionDocument t({"abc def"});
  const int before = t.Host.Updates;
  t.Doc.CancelSelection();
  EXPECT_EQ(t.Host.Updates, before);
  EXPECT_TRUE(t.Recorder->Lines.empty());
  t.Doc.SetSelection(0, 0, 0, 3);
  EXPECT_GT(t.Host.Updates, before);
  t.Doc.CancelSelection();
  EXPECT_FALSE(t.Doc.HasSelection());
  ExpectRange(t.Doc.Selection, 0, 0, 0, 0);
}

TEST(Selection, RepaintsOnlyTheLinesThatChanged) {
  // Lines of 10 characters: "aaaa bbbb " / "cccc dddd " / "eeee"
  TSelectionDocument t({"aaaa bbbb cccc dddd eeee"});
  t.Doc.SetSelection(0, 0, 0, 3);
  EXPECT_EQ(t.Recorder->Lines, (std::set<std::pair<int32_t, int32_t>>{{0, 0}}));
  t.Recorder->Lines.clear();
  t.Doc.SetSelection(0, 0, 0, 22);  // grows into lines 1 and 2
  EXPECT_EQ(t.Recorder->Lines, (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {0, 2}}));
  t.Recorder->Lines.clear();
  t.Doc.SetSelection(0, 0, 0, 21);  // shrinks inside line 2
  EXPECT_EQ(t.Recorder->Lines, (std::set<std::pair<int32_t, int32_t>>{{0, 2}}));
  t.Recorder->Lines.clear();
  // With this switch on, the selection still changes but no line is painted. Going from 21 back to
  // 2 would otherwise touch all three lines.
  t.Doc.SetSwitch(TDocSwitch::SelectionQuiet, true);
  t.Doc.SetSelection(0, 0, 0, 2);
  EXPECT_TRUE(t.Recorder->Lines.empty());
}

TEST(Selection, ExtendingOverASelectedPictureRepaintsTheWholeSelection) {
  // The literal is split because c and d are hexadecimal digits, and "\x08cd" would be read as one
  // escape.
  TSelectionDocument t({"ab", "\x08" "cd"});
  t.Doc.SetSelection(1, 0, 1, 1);  // the picture alone
  EXPECT_TRUE(t.Doc.IsObjectSelected());
  EXPECT_NE(t.Doc.GetObjectAt(t.Doc.Selection.Start), nullptr);
  t.Recorder->Lines.clear();
  t.Doc.SetSelection(1, 1, 0, 1);
  // Only the first paragraph was added, yet the picture's frame must go: its line too.
  EXPECT_EQ(t.Recorder->Lines, (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}}));
  EXPECT_FALSE(t.Doc.IsObjectSelected());
  t.Recorder->Lines.clear();
  // The end at (1, 1) stays and the other moves from (0, 1) to (0, 0), so the second paragraph
  // needs no paint.
  t.Doc.SetSelection(1, 1, 0, 0);  // an ordinary growth: only the changed line
  EXPECT_EQ(t.Recorder->Lines, (std::set<std::pair<int32_t, int32_t>>{{0, 0}}));
}

// TypingFormat holds the value shared by the whole selection, or kMixed where it differs. Growing
// can compare the added text with the known value, but shrinking may remove the difference, so
// both directions are tested.
TEST(Selection, CommonFormatsGrowAndShrinkWithTheSelection) {
  TSelectionDocument t({""});
  t.Doc.PrepareForFilling();
  TParagraph& par = t.Doc.Paragraph(0);
  // Sizes are in half points: 24 is 12 points and 40 is 20. A slot applies to the text appended
  // after it, so the first seven characters have size 24.
  par.AppendSlot(csSize, 24);
  par.AppendText("twelve ");
  par.AppendSlot(csSize, 40);
  par.AppendText("twenty");
  t.Doc.FinishFilling();
  t.Doc.SetSelection(0, 0, 0, 3);
  EXPECT_EQ(t.Doc.TypingFormat[csSize], 24);
  t.Doc.SetSelection(0, 0, 0, 6);  // grows within one size
  EXPECT_EQ(t.Doc.TypingFormat[csSize], 24);
  t.Doc.SetSelection(0, 0, 0, 9);  // grows into the other size
  EXPECT_EQ(t.Doc.TypingFormat[csSize], kMixed);
  t.Doc.SetSelection(0, 0, 0, 5);  // shrinks back
  EXPECT_EQ(t.Doc.TypingFormat[csSize], 24);
  t.Doc.SetSelection(0, 0, 0, 10);
  t.Doc.SetSelection(0, 10, 0, 8);  // shrinks at the front into the second size
  EXPECT_EQ(t.Doc.TypingFormat[csSize], 40);
}

TEST(Selection, RangeQueries) {
  TSelectionDocument t({"plain text", "a\x07tab", "xyz"});
  constexpr auto range = MakeDocRange;
  EXPECT_FALSE(t.Doc.RangeHasControlChars(range(0, 0, 0, 10)));
  EXPECT_TRUE(t.Doc.RangeHasControlChars(range(1, 0, 1, 3)));
  EXPECT_TRUE(t.Doc.RangeHasControlChars(range(0, 6, 2, 1)));  // a mark is passed

  // "plain" covers 0 to 5 and "text" 6 to 10. A range starting inside a word fails, and so does an
  // empty one.
  EXPECT_TRUE(t.Doc.IsWholeWordRange(range(0, 0, 0, 5)));
  EXPECT_TRUE(t.Doc.IsWholeWordRange(range(0, 6, 0, 10)));
  EXPECT_FALSE(t.Doc.IsWholeWordRange(range(0, 1, 0, 5)));
  EXPECT_FALSE(t.Doc.IsWholeWordRange(range(0, 0, 0, 0)));

  // The field has no marks in the text; the query works from the Range assigned here.
  TField& field = t.Doc.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
  field.Range = range(0, 2, 1, 2);
  EXPECT_TRUE(t.Doc.RangeCrossesField(range(1, 0, 2, 1)));
  EXPECT_TRUE(t.Doc.RangeCrossesField(range(1, 2, 1, 3)));   // touching counts
  // The field ends at (1, 2), before this range begins.
  EXPECT_FALSE(t.Doc.RangeCrossesField(range(2, 0, 2, 2)));
  field.Range = range(0, 0, 2, 2);
  EXPECT_FALSE(t.Doc.RangeCrossesField(range(1, 0, 1, 2)));  // encloses the paragraph strictly

  TCaretPos pos;
  pos.Paragraph = 1;
  pos.Offset = 0;
  // Stepping back from a paragraph's start lands before the previous mark, at 10 after the ten
  // characters of "plain text". Stepping forward from there returns to (1, 0).
  EXPECT_TRUE(t.Doc.PrevCharPos(pos));
  EXPECT_EQ(pos.Paragraph, 0);
  EXPECT_EQ(pos.Offset, 10);  // the mark
  EXPECT_TRUE(t.Doc.NextCharPos(pos));
  EXPECT_EQ(pos.Paragraph, 1);
  EXPECT_EQ(pos.Offset, 0);
  pos.Paragraph = 2;
  pos.Offset = 3;
  // Offset 3 is before the last mark of the document, and there is no position beyond it to step
  // to.
  EXPECT_FALSE(t.Doc.NextCharPos(pos));
  pos.Paragraph = pos.Offset = 0;
  EXPECT_FALSE(t.Doc.PrevCharPos(pos));

  t.Doc.SelectAll();
  // The last paragraph's mark is included: three characters and the mark give 4.
  ExpectRange(t.Doc.Selection, 0, 0, 2, 4);
  EXPECT_TRUE(t.Doc.IsInSelection(t.Doc.Selection.Start));
  // A range includes its start and excludes its end.
  EXPECT_FALSE(t.Doc.IsInSelection(t.Doc.Selection.End));
  TDocRange paragraphs;
  t.Doc.GetSelectedParagraphs(paragraphs);
  EXPECT_EQ(paragraphs.Start.Paragraph, 0);
  EXPECT_EQ(paragraphs.End.Paragraph, 2);
}

}  // namespace
}  // namespace tavelmir
