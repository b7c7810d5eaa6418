/*
 * Checks how a field's result is computed and how it replaces the old result in the text. Most
 * tests build a paragraph by hand from text, marks and format records, finish it, set the document
 * properties the fields read, and run the update command over the whole document. They then
 * compare text, formats or raw bytes, before and after undo. Two tests call EvaluateField
 * directly, which gives the result without going through the command.
 */
#include "editing/fields/FieldUpdate.h"

#include <gtest/gtest.h>

#include "tests/editing/EditFixture.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;
using test::TWindowHost;

class FieldUpdate : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFieldUpdateWorker(); }
  // The worker registry is shared between tests, so the entry is cleared after each one.
  void TearDown() override { RegisterEditWorker(eoUpdateFields, nullptr); }

  // Appends a field with its present result to a paragraph.
  TField& AddField(TEditDocument& d, int32_t paragraph, uint8_t type, const std::string& code,
                   const std::string& result, TField* inside = nullptr) {
    // The order of the appends is the layout: begin mark, old result, the nested field if there is
    // one, end mark. The nested field must already belong to the document, and it always gets the
    // text "in".
    TField& f = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, type));
    f.Code = code;
    TParagraph& p = d.Doc.Paragraph(paragraph);
    p.AppendFieldBegin(f);
    p.AppendText(result.c_str());
    if (inside) {
      p.AppendFieldBegin(*inside);
      p.AppendText("in");
      p.AppendFieldEnd(*inside);
    }
    p.AppendFieldEnd(f);
    return f;
  }
  // Builds paragraph 0 from pieces, ending it with its mark.
  void Finish(TEditDocument& d, int32_t paragraph = 0) {
    // The tests clear a paragraph before filling it, which leaves it without its end code, so that
    // code has to be added last.
    d.Doc.Paragraph(paragraph).AppendCode(tcParagraphEnd);
    d.Doc.Paragraph(paragraph).NormalizeRuns();
    // Marks appended directly to a paragraph bypass the editing commands, so the field index is
    // flagged as stale before the update looks for fields.
    d.Doc.SetSwitch(TDocSwitch::FieldIndexStale, true);
  }
  void Update(TEditDocument& d, const TFieldTypeSet& types) {
    TEditArgs args;
    // The start of the range keeps its default and the end is that of the last paragraph, so the
    // update covers the whole document.
    args.Range.End.Paragraph = d.Doc.ParagraphCount() - 1;
    args.Range.End.Offset = d.Doc.Paragraph(args.Range.End.Paragraph).TextLength();
    // Only the address of the set is passed. A braced set written in the call to Update lives
    // until that call ends, which is long enough.
    args.Record = &types;
    ExecuteEdit(d.Doc, eoUpdateFields, args);
  }
  TScopedCharacterTables tables_{1033};
};

TEST_F(FieldUpdate, DocumentStateResults) {
  TEditDocument d({""});
  d.Doc.Paragraph(0).ClearContent();
  d.Doc.Paragraph(0).AppendText("T:");
  AddField(d, 0, fieldtype::kTitle, "TITLE", "old");
  d.Doc.Paragraph(0).AppendText(" S:");
  AddField(d, 0, fieldtype::kSubject, "SUBJECT \\* Upper", "x");
  d.Doc.Paragraph(0).AppendText(" K:");
  AddField(d, 0, fieldtype::kFileSize, "FILESIZE \\k", "0");
  d.Doc.Paragraph(0).AppendText(" C:");
  AddField(d, 0, fieldtype::kComments, "COMMENTS", "c");
  d.Doc.Paragraph(0).AppendText(" L:");
  AddField(d, 0, fieldtype::kKeywords, "KEYWORDS", "k");
  d.Doc.Paragraph(0).AppendText(" R:");
  AddField(d, 0, fieldtype::kStyleRef, "STYLEREF \"Nowhere\"", "");
  Finish(d);
  // The properties are set after the fields were built with old results, so there is something to
  // update. Subject "plans" becomes "PLANS" through its Upper switch, and 1500 bytes with \k show
  // as 1.
  d.Doc.Info.Properties.Subject = "plans";
  d.Doc.Info.Properties.Comments = "first\rsecond";
  d.Doc.Info.Properties.Keywords = std::string(300, 'k');
  d.Doc.Info.FileSize = 1500;

  Update(d, {fieldtype::kTitle, fieldtype::kSubject, fieldtype::kFileSize, fieldtype::kComments,
             fieldtype::kKeywords, fieldtype::kStyleRef});
  // An empty title shows "(None)"; results are cut at a paragraph break and at 256.
  EXPECT_EQ(Plain(d.Doc), "T:(None) S:PLANS K:1 C:first L:" + std::string(256, 'k') +
                              " R:No paragraph with style \"Nowhere\" could be found!");
  // Six results change, but the update is one undo step.
  ASSERT_EQ(d.Manager().Count(), 1);

  // Everything current: no further undo step.
  Update(d, {fieldtype::kTitle, fieldtype::kSubject, fieldtype::kFileSize, fieldtype::kComments,
             fieldtype::kKeywords, fieldtype::kStyleRef});
  // An update that finds every result current must not add an empty step, or the user's next undo
  // would seem to do nothing.
  EXPECT_EQ(d.Manager().Count(), 1);

  // The fields keep their marks around the new results, and one undo gives the old ones back.
  TDocRange r;
  // Field 1 is the subject, the second one added. Its range still encloses exactly the new text,
  // so the replacement went between the marks and not beside them.
  d.Doc.GetFieldRange(d.Doc.Field(1), r);
  EXPECT_EQ(d.Doc.GetRangeText(r), "PLANS");
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "T:old S:x K:0 C:c L:k R:");
  d.Doc.GetFieldRange(d.Doc.Field(1), r);
  EXPECT_EQ(d.Doc.GetRangeText(r), "x");
  EXPECT_EQ(d.Doc.FieldCount(), 6);
}

