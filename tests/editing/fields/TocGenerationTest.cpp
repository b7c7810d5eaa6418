/*
 * Generates, regenerates and removes tables of contents through the edit workers, and checks the
 * entries, page numbers, styles, bookmarks and undo steps that result. Build gives each paragraph
 * its style and paginates with one character to a line, and Generate then places the caret and
 * runs the insert command. Build must come first, because the entries depend on the heading styles
 * and on the layout. The workers and message boxes are installed globally for each test and taken
 * out again in TearDown, while dialog_ keeps the messages shown and supplies the answers.
 */
#include <gtest/gtest.h>

#include "foundation/services/ServiceRegistry.h"
#include "tests/editing/EditFixture.h"
#include "document/model/fields/FieldCodes.h"
#include "editing/fields/FieldOperations.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/fields/TableOfContents.h"
#include "editing/TextDeletion.h"
#include "foundation/services/MessageBox.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "tests/document/PaginationFakes.h"

namespace tavelmir {
namespace {

using test::RunBytes;
using test::TEditDocument;

using test::AddBuiltInStyle;

// Paragraph texts with their heading levels (0 body); every character is a
// line and a page holds ten, so the headings fall on known pages.
class TocGeneration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitFormatDefaults(); }
  void SetUp() override {
    RegisterFieldEditWorkers();
    RegisterFieldUpdateWorker();
    RegisterTableOfContentsWorker();
    RegisterDeleteWorkers();
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    // The installed services refer to boxes_, a member of the fixture, so they are reset before
    // the members are destroyed.
    ResetAllServices();
    // The worker table is global. Registering null empties an entry, so later tests do not inherit
    // these workers.
    for (TEditOperationKind k : {eoInsertTableOfContents, eoUpdateFields, eoInsertBookmark, eoDeleteBookmark,
                                 eoRemoveField, eoEditField, eoRemoveTableOfContents, eoInsertHyperlink,
                                 eoInsertField, eoDelete, eoReplace, eoMoveText})
      RegisterEditWorker(k, nullptr);
  }

  // levels needs an entry for every paragraph of the document, each from 0 to 3, as the values
  // index the heading array.
  void Build(TEditDocument& d, const std::vector<int32_t>& levels) {
    auto layouter = std::make_unique<test::TOneCharPerLineLayouter>();
    // The layouter and the text height must be set before Paginate runs, or the headings would not
    // fall on the expected pages.
    d.Doc.SetLineLayouter(std::move(layouter));
    test::TPaginationDoc::SetTextHeight(d.Doc.Section(0), 200);
    if (d.Doc.StyleList().IndexOfBuiltIn(kBuiltInNormal) < 0) {
      auto normal = std::make_unique<TStyle>(&d.Doc.StyleList());
      normal->IsBuiltIn = true;
      normal->BuiltInNumber = 0;
      normal->Name = normal->DisplayName = "Normal";
      d.Doc.StyleList().Add(std::move(normal));
    }
    int32_t heading[4] = {0, 0, 0, 0};
    for (int32_t n = 1; n <= 3; ++n) {
      heading[n] = d.Doc.StyleList().IndexOfBuiltIn(n);
      if (heading[n] < 0) heading[n] = AddBuiltInStyle(d.Doc, n, ("heading " + std::to_string(n)).c_str());
    }
    for (int32_t i = 0; i < d.Doc.ParagraphCount(); ++i) {
      TParFormat& f = d.Doc.Paragraph(i).Format;
      // Body paragraphs take style index 0, so Normal is expected to be the first style in the
      // list.
      f[psStyle] = levels[static_cast<size_t>(i)] ? heading[levels[static_cast<size_t>(i)]] : 0;
    }
    d.Doc.Paginate(0, INT_MAX, 0);
  }

  void Generate(TEditDocument& d, int32_t paragraph, const TTocOptions& options) {
    // The command works at the caret, so a selection left from earlier must not take part.
    d.Doc.CancelSelection();
    d.Doc.Caret.Paragraph = paragraph;
    d.Doc.Caret.Offset = 0;
    TEditArgs args;
    // Record is a plain pointer. The options belong to the caller and have to live until
    // ExecuteEdit returns.
    args.Record = &options;
    ExecuteEdit(d.Doc, eoInsertTableOfContents, args);
  }

