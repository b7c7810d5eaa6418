#include "shell/core/commands/InsertCommands.h"

#include <gtest/gtest.h>

#include "document/model/fields/Field.h"
#include "document/model/fields/FieldTypes.h"
#include "foundation/Memory.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "platform/ShellOpener.h"
#include "platform/fake/RecordingShellOpener.h"
#include "document/model/fields/TocOptions.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/text/DateTimeFormatsPicture.h"
#include "platform/CodePages.h"
#include "shell/core/InsertDialogs.h"
#include "shell/core/commands/ValueCommands.h"
#include "tests/shell/CommandTestFixture.h"

namespace tavelmir::test {
namespace {

constexpr int32_t kUsEnglish = 1033, kFrench = 1036;

// The insert dialogs answering as scripted; nothing scripted is Cancel.
struct TScriptedInsertDialogs final : TInsertDialogs {
  TOptions* Options = nullptr;
  // A negative format means that nothing is scripted, so the Date & Time dialog cancels by
  // default.
  int32_t Language = 0, Format = -1;  // the Date & Time dialog's choice
  uint8_t FieldType = 0;
  std::string FieldCode;
  bool Link = false;
  THyperlinkRecord LinkIn, LinkOut;
  bool Toc = false;
  TGenerateTOC_Options TocOut;
  bool ShowDateTimeDialog(int32_t& language) override {
    if (Format < 0) return false;
    // The dialog keeps the chosen format as the language's last one.
    Options->DateTime.GetLanguageInfo(Language).LastDateFmt = Format;
    language = Language;
    return true;
  }
  bool ShowFieldDialog(uint8_t& type, std::string& code) override {
    if (FieldType == 0) return false;
    type = FieldType;
    code = FieldCode;
    return true;
  }
  bool ShowHyperlinkDialog(THyperlinkRecord& link) override {
    // The record is kept before the answer is decided, so a test can see what the dialog was
    // opened with even when it cancels.
    LinkIn = link;
    if (Link) link = LinkOut;
    return Link;
  }
  bool ShowTableOfContentsDialog(TGenerateTOC_Options& options) override {
    if (Toc) options = TocOut;
    return Toc;
  }
  void ShowSymbolsWindow() override {}
  void ShowSymbol(const std::string&, int32_t, int32_t) override {}
  int32_t PickSymbol(const std::string&, int32_t, const uint8_t*) override { return 0; }
};

// The table-of-contents build as the command asks for it, recorded.
TTocOptions gToc;
int gTocs = 0;
void RecordToc(TDocument&, const TEditArgs& args, TEditChangeInfo&, TOperation&) {
  // The options are copied, not pointed to, so the test can read them after the edit has returned.
  gToc = *static_cast<const TTocOptions*>(args.Record);
  ++gTocs;
}

// AutoCorrect's stand-in: the range's first character becomes "X", as an edit of its own.
struct TFakeAutoCorrector final : TRangeAutoCorrector {
  std::vector<TDocRange> Ranges;
  bool AutocorrectRange(TDocument& document, const TDocRange& range, int32_t ruleSet) override {
    // The insert command is expected to pass this rule set on each call.
    EXPECT_EQ(ruleSet, 256);
    Ranges.push_back(range);
    TMemory text;
    text.AppendByte('X');
    TEditArgs args;
    args.Start = {range.Start.Paragraph, range.Start.Offset};
    // Covers just one character, so the correction keeps the text's length and leaves the offsets
    // behind it valid.
    args.End = {range.Start.Paragraph, range.Start.Offset + 1};
    args.Stream = &text;
    // Runs as an edit in its own right, which is what gives the correction an undo step separate
    // from the typing.
    ExecuteEdit(document, eoReplace, args);
    return true;
  }
};

struct InsertCommands : CommandTest {
  TOptions Options;
  TFakeAutoCorrector Corrector;
  TRecordingShellOpener* Opener = nullptr;
  TProgramHyperlinkOpener Links;
  TScriptedInsertDialogs Scripted;
  InsertCommands() {
    // The services installed in this constructor are mostly plain pointers to members of the
    // fixture, which keeps ownership of them.
    InstallProgramOptions(&Options);
    auto opener = std::make_unique<TRecordingShellOpener>();
    // The raw pointer is taken before ownership moves to the installed service; afterwards the
    // local unique_ptr is empty.
    Opener = opener.get();
    InstallShellOpener(std::move(opener));
    SetHyperlinkOpener(&Links);
    Scripted.Options = &Options;
    InstallInsertDialogs(&Scripted);
    Manager.AddCommandHandler(TInsertCommands::Handles, std::make_unique<TInsertCommands>(Manager, nullptr, &Corrector));
    Manager.AddCommandHandler(TValueCommands::Handles, std::make_unique<TValueCommands>(Manager));
    // Puts the caret behind "one", the place where the date, time and field tests insert.
    D.Doc.MoveCaretTo(0, 3, 0, 0);
  }
  ~InsertCommands() override {
    // A destructor's body runs before the members are destroyed, so the services are reset while
    // the options and dialogs they point to still exist.
    ResetAllServices();
  }
  // With no dialog involved, the date commands take their language from the typing format at the
  // caret.
  void CaretLanguage(int32_t language) { D.Doc.TypingFormat[csLanguage] = language; }
  // Gives null when the count is not one, so callers assert the pointer before using it.
  const TField* OnlyField() {
    EXPECT_EQ(D.Doc.FieldCount(), 1);
    return D.Doc.FieldCount() == 1 ? &D.Doc.Field(0) : nullptr;
  }
};

TEST_F(InsertCommands, CurrentDateAsAFieldCarriesThePictureAndTheCaseSwitch) {
  CaretLanguage(kUsEnglish);
  // With this option on, the command inserts a field that can be updated; with it off, it types
  // the text.
  Options.DateTime.UpdDtTm = true;
  Options.DateTime.LastUsedDateTimeCaseFormat = 1;
  Manager.Execute(cmd::QUICKDATE);
  const TField* field = OnlyField();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->Type, fieldtype::kDate);
  EXPECT_EQ(FieldTypeName(field->Type), "Current Date");
  EXPECT_NE(field->Code.find("\\@ \""), std::string::npos) << field->Code;
  const std::string tail = "\\* Upper";
  ASSERT_GE(field->Code.size(), tail.size());
  // The case switch has to be the last part of the code, behind the quoted picture, so the end of
  // the string is compared and not just its presence.
  EXPECT_EQ(field->Code.substr(field->Code.size() - tail.size()), tail) << field->Code;
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(InsertCommands, FormatIndex18ForUsEnglishIsATime) {
  CaretLanguage(kUsEnglish);
  Options.DateTime.UpdDtTm = true;
  // The commands from 4260 on carry the format's index in their number: 4260 + 18 runs format 18.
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
  // The caret was at 3. A smart space added there would move the typed time one further on, hence
  // at least 3 rather than exactly 3.
  EXPECT_GE(start, 3);
  EXPECT_EQ(Corrector.Ranges[0].End.Offset, D.Doc.Caret.Offset);
  EXPECT_FALSE(D.Doc.HasSelection());
  const std::string typed = Plain(D.Doc).substr(static_cast<size_t>(start), static_cast<size_t>(D.Doc.Caret.Offset - start));
  ASSERT_FALSE(typed.empty());
  EXPECT_EQ(typed[0], 'X');
  EXPECT_EQ(typed.find(' '), std::string::npos);  // spaces are non-breaking
  // One step for the typed time and one for the correction. The first undo below takes back only
  // the "X", the second the time itself, so the user can reject the correction and keep the time.
  EXPECT_EQ(UndoCount(), 2);
  D.Manager().Undo();
  EXPECT_NE(Plain(D.Doc), before);
  EXPECT_NE(Plain(D.Doc).substr(static_cast<size_t>(start), 1), "X");
  D.Manager().Undo();
  EXPECT_EQ(Plain(D.Doc), before);
  // A field has no typed text to correct.
  Options.DateTime.UpdDtTm = true;
  Manager.Execute(cmd::QUICKTIME);
  // Still one range, the one from the typed time: the field insertion did not call the corrector.
  EXPECT_EQ(Corrector.Ranges.size(), 1u);
}

TEST(DateTimeText, CaseOptionsOverNonBreakingSpaces) {
  InitializeCharacterTables(1033);
  // The byte A0 is the non-breaking space in Windows code page 1252.
  const std::string nbsp = "\xA0";
  // The second argument is the case option: 0 keeps the text, 1 raises all letters, 2 lowers them,
  // 3 raises the first letter and leaves the rest, 4 raises word starts and lowers the rest.
  EXPECT_EQ(DateTimeTypedText("lundi 3 mai", 0, 1036), "lundi" + nbsp + "3" + nbsp + "mai");
  EXPECT_EQ(DateTimeTypedText("lundi 3 mai", 1, 1036), "LUNDI" + nbsp + "3" + nbsp + "MAI");
  EXPECT_EQ(DateTimeTypedText("Lundi 3 MAI", 2, 1036), "lundi" + nbsp + "3" + nbsp + "mai");
  EXPECT_EQ(DateTimeTypedText("lundi 3 MAI", 3, 1036), "Lundi" + nbsp + "3" + nbsp + "MAI");
  // Non-breaking spaces do not separate words: only the first is raised.
  EXPECT_EQ(DateTimeTypedText("lundi 3 MAI", 4, 1036), "Lundi" + nbsp + "3" + nbsp + "mai");
  // Comma and period do separate words here, so "may" is raised as well as "mon".
  EXPECT_EQ(DateTimeTypedText("mon,may.3", 4, 1033), "Mon,May.3");
  // The picture's "tt" has to be rewritten for a field, whose code spells the marker am/pm.
  EXPECT_EQ(DateTimeFieldCode("h:mm tt", 1033, 0).find("am/pm") != std::string::npos, true);
}

TEST_F(InsertCommands, DeletingATableOfContentsIsOneUndoStep) {
  TEditArgs args;
  args.Byte1 = fieldtype::kToc;
  ExecuteEdit(D.Doc, eoInsertField, args);
  ASSERT_EQ(D.Doc.FieldCount(), 1);
  const std::string with = RunBytes(D.Doc);
  // The operations are counted apart from the undo steps: Current is an index, so one is added to
  // get the count.
  const int32_t steps = UndoCount(), operations = D.Manager().Current() + 1;
  D.Doc.MoveCaretTo(0, 3, 0, 0);
  Manager.Execute(cmd::DELETETABLEOFCONTENTS);
  EXPECT_EQ(D.Doc.FieldCount(), 0);
  EXPECT_EQ(Plain(D.Doc).substr(0, 7), "one two");
  // The deletion takes two operations but only one undo step, so the two must be tied together;
  // otherwise one undo would leave it half done.
  ASSERT_EQ(D.Manager().Current() + 1, operations + 2);
  ASSERT_EQ(UndoCount(), steps + 1);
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
  // Sorted because the order in which the document stores its fields is not part of what is
  // checked.
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<uint8_t>{fieldtype::kNumPages, fieldtype::kPage}));
  EXPECT_EQ(UndoCount(), 2);
}

