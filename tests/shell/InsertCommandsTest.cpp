/*
 * Runs the insert and value commands through the command manager on a small document and checks
 * the fields, text and undo steps they leave. The fixture installs options, a shell opener and a
 * hyperlink opener as program-wide hooks before it adds the handlers, and takes them out again
 * afterwards. A fake corrector and a recording opener stand at the two outer ends, so the tests
 * can see which range was corrected and which addresses were opened. The date and time text rules
 * are also tested directly, without a document.
 */
#include "shell/core/InsertCommands.h"

#include <gtest/gtest.h>

#include "document/model/Field.h"
#include "document/model/FieldTypes.h"
#include "foundation/Memory.h"
#include "foundation/Options.h"
#include "foundation/ProgramOptions.h"
#include "platform/ShellOpener.h"
#include "platform/fake/RecordingShellOpener.h"
#include "shell/core/ValueCommands.h"
#include "tests/shell/CommandTestFixture.h"

namespace tavelmir::test {
namespace {

constexpr int32_t kUsEnglish = 1033, kFrench = 1036;

// AutoCorrect's stand-in: the range's first character becomes "X", as an edit of its own.
struct TFakeAutoCorrector final : TRangeAutoCorrector {
  std::vector<TDocRange> Ranges;
  bool AutocorrectRange(TDocument& document, const TDocRange& range, int32_t ruleSet) override {
    EXPECT_EQ(ruleSet, 256);
    Ranges.push_back(range);
    // Replacing the half-open range from Start to Start + 1 keeps the text length unchanged, so
    // offsets the test computes from the recorded range still fit after the correction.
    TMemory text;
    text.AppendByte('X');
    TEditArgs args;
    args.Start = {range.Start.Paragraph, range.Start.Offset};
    args.End = {range.Start.Paragraph, range.Start.Offset + 1};
    args.Stream = &text;
    ExecuteEdit(document, eoReplace, args);
    return true;
  }
};

// The hooks hold plain pointers to the members Options and Links, so the destructor must clear
// them before those members go away.
struct InsertCommands : CommandTest {
  TOptions Options;
  TFakeAutoCorrector Corrector;
  // Not owned: the installed opener belongs to the shell opener hook, and this pointer is valid
  // until the destructor installs null.
  TRecordingShellOpener* Opener = nullptr;
  TProgramHyperlinkOpener Links;
  InsertCommands() {
    InstallProgramOptions(&Options);
    auto opener = std::make_unique<TRecordingShellOpener>();
    // The raw pointer has to be taken before the move, which leaves the local unique_ptr empty.
    Opener = opener.get();
    InstallShellOpener(std::move(opener));
    SetHyperlinkOpener(&Links);
    Manager.AddCommandHandler(TInsertCommands::Handles, std::make_unique<TInsertCommands>(Manager, nullptr, &Corrector));
    Manager.AddCommandHandler(TValueCommands::Handles, std::make_unique<TValueCommands>(Manager));
    // Offset 3 is right after "one" in the fixture's "one two", so inserted text follows a word.
    D.Doc.MoveCaretTo(0, 3, 0, 0);
  }
  ~InsertCommands() override {
    SetHyperlinkOpener(nullptr);
    InstallShellOpener(nullptr);
    InstallProgramOptions(nullptr);
  }
  void CaretLanguage(int32_t language) { D.Doc.TypingFormat[csLanguage] = language; }
  // Returns null unless there is exactly one field, so callers assert on the result before they
  // read it.
  const TField* OnlyField() {
    EXPECT_EQ(D.Doc.FieldCount(), 1);
    return D.Doc.FieldCount() == 1 ? &D.Doc.Field(0) : nullptr;
  }
};

TEST_F(InsertCommands, CurrentDateAsAFieldCarriesThePictureAndTheCaseSwitch) {
  CaretLanguage(kUsEnglish);
  // With UpdDtTm set the command inserts an updating field; left unset, as at the start of the
  // French test below, it types plain text.
  Options.DateTime.UpdDtTm = true;
  // Case format 1 is upper case, which the field code must express as a trailing "\* Upper"
  // switch.
  Options.DateTime.LastUsedDateTimeCaseFormat = 1;
  Manager.Execute(cmd::QUICKDATE);
  const TField* field = OnlyField();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->Type, fieldtype::kDate);
  EXPECT_EQ(FieldTypeName(field->Type), "Current Date");
  EXPECT_NE(field->Code.find("\\@ \""), std::string::npos) << field->Code;
  const std::string tail = "\\* Upper";
  // Must stop the test here: with a code shorter than the tail, the unsigned subtraction below
  // would wrap round.
  ASSERT_GE(field->Code.size(), tail.size());
  EXPECT_EQ(field->Code.substr(field->Code.size() - tail.size()), tail) << field->Code;
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(InsertCommands, FormatIndex18ForUsEnglishIsATime) {
  CaretLanguage(kUsEnglish);
  Options.DateTime.UpdDtTm = true;
  // The command number carries the format index: 4260 + 18 = 4278 picks entry 18 of the caret
  // language's formats.
  Manager.Execute(4260 + 18);
  const TField* field = OnlyField();
  ASSERT_TRUE(field);
  EXPECT_EQ(FieldTypeName(field->Type), "Current Time");
  EXPECT_EQ(field->Code.find("\\*"), std::string::npos);  // no case option
}

TEST_F(InsertCommands, FrenchTimeRunsAutoCorrectAsItsOwnUndoStep) {
  CaretLanguage(kFrench);
  const std::string before = Plain(D.Doc);
  Manager.Execute(cmd::QUICKTIME);
  ASSERT_EQ(Corrector.Ranges.size(), 1u);
  // The range is the typed time (a smart space before it is not part of it).
  const int32_t start = Corrector.Ranges[0].Start.Offset;
  // The caret stood at 3, so the time starts there, or further on when a smart space went in
  // first.
  EXPECT_GE(start, 3);
  EXPECT_EQ(Corrector.Ranges[0].End.Offset, D.Doc.Caret.Offset);
  EXPECT_FALSE(D.Doc.HasSelection());
  const std::string typed = Plain(D.Doc).substr(static_cast<size_t>(start), static_cast<size_t>(D.Doc.Caret.Offset - start));
  ASSERT_FALSE(typed.empty());
  EXPECT_EQ(typed[0], 'X');
  EXPECT_EQ(typed.find(' '), std::string::npos);  // spaces are non-breaking
  EXPECT_EQ(UndoCount(), 2);
  // The first undo takes back the correction alone: the time is still there, but no longer begins
  // with "X". The second removes the typed time and restores the original text.
  D.Manager().Undo();
  EXPECT_NE(Plain(D.Doc), before);
  EXPECT_NE(Plain(D.Doc).substr(static_cast<size_t>(start), 1), "X");
  D.Manager().Undo();
  EXPECT_EQ(Plain(D.Doc), before);
  // A field has no typed text to correct.
  Options.DateTime.UpdDtTm = true;
  Manager.Execute(cmd::QUICKTIME);
  // Still the one range from the first run, so inserting the field did not call the corrector.
  EXPECT_EQ(Corrector.Ranges.size(), 1u);
}

TEST(DateTimeText, CaseOptionsOverNonBreakingSpaces) {
  InitializeCharacterTables(1033);
  // One byte, not UTF-8: the typed text is in a single-byte code page where 0xA0 is the
  // non-breaking space.
  const std::string nbsp = "\xA0";
  // Options 0 to 3 in turn keep the letters, raise all, lower all, and raise the first letter
  // while leaving the rest, which is why "MAI" survives option 3.
  EXPECT_EQ(DateTimeTypedText("lundi 3 mai", 0, 1036), "lundi" + nbsp + "3" + nbsp + "mai");
  EXPECT_EQ(DateTimeTypedText("lundi 3 mai", 1, 1036), "LUNDI" + nbsp + "3" + nbsp + "MAI");
  EXPECT_EQ(DateTimeTypedText("Lundi 3 MAI", 2, 1036), "lundi" + nbsp + "3" + nbsp + "mai");
  EXPECT_EQ(DateTimeTypedText("lundi 3 MAI", 3, 1036), "Lundi" + nbsp + "3" + nbsp + "MAI");
  // Non-breaking spaces do not separate words: only the first is raised.
  EXPECT_EQ(DateTimeTypedText("lundi 3 MAI", 4, 1036), "Lundi" + nbsp + "3" + nbsp + "mai");
  // A comma does separate words, so "may" is raised as well as "mon".
  EXPECT_EQ(DateTimeTypedText("mon,may.3", 4, 1033), "Mon,May.3");
  EXPECT_EQ(DateTimeFieldCode("h:mm tt", 1033, 0).find("am/pm") != std::string::npos, true);
}

TEST_F(InsertCommands, DeletingATableOfContentsIsOneUndoStep) {
  TEditArgs args;
  args.Byte1 = fieldtype::kToc;
  ExecuteEdit(D.Doc, eoInsertField, args);
  ASSERT_EQ(D.Doc.FieldCount(), 1);
  // Both baselines are taken after the field is inserted, so the undo below is measured against
  // the document with its table, not the empty start.
  const std::string with = RunBytes(D.Doc);
  const int32_t steps = UndoCount();
  D.Doc.MoveCaretTo(0, 3, 0, 0);
  Manager.Execute(cmd::DELETETABLEOFCONTENTS);
  EXPECT_EQ(D.Doc.FieldCount(), 0);
  EXPECT_EQ(Plain(D.Doc).substr(0, 7), "one two");
  // Deleting adds two entries to the undo list, yet they are grouped: a single Undo must bring the
  // count from steps + 2 back to steps.
  ASSERT_EQ(UndoCount(), steps + 2);
  D.Manager().Undo();  // both steps at once
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(D.Doc.FieldCount(), 1);
  EXPECT_EQ(RunBytes(D.Doc), with);
}

TEST_F(InsertCommands, PageNumberAndPageCountFields) {
  Manager.Execute(cmd::INSERTPAGENUMBER);
  Manager.Execute(cmd::INSERTNUMBEROFPAGES);
  ASSERT_EQ(D.Doc.FieldCount(), 2);
  std::vector<uint8_t> types{D.Doc.Field(0).Type, D.Doc.Field(1).Type};
  // Sorting makes the check independent of where the second field lands relative to the first; the
  // expected list must then be in ascending order of type value.
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<uint8_t>{fieldtype::kNumPages, fieldtype::kPage}));
  EXPECT_EQ(UndoCount(), 2);
}