  static std::string Text(const TDocument& doc, int32_t paragraph) {
    const TParagraph& p = doc.Paragraph(paragraph);
    std::string s;
    // A tab is shown as ">", so an entry for Alpha on page 2 would read "Alpha>2". The end mark is
    // left out.
    for (int32_t i = 0; i + 1 < p.TextLength(); ++i) s += p.TextAt(i) == tcTab ? '>' : static_cast<char>(p.TextAt(i));
    return s;
  }
  static int32_t PageOf(const TDocument& doc, int32_t paragraph) {
    const TParagraph& p = doc.Paragraph(paragraph);
    // Counts pages from 1, as the entries print them. A paragraph without lines, or whose first
    // line has no page, gives -1.
    return p.Lines.empty() || !p.Lines[0]->Page ? -1 : p.Lines[0]->Page->PageIndex + 1;
  }
  static int32_t BuiltInOf(const TDocument& doc, int32_t paragraph) {
    return doc.StyleList().Item(doc.Paragraph(paragraph).Format[psStyle]).BuiltInNumber;
  }
  static int32_t CountFields(const TDocument& doc, TFieldKind kind, uint8_t type) {
    int32_t n = 0;
    for (int32_t i = 0; i < doc.FieldCount(); ++i)
      if (doc.Field(i).Kind == kind && (kind == TFieldKind::Bookmark || doc.Field(i).Type == type)) ++n;
    return n;
  }

  TFakeMessageDialog dialog_;
  TMessageBoxes boxes_{dialog_};
  TScopedCharacterTables tables_{1033};
};

TEST_F(TocGeneration, EntriesShowTheHeadingsPagesAndOneUndoTakesAllBack) {
  // The control character inside the second heading becomes a space in its entry, "Be ta", and is
  // dropped from its bookmark name, "Beta". The fifteen-character paragraphs fill more than a page
  // each, which keeps the headings on different pages.
  TEditDocument d({"intro", "Alpha", "xxxxxxxxxxxxxxx", "Be\x07ta", "xxxxxxxxxxxxxxx", "Gamma", "end"});
  Build(d, {0, 1, 0, 2, 0, 3, 0});
  const std::string before = RunBytes(d.Doc);
  TTocOptions options;
  options.Levels = 2;
  options.TabLeader = tlDots;
  Generate(d, 0, options);

  // Levels 2 skips Heading 3: two entries, one empty Normal paragraph, then the text.
  ASSERT_EQ(d.Doc.ParagraphCount(), 10);
  EXPECT_EQ(Text(d.Doc, 2), "");
  EXPECT_EQ(BuiltInOf(d.Doc, 2), kBuiltInNormal);
  EXPECT_EQ(Text(d.Doc, 3), "intro");
  const struct {
    int32_t Entry, Heading, Level;
    const char* Text;
  } entries[] = {{0, 4, 1, "Alpha"}, {1, 6, 2, "Be ta"}};
  // The page numbers expected below are read from this fresh layout instead of being fixed, so
  // they reflect the lines the table itself added.
  d.Doc.PaginateAll();
  for (const auto& e : entries) {
    SCOPED_TRACE(e.Text);
    // The TOC styles are numbered in sequence: level 1 gives kBuiltInToc1, level 2 the one after
    // it.
    EXPECT_EQ(BuiltInOf(d.Doc, e.Entry), kBuiltInToc1 + e.Level - 1);
    EXPECT_EQ(Text(d.Doc, e.Entry), std::string(e.Text) + ">" + std::to_string(PageOf(d.Doc, e.Heading)));
    const TParFormat& f = d.Doc.Paragraph(e.Entry).Format;
    const TTabTable& tabs = d.Doc.StyleList().TabManager->Table(f[psTabTable]);
    ASSERT_EQ(tabs.Count(), 1);
    TTabStopInfo stop;
    UnpackTabStop(tabs.Stops[0], stop);
    EXPECT_EQ(stop.Kind, tkRight);
    EXPECT_EQ(stop.Leader, tlDots);
  }
  // Makes sure the two numbers compared above really differ. With both headings on one page, a
  // wrong number could pass.
  EXPECT_GT(PageOf(d.Doc, 6), PageOf(d.Doc, 4));
  // The headings got bookmarks; entries link to them; the table is bookmarked.
  d.Doc.RebuildFieldIndex();
  // One bookmark for each of the two headings listed and one for the table.
  EXPECT_EQ(CountFields(d.Doc, TFieldKind::Bookmark, 0), 3);
  EXPECT_EQ(CountFields(d.Doc, TFieldKind::Field, fieldtype::kHyperlink), 2);
  EXPECT_EQ(CountFields(d.Doc, TFieldKind::Field, fieldtype::kPageRef), 2);
  EXPECT_EQ(CountFields(d.Doc, TFieldKind::Field, fieldtype::kToc), 1);
  EXPECT_TRUE(ContainsBookmark(d.Doc, "_Table_Of_Contents"));
  EXPECT_TRUE(ContainsBookmark(d.Doc, "Alpha"));
  EXPECT_TRUE(ContainsBookmark(d.Doc, "Beta"));
  for (int32_t s : {kBuiltInTocTitle, kBuiltInToc1, kBuiltInToc1 + 1})
    EXPECT_GE(d.Doc.StyleList().IndexOfBuiltIn(s), 0) << s;

  // A second table further down gets the next name.
  Generate(d, 6, options);
  EXPECT_TRUE(ContainsBookmark(d.Doc, "_Table_Of_Contents_2"));
  d.Manager().Undo();
  EXPECT_FALSE(ContainsBookmark(d.Doc, "_Table_Of_Contents_2"));

  // One undo takes back the table, its styles and the page update.
  ASSERT_TRUE(d.Manager().CanUndo());
  d.Manager().Undo();
  EXPECT_FALSE(d.Manager().CanUndo());
  EXPECT_EQ(RunBytes(d.Doc), before);
  // The TOC styles were created by the command, so the undo must remove them along with the text.
  EXPECT_EQ(d.Doc.StyleList().IndexOfBuiltIn(kBuiltInToc1), -1);
  EXPECT_TRUE(dialog_.Requests.empty());
}