// A host that knows the user's name.
class TNamedHost : public TWindowHost {
 public:
  std::string UserName() const override { return "Ada"; }
};

// Uses a background document filled directly, without the editing fixture's document or an undo
// manager. The switch makes both fields ignore the stored author and last saver and show the
// host's user name.
TEST_F(FieldUpdate, PreviewsAndClipsShowTheUsersName) {
  TNamedHost host;
  TDocument doc(TDocumentKind::Background, host);
  doc.PrepareForFilling();
  TField& author = doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kAuthor));
  TField& saved = doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kLastSavedBy));
  for (TField* f : {&author, &saved}) {
    doc.Paragraph(0).AppendFieldBegin(*f);
    doc.Paragraph(0).AppendFieldEnd(*f);
  }
  doc.Paragraph(0).AppendCode(tcParagraphEnd);
  doc.FinishFilling();
  doc.Info.Properties.Author = "Bea";
  doc.Info.LastSavedBy = "Cy";
  const struct {
    bool UseUserName;
    const char* Author;
    const char* LastSavedBy;
  } cases[] = {{false, "Bea", "Cy"}, {true, "Ada", "Ada"}};
  for (const auto& c : cases) {
    doc.SetSwitch(TDocSwitch::FieldsUseUserName, c.UseUserName);
    // A new pass for each row keeps anything remembered under the first setting out of the second.
    TFieldEvaluationPass pass;
    EXPECT_EQ(EvaluateField(doc, author, pass).Text, c.Author);
    EXPECT_EQ(EvaluateField(doc, saved, pass).Text, c.LastSavedBy);
  }
}

// The outer field's old result is "was " followed by a nested field showing "in". The update
// replaces all of it, so the nested field leaves the document with its text, and undo has to
// restore both the object and its marks.
TEST_F(FieldUpdate, NestedFieldGoesWithTheOuterUpdate) {
  TEditDocument d({""});
  d.Doc.Paragraph(0).ClearContent();
  TField& inner = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kSymbol));
  inner.Code = "SYMBOL 169";
  AddField(d, 0, fieldtype::kAuthor, "AUTHOR", "was ", &inner);
  d.Doc.Paragraph(0).AppendText(" end");
  Finish(d);
  d.Doc.Info.Properties.Author = "Ann";
  ASSERT_EQ(d.Doc.FieldCount(), 2);
  Update(d, kUpdatableFieldTypes);
  EXPECT_EQ(Plain(d.Doc), "Ann end");
  EXPECT_EQ(d.Doc.FieldCount(), 1);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "was in end");
  EXPECT_EQ(d.Doc.FieldCount(), 2);
}

// A format record just after the end mark belongs to the next character:
// update and undo leave it there.
TEST_F(FieldUpdate, AFormatAfterTheEndMarkStaysWithTheNextCharacter) {
  TEditDocument d({""});
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  p.AppendText("a");
  AddField(d, 0, fieldtype::kAuthor, "AUTHOR", "old");
  // Appended after the end mark, so it applies to "b" and not to the field's result.
  p.AppendSlot(csLanguage, 2060);
  p.AppendText("b");
  Finish(d);
  d.Doc.Info.Properties.Author = "New name";
  TCharFormat f;
  // In "aoldb" the "b" is at offset 4. The new result has 8 characters instead of 3, which moves
  // it to 9.
  d.Doc.Paragraph(0).GetCharFormatAt(4, f);
  ASSERT_EQ(f[csLanguage], 2060);
  Update(d, kUpdatableFieldTypes);
  EXPECT_EQ(Plain(d.Doc), "aNew nameb");
  d.Doc.Paragraph(0).GetCharFormatAt(9, f);
  EXPECT_EQ(f[csLanguage], 2060);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "aoldb");
  d.Doc.Paragraph(0).GetCharFormatAt(4, f);
  EXPECT_EQ(f[csLanguage], 2060);
  // The language must not have spread backwards: the first character of the old result, at offset
  // 1, does not have it.
  d.Doc.Paragraph(0).GetCharFormatAt(1, f);
  EXPECT_NE(f[csLanguage], 2060);
}