TEST_F(InsertCommands, LinksOpenWebAndMailOnTheDesktopAndNothingElse) {
  TEditArgs args;
  args.Text1 = "HYPERLINK \"https://example.org/page\"";
  args.Text2 = "site";
  ExecuteEdit(D.Doc, eoInsertHyperlink, args);
  ASSERT_EQ(D.Doc.FieldCount(), 1);
  TDocRange link;
  D.Doc.GetFieldRange(D.Doc.Field(0), link);
  // One position past the link's start, so the caret is inside the field when the command looks
  // for a link.
  D.Doc.MoveCaretTo(link.Start.Paragraph, link.Start.Offset + 1, 0, 0);
  Manager.Execute(cmd::OPENHYPERLINK);
  // Given an address as its argument, this command opens it without needing a link at the caret.
  Manager.ExecuteWithArgument(202500, std::string("mailto:ann@example.org"));
  Manager.ExecuteWithArgument(202500, std::string("http://example.org"));
  EXPECT_EQ(Opener->Opened, (std::vector<std::string>{"https://example.org/page", "mailto:ann@example.org",
                                                      "http://example.org"}));
  for (const char* refused : {"javascript:alert(1)", "file:///bin/sh", "/usr/share/applications/x.desktop"}) {
    // A Yes is queued in case a question is asked, so the address must stay closed even when the
    // user agrees.
    Dialog.Click(mbYes);
    Manager.ExecuteWithArgument(202500, std::string(refused));
    // A queued click that no question used up would otherwise answer the next one.
    Dialog.Script.clear();
  }
  EXPECT_EQ(Opener->Opened.size(), 3u);
}

}  // namespace
}  // namespace tavelmir::test