TEST_F(InsertCommands, LinksOpenWebAndMailOnTheDesktopAndNothingElse) {
  TEditArgs args;
  // Text1 is the field code with the address, Text2 the text shown for the link.
  args.Text1 = "HYPERLINK \"https://example.org/page\"";
  args.Text2 = "site";
  ExecuteEdit(D.Doc, eoInsertHyperlink, args);
  ASSERT_EQ(D.Doc.FieldCount(), 1);
  TDocRange link;
  D.Doc.GetFieldRange(D.Doc.Field(0), link);
  // One past the start puts the caret inside the link, because this command finds its address from
  // the caret. Command 202500 below gets the address as its argument instead.
  D.Doc.MoveCaretTo(link.Start.Paragraph, link.Start.Offset + 1, 0, 0);
  Manager.Execute(cmd::OPENHYPERLINK);
  Manager.ExecuteWithArgument(202500, std::string("mailto:ann@example.org"));
  Manager.ExecuteWithArgument(202500, std::string("http://example.org"));
  EXPECT_EQ(Opener->Opened, (std::vector<std::string>{"https://example.org/page", "mailto:ann@example.org",
                                                      "http://example.org"}));
  for (const char* refused : {"javascript:alert(1)", "file:///bin/sh", "/usr/share/applications/x.desktop"}) {
    // A Yes is scripted so that agreeing to a question would still open nothing. Clearing the
    // script afterwards keeps an unused click from answering the next round.
    Dialog.Click(mbYes);
    Manager.ExecuteWithArgument(202500, std::string(refused));
    Dialog.Script.clear();
  }
  EXPECT_EQ(Opener->Opened.size(), 3u);
}

}  // namespace
}  // namespace tavelmir::test
