// "&Default..." of the font, paragraph and page dialogs: after the question
// the dialog's record goes onto the whole template of new documents, which
// is saved; the dialog stays open and the calling document is untouched.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "FormatDialogFixture.h"
#include "dialogs/FontFormatForm.h"
#include "dialogs/PageFormatForm.h"
#include "dialogs/ParFormatForm.h"
#include "dialogs/core/DefaultTemplate.h"
#include "document/model/Paragraph.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir::test {
namespace {

const char* const kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Hello world\\par}";
// Two paragraphs in a page other than the document's.
const char* const kTemplateRtf =
    "{\\rtf1\\ansi\\paperw11000\\paperh14000{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 One\\par Two\\par}";

// A template in memory: every change is counted as one save.
class TFakeDefaultTemplate final : public TDefaultTemplate {
 public:
  // The document is parsed straight from the constant text. Loading may yield a null pointer,
  // which is why the tests assert Target.Document before using it.
  TFakeDefaultTemplate()
      : Document(LoadRtfFromMemory(reinterpret_cast<const uint8_t*>(kTemplateRtf), std::strlen(kTemplateRtf))) {}
  std::string FileName() override { return "Normal.rtf"; }
  // Applies the change to the document in memory at once and reports success. Saves therefore
  // tells how often a dialog really went through with its change.
  bool Change(const std::function<void(TDocument&)>& change) override {
    change(*Document);
    ++Saves;
    return true;
  }
  std::unique_ptr<TDocument> Document;
  int Saves = 0;
};

class DefaultTemplateTest : public FormatDialogTest {
 protected:
  // The baseline text and undo count are taken last, after opening and selecting, so that only
  // what the dialog does can differ from them. The selection covers the first five characters,
  // "Hello".
  void SetUp() override {
    FormatDialogTest::SetUp();
    Dialogs.DefaultTemplate = &Target;
    Open(kRtf);
    Doc->SetSelection(0, 0, 0, 5);
    Before = SaveRtf();
    Undos = UndoCount();
  }
  // Whatever the dialog did, the calling document has not changed.
  void ExpectDocumentUntouched() {
    EXPECT_EQ(SaveRtf(), Before);
    EXPECT_EQ(UndoCount(), Undos);
  }
  // Looks only at the latest request, so it can follow a test that asked more than once. The
  // wording must name the template file, and the buttons must be Yes and No.
  void ExpectQuestion(const std::string& question) {
    ASSERT_FALSE(Questions.Requests.empty());
    const std::string& text = Questions.Requests.back().Text;
    EXPECT_NE(text.find(question), std::string::npos) << text;
    EXPECT_NE(text.find("This change will affect all new documents created from the \"Normal.rtf\" template."),
              std::string::npos)
        << text;
    EXPECT_EQ(Questions.Requests.back().Buttons, kMsgYesNo);
  }
  // Reads one slot of the character format at position 1, inside the paragraph's text. Paragraph 0
  // is "One" and paragraph 1 is "Two", so asking for both shows whether a change covered the whole
  // template.
  int32_t TemplateChar(int32_t paragraph, int slot) {
    TCharFormat f;
    Target.Document->Paragraph(paragraph).GetCharFormatAt(1, f);
    return f[slot];
  }
  int32_t TemplatePar(int32_t paragraph, int slot) {
    TParFormat f;
    // Start and end of the range are the same position, so the format is that of the one
    // paragraph.
    Target.Document->GetCommonParFormat(MakeDocRange(paragraph, 1, paragraph, 1), f, false);
    return f[slot];
  }

  TFakeDefaultTemplate Target;
  std::string Before;
  int32_t Undos = 0;
};

