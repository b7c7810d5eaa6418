// The header of a later section as a person edits it in the frame: View >
// Header and Footer from a page of section 2 opens that page's header,
// typed text takes the header's own format, and after Same As Previous the
// caret stays in the header it now shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <fstream>

#include "FrameFixture.h"
#include "commandbars/core/HotKeyManager.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/ParagraphText.h"
#include "foundation/fonts-styles/FontManager.h"
#include "shell/DocumentForm.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/HotKeyTarget.h"

namespace tavelmir {
namespace {

// Two sections of one page each, the body bold 16 pt; section 1 has a
// header of its own, section 2 shows it.
const char* const kTwoSections =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
    "{\\stylesheet{\\s0 Normal;}{\\s15\\sbasedon0 header;}{\\s16\\sbasedon0 footer;}}"
    "{\\header\\pard\\plain\\s15 Sec one head\\par}"
    "\\pard\\plain\\b\\fs32 First body\\par\\sect\\sectd\\sbkpage\\pard\\plain\\b\\fs32 Second body\\par}";

class SectionHeadersTest : public test::TFrameFilesFixture {
 protected:
  SectionHeadersTest() : TFrameFilesFixture("section-headers") {}
  std::unique_ptr<TProgramHotKeyTarget> Target;

  void SetUp() override {
    TFrameFilesFixture::SetUp();
    Target = std::make_unique<TProgramHotKeyTarget>(*Manager);
    HotKeyManager().SetTarget(Target.get());
    // View > Header and Footer and the header toolbar's Same As Previous among them.
    AddProgramCommands();
  }
  void TearDown() override {
    HotKeyManager().SetTarget(nullptr);
    TFrameFilesFixture::TearDown();
  }

  TDocument& Model() { return Frame->Documents().Active()->DocumentModel(); }
  TDocumentTextArea& Area() { return Frame->Documents().Active()->Form().TextArea(); }
  std::string Text(int32_t paragraph) { return ParagraphTextUtf8(Model().Paragraph(paragraph), FontManager()); }
  // The text of a story, its paragraphs joined by "|".
  std::string StoryText(TField* story) {
    if (!story) return "<none>";
    TDocRange range;
    Model().GetFieldRange(*story, range);
    std::string out;
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p) out += (out.empty() ? "" : "|") + Text(p);
    return out;
  }
  std::string Body() {
    std::string out;
    for (int32_t p = 0; p <= Model().GetPartEnd(tpMain); ++p) out += (out.empty() ? "" : "|") + Text(p);
    return out;
  }
};

TEST_F(SectionHeadersTest, TheHeaderOfTheCaretsSectionTakesWhatIsTypedInItsOwnFormat) {
  const std::string file = Folder + "/Two sections.rtf";
  std::ofstream(file) << kTwoSections;
  ASSERT_TRUE(Frame->OpenDocumentFile(file));
  TDocument& d = Model();
  ASSERT_EQ(d.SectionCount(), 2);
  TDocumentTextArea& area = Area();
  area.setFocus();
  QApplication::setActiveWindow(Frame.get());
  // Ctrl+End: the caret on page 2, in section 2, where the typing format is bold 16 pt.
  QTest::keyClick(&area, Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(d.GetSectionOfParagraph(d.Caret.Paragraph).Number, 1) << Body();
  ASSERT_EQ(d.Caret.Page, 1);
  const std::string body = Body();

  Manager->Execute(cmd::HEADERANDFOOTER);
  ASSERT_NE(d.HeaderFooterField(), nullptr);
  EXPECT_EQ(d.HeaderFooterPage, 1) << "the caret's page";
  EXPECT_EQ(d.GetSectionOfPage(d.HeaderFooterPage).Number, 1);
  EXPECT_EQ(d.HeaderFooterField(), d.Pages[1]->Header());
  EXPECT_EQ(d.GetTextPart(d.Caret.Paragraph), tpHeadersFooters);

  // Same As Previous: section 2 gets a header of its own, the caret in it.
  Dialog.Click(mbYes);
  Manager->Execute(cmd::SAMEASPREVIOUS);
  ASSERT_NE(d.HeaderFooterField(), nullptr) << "still editing a header";
  ASSERT_NE(d.Section(1).HeaderFooter(hfHeader), nullptr);
  EXPECT_EQ(d.HeaderFooterField(), d.Section(1).HeaderFooter(hfHeader));
  EXPECT_EQ(d.GetTextPart(d.Caret.Paragraph), tpHeadersFooters);
  QTest::keyClick(&area, Qt::Key_Home);
  QTest::keyClicks(&area, "Two ");
  EXPECT_EQ(StoryText(d.Section(1).HeaderFooter(hfHeader)), "Two Sec one head");
  EXPECT_EQ(StoryText(d.Section(0).HeaderFooter(hfHeader)), "Sec one head");
  EXPECT_EQ(Body(), body);
  TDocRange own;
  d.GetFieldRange(*d.Section(1).HeaderFooter(hfHeader), own);
  TCharFormat typed;
  d.Paragraph(own.Start.Paragraph).GetCharFormatAt(0, typed);
  EXPECT_NE(typed[csBold], 1) << "the header's format, not the body's";
  EXPECT_NE(typed[csSize], 32);

  // Linked back: the caret stays in the header shown, now section 1's.
  Dialog.Click(mbYes);
  Manager->Execute(cmd::SAMEASPREVIOUS);
  ASSERT_NE(d.HeaderFooterField(), nullptr) << "still editing a header";
  EXPECT_EQ(d.HeaderFooterField(), d.Section(0).HeaderFooter(hfHeader));
  EXPECT_EQ(d.GetTextPart(d.Caret.Paragraph), tpHeadersFooters);
  QTest::keyClicks(&area, "New ");
  EXPECT_EQ(StoryText(d.Section(0).HeaderFooter(hfHeader)), "New Sec one head");
  EXPECT_EQ(Body(), body);
}

// A new header typed in section 2 of a document without headers: the text
// lands in the header of the caret's page, in the header's format.
TEST_F(SectionHeadersTest, TypingInANewHeaderOfSectionTwoUsesTheHeadersFormat) {
  const std::string file = Folder + "/No headers.rtf";
  std::ofstream(file) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}"
                         "\\pard\\plain\\b\\fs32 First body\\par\\sect\\sectd\\sbkpage\\pard\\plain\\b\\fs32 Second body\\par}";
  ASSERT_TRUE(Frame->OpenDocumentFile(file));
  TDocument& d = Model();
  TDocumentTextArea& area = Area();
  area.setFocus();
  QApplication::setActiveWindow(Frame.get());
  QTest::keyClick(&area, Qt::Key_End, Qt::ControlModifier);
  const std::string body = Body();
  ASSERT_EQ(d.Caret.Page, 1);
  Manager->Execute(cmd::HEADERANDFOOTER);
  ASSERT_NE(d.HeaderFooterField(), nullptr);
  EXPECT_EQ(d.HeaderFooterPage, 1);
  TField* shown = d.HeaderFooterField();
  EXPECT_EQ(shown, d.Pages[1]->Header());
  QTest::keyClicks(&area, "Head");
  EXPECT_EQ(d.HeaderFooterField(), shown);
  EXPECT_EQ(StoryText(shown), "Head");
  TDocRange range;
  d.GetFieldRange(*shown, range);
  TCharFormat typed;
  d.Paragraph(range.Start.Paragraph).GetCharFormatAt(0, typed);
  EXPECT_NE(typed[csBold], 1);
  EXPECT_NE(typed[csSize], 32);
  EXPECT_EQ(Body(), body);
}

}  // namespace
}  // namespace tavelmir