// Built at a heading itself: the heading and its bookmark move down with it.
TEST_F(TocGeneration, ATableBuiltAtAHeadingShowsWhereTheHeadingWent) {
  TEditDocument d({"Alpha", "xxxxxxxxxxxxxxx", "Beta"});
  Build(d, {1, 0, 1});
  Generate(d, 0, TTocOptions{});
  d.Doc.PaginateAll();
  // Two entries and an empty paragraph go in front of the three original ones, which puts Alpha at
  // 3 and Beta at 5.
  ASSERT_EQ(d.Doc.ParagraphCount(), 6);
  EXPECT_EQ(Text(d.Doc, 3), "Alpha");
  for (const auto& [entry, heading] : {std::pair{0, 3}, std::pair{1, 5}}) {
    SCOPED_TRACE(entry);
    const std::string text = Text(d.Doc, entry);
    // What follows the tab is the page number. It must be the page the heading has after the table
    // pushed it down.
    EXPECT_EQ(text.substr(text.find('>') + 1), std::to_string(PageOf(d.Doc, heading)));
  }
  // The table goes in ahead of the heading and must not take over its paragraph style.
  EXPECT_EQ(BuiltInOf(d.Doc, 3), kBuiltInHeading1);
}

TEST_F(TocGeneration, NoHeadingRecordsNothingAndSaysWhy) {
  TEditDocument d({"intro", "body"});
  Build(d, {0, 0});
  Generate(d, 0, TTocOptions{});
  // The refused command must not leave an empty operation behind.
  EXPECT_FALSE(d.Manager().CanUndo());
  EXPECT_EQ(d.Doc.ParagraphCount(), 2);
  ASSERT_EQ(dialog_.Requests.size(), 1u);
  EXPECT_NE(dialog_.Requests[0].Text.find("no paragraph associated"), std::string::npos);
}

TEST_F(TocGeneration, RegeneratingKeepsOneEmptyParagraphAndWithUpdateExistingTheLook) {
  TEditDocument d({"intro", "Alpha", "One", "Two"});
  Build(d, {0, 1, 2, 2});
  TTocOptions options;
  options.TabLeader = tlHyphens;
  options.HasTitle = true;
  options.Title = "Contents";
  Generate(d, 0, options);
  ASSERT_EQ(Text(d.Doc, 0), "Contents");
  ASSERT_EQ(d.Doc.ParagraphCount(), 9);  // title, three entries, the empty paragraph, the text
  EXPECT_EQ(BuiltInOf(d.Doc, 0), kBuiltInTocTitle);

  // The user indents the first TOC 2 entry.
  TParFormat indent = MixedParFormat();
  indent[psLeftIndent] = 1000;
  TEditArgs format;
  format.Range.Start.Paragraph = format.Range.End.Paragraph = 2;
  format.ParFormat = &indent;
  // TearDown does not clear the paragraph format worker, so it is registered just for this edit
  // and removed right after.
  RegisterParagraphFormatWorker();
  ExecuteEdit(d.Doc, eoFormatParagraphs, format);
  RegisterEditWorker(eoFormatParagraphs, nullptr);

  const struct {
    bool UpdateExisting;
    int32_t Indent;
    uint8_t Leader;
  } cases[] = {{true, 1000, tlHyphens}, {false, -1, tlDots}};
  // The second case regenerates the table the first one left. With UpdateExisting the indent and
  // hyphen leader survive although the options now ask for dots; without it the new leader wins.
  // An Indent of -1 means the indent is not checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.UpdateExisting);
    TTocOptions again;  // the default leader is dots
    again.UpdateExisting = c.UpdateExisting;
    again.HasTitle = true;
    again.Title = "Contents";
    d.Doc.CancelSelection();
    // A caret inside the existing table makes the command rebuild that table instead of inserting
    // another.
    d.Doc.Caret.Paragraph = 1;
    d.Doc.Caret.Offset = 2;
    TEditArgs args;
    args.Record = &again;
    ExecuteEdit(d.Doc, eoInsertTableOfContents, args);
    // Still nine: the empty paragraph after the table is not doubled by regenerating.
    ASSERT_EQ(d.Doc.ParagraphCount(), 9);
    EXPECT_EQ(Text(d.Doc, 4), "");
    EXPECT_EQ(Text(d.Doc, 5), "intro");
    EXPECT_EQ(CountFields(d.Doc, TFieldKind::Field, fieldtype::kToc), 1);
    EXPECT_TRUE(ContainsBookmark(d.Doc, "_Table_Of_Contents"));
    EXPECT_FALSE(ContainsBookmark(d.Doc, "_Table_Of_Contents_2"));
    // Only paragraph 2 was indented, yet both level 2 entries must carry the indent: the look is
    // kept per level, not per entry.
    for (int32_t entry : {2, 3}) {
      EXPECT_EQ(BuiltInOf(d.Doc, entry), kBuiltInToc1 + 1);
      if (c.Indent >= 0) {
        EXPECT_EQ(d.Doc.Paragraph(entry).Format[psLeftIndent], c.Indent);
      }
      TTabStopInfo stop;
      UnpackTabStop(d.Doc.StyleList().TabManager->Table(d.Doc.Paragraph(entry).Format[psTabTable]).Stops[0], stop);
      EXPECT_EQ(stop.Leader, c.Leader);
    }
  }
}

