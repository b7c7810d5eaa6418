/*
 * Runs text edit records through do, undo and redo and checks the document after each. Insertions,
 * deletions, moves and sorts are built as operation objects and handed to the fixture's Record,
 * which applies them and puts them on the undo list; from then on the manager's Undo and Redo
 * drive them. Plain gives the text with "|" between paragraphs, while RunsOf gives the bytes
 * beneath it. Deleted fields and sections belong to the record until Undo, which the tests follow
 * through handles taken before the deletion.
 */
#include <gtest/gtest.h>

#include <string>

#include "EditFixture.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

// Returns the raw run bytes, including the format records and field marks that Plain leaves out.
// States with equal text can still differ here, so this is what shows that Undo or Redo rebuilt
// the runs exactly.
std::string RunsOf(const TDocument& doc) {
  std::string out;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    const TMemory& r = doc.Paragraph(p).Runs;
    out.append(reinterpret_cast<const char*>(r.Data), static_cast<size_t>(r.Size));
    out += '\n';
  }
  return out;
}

struct TRecordCase {
  const char* Name;
  bool Insert;
  // A deletion runs from (P1, O1) up to but not including (P2, O2); an insertion uses (P1, O1)
  // alone and leaves the second pair at 0.
  int32_t P1, O1, P2, O2;
  const char* Text;  // insertion stream: "|" is a paragraph end
  const char* After;
};

class RecordTable : public ::testing::TestWithParam<TRecordCase> {};

TEST_P(RecordTable, RunsThenUndoesAndRedoes) {
  const TRecordCase& c = GetParam();
  TEditDocument d({"abcdef", "ghij", "klm"});
  const std::string before = Plain(d.Doc);
  const int32_t paragraphs = d.Doc.ParagraphCount();
  std::unique_ptr<TInsertDeleteOperation> r;
  if (c.Insert) {
    r = d.Insertion(c.P1, c.O1, "");
    int32_t breaks = 0;
    for (const char* t = c.Text; *t; ++t) {
      if (*t == '|') {
        // A paragraph mark item ends the paragraph in the stream, then the separator.
        r->Stream.AppendItem(rkSpecial, tcParagraphEnd);
        r->Stream.AppendByte(kStreamParagraphEnd);
        ++breaks;
      } else {
        r->Stream.AppendByte(static_cast<uint8_t>(*t));
      }
    }
    // The break count has to match the separators in the stream: "12|34" gives 1 and "|x|" gives
    // 2.
    r->ParagraphBreaks = breaks;
  } else {
    r = d.Deletion(c.P1, c.O1, c.P2, c.O2);
  }
  // Taken before the move: the manager then owns the record, but the object stays where it is, so
  // the reference holds as long as the undo list keeps it.
  TInsertDeleteOperation& rec = *r;
  d.Record(std::move(r));
  EXPECT_EQ(Plain(d.Doc), c.After);
  const std::string edited = RunsOf(d.Doc);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), before);
  EXPECT_EQ(d.Doc.ParagraphCount(), paragraphs);
  d.Manager().Redo();
  EXPECT_EQ(Plain(d.Doc), c.After);
  EXPECT_EQ(RunsOf(d.Doc), edited);
  EXPECT_TRUE(rec.InDocument() == c.Insert);
}