namespace tavelmir::test {
namespace {

// Until the dialogs exist, each command's dialog says so and nothing changes.
TEST(InsertDialogs, TheNullDialogsCancelAndNameTheMissingDialog) {
  std::vector<std::string> told;
  TNullInsertDialogs dialogs([&told](const std::string& message) { told.push_back(message); });
  int32_t language = 0;
  uint8_t type = 0;
  std::string code;
  THyperlinkRecord link;
  TGenerateTOC_Options toc;
  EXPECT_FALSE(dialogs.ShowDateTimeDialog(language));
  EXPECT_FALSE(dialogs.ShowFieldDialog(type, code));
  EXPECT_FALSE(dialogs.ShowHyperlinkDialog(link));
  EXPECT_FALSE(dialogs.ShowTableOfContentsDialog(toc));
  dialogs.ShowSymbolsWindow();
  // The messages come in the order of the calls. The symbols window returns nothing, so its
  // message is the only sign that it was asked for.
  EXPECT_EQ(told, (std::vector<std::string>{MissingDialogMessage("Date & Time"), MissingDialogMessage("Field"),
                                            MissingDialogMessage("Hyperlink"), MissingDialogMessage("Table Of Contents"),
                                            MissingDialogMessage("Symbols")}));
}

TEST_F(InsertCommands, DateAndTimeInsertsTheFormatTheDialogChose) {
  CaretLanguage(kFrench);
  Options.DateTime.UpdDtTm = true;
  Manager.Execute(cmd::DATETIME);  // cancelled
  EXPECT_EQ(D.Doc.FieldCount(), 0);
  EXPECT_EQ(UndoCount(), 0);

  const std::vector<TDateTimeFormatEntry> formats =
      Options.DateTime.GetLanguageInfo(kUsEnglish).BuildFormatList(dtkBoth, TRemoveDuplicates::No);
  // Stops the test before formats[3] is read if the list is too short.
  ASSERT_GT(formats.size(), 3u);
  Scripted.Language = kUsEnglish;  // another language than the caret's
  Scripted.Format = formats[3].Index;
  Manager.Execute(cmd::DATETIME);
  const TField* field = OnlyField();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->Type, fieldtype::kDate);
  EXPECT_EQ(Options.DateTime.GetLanguageInfo(kUsEnglish).LastDateFmt, formats[3].Index);
  // Both the picture and its field code follow the language picked in the dialog, US English, and
  // not the French at the caret.
  EXPECT_EQ(field->Code, std::string(FieldTypeKeyword(fieldtype::kDate)) + " " +
                             DateTimeFieldCode(formats[3].Picture, kUsEnglish, 0));
  EXPECT_EQ(UndoCount(), 1);

