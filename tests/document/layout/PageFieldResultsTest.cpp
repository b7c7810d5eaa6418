/*
 * Builds small documents, paginates them and checks the text that page number and count fields
 * show in a header. The fixture registers a real TPageFieldResults as the page field service. A
 * test fills the main text, adds the header story, links it to its sections, paginates and calls
 * UpdatePageFields to store the totals; after that it evaluates the one header paragraph for
 * different pages in turn.
 */
#include "document/layout/PageFieldResults.h"

#include <gtest/gtest.h>

#include "document/model/fields/Field.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/CharacterTables.h"
#include "tests/document/PaginationFakes.h"

namespace tavelmir {
namespace {

class PageFieldResults : public ::testing::Test, public test::TPaginationDoc {
 protected:
  static void SetUpTestSuite() {
    InitFormatDefaults();
    if (!CharacterTablesInitialized()) InitializeCharacterTables(1033);
  }
  void SetUp() override { SetPageFieldServices(&results); }
  // Drops the registered pointer to results before the fixture that holds it is destroyed.
  void TearDown() override { ResetAllServices(); }

  // A header paragraph "Page <field> of <field>" whose fields hold the results
  // a file stored ("96").
  TParagraph& Header(uint8_t first, uint8_t second) {
    TParagraph& p = Doc.AppendParagraph(tpHeadersFooters);
    story = &Doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
    story->Range.Start.Paragraph = story->Range.End.Paragraph = Doc.ParagraphCount() - 1;
    p.AppendText("Page ");
    // The bold records go inside the field, around the stored digits, so a test can tell whether
    // an update keeps them. The two types must differ, because the separator follows whichever
    // field equals the first.
    for (uint8_t type : {first, second}) {
      TField& field = Doc.AddField(std::make_unique<TField>(TFieldKind::Field, type));
      field.Range.Start.Paragraph = field.Range.End.Paragraph = Doc.ParagraphCount() - 1;
      p.AppendFieldBegin(field);
      p.AppendSlot(csBold, 1);
      p.AppendText("96");
      p.AppendSlot(csBold, 0);
      p.AppendFieldEnd(field);
      if (type == first) p.AppendText(" of ");
    }
    p.AppendCode(tcParagraphEnd);
    Layout->Heights[&p] = 1;  // one pixel a character keeps the text area as it is
    return p;
  }

  // Page counts from 1, while GetSectionOfPage takes an index from 0. The last byte of the text is
  // the paragraph end code and is left out of the result.
  std::string ShownOn(TParagraph& header, int32_t page) {
    Doc.FieldUpdatePage = page;
    Doc.SetFieldUpdateSection(&Doc.GetSectionOfPage(page - 1));
    results.UpdateStoryPageFields(Doc, *story);
    std::string text(reinterpret_cast<const char*>(header.Text.Data), static_cast<size_t>(header.Text.Size - 1));
    return text;
  }

  TPageFieldResults results;
  // Owned by Doc and null until Header has run, so Header must come before ShownOn.
  TField* story = nullptr;
};

TEST_F(PageFieldResults, EachPageShowsItsNumberAndTheCount) {
  for (int i = 0; i < 25; ++i) End(Par(1));
  TParagraph& header = Header(fieldtype::kPage, fieldtype::kNumPages);
  Doc.Section(0).SetHeaderFooter(hfHeader, story);
  Paginate();
  ASSERT_EQ(Doc.PageCount(), 3);
  Doc.UpdatePageFields();
  EXPECT_EQ(Doc.PageCountResult, 3);
  EXPECT_EQ(ShownOn(header, 1), "Page 1 of 3");
  EXPECT_EQ(ShownOn(header, 2), "Page 2 of 3");
  // The format records inside the result stay, around the new digits.
  TCharFormat format;
  // "Page " fills offsets 0 to 4, so the digit is at 5 and the space after the field at 6.
  header.GetCharFormatAt(5, format);
  EXPECT_EQ(format[csBold], 1);
  header.GetCharFormatAt(6, format);
  EXPECT_EQ(format[csBold], 0);
  EXPECT_EQ(ShownOn(header, 2), "Page 2 of 3") << "a second update changes nothing";
}

TEST_F(PageFieldResults, SectionsNumberTheirPagesAndStatisticsAreCounted) {
  for (int i = 0; i < 12; ++i) End(Par(1));
  TParagraph& last = Par(1);
  EndSection(last, bkNextPage);
  for (int i = 0; i < 15; ++i) End(Par(1));
  // Section 0 has 12 lines plus a text line and a break line, 14 in all, which fill pages 1 and 2.
  // Page 3 therefore opens section 1 and shows its first number, 4, as iv.
  Doc.Section(1).FirstPageNumber = 4;
  Doc.Section(1).PageNumberFormat = pnLowerRoman;
  TParagraph& header = Header(fieldtype::kPage, fieldtype::kNumWords);
  Doc.Section(0).SetHeaderFooter(hfHeader, story);
  Doc.Section(1).SetHeaderFooter(hfHeader, story);
  Paginate();
  ASSERT_EQ(Doc.PageCount(), 4);
  Doc.UpdatePageFields();
  // 28 one-letter words in the main text.
  EXPECT_EQ(Doc.WordCountResult, 28);
  EXPECT_EQ(ShownOn(header, 2), "Page 2 of 28");
  EXPECT_EQ(ShownOn(header, 3), "Page iv of 28");
  EXPECT_EQ(ShownOn(header, 4), "Page v of 28");
}

}  // namespace
}  // namespace tavelmir