// InsertTwoBreaks at the end of "ghij" closes that paragraph, makes one of "x" and leaves the old
// paragraph end as an empty one, hence "ghij|x||klm". DeleteJoin removes nothing but the first
// paragraph's end. Each Name becomes part of a test name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordTable,
    ::testing::Values(TRecordCase{"InsertWithin", true, 0, 2, 0, 0, "XY", "abXYcdef|ghij|klm"},
                      TRecordCase{"InsertAtStart", true, 1, 0, 0, 0, "Z", "abcdef|Zghij|klm"},
                      TRecordCase{"InsertBreak", true, 0, 3, 0, 0, "12|34", "abc12|34def|ghij|klm"},
                      TRecordCase{"InsertTwoBreaks", true, 1, 4, 0, 0, "|x|", "abcdef|ghij|x||klm"},
                      TRecordCase{"DeleteWithin", false, 0, 1, 0, 3, "", "adef|ghij|klm"},
                      TRecordCase{"DeleteAtStart", false, 2, 0, 2, 2, "", "abcdef|ghij|m"},
                      TRecordCase{"DeleteJoin", false, 0, 6, 1, 0, "", "abcdefghij|klm"},
                      TRecordCase{"DeleteAcross", false, 0, 2, 2, 1, "", "ablm"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TextRecords, SingleCharacterAndSpaceBits) {
  TEditDocument d({"ab"});
  auto r = d.Insertion(0, 1, " ");
  TInsertDeleteOperation& rec = *r;
  d.Record(std::move(r));
  EXPECT_EQ(rec.Flags & (TInsertDeleteOperation::kSingleChar | TInsertDeleteOperation::kSpace),
            TInsertDeleteOperation::kSingleChar | TInsertDeleteOperation::kSpace);
  auto w = d.Insertion(0, 0, "xy");
  TInsertDeleteOperation& word = *w;
  d.Record(std::move(w));
  EXPECT_EQ(word.Flags & TInsertDeleteOperation::kSingleChar, 0);
}

TEST(TextRecords, UndoingADeletionAtOffsetZeroRestoresTheFirstCharacterFormat) {
  TEditDocument d({""});
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  p.AppendSlot(csBold, 1);
  p.AppendChar('a');
  p.AppendSlot(csBold, 0);
  p.AppendText("bc");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  TCharFormat first;
  p.GetCharFormatAt(0, first);
  // Offsets 0 to 1 hold the bold "a". The "b" that becomes first must stay plain, and Undo has to
  // bring the bold back with its letter.
  d.Record(d.Deletion(0, 0, 0, 1));
  TCharFormat after;
  d.Doc.Paragraph(0).GetCharFormatAt(0, after);
  EXPECT_EQ(after[csBold], 0);
  d.Manager().Undo();
  TCharFormat restored;
  d.Doc.Paragraph(0).GetCharFormatAt(0, restored);
  EXPECT_EQ(restored[csBold], 1);
  EXPECT_EQ(Plain(d.Doc), "abc");
}

TEST(TextRecords, AJoinedParagraphTakesTheSecondFormatAndUndoRestoresBoth) {
  TEditDocument d({"one", "two"});
  d.Doc.Paragraph(0).Format[psAlignment] = 1;
  d.Doc.Paragraph(1).Format[psAlignment] = 2;
  // Only the end of the first paragraph is deleted, so the end that remains, and the paragraph
  // format with it, is the second one's.
  d.Record(d.Deletion(0, 3, 1, 0));
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psAlignment], 2);
  d.Manager().Undo();
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psAlignment], 1);
  EXPECT_EQ(d.Doc.Paragraph(1).Format[psAlignment], 2);
}