TEST_F(DefaultTemplateTest, FontDefaultFormatsTheWholeTemplateOnYesOnlyAndKeepsTheDialogOpen) {
  ASSERT_TRUE(Target.Document);
  // Read before the dialog runs, because the template is changed in place and its old value would
  // be gone afterwards.
  const int32_t language = TemplateChar(1, csLanguage);
  bool openAfterYes = false;
  // Two answers are queued for two clicks on the same button: the first must leave the template
  // alone, the second must change it.
  Questions.Click(mbNo);
  Questions.Click(mbYes);
  WhenShown<TFontFormatForm>([&](TFontFormatForm& form) {
    EXPECT_TRUE(form.DefaultBtn->isEnabled());
    form.BoldBox->click();
    form.DefaultBtn->click();
    EXPECT_EQ(Target.Saves, 0) << "No changes nothing";
    EXPECT_EQ(TemplateChar(0, csBold), 0);
    form.DefaultBtn->click();
    // Stored in a local variable because the form is no longer on screen once the dialog call
    // returns.
    openAfterYes = form.isVisible();
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  TCharFormat format;
  Doc->GetCommonCharFormat(Doc->Selection, format, false);
  // The dialog ends with Cancel and returns false, yet the template change confirmed before stays
  // in place.
  EXPECT_FALSE(FormatDialogs().ShowFontFormatDialog(format, 0, 9000));
  EXPECT_TRUE(openAfterYes);
  ExpectQuestion(kDefaultFontQuestion);
  EXPECT_EQ(Target.Saves, 1);
  EXPECT_EQ(TemplateChar(0, csBold), 1);
  EXPECT_EQ(TemplateChar(1, csBold), 1) << "the whole main text";
  // The calling document is set in \fs24 and the template in \fs20, so 24 can only have come from
  // the dialog's record.
  EXPECT_EQ(TemplateChar(1, csSize), 24) << "the dialog's record, not only the changed box";
  EXPECT_EQ(TemplateChar(1, csLanguage), language) << "the language stays the template's";
  ExpectDocumentUntouched();
}

TEST_F(DefaultTemplateTest, ParagraphDefaultLeavesTheTemplatesStyleAndTabs) {
  ASSERT_TRUE(Target.Document);
  const int32_t style = TemplatePar(1, psStyle);
  const int32_t tabs = TemplatePar(1, psTabTable);
  Questions.Click(mbYes);
  WhenShown<TParFormatForm>([&](TParFormatForm& form) {
    // The index in the list is the alignment value itself, so paRight can be used for both.
    form.AlignmentList->setCurrentIndex(paRight);
    form.DefaultBtn->click();
    EXPECT_TRUE(form.isVisible());
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  TParFormat format;
  Doc->GetCommonParFormat(Doc->Selection, format, false);
  // Style and tab table numbers refer to tables of their own document and mean nothing in another.
  // These two are planted so that copying them into the template would show up in the comparisons
  // below.
  format[psStyle] = 5;      // numbers of the calling document
  format[psTabTable] = 3;
  EXPECT_FALSE(FormatDialogs().ShowParagraphFormatDialog(format, Doc->Section(0).Page, 1, 10000));
  ExpectQuestion(kDefaultParagraphQuestion);
  EXPECT_EQ(Target.Saves, 1);
  EXPECT_EQ(TemplatePar(0, psAlignment), paRight);
  EXPECT_EQ(TemplatePar(1, psAlignment), paRight);
  EXPECT_EQ(TemplatePar(1, psStyle), style);
  EXPECT_EQ(TemplatePar(1, psTabTable), tabs);
  ExpectDocumentUntouched();
}

// Landscape swaps the sides of the calling document's page, so the template's new width must equal
// the old height and the other way round.
TEST_F(DefaultTemplateTest, PageDefaultGivesTheTemplateTheDialogsPage) {
  ASSERT_TRUE(Target.Document);
  const TPageParams page = Doc->Section(0).Page;
  // Makes sure the template does not have the expected width from the start; otherwise the check
  // after the dialog could pass without any change.
  ASSERT_NE(Target.Document->Section(0).Page.PageWidth, page.PageHeight);
  Questions.Click(mbYes);
  WhenShown<TPageFormatForm>([&](TPageFormatForm& form) {
    form.LandscapeBtn->click();
    form.DefaultBtn->click();
    EXPECT_TRUE(form.isVisible());
    form.DlgButtons()->Button(dbkCancel)->click();
  });
  // The dialog gets a copy to edit, so the original page stays available for the comparison.
  TPageParams edited = page;
  uint8_t scope = 0;
  EXPECT_FALSE(FormatDialogs().ShowPageSettingsDialog(*Doc, edited, scope));
  ExpectQuestion(kDefaultPageQuestion);
  EXPECT_EQ(Target.Saves, 1);
  EXPECT_EQ(Target.Document->Section(0).Page.PageWidth, page.PageHeight);
  EXPECT_EQ(Target.Document->Section(0).Page.PageHeight, page.PageWidth);
  EXPECT_EQ(Target.Document->Section(0).Page.Orientation, 1);
  ExpectDocumentUntouched();
}

// The forms are built directly instead of through FormatDialogs, since only the initial state of
// the button matters. Handing a template to the font form enables its button at once and does not
// affect the two forms built after it.
TEST_F(DefaultTemplateTest, WithoutATemplateTheButtonsAreDisabled) {
  Dialogs.DefaultTemplate = nullptr;
  TCharFormat format;
  Doc->GetCommonCharFormat(Doc->Selection, format, false);
  TFontFormatForm font(format, 0, 9000);
  EXPECT_FALSE(font.DefaultBtn->isEnabled());
  font.SetDefaultTemplate(&Target);
  EXPECT_TRUE(font.DefaultBtn->isEnabled());
  TParFormat par;
  Doc->GetCommonParFormat(Doc->Selection, par, false);
  TParFormatForm paragraph(par, Doc->Section(0).Page, 0, 10000);
  EXPECT_FALSE(paragraph.DefaultBtn->isEnabled());
  TPageFormatForm pageForm(*Doc, Doc->Section(0).Page, 0);
  EXPECT_FALSE(pageForm.DefaultBtn->isEnabled());
}

}  // namespace
}  // namespace tavelmir::test
