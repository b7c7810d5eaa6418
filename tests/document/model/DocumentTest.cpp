/*
 * Exercises the document model through its public interface: the saved-flag stack, bracketed
 * operations, text parts, sections, naming, safe copies, memory limits and style adoption. Tests
 * build a small document in memory, change it and compare its answers with fixed numbers; where
 * the document calls back into the program, a recording host supplies fixed answers and counts the
 * calls. Section tests share one builder that fills paragraphs and places breaks. The safe copy
 * tests touch real files in a temporary directory, and some rely on the document's destructor, so
 * the inner scopes there decide when the checked effect happens.
 */
#include "document/model/Document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "document/model/MemoryBudgets.h"
#include "foundation/Errors.h"

namespace tavelmir {
namespace {

// A host that records what the document asks of the program.
class TRecordingHost : public TNullDocumentHost {
 public:
  std::string UserName() const override { return "Ana"; }
  double Now() const override { return 45000.5; }
  std::string NewDocumentsFolder() const override { return Folder; }
  // Exact string comparison, so a test must list open names with the full path that the document
  // generates.
  bool IsDocumentOpen(const std::string& name) const override {
    for (const auto& open : Open)
      if (open == name) return true;
    return false;
  }
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: "/tpl/Normal.rtf" passes and "/docs/tpl/x" does not.
  bool IsTemplateFile(const std::string& name) const override { return name.rfind("/tpl/", 0) == 0; }
  void BeginSensitiveOperation(TDocument&) override { ++Depth; }
  void EndSensitiveOperation(TDocument&) override { --Depth; }
  void SensitiveOperationFailed(TDocument&) override { ++Failures; }
  void RequestInterfaceUpdate() override { ++Updates; }