// Deletions inside a paragraph whose characters are separated by format
// records and a field mark: the span is found in one walk, and the text
// left must be that of the runs, which Undo gives back byte for byte.
TEST(TextRecords, DeletionsAmongFormatRecordsAndMarksKeepTextAndRunsInStep) {
  struct TCase {
    int32_t From, To;
    const char* After;
  };
  // The runs read a, bold on, b, mark, cd, bold off, italic on, ef. So 1-2 cuts between a format
  // record and the mark, 2-4 starts at the mark, 3-5 spans the change from bold to italic, and 0-6
  // takes all the text.
  for (const TCase& c : {TCase{1, 2, "acdef"}, TCase{1, 3, "adef"}, TCase{2, 4, "abef"}, TCase{3, 5, "abcf"},
                         TCase{0, 6, ""}, TCase{5, 6, "abcde"}}) {
    SCOPED_TRACE(std::to_string(c.From) + "-" + std::to_string(c.To));
    TEditDocument d({""});
    TField& field = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
    TParagraph& p = d.Doc.Paragraph(0);
    p.ClearContent();
    p.AppendChar('a');
    p.AppendSlot(csBold, 1);
    p.AppendChar('b');
    p.AppendFieldBegin(field);
    p.AppendText("cd");
    p.AppendSlot(csBold, 0);
    p.AppendSlot(csItalic, 1);
    p.AppendText("ef");
    p.AppendCode(tcParagraphEnd);
    p.NormalizeRuns();
    const std::string runs = RunsOf(d.Doc);
    d.Record(d.Deletion(0, c.From, 0, c.To));
    EXPECT_EQ(Plain(d.Doc), c.After);
    const TParagraph& q = d.Doc.Paragraph(0);
    EXPECT_EQ(q.TextLength(), static_cast<int32_t>(std::string(c.After).size()) + 1);  // and the paragraph end
    d.Manager().Undo();
    EXPECT_EQ(Plain(d.Doc), "abcdef");
    EXPECT_EQ(RunsOf(d.Doc), runs);
  }
}

TEST(TextRecords, AMarkAtTheInsertionPointStaysBeforeTheTextThroughUndoAndRedo) {
  TEditDocument d({""});
  TField& field = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  p.AppendText("ab");
  p.AppendFieldBegin(field);
  p.AppendText("cd");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  // Offset 2 fits both sides of the mark, which takes no offset of its own. The record therefore
  // keeps the number of marks that go before its text, here 1, so that Redo can choose the same
  // side.
  auto r = d.Insertion(0, 2, "X");
  TInsertDeleteOperation& rec = *r;
  d.Record(std::move(r));
  EXPECT_EQ(rec.MarksBefore, 1);
  // A field mark is an 8-byte record opening with a zero byte and its kind, so it is looked for 8
  // bytes before the X. Testing x >= 8 first keeps the reads inside the buffer.
  auto markBeforeX = [&] {
    const TParagraph& q = d.Doc.Paragraph(0);
    const int32_t x = q.OffsetToStreamIndex(2);
    return x >= 8 && q.Runs.Data[x - 8] == 0 && q.Runs.Data[x - 7] == rkFieldBegin;
  };
  EXPECT_TRUE(markBeforeX());
  d.Manager().Undo();
  d.Manager().Redo();
  EXPECT_TRUE(markBeforeX());
}

