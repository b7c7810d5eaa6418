/*
 * Runs the symbol, envelope and page-number workers through ExecuteEdit on tiny documents and
 * checks the text, formats, fields and sections that result, in several cases also that one Undo
 * reverts them. The fixture puts fake fonts, keyboard layouts and message dialogs under the shared
 * services and registers the workers. TearDown takes services and workers out again, because these
 * registrations outlast the fixture object.
 */
#include "editing/SpecialInsertions.h"

#include "editing/formatting/SectionWorkers.h"

#include <gtest/gtest.h>

#include "EditFixture.h"
#include "FixedColumnsLayouter.h"
#include "document/model/fields/FieldTypes.h"
#include "document/model/SectionRecords.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "editing/TextTools.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/services/SharedManagers.h"
#include "platform/Fonts.h"
#include "platform/fake/FakeFixedFont.h"
#include "platform/fake/FakeKeyboardLayouts.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

class SpecialInsertions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Arial in the Greek set too.
    std::vector<TFontFaceInfo> faces = fake::TFakeFontSystem::DefaultFaces();
    TFontFaceInfo greek = faces.front();
    greek.Charset = fcGreek;
    faces.push_back(greek);
    // The faces must be in place before CreateSharedManagers, whose font manager is built over
    // fonts_.
    hooks_.fonts_.SetFaces(faces);
    // Managers made by an earlier test stay (services installed then point
    // at them); alone, the test makes its own over the fake fonts.
    ownManagers_ = !SharedManagersCreated();
    if (ownManagers_) CreateSharedManagers(&hooks_);
    InitFormatDefaults();
    RegisterSpecialInsertionWorkers();
    RegisterSectionWorkers();  // the page-number format
    RegisterTypingWorkers();
    RegisterFormatWorkers();
    RegisterTextToolWorkers();
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    ResetAllServices();
    // Worker registrations are global, and a null worker clears the kind. A kind registered in
    // SetUp but left out of this list would still be there in the next test.
    for (TEditOperationKind k : {eoInsertSymbol, eoFormatPageNumbers, eoCreateEnvelope, eoChangePageSettings,
                                 eoFormatSections, eoChangeSectionBreak, eoTypeText, eoInsertObject,
                                 eoFormatText, eoStepCharAttribute, eoApplyFormatBrush, eoShrinkPageCount,
                                 eoFormatTabs, eoResetToStyle, eoStepIndent, eoJoinParagraphs, eoSplitParagraphs,
                                 eoSortParagraphs, eoChangeCase})
      RegisterEditWorker(k, nullptr);
    // Managers this test made are built over its own fakes and have to go before the fixture does;
    // those of an earlier test are left alone.
    if (ownManagers_) ResetSharedManagersForTests();
  }
  bool ownManagers_ = false;
  // Returns the first SYMBOL field, or null when the document has none.
  static TField* SymbolField(const TDocument& doc) {
    for (int32_t i = 0; i < doc.FieldCount(); ++i)
      if (doc.Field(i).Kind == TFieldKind::Field && doc.Field(i).Type == fieldtype::kSymbol) return &doc.Field(i);
    return nullptr;
  }

  class THooks : public TSharedManagerHooks {
   public:
    std::unique_ptr<TFontManager> CreateFontManager(int32_t charset) override {
      return std::make_unique<TFontManager>(fonts_, charset);
    }
    std::unique_ptr<TLayoutManager> CreateLayoutManager() override { return std::make_unique<TLayoutManager>(keys_); }
    fake::TFakeFontSystem fonts_;
    fake::TFakeKeyboardLayouts keys_;
  } hooks_;
  TFakeMessageDialog dialog_;
  // Takes dialog_ in its initialiser, so dialog_ has to be declared first.
  TMessageBoxes boxes_{dialog_};
  TScopedCharacterTables tables_{1033};
};

TEST_F(SpecialInsertions, ASymbolSetCharacterIsASymbolFieldAGreekOneTheGreekVariant) {
  const struct {
    int32_t Charset;
    bool Field;
    int32_t Language;
  } cases[] = {{fcSymbol, true, 0}, {fcGreek, false, 1032}};
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    d.Doc.MoveCaretTo(0, 1, 0, 0);
    TEditArgs args;
    // 0xE1 is 225, the number expected in the field code. From the Symbol set it becomes a SYMBOL
    // field; from the Greek set it stays plain text, with a font registered for that charset and
    // the language set to 1032 (Greek).
    args.Int1 = 0xE1;
    args.Text1 = c.Charset == fcSymbol ? "Symbol" : "Arial";
    args.Int2 = c.Charset;
    ExecuteEdit(d.Doc, eoInsertSymbol, args);
    // The literal is split because the b would otherwise be read as part of the hex escape.
    EXPECT_EQ(Plain(d.Doc), "a\xE1" "b");
    ASSERT_EQ(d.Manager().Count(), 1);
    TCharFormat f;
    d.Doc.Paragraph(0).GetCharFormatAt(1, f);
    const TFontManager& fonts = FontManager();
    // A negative font number would turn into a huge index in the cast below.
    ASSERT_GE(f[csFont], 0);
    EXPECT_EQ(fonts.RegisteredFonts[static_cast<size_t>(f[csFont])].Charset, c.Charset);
    TField* field = SymbolField(d.Doc);
    EXPECT_EQ(field != nullptr, c.Field);
    if (field) {
      EXPECT_EQ(field->Code.rfind("SYMBOL 225", 0), 0u) << field->Code;
      EXPECT_NE(field->Code.find("Symbol"), std::string::npos);
    } else {
      EXPECT_EQ(f[csLanguage], c.Language);
    }
    // One Undo takes out the character and the field together.
    d.Manager().Undo();
    EXPECT_EQ(Plain(d.Doc), "ab");
    EXPECT_EQ(SymbolField(d.Doc), nullptr);
  }
}