  std::string Folder = "/docs/";
  std::vector<std::string> Open;
  // Rises and falls with the begin and end calls, so it is back at 0 only when they balance, also
  // after an exception.
  int Depth = 0;
  int Failures = 0;
  int Updates = 0;
};

// Pins the numeric value of twenty switches, so inserting or reordering an enumerator that shifts
// one of them fails here. The highest listed number is 101 and the count must stay one above it.
TEST(DocumentSwitches, NumbersAreThoseTheSubsystemsShare) {
  struct {
    TDocSwitch Switch;
    int Number;
  } const table[] = {
      {TDocSwitch::Constructing, 0},  {TDocSwitch::PrintPainting, 3},      {TDocSwitch::NoHeadersFooters, 5},
      {TDocSwitch::ShowMarks, 7},     {TDocSwitch::ViewLive, 9},           {TDocSwitch::ScrollStoresOnly, 11},
      {TDocSwitch::NoWindowGeometry, 17}, {TDocSwitch::AllPagesBuilt, 19}, {TDocSwitch::SectionBoundsStale, 21},
      {TDocSwitch::KeepTypingFormat, 27}, {TDocSwitch::KeepView, 32},      {TDocSwitch::Untitled, 44},
      {TDocSwitch::Background, 51},   {TDocSwitch::HasWindow, 52},         {TDocSwitch::SafeCopyExists, 59},
      {TDocSwitch::SafeCopyEncrypted, 60}, {TDocSwitch::FieldIndexStale, 79}, {TDocSwitch::PagesChanged, 91},
      {TDocSwitch::FreeWindowAtOnce, 100}, {TDocSwitch::FineLayout, 101},
  };
  for (const auto& row : table) EXPECT_EQ(static_cast<int>(row.Switch), row.Number);
  EXPECT_EQ(kDocSwitchCount, 102);
}

TEST(DocumentSwitches, PushingThreeTimesAndPoppingThreeRestoresTheFirstValue) {
  TDocument doc;
  doc.SetSwitch(TDocSwitch::ViewLive, true);
  // Pushing saves the current value and then sets the new one. The saved values become true,
  // false, false, true while the switch itself goes false, false, true, false.
  doc.PushFlagOff(TDocSwitch::ViewLive);
  doc.PushFlagOff(TDocSwitch::ViewLive);
  doc.PushFlagOn(TDocSwitch::ViewLive);
  doc.PushFlagOff(TDocSwitch::ViewLive);
  EXPECT_FALSE(doc.Switch(TDocSwitch::ViewLive));
  // Restores the value saved by the fourth push, which is what the third push had set: true.
  doc.PopFlags(1);
  EXPECT_TRUE(doc.Switch(TDocSwitch::ViewLive));  // the value pushed last
  // The remaining three saved values come back in reverse order, false, false and then true, so
  // the switch ends with the value set before the first push.
  doc.PopFlags(3);
  EXPECT_TRUE(doc.Switch(TDocSwitch::ViewLive));
  EXPECT_EQ(doc.SwitchStackDepth(), 0);
  doc.PopFlags(5);  // more than pushed: nothing to restore
  EXPECT_EQ(doc.SwitchStackDepth(), 0);
}

TEST(DocumentSwitches, GuardRestoresWhenAnExceptionPasses) {
  TDocument doc;
  doc.SetSwitch(TDocSwitch::KeepView, false);
  try {
    TSwitchGuard outer(doc, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
    // The guards hold different switches but share the document's one stack, and popping names no
    // switch. Destruction in reverse order is therefore essential: this guard must restore
    // ShowMarks before the outer one restores KeepView.
    TSwitchGuard inner(doc, TDocSwitch::ShowMarks, TSwitchGuard::TValue::On);
    EXPECT_TRUE(doc.Switch(TDocSwitch::KeepView));
    throw EError("boom");
  } catch (const EError&) {
  }
  EXPECT_FALSE(doc.Switch(TDocSwitch::KeepView));
  EXPECT_FALSE(doc.Switch(TDocSwitch::ShowMarks));
  EXPECT_EQ(doc.SwitchStackDepth(), 0);
}

TEST(DocumentState, ExceptionInASensitiveOperationMarksTheDocumentForEmergencySave) {
  TRecordingHost host;
  TDocument doc(TDocumentKind::Background, host);
  {
    // The bracket opens in the constructor and closes in the destructor; leaving the scope
    // normally must not count as a failure.
    TSensitiveOperation op(doc);
    EXPECT_EQ(host.Depth, 1);
  }
  EXPECT_FALSE(doc.NeedsEmergencySave());
  // The exception unwinds through both brackets, inner first. Both closings must still reach the
  // host, or its depth would not return to 0, while the failure may be passed on just once.
  EXPECT_THROW(
      {
        TSensitiveOperation outer(doc);
        TSensitiveOperation inner(doc);
        throw std::runtime_error("layout failed");
      },
      std::runtime_error);
  EXPECT_TRUE(doc.NeedsEmergencySave());
  EXPECT_EQ(host.Failures, 1);  // reported once, though two brackets saw it
  EXPECT_EQ(host.Depth, 0);
  EXPECT_EQ(doc.SensitiveDepth(), 0);

  // A bracket opened while another exception is already unwinding, which
  // ends normally, does not mark the document.
  TDocument other(TDocumentKind::Background, host);
  struct TCleanup {
    TDocument& Doc;
    // Runs while the outer exception is still in flight, so an exception is active both when this
    // bracket opens and when it closes. Merely asking whether one is active would mark the
    // document wrongly; only an exception that starts inside the bracket counts.
    ~TCleanup() { TSensitiveOperation op(Doc); }
  };
  try {
    TCleanup cleanup{other};
    throw std::runtime_error("unrelated");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(other.NeedsEmergencySave());
}

TEST(DocumentState, SetModifiedRefreshesTheFrameOnlyOnChange) {
  TRecordingHost host;
  TDocument doc(TDocumentKind::Background, host);
  doc.SetModified(true);
  doc.SetModified(true);
  doc.SetModified(false);
  // The three calls are false to true, true to true and true to false, so just the first and the
  // last ask for an update. This also relies on a new document starting unmodified.
  EXPECT_EQ(host.Updates, 2);
}

TEST(DocumentState, TemplateNeedsAFileInTheTemplatesFolder) {
  TRecordingHost host;
  TDocument doc(TDocumentKind::Background, host);
  doc.FileName = "/tpl/Normal.rtf";
  // The path already lies in the templates folder, but an untitled document has no file of its own
  // yet, so the path alone is not enough.
  doc.SetSwitch(TDocSwitch::Untitled, true);
  EXPECT_FALSE(doc.IsTemplate());
  doc.SetSwitch(TDocSwitch::Untitled, false);
  EXPECT_TRUE(doc.IsTemplate());
}

// Checks the state left by the constructor alone, which other code may read before InitNewDocument
// has run. The run stream is checked byte by byte because offsets into it depend on the record
// size of 8.
TEST(DocumentConstruction, ANewDocumentHasAValidParagraphBeforeItIsInitialised) {
  TDocument doc;
  ASSERT_EQ(doc.ParagraphCount(), 1);
  const TParagraph& p = doc.Paragraph(0);
  ASSERT_EQ(p.TextLength(), 1);
  EXPECT_EQ(p.TextAt(0), tcParagraphEnd);
  // A size record of 10 pt and the paragraph-end record.
  ASSERT_EQ(p.Runs.Size, 16);
  EXPECT_EQ(p.Runs.Data[1], csSize);
  // Sizes are held in half points, so 10 pt is stored as 20. The value starts at byte 3 of the
  // record, after the kind at byte 1.
  EXPECT_EQ(ReadIntegerLE(p.Runs.Data + 3), 20);
  // The second record starts at byte 8, so its kind is at 8 + 1.
  EXPECT_EQ(p.Runs.Data[9], rkSpecial);
  // Text offsets count characters and skip format records: offset 0 is the paragraph end, which
  // lies behind the 8 bytes of the size record.
  EXPECT_EQ(p.OffsetToStreamIndex(0), 8);
  EXPECT_EQ(doc.SectionCount(), 1);
  EXPECT_TRUE(doc.Switch(TDocSwitch::Background));
  EXPECT_FALSE(doc.Switch(TDocSwitch::Constructing));
  // Bounds start out as stale, so they have to be computed before their stored values can be used.
  EXPECT_TRUE(doc.Switch(TDocSwitch::SectionBoundsStale));
  EXPECT_EQ(doc.PageCountResult, 1);
  EXPECT_EQ(doc.Footnotes.Placement, 1);
  EXPECT_EQ(doc.Endnotes.Placement, 3);
  EXPECT_EQ(doc.Endnotes.NumberFormat, 2);
  EXPECT_EQ(doc.Hyphenation.Zone, 360);
  EXPECT_EQ(doc.PictureWorkByte, 255);
  EXPECT_EQ(doc.FieldIndex[0], kMixed);
}

TEST(DocumentConstruction, InitNewDocumentSetsNamesDatesAndLeavesTheViewLive) {
  TRecordingHost host;
  TDocument doc(TDocumentKind::Background, host);
  doc.InitNewDocument();
  // Names and times come from the host rather than from the system, which is what makes these
  // values predictable.
  EXPECT_EQ(doc.Info.Properties.Author, "Ana");
  EXPECT_EQ(doc.Info.LastSavedBy, "Ana");
  EXPECT_DOUBLE_EQ(doc.Info.Modified, 45000.5);
  EXPECT_EQ(doc.Paragraph(0).TextLength(), 1);  // not a second mark
  EXPECT_TRUE(doc.Switch(TDocSwitch::Untitled));
  EXPECT_TRUE(doc.Switch(TDocSwitch::ViewLive));
  EXPECT_FALSE(doc.Switch(TDocSwitch::ScrollStoresOnly));
  EXPECT_EQ(doc.Section(0).Page.TextWidth, 8640);
  EXPECT_EQ(doc.Section(0).Page.PageWidthPx, 816);
}

TEST(DocumentConstruction, FillingEmptiesTheFirstParagraphAndFinishingMarksEveryParagraph) {
  TDocument doc;
  // Takes away the paragraph mark that the constructor put in. Without this step text appended by
  // a reader would land behind the mark.
  doc.PrepareForFilling();
  EXPECT_EQ(doc.Paragraph(0).TextLength(), 0);
  doc.Paragraph(0).AppendText("Read");
  doc.AppendParagraph(tpMain);
  // Supplies the missing marks: "Read" grows from 4 to 5 characters with the mark at offset 4, and
  // the empty second paragraph gets a mark of its own.
  doc.FinishFilling();
  EXPECT_EQ(doc.Paragraph(0).TextLength(), 5);
  EXPECT_EQ(doc.Paragraph(0).TextAt(4), tcParagraphEnd);
  EXPECT_EQ(doc.Paragraph(1).TextLength(), 1);
}

TEST(DocumentParagraphs, FourConsecutivePartsAndTheirBounds) {
  TDocument doc;
  EXPECT_EQ(doc.GetTextPart(0), 0);
  EXPECT_EQ(doc.GetTextPart(5), 3);  // beyond every part
  EXPECT_EQ(doc.GetPartStart(1), 1);
  EXPECT_EQ(doc.GetPartEnd(1), 0);  // empty part: start - 1
  // Appended out of part order on purpose. A paragraph goes to the end of its own part, not of the
  // document, so paragraphs of later parts move up; the main text paragraph, added third, ends at
  // index 1.
  doc.AppendParagraph(tpHeadersFooters);
  doc.AppendParagraph(tpFootnotes);
  doc.AppendParagraph(tpMain);
  doc.AppendParagraph(tpEndnotes);
  // main 0-1, footnote 2, endnote 3, header/footer 4
  EXPECT_EQ(doc.ParagraphCount(), 5);
  EXPECT_EQ(doc.GetTextPart(1), 0);
  EXPECT_EQ(doc.GetTextPart(2), 1);
  EXPECT_EQ(doc.GetTextPart(3), 2);
  EXPECT_EQ(doc.GetTextPart(4), 3);
  EXPECT_EQ(doc.GetPartStart(3), 4);
  EXPECT_EQ(doc.GetPartEnd(0), 1);
  // Asks for both main paragraphs to go. Just one is removed, so the total drops from 5 to 4 and
  // the footnote moves from index 2 to 1.
  doc.DeleteParagraphs(0, 2);  // the main text keeps one paragraph
  EXPECT_EQ(doc.PartSize(tpMain), 1);
  EXPECT_EQ(doc.Paragraph(0).TextAt(0), tcParagraphEnd);
  EXPECT_EQ(doc.GetTextPart(1), 1);
  EXPECT_EQ(doc.ParagraphCount(), 4);
}

TEST(DocumentParagraphs, InactiveParagraphsDependOnWhatIsEdited) {
  TDocument doc;
  doc.AppendParagraph(tpHeadersFooters);
  EXPECT_FALSE(doc.IsParagraphInactive(0));
  EXPECT_TRUE(doc.IsParagraphInactive(1));
  // The document takes ownership of the field; the reference stays valid only until RemoveField
  // below.
  TField& story = doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
  doc.SetHeaderFooterField(&story);
  // Editing a header or footer swaps the roles: the main text becomes inactive and the story
  // paragraph active.
  EXPECT_TRUE(doc.IsParagraphInactive(0));
  EXPECT_FALSE(doc.IsParagraphInactive(1));
  // While printing, the main text counts as active even though a story is being edited.
  doc.SetSwitch(TDocSwitch::PrintPainting, true);
  EXPECT_FALSE(doc.IsParagraphInactive(0));
  doc.SetSwitch(TDocSwitch::PrintPainting, false);
  // The document must also drop its pointer to the edited story here, otherwise it would go on
  // comparing with a freed field.
  doc.RemoveField(&story);  // a freed story no longer counts as edited
  EXPECT_FALSE(doc.IsParagraphInactive(0));
}

// Main text of n paragraphs; breaks after the given paragraphs, each naming
// a new section placed before the last.
void BuildSections(TDocument& doc, int n, std::vector<int> breaksAfter) {
  // Removes the first paragraph's initial mark, so that the loop can end each paragraph with
  // exactly one mark or break.
  doc.PrepareForFilling();
  for (int i = 1; i < n; ++i) doc.AppendParagraph(tpMain);
  int inserted = 0;
  for (int i = 0; i < n; ++i) {
    TParagraph& p = doc.Paragraph(i);
    p.AppendText("x");
    if (std::find(breaksAfter.begin(), breaksAfter.end(), i) != breaksAfter.end()) {
      // A document starts with one section, which stays last and is named by no break. Inserting
      // at 0, 1, 2 and so on keeps the sections in text order, so two breaks give three sections.
      TSection& s = doc.InsertSection(inserted++);
      p.AppendSectionBreak(s);
    } else {
      p.AppendCode(tcParagraphEnd);
    }
  }
}

TEST(DocumentSections, BoundsFollowTheBreaksAndTheLastSectionEndsThePart) {
  TDocument doc;
  BuildSections(doc, 6, {1, 3});
  // Lies outside the main text as paragraph 6; the last section must still end at 5.
  doc.AppendParagraph(tpHeadersFooters);
  doc.UpdateSectionBounds();
  ASSERT_EQ(doc.SectionCount(), 3);
  struct {
    int Number, First, Last;
  } const expected[] = {{0, 0, 1}, {1, 2, 3}, {2, 4, 5}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(doc.Section(i).Number, expected[i].Number);
    EXPECT_EQ(doc.Section(i).FirstParagraph, expected[i].First);
    EXPECT_EQ(doc.Section(i).LastParagraph, expected[i].Last);
  }
  EXPECT_FALSE(doc.Switch(TDocSwitch::SectionBoundsStale));
  EXPECT_EQ(&doc.GetSectionOfParagraph(3), &doc.Section(1));
  EXPECT_EQ(&doc.GetSectionOfParagraph(6), &doc.Section(2));  // a story paragraph: the last

  TDocument single;
  BuildSections(single, 3, {});
  single.UpdateSectionBounds();
  EXPECT_EQ(single.Section(0).FirstParagraph, 0);
  EXPECT_EQ(single.Section(0).LastParagraph, 2);
}

// A section's break kind describes the break at its end. Section 0 ends with a new page, so
// section 1 starts a chain; the continuous breaks after 1 and 2 join sections 2 and 3 to it.
TEST(DocumentSections, ContinuousBreaksShareThePageFormatOfTheChainStart) {
  TDocument doc;
  BuildSections(doc, 4, {0, 1, 2});
  doc.Section(0).Params.BreakKind = bkNextPage;
  doc.Section(1).Params.BreakKind = bkContinuous;
  doc.Section(2).Params.BreakKind = bkContinuous;
  doc.Section(1).Page.PageWidth = 20000;
  EXPECT_EQ(&doc.GetPageSection(0), &doc.Section(0));
  EXPECT_EQ(&doc.GetPageSection(1), &doc.Section(1));
  EXPECT_EQ(&doc.GetPageSection(2), &doc.Section(1));
  EXPECT_EQ(&doc.GetPageSection(3), &doc.Section(1));
  doc.UpdatePageMetrics();
  // The width set on section 1 counts for its whole chain, while section 0 keeps the default
  // width, hence the mixed sizes.
  EXPECT_EQ(doc.LargestPage.Width, 20000);
  EXPECT_TRUE(doc.HasMixedPageSizes());
  EXPECT_FALSE(doc.HasColumns());
}

TEST(DocumentSections, SelectionColumnsAreMixedWhereSelectedSectionsDiffer) {
  TDocument doc;
  BuildSections(doc, 3, {0});
  doc.Section(1).Params.ColumnCount = 2;
  doc.Section(1).Params.LineBetween = 1;
  TSectionParams params;
  // With nothing selected the caret decides: paragraph 2 lies in the second section, which has two
  // columns.
  doc.Caret.Paragraph = 2;
  doc.GetSelectionColumns(params);
  EXPECT_EQ(params.ColumnCount, 2);
  doc.Selection.Start.Paragraph = 0;
  doc.Selection.End.Paragraph = 2;
  // The selection now covers both sections. Column count (1 and 2) and the line between differ and
  // become mixed, while the equal width setting agrees and keeps its value.
  doc.GetSelectionColumns(params);
  EXPECT_EQ(params.ColumnCount, kMixed);
  EXPECT_EQ(params.EqualWidth, 1);
  EXPECT_EQ(params.LineBetween, kMixed);
  std::vector<TSection*> list;
  doc.GetSectionsInRange(doc.Selection, list);
  EXPECT_EQ(list.size(), 2u);
}

TEST(DocumentSections, NilHeaderSlotInheritsFromTheNearestEarlierSection) {
  TDocument doc;
  BuildSections(doc, 3, {0, 1});
  TField& header = doc.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
  doc.Section(0).SetHeaderFooter(hfHeader, &header);
  // Sections 2 and 1 have empty slots, so the search goes back to section 0. For the footer it
  // finds nothing at all and yields null.
  EXPECT_EQ(doc.GetHeaderFooter(2, hfHeader), &header);
  EXPECT_EQ(doc.GetHeaderFooter(2, hfFooter), nullptr);
  TSection copy(&doc);
  copy.Assign(doc.Section(0));
  EXPECT_EQ(copy.HeaderFooter(hfHeader), nullptr);  // Assign leaves stories alone
  // Freeing the field must also clear the slot in section 0, or the lookup below would return a
  // dangling pointer.
  doc.RemoveField(&header);
  EXPECT_EQ(doc.GetHeaderFooter(2, hfHeader), nullptr);
}

TEST(DocumentNames, NewNamesTakeAndAdvanceTheCounter) {
  TRecordingHost host;
  TDocument doc(TDocumentKind::Background, host);
  std::string name;
  host.SetNewDocumentCounter(7);
  doc.MakeNewDocumentName(name);
  EXPECT_EQ(name, "/docs/Doc07.rtf");
  EXPECT_EQ(host.NewDocumentCounter(), 8);
  // The number has two digits, so 99 is the last one and the counter goes on with 1.
  host.SetNewDocumentCounter(99);
  doc.MakeNewDocumentName(name);
  EXPECT_EQ(name, "/docs/Doc99.rtf");
  EXPECT_EQ(host.NewDocumentCounter(), 1);
  // The counter stands at 1 after the wrap. Names of open documents are skipped, so 01 and 02 are
  // passed over and 03 is taken.
  host.Open = {"/docs/Doc01.rtf", "/docs/Doc02.rtf"};
  doc.MakeNewDocumentName(name);
  EXPECT_EQ(name, "/docs/Doc03.rtf");
}

TEST(DocumentNames, SuggestedNameIsTheFirstSentenceOfTheFirstParagraphWithText) {
  TDocument doc;
  BuildSections(doc, 1, {});
  // Removes the "x" from the builder, leaving a paragraph with a mark but no text, which the
  // search for a name must pass over.
  doc.Paragraph(0).ClearContent();
  doc.Paragraph(0).AppendCode(tcParagraphEnd);
  TParagraph& second = doc.AppendParagraph(tpMain);
  second.AppendText("Annual report: 2024/25. More text follows.");
  second.AppendCode(tcParagraphEnd);
  std::string result;
  doc.SuggestName("Doc01.rtf", false, result);
  // The sentence ends at the full stop. Colon and slash each become a space, and the colon's joins
  // the space already behind it, which gives the two spaces before 2024.
  EXPECT_EQ(result, "Annual report  2024 25.rtf");
  // With true the result is a title rather than a file name: forbidden characters stay and no
  // extension is added.
  doc.SuggestName("Doc01.rtf", true, result);
  EXPECT_EQ(result, "Annual report: 2024/25");

  TDocument empty;
  empty.AppendParagraph(tpMain).EnsureParagraphMark();
  empty.SuggestName("Doc02.rtf", false, result);
  EXPECT_EQ(result, "Doc02.rtf");
}

TEST(DocumentNames, SanitizeReplacesControlAndForbiddenCharactersAndTrims) {
  // The literal is split because a hex escape takes in all hex digits that follow, and "b" is one
  // of them.
  std::string s = "  a\x01" "b/c:d  ";
  SanitizeFileName(s, true);
  EXPECT_EQ(s, "a b/c:d");
  SanitizeFileName(s, false);
  EXPECT_EQ(s, "a b c d");
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SafeCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tavelmir-safecopy-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path Write(const char* name, const std::string& content) {
    const auto path = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(SafeCopies, AnEncryptedDocumentIsNeverCopiedInClear) {
  TDocument doc;
  doc.Format = kEncryptedFormat;
  EXPECT_EQ(doc.SafeCopyModeFor(true), TSafeCopyMode::Encrypted);
  // With false an encrypted document gets no copy at all, whereas the unencrypted document below
  // gets a plain one.
  EXPECT_EQ(doc.SafeCopyModeFor(false), TSafeCopyMode::NotWritten);
  // The refusal must come before any state changes: the switch checked next is still off.
  EXPECT_THROW(doc.NoteSafeCopyWritten("/tmp/x.rtf", false), EError);
  EXPECT_FALSE(doc.Switch(TDocSwitch::SafeCopyExists));
  TDocument plain;
  EXPECT_EQ(plain.SafeCopyModeFor(false), TSafeCopyMode::Plain);
}

TEST_F(SafeCopies, DestroyingDeletesTheCopyAndWipesOneThatMayHoldClearText) {
  const std::string secret(40000, 'S');
  const auto path = Write("copy.rtf", secret);
  {
    TDocument doc;
    doc.Format = kEncryptedFormat;
    doc.NoteSafeCopyWritten(path.string(), true);
    // A plain copy left by an older run: the document only knows a copy exists.
    doc.SetSwitch(TDocSwitch::SafeCopyEncrypted, false);
    // Keep a second link to the file so its bytes can be read after deletion.
    std::filesystem::create_hard_link(path, dir_ / "witness");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  const std::string after = ReadAll(dir_ / "witness");
  // An unchanged size shows that the 40000 bytes were overwritten in place; truncating the file
  // would also have removed every "S".
  EXPECT_EQ(after.size(), secret.size());
  EXPECT_EQ(after.find('S'), std::string::npos);

  const auto encrypted = Write("copy.cod", "ciphertext");
  {
    TDocument doc;
    doc.Format = kEncryptedFormat;
    doc.NoteSafeCopyWritten(encrypted.string(), true);
  }
  EXPECT_FALSE(std::filesystem::exists(encrypted));
}

TEST_F(SafeCopies, TheWipeNeverFollowsALink) {
  const auto target = Write("other.txt", "keep me");
  const auto link = dir_ / "copy.rtf";
  std::filesystem::create_symlink(target, link);
  {
    TDocument doc;
    doc.Format = kEncryptedFormat;
    doc.NoteSafeCopyWritten(link.string(), true);
    // Makes the destructor treat the copy as possibly clear text, so that it takes the wiping
    // path, where opening the link would overwrite its target.
    doc.SetSwitch(TDocSwitch::SafeCopyEncrypted, false);
  }
  EXPECT_EQ(ReadAll(target), "keep me");
  // Tests the link itself, since exists() would follow it and report on the target, which is still
  // there.
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(MemoryBudgets, AreSixtyFourBitAndPositive) {
  const uint64_t gib = uint64_t{1} << 30;
  const TMemoryBudgets b = ComputeMemoryBudgets(24 * gib);
  // The limits are an eighth, a half and a quarter of 24 GiB. Even the smallest, 3 GiB, does not
  // fit a signed 32-bit integer.
  EXPECT_EQ(b.UndoLimit, int64_t{3} * static_cast<int64_t>(gib));
  EXPECT_EQ(b.PictureCacheLimit, int64_t{12} * static_cast<int64_t>(gib));
  EXPECT_EQ(b.PackedMetafileThreshold, int64_t{6} * static_cast<int64_t>(gib));
  EXPECT_GT(ComputeMemoryBudgets(0).UndoLimit, 0);
  // An eighth of 7 rounds down to 0 and is raised to 1, so a limit is never zero.
  EXPECT_EQ(ComputeMemoryBudgets(7).UndoLimit, 1);
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

TEST(DocumentStyles, AdoptedStylesKeepTheirTabTablesInTheDocumentsManager) {
  TTabManager sourceTabs;
  TStyleList source(nullptr, &sourceTabs);
  TTabTable first, second;
  first.AddTab(PackTabStop(720, 0, 0));
  second.AddTab(PackTabStop(2880, 1, 0));
  // Registered first so that the other table does not get the first index in the source. An index
  // is meaningful only within its own manager, so adoption has to translate it.
  sourceTabs.RegisterTable(first);
  const int32_t secondIndex = sourceTabs.RegisterTable(second);
  auto normal = std::make_unique<TStyle>(&source);
  normal->Name = "Normal";
  source.Add(std::move(normal));
  auto tabbed = std::make_unique<TStyle>(&source);
  tabbed->Name = "Tabbed";
  tabbed->ParFormat[psTabTable] = secondIndex;
  source.Add(std::move(tabbed));

  TDocument doc;
  doc.AdoptStyles(source);
  ASSERT_EQ(doc.StyleList().Count(), 2);
  const int32_t index = doc.StyleList().Item(1).ParFormat[psTabTable];
  ASSERT_TRUE(doc.TabManager().IsValidIndex(index));
  // Compares the stops rather than the indices, because the index may differ between the two
  // managers.
  EXPECT_EQ(doc.TabManager().Table(index).Stops, second.Stops);
  EXPECT_EQ(doc.StyleList().Item(0).ParFormat[psTabTable], kMixed);  // unset stays unset

  // A style sheet on another document's tab tables is refused.
  EXPECT_THROW(doc.SetStyleList(std::make_unique<TStyleList>(&doc, &sourceTabs)), EError);
  // Accepted because it uses the document's own manager. The new list replaces the adopted styles,
  // so the count falls to 0.
  doc.SetStyleList(std::make_unique<TStyleList>(&doc, &doc.TabManager()));
  EXPECT_EQ(doc.StyleList().Count(), 0);
}

}  // namespace
}  // namespace tavelmir