TEST_F(TocGeneration, RemovalAsksOnceAboutBookmarksAndOneUndoRestoresAll) {
  TEditDocument d({"intro", "Alpha", "Beta"});
  Build(d, {0, 1, 1});
  Generate(d, 0, TTocOptions{});
  ASSERT_EQ(CountFields(d.Doc, TFieldKind::Bookmark, 0), 3);
  const std::string generated = RunBytes(d.Doc);
  const int32_t fields = d.Doc.FieldCount();

  // The answer is queued beforehand, because the question comes up while ExecuteEdit is running.
  dialog_.Click(mbYes);
  d.Doc.Caret.Paragraph = 0;
  d.Doc.Caret.Offset = 1;
  TEditArgs args;
  args.Byte1 = fieldtype::kToc;
  ExecuteEdit(d.Doc, eoRemoveTableOfContents, args);
  ASSERT_EQ(dialog_.Requests.size(), 1u);
  EXPECT_NE(dialog_.Requests[0].Text.find("removing a Table of Contents"), std::string::npos);
  // The entries stay as text; the table, its links and every bookmark went.
  EXPECT_EQ(Text(d.Doc, 0).substr(0, 5), "Alpha");
  // Zero covers the hyperlinks and page references in the entries, the table field and all three
  // bookmarks.
  EXPECT_EQ(d.Doc.FieldCount(), 0);

  d.Manager().Undo();
  EXPECT_EQ(d.Doc.FieldCount(), fields);
  EXPECT_EQ(RunBytes(d.Doc), generated);
  // Removal and generation are one step each, so the second undo reaches the start of the history.
  d.Manager().Undo();
  EXPECT_FALSE(d.Manager().CanUndo());
}

TEST_F(TocGeneration, MissingStylesAreMadeOneIndentStepApart) {
  TEditDocument d({"Alpha"});
  Build(d, {1});
  // The operation is created directly and not through the manager, so the test can roll it back
  // itself.
  TOperation operation(d.Doc, 0);
  TEditChangeInfo change;
  TTocOptions options;
  options.Levels = 3;
  ImportTocStyles(d.Doc, nullptr, nullptr, nullptr, options, change, operation);
  const TStyleList& styles = d.Doc.StyleList();
  TCharFormat c;
  TParFormat normal, p;
  ComputeStyleAttrs(styles.Item(0), c, normal, 0);
  for (int32_t level = 1; level <= 3; ++level) {
    const int32_t at = styles.IndexOfBuiltIn(kBuiltInToc1 + level - 1);
    ASSERT_GE(at, 0);
    ComputeStyleAttrs(styles.Item(at), c, p, 0);
    // Indents are measured from Normal's own: levels 1, 2 and 3 lie 0, 240 and 480 to the right of
    // it.
    EXPECT_EQ(p[psLeftIndent], normal[psLeftIndent] + (level - 1) * 240) << level;
  }
  EXPECT_GE(styles.IndexOfBuiltIn(kBuiltInTocTitle), 0);
  // Levels is 3, so no style is made for a fourth level.
  EXPECT_EQ(styles.IndexOfBuiltIn(kBuiltInToc1 + 3), -1);
  ImportHeaderFooterStyles(d.Doc, change, operation);
  // One record per change of the sheet; undone, the sheet is as it was.
  operation.Rollback();
  EXPECT_EQ(styles.IndexOfBuiltIn(kBuiltInToc1), -1);
}

}  // namespace
}  // namespace tavelmir