TEST_F(SpecialInsertions, AnEnvelopeStartsASectionWithEmptyHeadersAndPlacedAddresses) {
  TEditDocument d({"Letter text"});
  d.Doc.SetLineLayouter(std::make_unique<test::TFixedColumnsLayouter>(60));
  d.Doc.MoveCaretTo(0, 11, 0, 0);
  const TEnvelopeOptions options;  // 9,360 x 5,220, the address at 40 % and 50 %
  TEditArgs args;
  args.Text1 = "Ms Smith\r\nHigh Street 1\r\n\r\n";
  ExecuteEdit(d.Doc, eoCreateEnvelope, args);
  ASSERT_EQ(d.Doc.SectionCount(), 2);
  const TSection& envelope = d.Doc.Section(1);
  // Each slot must hold a story of the envelope's own; a length of 1 leaves room for the paragraph
  // mark alone.
  for (int slot = 0; slot < kHeaderFooterSlots; ++slot) {
    TField* story = envelope.HeaderFooter(slot);
    ASSERT_NE(story, nullptr) << slot;
    TDocRange range;
    d.Doc.GetFieldRange(*story, range);
    EXPECT_EQ(d.Doc.Paragraph(range.Start.Paragraph).TextLength(), 1) << slot;
  }
  EXPECT_EQ(envelope.Page.PageWidth, 9360);
  EXPECT_EQ(envelope.Page.PageHeight, 5220);
  EXPECT_EQ(envelope.Page.LeftMargin, 0);
  const int32_t addressStyle = d.Doc.StyleList().IndexOfBuiltIn(kBuiltInEnvelopeAddress);
  ASSERT_GE(addressStyle, 0);
  ASSERT_GE(d.Doc.StyleList().IndexOfBuiltIn(kBuiltInEnvelopeReturn), 0);
  // The delivery address: two paragraphs, no line end left after it.
  const int32_t first = envelope.FirstParagraph;
  EXPECT_EQ(Plain(d.Doc).rfind("Letter text|Ms Smith|High Street 1|", 0), 0u);
  // GetPartEnd gives the last paragraph of the main text, so the blank line at the end of Text1
  // has left no paragraph behind.
  EXPECT_EQ(d.Doc.GetPartEnd(tpMain), first + 1);
  EXPECT_EQ(d.Doc.Paragraph(first).Format[psStyle], addressStyle);
  // With no left margin the indent counts from the paper's edge: 40 % of 9,360 is 3,744. The space
  // before is 50 % of 5,220, that is 2,610.
  EXPECT_EQ(d.Doc.Paragraph(first).Format[psLeftIndent], 3744);
  EXPECT_EQ(d.Doc.Paragraph(first).Format[psSpaceBefore], 2610);
  EXPECT_EQ(d.Doc.Paragraph(first + 1).Format[psLeftIndent], 3744);
  ASSERT_EQ(d.Manager().Count(), 1);
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "Letter text");
  EXPECT_EQ(d.Doc.SectionCount(), 1);
}

TEST_F(SpecialInsertions, TheDeliveryAddressGoesBelowTheReturnAddress) {
  TEditDocument d({""});
  d.Doc.SetLineLayouter(std::make_unique<test::TFixedColumnsLayouter>(60));
  TEditArgs args;
  args.Text1 = "To";
  args.Text2 = "Me\r\nMy Street\r\n\r\n\r\n";
  ExecuteEdit(d.Doc, eoCreateEnvelope, args);
  const TSection& envelope = d.Doc.Section(d.Doc.SectionCount() - 1);
  const int32_t first = envelope.FirstParagraph;
  const int32_t returnStyle = d.Doc.StyleList().IndexOfBuiltIn(kBuiltInEnvelopeReturn);
  // Two return lines (blank lines collapsed), then the address.
  EXPECT_EQ(d.Doc.Paragraph(first).Format[psStyle], returnStyle);
  // The return address sits a tenth of the paper in and down: 936 of 9,360 and 522 of 5,220.
  EXPECT_EQ(d.Doc.Paragraph(first).Format[psLeftIndent], 936);
  EXPECT_EQ(d.Doc.Paragraph(first).Format[psSpaceBefore], 522);
  const TParagraph& to = d.Doc.Paragraph(first + 2);
  EXPECT_EQ(to.TextAt(0), 'T');
  // H: the return block's space before and its two lines of 16 pixels (240 twips).
  const int32_t returnHeight = 522 + 2 * d.Doc.ScreenPixelsToTwips(16);
  // The space before counts from the end of the return block: 522 + 2 x 240 = 1,002, and 2,610 -
  // 1,002 = 1,608, so the address still starts halfway down the paper. A return block taller than
  // 2,610 would give 0, not a negative space.
  EXPECT_EQ(to.Format[psSpaceBefore], std::max(0, 2610 - returnHeight));
}

TEST_F(SpecialInsertions, PageNumberFormatOfTheCaretsSection) {
  TEditDocument d({"one"});
  TPageNumbering numbering;
  numbering.Style = pnUpperRoman;
  numbering.Start = 4;
  TEditArgs args;
  // With no selection the caret's section is formatted; here it is the only one.
  args.Record = &numbering;
  ExecuteEdit(d.Doc, eoFormatPageNumbers, args);
  EXPECT_EQ(d.Doc.Section(0).PageNumberFormat, pnUpperRoman);
  EXPECT_EQ(d.Doc.Section(0).FirstPageNumber, 4);
  d.Manager().Undo();
  EXPECT_EQ(d.Doc.Section(0).PageNumberFormat, pnArabic);
}

}  // namespace
}  // namespace tavelmir
