/*
 * Checks how the marks of fields and bookmarks survive an edit that removes or replaces the text
 * around them. Marks in the edited span are first lifted out of the paragraph into the document's
 * LiftedMarks list, then the text is changed, then the marks are put back at what is left of the
 * span. The table test runs all three steps into one operation and follows it through undo and
 * redo. The other two tests each take one half alone: restoring from a list filled by hand, and
 * lifting at a bare insertion point.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

// One paragraph "abcdefgh" (and a second "ijkl") with one object placed by
// its begin and end offsets; an edit deletes [S, E) of the first paragraph
// between the protect and repair steps, as the delete worker does.
struct TLiftCase {
  const char* Name;
  TFieldKind Kind;
  int32_t Begin, End;       // the object's marks in paragraph 0
  int32_t S, E;             // deleted span
  TDocSwitch Switch;        // set around the edit (Constructing: none)
  bool Survives;
  int32_t NewBegin, NewEnd; // its range afterwards
};

// Joins the raw run bytes of the paragraphs, marks and codes included, so a comparison also
// catches a misplaced mark that plain text would hide.
std::string RunsOf(const TDocument& doc) {
  std::string out;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
    out.append(reinterpret_cast<const char*>(doc.Paragraph(p).Runs.Data), static_cast<size_t>(doc.Paragraph(p).Runs.Size));
  return out;
}

class LiftTable : public ::testing::TestWithParam<TLiftCase> {};

TEST_P(LiftTable, ProtectEditRepairAndUndo) {
  const TLiftCase& c = GetParam();
  TEditDocument d({"", "ijkl"});
  TField& f = d.Doc.AddField(std::make_unique<TField>(c.Kind, 33));
  // The object is looked up by handle after the edit, since a deleted one must not be reached
  // through the reference.
  const THandleTable::Handle handle = f.Handle();
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  const std::string text = "abcdefgh";
  // Runs to 8 inclusive so that a mark can stand after the last character. Begin is tested before
  // end, which gives an empty bookmark such as 6, 6 its marks in the right order.
  for (int32_t i = 0; i <= 8; ++i) {
    if (i == c.Begin) p.AppendFieldBegin(f);
    if (i == c.End) p.AppendFieldEnd(f);
    if (i < 8) p.AppendChar(static_cast<uint8_t>(text[static_cast<size_t>(i)]));
  }
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  const std::string before = RunsOf(d.Doc);

  auto op = std::make_unique<TOperation>(d.Doc, caption::kDeleteText);
  {
    TSwitchPushesGuard guard(d.Doc);
    if (c.Switch != TDocSwitch::Constructing) guard.On(c.Switch);
    TDocPos s, e;
    MakeDocPos(0, c.S, s);
    MakeDocPos(0, c.E, e);
    TEditChangeInfo change;
    // Lift, deletion and restore go into the same operation in the order they happen, so one undo
    // reverses all three.
    d.Doc.LiftFieldMarks(s, e, change, op.get(), 0);
    auto del = d.Deletion(0, c.S, 0, c.E);
    del->Redo(change);
    op->Append(std::move(del));
    // Once [S, E) is gone both of its ends lie at S, so the marks are restored to that single
    // point.
    d.Doc.RestoreFieldMarks(s, s, change, op.get());
  }
  d.Manager().AddOperation(std::move(op));
  TField* after = ResolveHandle<TField>(handle);
  bool listed = false;
  // Compares addresses only and never reads through the pointer, so it also works for an object
  // that is gone.
  for (int32_t i = 0; i < d.Doc.FieldCount(); ++i) listed = listed || &d.Doc.Field(i) == after;
  EXPECT_EQ(listed, c.Survives);
  if (c.Survives) {
    TDocRange r;
    d.Doc.GetFieldRange(*after, r);
    EXPECT_EQ(r.Start.Paragraph, 0);
    EXPECT_EQ(r.Start.Offset, c.NewBegin);
    EXPECT_EQ(r.End.Paragraph, 0);
    EXPECT_EQ(r.End.Offset, c.NewEnd);
  }
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "abcdefgh|ijkl");
  // The bytes saved before the edit were normalized, so these must be too before the two can
  // match.
  d.Doc.Paragraph(0).NormalizeRuns();
  EXPECT_EQ(RunsOf(d.Doc), before);
  EXPECT_EQ(d.Doc.FieldCount(), 1);
  d.Manager().Redo();
  EXPECT_EQ(d.Doc.FieldCount(), c.Survives ? 1 : 0);
}

constexpr TDocSwitch kNone = TDocSwitch::Constructing;

// Deleting [2, 6) leaves "abgh". A mark inside the span lands on 2 and one behind it moves back by
// 4: for StraddlesEnd, 4 becomes 2 and 7 becomes 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiftTable,
    ::testing::Values(
        TLiftCase{"Inside", TFieldKind::Field, 3, 5, 2, 6, kNone, false, 0, 0},
        TLiftCase{"StraddlesStart", TFieldKind::Field, 1, 4, 2, 6, kNone, true, 1, 2},
        TLiftCase{"StraddlesEnd", TFieldKind::Field, 4, 7, 2, 6, kNone, true, 2, 3},
        TLiftCase{"Encloses", TFieldKind::Field, 1, 7, 2, 6, kNone, true, 1, 3},
        TLiftCase{"ExactIsDeleted", TFieldKind::Field, 2, 6, 2, 6, kNone, false, 0, 0},
        TLiftCase{"ExactKept", TFieldKind::Field, 2, 6, 2, 6, TDocSwitch::KeepReplacedObject, true, 2, 2},
        TLiftCase{"InsideWhileMoving", TFieldKind::Field, 3, 5, 2, 6, TDocSwitch::MovingText, false, 0, 0},
        TLiftCase{"EmptyBookmarkAtEnd", TFieldKind::Bookmark, 6, 6, 2, 6, kNone, true, 2, 2},
        TLiftCase{"EmptyBookmarkAtStart", TFieldKind::Bookmark, 2, 2, 2, 6, kNone, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// The position to restore at is the start of paragraph 1, yet the field's end mark must land
// behind "abc", so the field does not reach into a paragraph of which it holds no text.
TEST(FieldMarks, AnEndMarkRestoredAtAParagraphStartGoesToThePreviousEnd) {
  TEditDocument d({"abc", "def"});
  TField& f = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, 33));
  TField& bm = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
  d.Doc.LiftedMarks = {{f.Handle(), false, 0, 1}, {f.Handle(), true, 0, 2}, {bm.Handle(), false, 1, 0},
                       {bm.Handle(), true, 1, 0}};
  TDocPos a, b;
  MakeDocPos(0, 1, a);
  MakeDocPos(1, 0, b);
  TEditChangeInfo change;
  d.Doc.RestoreFieldMarks(a, b, change, nullptr);
  EXPECT_TRUE(d.Doc.LiftedMarks.empty());
  TDocRange r;
  d.Doc.GetFieldRange(f, r);
  EXPECT_EQ(r.Start.Paragraph, 0);
  EXPECT_EQ(r.Start.Offset, 1);
  EXPECT_EQ(r.End.Paragraph, 0);
  EXPECT_EQ(r.End.Offset, d.Doc.Paragraph(0).TextLength());
  // The empty bookmark at the paragraph start stays there.
  d.Doc.GetFieldRange(bm, r);
  EXPECT_EQ(r.Start.Paragraph, 1);
  EXPECT_EQ(r.End.Paragraph, 1);
  EXPECT_EQ(r.End.Offset, 0);
}

// Both objects begin at offset 2, where the empty span lies, but only the field's begin mark may
// be lifted. The bookmark's begin mark stays in the paragraph.
TEST(FieldMarks, InsertionPointLiftsOnlyBeginMarksOfFields) {
  TEditDocument d({"abcd"});
  TField& f = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, 33));
  TField& bm = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
  TDocPos at, end;
  MakeDocPos(0, 2, at);
  MakeDocPos(0, 3, end);
  TEditChangeInfo change;
  d.Doc.InsertFieldMarks(f, at, end, change, nullptr);
  d.Doc.InsertFieldMarks(bm, at, end, change, nullptr);
  d.Doc.LiftFieldMarks(at, at, change, nullptr, 1);
  ASSERT_EQ(d.Doc.LiftedMarks.size(), 1u);
  EXPECT_EQ(d.Doc.LiftedMarks[0].Field, f.Handle());
  EXPECT_FALSE(d.Doc.LiftedMarks[0].IsEnd);
}

}  // namespace
}  // namespace tavelmir
