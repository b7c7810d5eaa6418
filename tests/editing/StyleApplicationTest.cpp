// Applying and re-applying styles: hyperlink text keeps its look, and a
// changed style re-applied over a corpus document and undone gives the
// document's save back byte for byte.
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "InsertionTestData.h"
#include "editing/ScratchDocuments.h"
#include "document/model/fields/FieldTypes.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/formatting/StyleOperations.h"
#include "editing/fields/TableOfContents.h"
#include "formats/files/FormatTable.h"
#include "support/TestPaths.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

using test::TEditDocument;


// Applies a style with underline and colour set to 0 over a paragraph holding a hyperlink. The
// link's own underline and colour must survive, while the text before it stays without underline.
TEST(StyleApplication, HyperlinksKeepTheirLook) {
  InitFormatDefaults();
  RegisterStyleWorkers();
  RegisterFormatWorkers();
  TEditDocument d({""});
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  TField& link = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kHyperlink));
  link.Code = "HYPERLINK \"http://example.com\"";
  p.AppendText("see ");
  p.AppendFieldBegin(link);
  p.AppendSlot(csUnderline, 1);
  p.AppendSlot(csColor, 2);
  p.AppendText("here");
  p.AppendSlot(csUnderline, 0);
  p.AppendSlot(csColor, 0);
  p.AppendFieldEnd(link);
  p.AppendText(" now");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  // The field's marks were appended straight to the paragraph, so the field index is flagged as
  // out of date before the edit runs.
  d.Doc.SetSwitch(TDocSwitch::FieldIndexStale, true);
  // Style index 0 must exist before Plain names it as its base.
  if (d.Doc.StyleList().IndexOfBuiltIn(kBuiltInNormal) < 0) test::AddBuiltInStyle(d.Doc, kBuiltInNormal, "Normal");
  auto plain = std::make_unique<TStyle>(&d.Doc.StyleList());
  plain->Name = plain->DisplayName = "Plain";
  // The mixed format states no values of its own, so underline and colour are the only character
  // settings that Plain imposes.
  plain->CharFormat = MixedCharFormat();
  plain->CharFormat[csUnderline] = 0;
  plain->CharFormat[csColor] = 0;
  plain->ParFormat = MixedParFormat();
  plain->BasedOn = 0;
  const int32_t style = d.Doc.StyleList().Add(std::move(plain));
  TEditArgs args;
  args.Range.End.Offset = 1;
  args.Int1 = style;
  args.Byte1 = 1;
  ExecuteEdit(d.Doc, eoApplyStyle, args);
  // Offsets 4 to 7 are the letters of "here": "see " fills 0 to 3, and field marks and format
  // records take no offset.
  for (int32_t o = 4; o < 8; ++o) {
    TCharFormat f;
    d.Doc.Paragraph(0).GetCharFormatAt(o, f);
    EXPECT_EQ(f[csUnderline], 1) << o;
    EXPECT_EQ(f[csColor], 2) << o;
  }
  TCharFormat outside;
  d.Doc.Paragraph(0).GetCharFormatAt(1, outside);
  EXPECT_NE(outside[csUnderline], 1);
  // Worker registrations are global and outlast the test, so a null takes the worker's place for
  // the tests that follow.
  RegisterEditWorker(eoApplyStyle, nullptr);
}