TEST(TextRecords, DeletedTextOwnsItsFieldsUntilItComesBack) {
  TEditDocument d({""});
  auto owned = std::make_unique<TField>(TFieldKind::Field, 33);
  TField& field = d.Doc.AddField(std::move(owned));
  const THandleTable::Handle handle = field.Handle();
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  p.AppendText("a");
  p.AppendFieldBegin(field);
  p.AppendText("1");
  p.AppendFieldEnd(field);
  p.AppendText("b");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  // The characters "a1b" go together with the two marks between them, so the field leaves the
  // document. Its handle must still resolve to the same object, now owned by the record.
  d.Record(d.Deletion(0, 0, 0, 3));
  EXPECT_EQ(d.Doc.FieldCount(), 0);
  EXPECT_EQ(ResolveHandle<TField>(handle), &field);
  d.Manager().Undo();
  EXPECT_EQ(d.Doc.FieldCount(), 1);
  EXPECT_EQ(Plain(d.Doc), "a1b");
  d.Manager().Redo();
  // The record, holding the text again, is freed with the undo list; ASan checks one free.
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

struct TMoveCase {
  const char* Name;
  // Source start, source end and target, each as paragraph and offset, all counted before the
  // move. Forward takes "bc" out of "abcdef" to offset 5, ahead of the f, which gives "adebcf".
  int32_t SP, SO, EP, EO, TP, TO;
  const char* After;
};

class MoveTable : public ::testing::TestWithParam<TMoveCase> {};

TEST_P(MoveTable, MovesAndMovesBack) {
  const TMoveCase& c = GetParam();
  test::TEditDocument d({"abcdef", "ghij"});
  auto r = std::make_unique<TMoveTextOperation>(d.Doc);
  MakeDocPos(c.SP, c.SO, r->SourceStart);
  MakeDocPos(c.EP, c.EO, r->SourceEnd);
  MakeDocPos(c.TP, c.TO, r->Target);
  d.Record(std::move(r), caption::kDragDrop);
  EXPECT_EQ(test::Plain(d.Doc), c.After);
  // The second round starts from what Redo left, so a position or text that the record failed to
  // restore in the first one shows up.
  for (int round = 0; round < 2; ++round) {
    d.Manager().Undo();
    EXPECT_EQ(test::Plain(d.Doc), "abcdef|ghij");
    d.Manager().Redo();
    EXPECT_EQ(test::Plain(d.Doc), c.After);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTable,
                         ::testing::Values(TMoveCase{"Forward", 0, 1, 0, 3, 0, 5, "adebcf|ghij"},
                                           TMoveCase{"Back", 0, 3, 0, 5, 0, 1, "adebcf|ghij"},
                                           TMoveCase{"ToNextParagraph", 0, 1, 0, 3, 1, 2, "adef|ghbcij"},
                                           TMoveCase{"FromNextParagraph", 1, 1, 1, 3, 0, 0, "hiabcdef|gj"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TextRecords, SortUndoRedoKeepTheSameOrders) {
  test::TEditDocument d({"pear", "Apple", "fig", "apple", "banana", "fig"});
  // The range 0 to 5 includes both ends and false means ascending. "apple" is expected ahead of
  // "Apple", which plain byte order would reverse.
  d.Record(std::make_unique<TSortParsOperation>(d.Doc, false, 0, 5), caption::kSortParagraphs);
  const std::string sorted = test::Plain(d.Doc);
  EXPECT_EQ(sorted.substr(0, 12), "apple|Apple|");
  EXPECT_EQ(sorted.substr(12), "banana|fig|fig|pear");
  for (int round = 0; round < 3; ++round) {
    d.Manager().Undo();
    EXPECT_EQ(test::Plain(d.Doc), "pear|Apple|fig|apple|banana|fig");
    d.Manager().Redo();
    EXPECT_EQ(test::Plain(d.Doc), sorted);
  }
  d.Record(std::make_unique<TSortParsOperation>(d.Doc, true, 0, 5), caption::kSortParagraphs);
  EXPECT_EQ(test::Plain(d.Doc).substr(0, 9), "pear|fig|");
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST(TextRecords, ASectionBreakDeletedTravelsWithTheTextAndComesBack) {
  test::TEditDocument d({"", "second", "third"});
  TSection& first = test::EndWithSectionBreak(d, 0, "first");
  ASSERT_EQ(d.Doc.SectionCount(), 2);
  const THandleTable::Handle handle = first.Handle();
  // Cuts from after "fi" in the first paragraph to before "ond" in the second. The section break
  // lies between them, so the two sections become one.
  d.Record(d.Deletion(0, 2, 1, 3));
  EXPECT_EQ(test::Plain(d.Doc), "fiond|third");
  EXPECT_EQ(d.Doc.SectionCount(), 1);
  EXPECT_EQ(ResolveHandle<TSection>(handle), &first);  // held by the record, handle unchanged
  d.Manager().Undo();
  EXPECT_EQ(test::Plain(d.Doc), "first|second|third");
  ASSERT_EQ(d.Doc.SectionCount(), 2);
  EXPECT_EQ(&d.Doc.Section(0), &first);
  EXPECT_EQ(d.Doc.Paragraph(0).GetSectionMark(), &first);
  d.Manager().Redo();
  EXPECT_EQ(d.Doc.SectionCount(), 1);
  // The undo list frees the record holding the section; ASan checks one free.
}

}  // namespace
}  // namespace tavelmir
