/*
 * Checks that page and section settings applied to a scope, such as the text from the caret on, a
 * selection or the whole document, leave the right sections and undo as one step. A document of
 * short numbered paragraphs is built with chosen section breaks, the caret or selection is placed,
 * and the edit goes through ApplyPageParamsToScope. Results are compared as strings: the plain
 * text, a summary of the sections and the RTF that a save gives. The strings for the unedited
 * document have to be taken before the edit, since Undo is judged against them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editing/EditFixture.h"
#include "document/model/PageFormatScope.h"
#include "document/model/SectionRecords.h"
#include "editing/formatting/PageScopeEdit.h"
#include "editing/formatting/SectionWorkers.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Memory.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/HarnessServices.h"

namespace tavelmir::test {
namespace {

// Paragraphs "P0", "P1", ...; a section ends after each paragraph listed,
// with its break kind.
struct TBreak {
  int32_t after;
  int32_t kind;
};

// Registers the typing, delete and section workers before filling, because the edits under test
// split paragraphs and insert section breaks.
class TScopeDocument : public TEditDocument {
 public:
  TScopeDocument(int32_t paragraphs, std::vector<TBreak> breaks) : TEditDocument({"P0"}) {
    test::UseHarnessServices();
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    RegisterSectionWorkers();
    Doc.PrepareForFilling();
    for (int32_t i = 0; i < paragraphs; ++i) {
      // Paragraph 0 already exists from the base class, so it is emptied and reused while the rest
      // are appended. Appending for i = 0 as well would leave one paragraph too many.
      TParagraph& p = i == 0 ? Doc.Paragraph(0) : Doc.AppendParagraph(tpMain);
      p.ClearContent();
      p.AppendText(("P" + std::to_string(i) + " text").c_str());
      const auto b = std::find_if(breaks.begin(), breaks.end(), [i](const TBreak& x) { return x.after == i; });
      if (b != breaks.end()) {
        // The new section goes in before the last one and copies its settings, so the last section
        // stays the one that ends the document. Breaks after paragraphs 0 and 1 take the count
        // from 1 to 3, in paragraph order.
        TSection& section = Doc.InsertSection(Doc.SectionCount() - 1);
        section.Assign(Doc.Section(Doc.SectionCount() - 1));
        section.Params.BreakKind = b->kind;
        // The section break stands in place of the paragraph end; a paragraph gets one or the
        // other.
        p.AppendSectionBreak(section);
      } else {
        p.AppendCode(tcParagraphEnd);
      }
    }
    Doc.SetSwitch(TDocSwitch::SectionBoundsStale, true);
    Doc.FinishFilling();
    for (int32_t i = 0; i < Doc.ParagraphCount(); ++i) Doc.Paragraph(i).NormalizeRuns();
    Doc.UpdateSectionBounds();
  }

  std::string Rtf() {
    TMemory memory;
    EXPECT_TRUE(SaveRangeToMemory(Doc, WholeDocumentRange(Doc), dfRtf, memory));
    return std::string(reinterpret_cast<const char*>(memory.Data), static_cast<size_t>(memory.Size));
  }
  // Per section: its paragraphs, break kind and page width, "|" between.
  std::string Sections() {
    Doc.UpdateSectionBounds();
    std::string out;
    for (int32_t s = 0; s < Doc.SectionCount(); ++s) {
      const TSection& section = Doc.Section(s);
      if (s) out += " | ";
      out += std::to_string(section.FirstParagraph) + "-" + std::to_string(section.LastParagraph) + " ";
      // The last section has no break after it, so its kind is left out. A kind other than
      // continuous is shown as "page".
      out += s + 1 < Doc.SectionCount() ? (section.Params.BreakKind == bkContinuous ? "cont " : "page ") : "";
      out += std::to_string(section.Page.PageWidth);
    }
    return out;
  }
  // Starts from the first section's page so that the width is the one value changed from it. The
  // null last argument leaves the section settings out of the edit.
  bool Apply(int32_t kind, int32_t width) {
    TPageParams page = Doc.Section(0).Page;
    page.PageWidth = width;
    return ApplyPageParamsToScope(Doc, kind, &page, nullptr);
  }
};

TCaretPos Caret(int32_t paragraph, int32_t offset) {
  TCaretPos p;
  p.Paragraph = paragraph;
  p.Offset = offset;
  return p;
}

// Each scope edit: the sections it leaves, one undo step, and an Undo that
// gives the document back byte for byte, a Redo that does it again.
TEST(PageScopeEdit, ScopesBecomeSectionsAndOneUndoRestoresTheSavedDocument) {
  // Expected values follow from the offsets. Caret(1, 3) in "P1 text" stands after "P1 ", so a
  // split there leaves "P1 " and "text"; three paragraphs become four, and the sections are 0-1
  // and 2-3.
  struct Case {
    const char* name;
    int32_t paragraphs;
    std::vector<TBreak> breaks;
    int32_t kind;
    TCaretPos selStart, selEnd;  // the selection (kinds 2, 4), else the caret at selStart
    std::string text;            // Plain() afterwards
    std::string sections;
    std::vector<int32_t> newPage;  // sections (once the breaks are in) whose break becomes a new-page one
  } cases[] = {
      {"this point forward at a section start inserts no break", 4, {{1, bkNextPage}}, psThisPointForward,
       Caret(2, 0), Caret(2, 0), "P0 text|P1 text|P2 text|P3 text", "0-1 page 12240 | 2-3 9000", {}},
      {"this point forward inside a paragraph splits it there", 3, {}, psThisPointForward, Caret(1, 3),
       Caret(1, 3), "P0 text|P1 |text|P2 text", "0-1 page 12240 | 2-3 9000", {0}},
      {"this point forward at a paragraph start ends the paragraph before", 3, {}, psThisPointForward,
       Caret(1, 0), Caret(1, 0), "P0 text|P1 text|P2 text", "0-0 page 12240 | 1-2 9000", {0}},
      {"selected text starting mid-paragraph splits it, the end stays", 4, {}, psSelectedText, Caret(1, 3),
       Caret(2, 2), "P0 text|P1 |text|P2| text|P3 text", "0-1 page 12240 | 2-3 page 9000 | 4-5 12240", {0, 1}},
      {"selected whole paragraphs need breaks between paragraphs only", 4, {}, psSelectedText, Caret(1, 0),
       Caret(3, 0), "P0 text|P1 text|P2 text|P3 text", "0-0 page 12240 | 1-2 page 9000 | 3-3 12240", {0, 1}},
      {"a middle continuous section gets new-page breaks on both sides", 3, {{0, bkContinuous}, {1, bkContinuous}},
       psThisSection, Caret(1, 2), Caret(1, 2), "P0 text|P1 text|P2 text", "0-0 page 12240 | 1-1 page 9000 | 2-2 12240", {0, 1}},
      {"the whole document changes every section and no break", 3, {{0, bkContinuous}}, psWholeDocument,
       Caret(1, 2), Caret(1, 2), "P0 text|P1 text|P2 text", "0-0 cont 9000 | 1-2 9000", {}},
      {"selected sections take the selection as it is", 4, {{0, bkNextPage}, {1, bkContinuous}, {2, bkNextPage}},
       psSelectedSections, Caret(1, 1), Caret(2, 1), "P0 text|P1 text|P2 text|P3 text",
       "0-0 page 12240 | 1-1 cont 9000 | 2-2 page 9000 | 3-3 12240", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScopeDocument d(c.paragraphs, c.breaks);
    // The two selection kinds read both ends; the others work from the caret alone, and their
    // selEnd merely repeats selStart.
    if (c.kind == psSelectedText || c.kind == psSelectedSections)
      d.Doc.SetSelection(c.selStart.Paragraph, c.selStart.Offset, c.selEnd.Paragraph, c.selEnd.Offset);
    else
      d.Doc.Caret = c.selStart;
    const std::string rtf = d.Rtf();
    const std::string runs = RunBytes(d.Doc);
    const std::string sections = d.Sections();
    // The plan is asked for before the edit, on the unsplit document, yet its section numbers
    // already count the breaks still to be inserted.
    EXPECT_EQ(PlanPageFormatScope(d.Doc, c.kind, false).NewPageBreaks, c.newPage);
    ASSERT_TRUE(d.Apply(c.kind, 9000));
    EXPECT_EQ(Plain(d.Doc), c.text);
    EXPECT_EQ(d.Sections(), c.sections);
    EXPECT_EQ(d.Manager().Current(), 0);  // one operation
    const std::string after = d.Rtf();
    d.Manager().Undo();
    EXPECT_EQ(d.Rtf(), rtf);
    // Run bytes are compared besides the RTF, so a difference in the stored runs shows even where
    // the export would be the same.
    EXPECT_EQ(RunBytes(d.Doc), runs);
    EXPECT_EQ(d.Sections(), sections);
    d.Manager().Redo();
    EXPECT_EQ(d.Rtf(), after);
  }
}

// The selection runs from inside P0 to inside P1, so both are split. The selected text then begins
// as paragraph 1, which is where the caret must land, at offset 0.
TEST(PageScopeEdit, SelectedTextEndsWithTheCaretAtItsStartAndSectionSettingsKeepBreaks) {
  TScopeDocument d(3, {});
  d.Doc.SetSelection(0, 3, 1, 2);
  ASSERT_TRUE(d.Apply(psSelectedText, 9000));
  EXPECT_FALSE(d.Doc.HasSelection());
  EXPECT_EQ(d.Doc.Caret.Paragraph, 1);
  EXPECT_EQ(d.Doc.Caret.Offset, 0);

  // Columns for the text from a point on: the new break stays continuous.
  TScopeDocument columns(3, {});
  columns.Doc.Caret = Caret(1, 3);
  // Only the column count is set, and no page is passed, so the page width must stay 12240 on both
  // sides of the new break.
  TSectionParams params = UnsetSectionParams();
  params.ColumnCount = 2;
  ASSERT_TRUE(ApplyPageParamsToScope(columns.Doc, psThisPointForward, nullptr, &params));
  EXPECT_EQ(columns.Sections(), "0-1 cont 12240 | 2-3 12240");
  EXPECT_EQ(columns.Doc.Section(1).Params.ColumnCount, 2);
  EXPECT_EQ(columns.Doc.Section(0).Params.ColumnCount, 1);
  columns.Manager().Undo();
  EXPECT_EQ(columns.Doc.SectionCount(), 1);
  EXPECT_EQ(columns.Doc.Section(0).Params.ColumnCount, 1);
}

}  // namespace
}  // namespace tavelmir::test