  // As text: today's date in that format (dates only, so the clock's minute does not matter).
  Options.DateTime.UpdDtTm = false;
  // Moves to the start of the second paragraph, away from the field just inserted, so the typed
  // text begins at offset 0 there.
  D.Doc.MoveCaretTo(1, 0, 0, 0);
  Manager.Execute(cmd::DATETIME);
  const std::string shown = FormatDateTimeForLanguage(formats[3].Picture, kUsEnglish, TDateTimeValue::Now());
  // Typed with non-breaking spaces, which the span's text gives as spaces.
  std::string typed = DateTimeTypedText(Utf8ToCodePage(shown, 1252), 0, kUsEnglish);
  std::replace(typed.begin(), typed.end(), '\xA0', ' ');
  TTextSpan span;
  span.Start.Paragraph = 1;
  span.Length = static_cast<int32_t>(typed.size());
  EXPECT_EQ(D.Doc.GetSpanText(span), typed);
  EXPECT_EQ(UndoCount(), 2);
}

TEST_F(InsertCommands, InsertFieldInsertsTheDialogsFieldAsOneStep) {
  Manager.Execute(cmd::INSERTFIELD);  // cancelled
  EXPECT_EQ(D.Doc.FieldCount(), 0);
  Scripted.FieldType = fieldtype::kNumPages;
  Scripted.FieldCode = "\\* Arabic";
  Manager.Execute(cmd::INSERTFIELD);
  const TField* field = OnlyField();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->Type, fieldtype::kNumPages);
  // The dialog returns only the switches; the command puts the field type's keyword and a space in
  // front of them.
  EXPECT_EQ(field->Code, std::string(FieldTypeKeyword(fieldtype::kNumPages)) + " \\* Arabic");
  EXPECT_EQ(UndoCount(), 1);
}

