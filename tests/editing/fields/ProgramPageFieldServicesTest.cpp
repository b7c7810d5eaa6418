/*
 * Tests linking and unlinking a section's header, the story operations beneath that, and the
 * document properties dialog, with the services that SetUp installs. The header tests load a
 * two-section RTF text, toggle Same As Previous on the second section through the edit entry, and
 * follow the result through undo. The saved RTF of the whole document serves as the snapshot, so a
 * difference in formatting shows up as well as one in text. Load has to run before
 * ToggleOnSecondSection, which finds its page by the page count.
 */
#include "editing/fields/ProgramPageFieldServices.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/editing/EditFixture.h"
#include "tests/editing/ScriptedDialogs.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/HarnessServices.h"

namespace tavelmir::test {
namespace {

// The program's services, as start-up installs them.
class ProgramPageFieldServices : public testing::Test {
 protected:
  void SetUp() override { test::UseHarnessServices(); }

  void Load(TEditDocument& d, const std::string& rtf) {
    // The old layout is dropped before the content is replaced, and the whole document is
    // paginated again once the new content is in.
    d.Doc.FreeLayout();
    ASSERT_TRUE(LoadQuietlyFromMemory(d.Doc, reinterpret_cast<const uint8_t*>(rtf.data()),
                                      static_cast<int32_t>(rtf.size()), dfRtf));
    PaginateWhole(d.Doc);
    ASSERT_EQ(d.Doc.SectionCount(), 2);
    ASSERT_GE(d.Doc.PageCount(), 2);
  }
  static std::string Rtf(TDocument& doc) {
    TMemory memory;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(SaveRangeToMemory(doc, WholeDocumentRange(doc), dfRtf, memory));
    return std::string(reinterpret_cast<const char*>(memory.Data), static_cast<size_t>(memory.Size));
  }
  // A story's text, "|" between its paragraphs.
  static std::string StoryText(TDocument& doc, const TField* story) {
    // A missing story reads differently from an empty one, which gives "".
    if (!story) return "(none)";
    TDocRange range;
    doc.GetFieldRange(*story, range);
    std::string out;
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p) {
      if (p > range.Start.Paragraph) out += '|';
      const TParagraph& par = doc.Paragraph(p);
      // The last character of a paragraph is its end mark, so the loop stops one short of
      // TextLength.
      for (int32_t i = 0; i + 1 < par.TextLength(); ++i) out += static_cast<char>(par.TextAt(i));
    }
    return out;
  }
  // Same As Previous on the second section's header, edited on its first page.
  static void ToggleOnSecondSection(TEditDocument& d) {
    // The second section starts on a new page and is short, so the last page is also its first.
    // Page numbers count from zero here.
    const int32_t page = d.Doc.PageCount() - 1;
    // GetHeaderFooter gives the story in effect, which is the previous section's when this one has
    // none of its own. Section(1).HeaderFooter, used by the tests, looks at the section's own slot
    // and is null in that case.
    d.Doc.EditHeaderFooter(d.Doc.GetHeaderFooter(1, hfHeader), page);
    ASSERT_NE(d.Doc.HeaderFooterField(), nullptr);
    ExecuteEdit(d.Doc, eoSameAsPrevious);
  }

  TScopedCharacterTables tables_{1033};
};

TEST_F(ProgramPageFieldServices, UnlinkingCopiesThePreviousHeaderIntoAStoryOfTheSectionsOwn) {
  TEditDocument d({""});
  Load(d, "{\\rtf1\\ansi{\\header First {\\b head}\\par second line\\par}One\\par\\sect\\sbkpage Two\\par}");
  const std::string before = Rtf(d.Doc);
  TField* previous = d.Doc.Section(0).HeaderFooter(hfHeader);
  ASSERT_NE(previous, nullptr);
  ASSERT_EQ(d.Doc.Section(1).HeaderFooter(hfHeader), nullptr);

  ToggleOnSecondSection(d);
  // Making the new story and copying the text into it must add up to a single undo step.
  ASSERT_EQ(d.Manager().Count(), 1);
  TField* own = d.Doc.Section(1).HeaderFooter(hfHeader);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, previous);
  EXPECT_EQ(d.Doc.Section(0).HeaderFooter(hfHeader), previous);
  EXPECT_EQ(StoryText(d.Doc, own), "First head|second line");
  EXPECT_EQ(StoryText(d.Doc, previous), "First head|second line");
  // The copy is formatted text: the saved document holds the bold run twice.
  const std::string after = Rtf(d.Doc);
  const std::string bold = "First {\\b head}";
  ASSERT_NE(after.find(bold), std::string::npos) << after;
  // The search resumes one character after the first match, so it can only succeed on a second
  // copy of the bold run.
  EXPECT_NE(after.find(bold, after.find(bold) + 1), std::string::npos) << after;

