/*
 * Tests the building blocks of a table of contents without generating one: collecting headings,
 * choosing a free bookmark name, and listing the built-in styles a document lacks. Headings are
 * recognised by the built-in style of their paragraph, so the first test assigns styles by hand
 * and places a table field among the paragraphs.
 */
#include "editing/fields/TableOfContents.h"

#include <gtest/gtest.h>

#include "tests/editing/EditFixture.h"
#include "editing/fields/FieldOperations.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

using test::TEditDocument;

using test::AddBuiltInStyle;

TEST(TableOfContents, HeadingsUpToTheLevelAndTheNextTable) {
  TEditDocument d({"intro", "One", "", "Two", "Three", "body", "toc", "Later"});
  if (d.Doc.StyleList().IndexOfBuiltIn(kBuiltInNormal) < 0) AddBuiltInStyle(d.Doc, kBuiltInNormal, "Normal");
  for (int32_t i = 0; i < d.Doc.ParagraphCount(); ++i)
    d.Doc.Paragraph(i).Format[psStyle] = d.Doc.StyleList().IndexOfBuiltIn(kBuiltInNormal);
  const int32_t h1 = AddBuiltInStyle(d.Doc, 1, "heading 1");
  const int32_t h2 = AddBuiltInStyle(d.Doc, 2, "heading 2");
  const int32_t h3 = AddBuiltInStyle(d.Doc, 3, "heading 3");
  d.Doc.Paragraph(1).Format[psStyle] = h1;
  d.Doc.Paragraph(2).Format[psStyle] = h1;  // empty: no entry
  d.Doc.Paragraph(3).Format[psStyle] = h2;
  d.Doc.Paragraph(4).Format[psStyle] = h3;
  d.Doc.Paragraph(7).Format[psStyle] = h1;
  TField& toc = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kToc));
  TParagraph& p = d.Doc.Paragraph(6);
  p.ClearContent();
  // The field needs its marks in the text as well as its entry in the document, since the heading
  // scan goes by position and stops at paragraph 6.
  p.AppendFieldBegin(toc);
  p.AppendText("toc");
  p.AppendFieldEnd(toc);
  p.AppendCode(tcParagraphEnd);

  // Levels 2 skips Heading 3; the scan stops before the second table.
  std::vector<TTocHeading> h = CollectTocHeadings(d.Doc, 0, 2);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].Paragraph, 1);
  EXPECT_EQ(h[1].Paragraph, 3);
  EXPECT_EQ(h[1].Level, 2);
  // Level 9 lets Heading 3 in as well: paragraphs 1, 3 and 4. Paragraph 7 is still left out, as it
  // lies behind the table.
  EXPECT_EQ(CollectTocHeadings(d.Doc, 0, 9).size(), 3u);
  // Starting at a table itself scans past its own mark.
  h = CollectTocHeadings(d.Doc, 6, 9);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].Paragraph, 7);
}

TEST(TableOfContents, BookmarkNamesAndMissingStyles) {
  TScopedCharacterTables tables(1033);
  RegisterFieldEditWorkers();
  TEditDocument d({"text"});
  EXPECT_EQ(TocBookmarkName(d.Doc), "_Table_Of_Contents");
  TEditArgs args;
  args.Text1 = "_Table_Of_Contents";
  ExecuteEdit(d.Doc, eoInsertBookmark, args);
  // With the plain name taken, numbering starts at 2.
  EXPECT_EQ(TocBookmarkName(d.Doc), "_Table_Of_Contents_2");
  RegisterEditWorker(eoInsertBookmark, nullptr);

  TEditDocument s({"x"});
  const size_t before = MissingTocAndHeaderFooterStyles(s.Doc.StyleList()).size();
  AddBuiltInStyle(s.Doc, kBuiltInTocTitle, "toc title");
  AddBuiltInStyle(s.Doc, kBuiltInFooter, "footer");
  const std::vector<int32_t> missing = MissingTocAndHeaderFooterStyles(s.Doc.StyleList());
  // The two styles just added must be exactly what dropped off the list.
  EXPECT_EQ(missing.size() + 2, before);
  for (int32_t n : missing) EXPECT_TRUE(n != kBuiltInTocTitle && n != kBuiltInFooter);
}

}  // namespace
}  // namespace tavelmir