// A new hyperlink over the selection; the same command on it edits its target.
TEST_F(InsertCommands, HyperlinkDialogInsertsOverTheSelectionAndEditsTheLinkAtTheCaret) {
  Select(0, 0, 0, 3);
  Manager.Execute(cmd::INSERTHYPERLINK);  // cancelled
  EXPECT_EQ(D.Doc.FieldCount(), 0);
  // The selected word was offered as the display text although the dialog then cancelled.
  EXPECT_EQ(Scripted.LinkIn.Text, "one");
  EXPECT_FALSE(Scripted.LinkIn.Editing);

  Scripted.Link = true;
  Scripted.LinkOut.Target = "https://example.org/";
  Scripted.LinkOut.Text = "one";
  Manager.Execute(cmd::INSERTHYPERLINK);
  const TField* link = OnlyField();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Type, fieldtype::kHyperlink);
  EXPECT_EQ(link->Code, "HYPERLINK \"https://example.org/\"");
  EXPECT_EQ(Plain(D.Doc).substr(0, 7), "one two");
  EXPECT_EQ(UndoCount(), 1);

  TDocRange range;
  D.Doc.GetFieldRange(D.Doc.Field(0), range);
  D.Doc.MoveCaretTo(range.Start.Paragraph, range.Start.Offset + 1, 0, 0);
  // A leading "#" marks a place inside the document: it becomes the \l switch without the sign,
  // and the screen tip becomes \o.
  Scripted.LinkOut.Target = "#intro";
  Scripted.LinkOut.ScreenTip = "Start";
  Manager.Execute(cmd::INSERTHYPERLINK);
  EXPECT_TRUE(Scripted.LinkIn.Editing);
  EXPECT_EQ(Scripted.LinkIn.Target, "https://example.org/");
  // Fetched again after the edit rather than trusting the earlier pointer to still name the
  // document's field.
  link = OnlyField();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Code, "HYPERLINK \\l \"intro\" \\o \"Start\"");
  EXPECT_EQ(UndoCount(), 2);
}

// The caret inside a typed address: the dialog opens on it selected and
// filled in; Cancel leaves the caret at the address's end.
TEST_F(InsertCommands, HyperlinkDialogTakesTheAddressAtTheCaretAndCancelCollapsesToItsEnd) {
  TEditDocument typed{"see www.example.org now"};
  TModelCommandDocument target{typed.Doc};
  Environment.Document = &target;
  // The address covers offsets 4 to 19, four characters for "see " and then fifteen of its own, so
  // 9 lies inside it and 19 is its end.
  typed.Doc.MoveCaretTo(0, 9, 0, 0);
  Manager.Execute(cmd::INSERTHYPERLINK);
  EXPECT_EQ(Scripted.LinkIn.Target, "www.example.org");
  EXPECT_EQ(Scripted.LinkIn.Text, "www.example.org");
  EXPECT_FALSE(typed.Doc.HasSelection());
  EXPECT_EQ(typed.Doc.Caret.Offset, 19);
  EXPECT_EQ(typed.Doc.FieldCount(), 0);
}