  d.Manager().Undo();
  EXPECT_EQ(d.Doc.Section(1).HeaderFooter(hfHeader), nullptr);
  EXPECT_EQ(Rtf(d.Doc), before);
  d.Manager().Redo();
  // The story is looked up again instead of using own, so the test does not depend on redo
  // bringing back the same field object.
  EXPECT_EQ(StoryText(d.Doc, d.Doc.Section(1).HeaderFooter(hfHeader)), "First head|second line");
  EXPECT_EQ(Rtf(d.Doc), after);
}

TEST_F(ProgramPageFieldServices, LinkingRemovesTheTextOfTheSectionsOwnStory) {
  TEditDocument d({""});
  Load(d, "{\\rtf1\\ansi{\\header First head\\par}One\\par\\sect\\sbkpage{\\header Own {\\i head}\\par more\\par}"
          "Two\\par}");
  const std::string before = Rtf(d.Doc);
  TField* previous = d.Doc.Section(0).HeaderFooter(hfHeader);
  TField* own = d.Doc.Section(1).HeaderFooter(hfHeader);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, previous);
  ASSERT_EQ(StoryText(d.Doc, own), "Own head|more");

  ToggleOnSecondSection(d);
  ASSERT_EQ(d.Manager().Count(), 1);
  EXPECT_EQ(d.Doc.Section(1).HeaderFooter(hfHeader), nullptr);
  EXPECT_EQ(d.Doc.GetHeaderFooter(1, hfHeader), previous);
  // The field object outlives the linking: its text is emptied and its slot cleared, and undo must
  // put this very pointer back in the slot.
  EXPECT_EQ(StoryText(d.Doc, own), "");
  EXPECT_EQ(StoryText(d.Doc, previous), "First head");

  d.Manager().Undo();
  EXPECT_EQ(d.Doc.Section(1).HeaderFooter(hfHeader), own);
  EXPECT_EQ(StoryText(d.Doc, own), "Own head|more");
  EXPECT_EQ(Rtf(d.Doc), before);
}

TEST_F(ProgramPageFieldServices, StoryOperationsOutsideAnEditDoNothing) {
  TEditDocument d({""});
  Load(d, "{\\rtf1\\ansi{\\header Head\\par}One\\par\\sect\\sbkpage Two\\par}");
  const std::string before = Rtf(d.Doc);
  TProgramPageFieldServices services;
  TEditChangeInfo change;
  TField& story = *d.Doc.Section(0).HeaderFooter(hfHeader);
  // The null operation stands for a call made outside an edit. Both calls must then leave the
  // document as it was, and CopyStory returns null.
  services.DeleteStoryText(d.Doc, story, change, nullptr);
  EXPECT_EQ(services.CopyStory(d.Doc, story, change, nullptr), nullptr);
  EXPECT_EQ(Rtf(d.Doc), before);
}

TEST_F(ProgramPageFieldServices, DocumentPropertiesOkChangesTheTitleAndKeepsTheDocumentModified) {
  TEditDocument d({"text"});
  TScriptedFormatDialogs dialogs;
  d.Doc.Info.Properties.Title = "Old";
  d.Doc.Info.Properties.Author = "Ann";
  // Gives the manager one operation, so that the undo and redo at the end have something to move
  // across.
  d.Type('x');
  d.Manager().SavedIndex = d.Manager().Current();  // saved after the typing
  d.Doc.SetModified(false);

  struct {
    const char* Name;
    bool Ok;
    const char* Title;
    bool Modified;
  } const cases[] = {
      {"Cancel changes nothing", false, "Old", false},
      {"OK takes the edited title", true, "New", true},
  };
  // The cases share one document and depend on their order: Cancel has to find "Old" and leave it
  // for the OK case to replace.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int shown = 0;
    dialogs.DocumentProperties = [&](TDocumentProperties& properties) {
      ++shown;
      EXPECT_EQ(properties.Author, "Ann");
      // Written on Cancel too, so that case proves the edited properties are dropped when the
      // dialog returns false.
      properties.Title = "New";
      return c.Ok;
    };
    d.Doc.EditDocumentProperties();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(d.Doc.Info.Properties.Title, c.Title);
    EXPECT_EQ(d.Doc.Info.Properties.Author, "Ann");
    EXPECT_EQ(d.Doc.IsModified(), c.Modified);
  }
  // Undo and Redo back to the saved point: the properties changed since.
  d.Manager().Undo();
  d.Manager().Redo();
  EXPECT_TRUE(d.Doc.IsModified());
}

}  // namespace
}  // namespace tavelmir::test