// Undo gives every character its language back, also where the record after
// the end mark repeats the language of the text before the field.
TEST_F(FieldUpdate, UndoGivesTheTextAfterTheFieldItsLanguageBack) {
  // Here kMixed means that no language record is written at that place. The middle row is the one
  // where the language after the field repeats the one before it, with a different one in between.
  const struct {
    int32_t Before, Result, After;
  } cases[] = {{kMixed, kMixed, 2060}, {2060, 1024, 2060}, {1033, 1024, 2060}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Before) + " " + std::to_string(c.Result) + " " + std::to_string(c.After));
    TEditDocument d({""});
    TParagraph& p = d.Doc.Paragraph(0);
    p.ClearContent();
    if (c.Before != kMixed) p.AppendSlot(csLanguage, c.Before);
    p.AppendText("a");
    TField& f = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kAuthor));
    f.Code = "AUTHOR";
    p.AppendFieldBegin(f);
    if (c.Result != kMixed) p.AppendSlot(csLanguage, c.Result);
    p.AppendText("old");
    // This record stands before the end mark, unlike in the test above, so it lies inside the span
    // that the update replaces and still governs the "b" behind the field.
    p.AppendSlot(csLanguage, c.After);
    p.AppendFieldEnd(f);
    p.AppendText("b");
    Finish(d);
    const std::string before = test::RunBytes(d.Doc);
    d.Doc.Info.Properties.Author = "New name";
    Update(d, kUpdatableFieldTypes);
    ASSERT_EQ(Plain(d.Doc), "aNew nameb");
    d.Manager().Undo();
    // Compares raw bytes with no normalizing in between, so undo must put back the very same
    // records and not just an equivalent format.
    EXPECT_EQ(test::RunBytes(d.Doc), before);
    TCharFormat format;
    d.Doc.Paragraph(0).GetCharFormatAt(4, format);
    EXPECT_EQ(format[csLanguage], c.After);
  }
}

TEST_F(FieldUpdate, TheNewResultTakesTheFormatOfTheOldFirstCharacter) {
  TEditDocument d({""});
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  p.AppendText("a");
  TField& f = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kAuthor));
  f.Code = "AUTHOR";
  p.AppendFieldBegin(f);
  // Only the "o" is bold. Bold is switched off before "ld", so the old result ends in a different
  // format from the one it starts with.
  p.AppendSlot(csBold, 1);
  p.AppendText("o");
  p.AppendSlot(csBold, 0);
  p.AppendText("ld");
  p.AppendFieldEnd(f);
  p.AppendText("b");
  Finish(d);
  d.Doc.Info.Properties.Author = "Ann";
  Update(d, kUpdatableFieldTypes);
  ASSERT_EQ(Plain(d.Doc), "aAnnb");
  TCharFormat format;
  // All three letters of "Ann", at offsets 1 to 3, take the bold of the old "o". The "b" at offset
  // 4 must stay as it was.
  for (int32_t i = 1; i <= 3; ++i) {
    d.Doc.Paragraph(0).GetCharFormatAt(i, format);
    EXPECT_EQ(format[csBold], 1) << i;
  }
  d.Doc.Paragraph(0).GetCharFormatAt(4, format);
  EXPECT_NE(format[csBold], 1);
}

// A reference to a bookmark that does not exist evaluates to "?". The page count in the footer
// comes from the number stored in the document, here 12, so nothing has to be laid out.
TEST_F(FieldUpdate, MissingBookmarkAndStoredCountsInFooters) {
  TEditDocument d({""});
  d.Doc.Paragraph(0).ClearContent();
  AddField(d, 0, fieldtype::kPageRef, "PAGEREF Gone \\h", "7");
  Finish(d);
  TParagraph& footer = d.Doc.AppendParagraph(tpHeadersFooters);
  // The appended paragraph is the last one, so its index is the count less one.
  AddField(d, d.Doc.ParagraphCount() - 1, fieldtype::kNumPages, "NUMPAGES", "1");
  (void)footer;
  Finish(d, d.Doc.ParagraphCount() - 1);
  d.Doc.PageCountResult = 12;
  TFieldEvaluationPass pass;
  EXPECT_EQ(EvaluateField(d.Doc, d.Doc.Field(0), pass).Text, "?");
  EXPECT_EQ(EvaluateField(d.Doc, d.Doc.Field(1), pass).Text, "12");
  // With this switch on, the field's own saved result takes the place of the stored count. The
  // same pass has just evaluated this field as 12, yet the switch takes effect at once.
  d.Doc.SetSwitch(TDocSwitch::UseSavedFieldResults, true);
  d.Doc.Field(1).SavedResult = "saved";
  EXPECT_EQ(EvaluateField(d.Doc, d.Doc.Field(1), pass).Text, "saved");
}

}  // namespace
}  // namespace tavelmir