// A new display text on an edited link: the field edit and the typing are one undo step.
TEST_F(InsertCommands, EditingAHyperlinksTextIsOneUndoStepNamedFormatHyperlinks) {
  Select(0, 0, 0, 3);
  Scripted.Link = true;
  Scripted.LinkOut.Target = "https://example.org/";
  Scripted.LinkOut.Text = "one";
  Manager.Execute(cmd::INSERTHYPERLINK);
  ASSERT_EQ(D.Doc.FieldCount(), 1);
  EXPECT_EQ(Plain(D.Doc).substr(0, 7), "one two");
  D.Doc.MoveCaretTo(0, 1, 0, 0);
  Scripted.LinkOut.Target = "https://example.net/";
  Scripted.LinkOut.Text = "uno";
  const int32_t before = UndoCount();
  Manager.Execute(cmd::INSERTHYPERLINK);
  EXPECT_EQ(Plain(D.Doc).substr(0, 7), "uno two");
  ASSERT_EQ(D.Doc.FieldCount(), 1);
  EXPECT_EQ(D.Doc.Field(0).Code, "HYPERLINK \"https://example.net/\"");
  TOperationManager& operations = *OperationManagerOf(D.Doc);
  // The step is named after the whole action, not after the field edit or the typing that make it
  // up.
  EXPECT_EQ(operations.Operation(operations.Current()).NameIndex, caption::kFormatHyperlinks);
  EXPECT_EQ(std::string(OperationNames[caption::kFormatHyperlinks]), "format hyperlinks");
  operations.Undo();
  // A single undo has to bring back both the old text and the old address.
  EXPECT_EQ(UndoCount(), before);
  EXPECT_EQ(Plain(D.Doc).substr(0, 7), "one two");
  EXPECT_EQ(D.Doc.Field(0).Code, "HYPERLINK \"https://example.org/\"");

  // "Remove Hyperlink" keeps the text and drops the link.
  D.Doc.MoveCaretTo(0, 1, 0, 0);
  Scripted.LinkOut.Remove = true;
  Manager.Execute(cmd::INSERTHYPERLINK);
  EXPECT_EQ(Plain(D.Doc).substr(0, 7), "one two");
  EXPECT_EQ(D.Doc.FieldCount(), 0);
}

TEST_F(InsertCommands, TableOfContentsBuildsWithTheDialogsSettingsAndKeepsThem) {
  // The recorder takes the real worker's place, so no table is built and the test sees only the
  // options the command passed.
  RegisterEditWorker(eoInsertTableOfContents, RecordToc);
  // The counter is a global and keeps its value between tests, so it is set back first.
  gTocs = 0;
  Manager.Execute(cmd::TABLEOFCONTENTS);  // cancelled
  EXPECT_EQ(gTocs, 0);
  Scripted.Toc = true;
  Scripted.TocOut.Levels = 2;
  Scripted.TocOut.Title = "Contents";
  Scripted.TocOut.PageNum = false;
  Manager.Execute(cmd::TABLEOFCONTENTS);
  ASSERT_EQ(gTocs, 1);
  EXPECT_EQ(gToc.Levels, 2);
  EXPECT_EQ(gToc.Title, "Contents");
  EXPECT_FALSE(gToc.ShowPageNumbers);
  // A table asked for through the dialog is a new one; the update command below passes the same
  // settings with this flag on.
  EXPECT_FALSE(gToc.UpdateExisting);
  EXPECT_EQ(Options.Internal.TOC, Scripted.TocOut);
  // Update Entire Table rebuilds with the kept settings, no dialog.
  Scripted.Toc = false;
  Manager.Execute(cmd::UPDATEENTIRETABLE);
  ASSERT_EQ(gTocs, 2);
  EXPECT_EQ(gToc.Levels, 2);
  EXPECT_TRUE(gToc.UpdateExisting);
  // Takes the recorder out of the worker table, so later edits of this kind no longer reach it.
  RegisterEditWorker(eoInsertTableOfContents, nullptr);
}

}  // namespace
}  // namespace tavelmir::test
