#include <gtest/gtest.h>

#include "editing/fields/FieldUpdate.h"
#include "foundation/text/CharacterTables.h"
#include "tests/document/PaginationFakes.h"

namespace tavelmir {
namespace {

// Each character is a line and a page holds ten, so a character's offset
// names its page: offsets 0-9 page 1, 10-19 page 2, 20-29 page 3.
class FieldPages : public ::testing::Test, public test::TPaginationDoc {
 protected:
  static void SetUpTestSuite() { InitFormatDefaults(); }

  TField& Field(TParagraph& p, uint8_t type, const std::string& code) {
    TField& f = Doc.AddField(std::make_unique<TField>(TFieldKind::Field, type));
    f.Code = code;
    p.AppendFieldBegin(f);
    p.AppendFieldEnd(f);
    return f;
  }
  TField& Bookmark(TParagraph& p, const std::string& name) {
    TField& f = Doc.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
    f.Code = name;
    p.AppendFieldBegin(f);
    p.AppendText("b");
    p.AppendFieldEnd(f);
    return f;
  }
  std::string Evaluate(TField& f) {
    Doc.SetSwitch(TDocSwitch::FieldIndexStale, true);
    TFieldEvaluationPass pass;
    return EvaluateField(Doc, f, pass).Text;
  }
  TScopedCharacterTables tables_{1033};
};

TEST_F(FieldPages, PageReferences) {
  TParagraph& p = Par(2);
  Bookmark(p, "Early");             // offset 2, page 1
  p.AppendText("xxxx");
  TField& above = Field(p, fieldtype::kPageRef, "PAGEREF Early \\p");  // offset 7
  TField& below = Field(p, fieldtype::kPageRef, "PAGEREF Later \\p");
  p.AppendText("x");
  Bookmark(p, "Later");             // offset 8
  p.AppendText(std::string(16, 'x'));
  Bookmark(p, "Third");             // offset 25, page 3
  End(p);
  Paginate();
  ASSERT_GE(Doc.PageCount(), 3);

  EXPECT_EQ(Evaluate(above), "above");
  EXPECT_EQ(Evaluate(below), "below");
  // The same field (on page 1) referring to page 3.
  above.Code = "PAGEREF Third \\p";
  EXPECT_EQ(Evaluate(above), "on page 3");
  above.Code = "PAGEREF Third";
  EXPECT_EQ(Evaluate(above), "3");
  above.Code = "PAGEREF Third \\* roman";
  EXPECT_EQ(Evaluate(above), "iii");
  above.Code = "PAGEREF Missing";
  EXPECT_EQ(Evaluate(above), "?");
}

TEST_F(FieldPages, StyleReferencesEvaluatedForAPage) {
  int32_t heading[3] = {0, 0, 0};
  for (int32_t n = Doc.StyleList().Count() ? 1 : 0; n <= 2; ++n) {
    auto style = std::make_unique<TStyle>(&Doc.StyleList());
    style->IsBuiltIn = true;
    style->BuiltInNumber = n;
    style->Name = style->DisplayName = n ? "heading " + std::to_string(n) : "Normal";
    heading[n] = Doc.StyleList().Add(std::move(style));
  }
  // Page 1: A and the start of the x's; page 2: their end, B, C and the
  // start of the y's; pages 3 and 4: the y's; D last, on page 4.
  const struct {
    const char* Text;
    int32_t Level;
  } paragraphs[] = {{"A", 1}, {"xxxxxxxxxx", 0}, {"B", 1}, {"C", 1}, {"yyyyyyyyyyyyyyyyyyyy", 0}, {"D", 2}};
  TField* field = nullptr;
  for (const auto& p : paragraphs) {
    TParagraph& par = Par(0);
    if (!field) field = &Field(par, fieldtype::kStyleRef, "");
    par.AppendText(p.Text);
    par.Format[psStyle] = heading[p.Level];
    End(par);
  }
  Paginate();
  ASSERT_EQ(Doc.PageCount(), 4);
  Doc.SetSwitch(TDocSwitch::UpdatingHeaderFooterFields, true);
  const struct {
    const char* Code;
    int32_t Page;
    const char* Result;
  } cases[] = {
      {"STYLEREF \"heading 1\"", 1, "A"},
      {"STYLEREF \"heading 1\"", 2, "B"},     // the first on the page
      {"STYLEREF \"heading 1\" \\l", 2, "C"},  // the last on the page
      {"STYLEREF \"heading 1\"", 3, "C"},     // none on the page: the one before
      {"STYLEREF \"heading 1\"", 6, "C"},     // a page not laid out: before the last one
      {"STYLEREF \"heading 2\"", 1, "D"},     // none before: the next one after
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Code) + " page " + std::to_string(c.Page));
    field->Code = c.Code;
    Doc.FieldUpdatePage = c.Page;
    EXPECT_EQ(Evaluate(*field), c.Result);
  }
  Doc.SetSwitch(TDocSwitch::UpdatingHeaderFooterFields, false);
  field->Code = "STYLEREF \"heading 2\"";
  EXPECT_EQ(Evaluate(*field), "D");
}

TEST_F(FieldPages, PageNumbersFollowSectionRestartsAndFormats) {
  End(Par(12));  // the first section: pages 1 and 2
  TParagraph& second = Par(3);
  TSection& first = EndSection(Doc.Paragraph(0), bkNextPage);
  (void)first;
  TField& start = Field(second, fieldtype::kPage, "PAGE");
  TField& arabic = Field(second, fieldtype::kPage, "PAGE \\* Arabic");
  TField& upper = Field(second, fieldtype::kPage, "PAGE \\* ROMAN");
  second.AppendText(std::string(10, 'x'));
  TField& next = Field(second, fieldtype::kPage, "PAGE");  // offset 13: the section's second page
  End(second);
  Paginate();
  TSection& restarting = Doc.GetSectionOfParagraph(1);
  ASSERT_NE(&restarting, &Doc.Section(0));

  EXPECT_EQ(Evaluate(start), "3");  // page 3 of the document, numbering continued
  restarting.FirstPageNumber = 5;
  EXPECT_EQ(Evaluate(start), "5");
  EXPECT_EQ(Evaluate(next), "6");
  restarting.PageNumberFormat = pnLowerRoman;
  EXPECT_EQ(Evaluate(start), "v");
  EXPECT_EQ(Evaluate(arabic), "v");  // "Arabic" selects nothing
  EXPECT_EQ(Evaluate(upper), "V");

  // A continuing section takes the restart of the nearest earlier one.
  restarting.FirstPageNumber = -1;
  Doc.Section(0).FirstPageNumber = 5;
  restarting.PageNumberFormat = pnArabic;
  EXPECT_EQ(Evaluate(start), "7");
}

}  // namespace
}  // namespace tavelmir
