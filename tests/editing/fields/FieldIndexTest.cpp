/*
 * Checks how a document keeps track of its fields and bookmarks: their ranges, the lookup by
 * position, the list of names, and the records that remove a field's marks or change its code. The
 * tests share the paragraph that the fixture builds, and compare against its field pointers.
 */
#include <gtest/gtest.h>

#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

using test::TEditDocument;

// "ab" TOC{ "c" HYPERLINK{ "de" } "f" } "g", then a bookmark around "g".
class FieldIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    toc = &d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kToc));
    link = &d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kHyperlink));
    beta = &d.Doc.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
    beta->Code = "Beta";
    alpha = &d.Doc.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
    alpha->Code = "alpha";
    // Field marks take up no offset, so the letters run from a at 0 to g at 6: toc covers 2 to 6,
    // link 3 to 5 and beta 6 to 7.
    TParagraph& p = d.Doc.Paragraph(0);
    p.ClearContent();
    p.AppendText("ab");
    p.AppendFieldBegin(*toc);
    p.AppendText("c");
    p.AppendFieldBegin(*link);
    p.AppendText("de");
    p.AppendFieldEnd(*link);
    p.AppendText("f");
    p.AppendFieldEnd(*toc);
    p.AppendFieldBegin(*beta);
    p.AppendText("g");
    p.AppendFieldEnd(*beta);
    p.AppendFieldBegin(*alpha);
    p.AppendFieldEnd(*alpha);
    p.AppendCode(tcParagraphEnd);
  }
  TField* Find(int32_t offset, const TFieldTypeSet& excluded = {}, int kind = 0) {
    TDocPos pos;
    MakeDocPos(0, offset, pos);
    TDocRange range;
    return d.Doc.FindField(pos, range, excluded, fieldtype::kAny, kind);
  }
  TEditDocument d{{""}};
  TField *toc, *link, *alpha, *beta;
};

TEST_F(FieldIndex, RangesNestingAndSortedBookmarkNames) {
  TDocRange r;
  d.Doc.GetFieldRange(*link, r);
  EXPECT_EQ(r.Start.Offset, 3);
  EXPECT_EQ(r.End.Offset, 5);
  EXPECT_TRUE(link->BeginNested);
  EXPECT_FALSE(toc->BeginNested);
  ASSERT_EQ(d.Doc.BookmarkNames().size(), 2u);
  // Byte order would put Beta first, as capitals precede small letters; the sorted list ignores
  // case.
  EXPECT_EQ(d.Doc.BookmarkNames()[0].Name, "alpha");
  EXPECT_EQ(d.Doc.BookmarkNames()[1].Name, "Beta");
  // After this call the names follow their place in the paragraph, where Beta begins before alpha.
  d.Doc.RebuildFieldIndexInDocumentOrder();
  EXPECT_EQ(d.Doc.BookmarkNames()[0].Name, "Beta");
}

TEST_F(FieldIndex, FindFieldTakesTheInnermostAndRangesAreHalfOpen) {
  EXPECT_EQ(Find(3), link);
  // With the hyperlink type excluded, the search goes on to the field around it.
  EXPECT_EQ(Find(3, TFieldTypeSet{fieldtype::kHyperlink}), toc);
  EXPECT_EQ(Find(5), toc);  // the hyperlink's end
  EXPECT_EQ(Find(6), nullptr);
  EXPECT_EQ(Find(1), nullptr);
  // Bookmarks are containers: found only by kind while containers are visible.
  EXPECT_EQ(Find(6, {}, 1), nullptr);
  d.Doc.SetSwitch(TDocSwitch::StoriesVisibleToSearch, true);
  EXPECT_EQ(Find(6, {}, 1), beta);
}

TEST_F(FieldIndex, FieldMarkRecordsRemoveAndRestoreBothMarks) {
  auto r = std::make_unique<TInsertDeleteFieldOperation>(d.Doc, true, *link);
  MakeDocPos(0, 3, r->BeginPos);
  MakeDocPos(0, 5, r->EndPos);
  TEditChangeInfo change;
  r->Redo(change);
  EXPECT_EQ(d.Doc.FieldCount(), 3);
  // The marks are gone but the letters d and e stay, so offset 4 now belongs to toc.
  EXPECT_EQ(Find(4), toc);
  r->Undo(change);
  EXPECT_EQ(d.Doc.FieldCount(), 4);
  EXPECT_EQ(Find(4), link);
  EXPECT_TRUE(d.Doc.IsFieldMarkAt(0, 3));
  r->Redo(change);  // freed with the record, holding the field
}

TEST_F(FieldIndex, EditFieldSwapsTheCode) {
  toc->Code = "TOC";
  // The record is given just the new code, so Redo has to keep the old one for Undo.
  TEditFieldOperation r(d.Doc, *toc, "TOC \\o");
  TEditChangeInfo change;
  r.Redo(change);
  EXPECT_EQ(toc->Code, "TOC \\o");
  r.Undo(change);
  EXPECT_EQ(toc->Code, "TOC");
}

}  // namespace
}  // namespace tavelmir