// The Style dialog's Apply with no selection: the empty selection may lie
// anywhere (here at the start), the style goes to the caret's paragraph.
TEST(StyleApplication, TheStyleListsApplyWithoutASelectionStylesTheCaretsParagraph) {
  InitFormatDefaults();
  RegisterStyleWorkers();
  RegisterFormatWorkers();
  TEditDocument d({"Alpha para", "Beta para", "Gamma para"});
  if (d.Doc.StyleList().IndexOfBuiltIn(kBuiltInNormal) < 0) test::AddBuiltInStyle(d.Doc, kBuiltInNormal, "Normal");
  auto heading = std::make_unique<TStyle>(&d.Doc.StyleList());
  heading->Name = heading->DisplayName = "Heading 2";
  heading->CharFormat = MixedCharFormat();
  heading->ParFormat = MixedParFormat();
  heading->BasedOn = 0;
  const int32_t style = d.Doc.StyleList().Add(std::move(heading));
  // The second round runs with the last paragraph already styled. Paragraph 0, where the empty
  // selection lies, has to stay untouched in both rounds.
  for (const int32_t caret : {2, 1}) {
    SCOPED_TRACE(caret);
    d.Doc.Caret.Paragraph = caret;
    d.Doc.Caret.Offset = 3;
    d.Doc.Selection = TDocRange{};
    TFormatStyleListInfo info;
    info.CurrentStyle = style;
    TEditArgs args;
    args.Range = d.Doc.Selection;
    args.Record = &info;
    ExecuteEdit(d.Doc, eoChangeStyleList, args);
    EXPECT_EQ(d.Doc.Paragraph(caret).Format[psStyle], style);
    EXPECT_NE(d.Doc.Paragraph(0).Format[psStyle], style);
  }
  EXPECT_NE(d.Doc.Paragraph(0).Format[psStyle], style);
  RegisterEditWorker(eoApplyStyle, nullptr);
  RegisterEditWorker(eoChangeStyleList, nullptr);
  RegisterEditWorker(eoUpdateStyle, nullptr);
}

// For each corpus file that loads, has a Normal style and saves repeatably, changes the size in
// Normal, reapplies it over the main text and takes it back with one Undo.
TEST(StyleApplication, AChangedNormalStyleReappliedOverAnRtfCorpusDocumentUndoesToTheSameSave) {
  TAVELMIR_REQUIRE_CORPUS();
  test::TLoadSaveFixture fixture("style-reapply-corpus");
  RegisterStyleWorkers();
  RegisterFormatWorkers();
  // A file can be passed over at three places below; the count makes the test fail if that
  // happened to all of them.
  int32_t documents = 0;
  for (const std::string& file : test::CorpusFiles({"rtf"})) {
    SCOPED_TRACE(file);
    test::TWindowHost host;
    TDocument doc(TDocumentKind::Windowed, host);
    doc.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    if (!fixture.Load(doc, file, kDetectFormat, options)) continue;
    const int32_t normal = doc.StyleList().IndexOfBuiltIn(kBuiltInNormal);
    if (normal < 0) continue;
    const std::string before = test::SavedMainText(doc);
    // A document whose save differs from one save to the next has no save to give back.
    if (test::SavedMainText(doc) != before) continue;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyleList = std::make_unique<TStyleList>(&doc, &doc.TabManager());
    // The copy keeps the order of the styles, so the index of Normal found in the document also
    // picks Normal here.
    info->NewStyleList->Assign(doc.StyleList());
    TStyle& changed = info->NewStyleList->Item(normal);
    // The new size must differ from the old for the edit to change anything: 30 becomes 26, and
    // every other size becomes 30.
    changed.CharFormat[csSize] = changed.CharFormat[csSize] == 30 ? 26 : 30;
    info->ListChanged = true;
    info->ChangedStyles = {normal};
    TEditArgs args;
    args.Record = info.get();
    args.Range.End.Paragraph = doc.GetPartEnd(tpMain);
    ExecuteEdit(doc, eoChangeStyleList, args);
    TOperationManager* manager = OperationManagerOf(doc);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->CanUndo());
    // A single Undo has to cover both the exchanged style list and the paragraphs it was applied
    // to, so the edit must record them as one step.
    manager->Undo();
    EXPECT_EQ(test::SavedMainText(doc), before);
    ++documents;
  }
  EXPECT_GT(documents, 0);
  RegisterEditWorker(eoApplyStyle, nullptr);
  RegisterEditWorker(eoChangeStyleList, nullptr);
  RegisterEditWorker(eoUpdateStyle, nullptr);
}

}  // namespace
}  // namespace tavelmir
