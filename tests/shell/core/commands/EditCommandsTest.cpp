/*
 * Runs editing commands by number through a real TCommandManager and TEditCommands on small
 * documents, then compares text, selection, caret, scroll position or undo list. A command acts on
 * the document that the fake environment currently names; a test with a document of its own points
 * the environment there and back again before that document goes. Edit workers and message boxes
 * are registered globally, so SetUp must install them before a command runs and TearDown resets
 * the services. In the expected texts "|" stands between paragraphs.
 */
#include "shell/core/commands/EditCommands.h"

#include <gtest/gtest.h>

#include "commandbars/core/ClipboardManager.h"
#include "editing/TextCopy.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/Memory.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/ModelCommandDocument.h"
#include "tests/editing/EditFixture.h"
#include "document/layout/LineBreaker.h"
#include "document/view/ViewGeometry.h"
#include "foundation/fonts-styles/FontManager.h"
#include "platform/fake/FakeFixedFont.h"

namespace tavelmir {
namespace {

struct TTargetEnvironment final : TCommandEnvironment {
  TCommandDocument* Document = nullptr;
  bool FormatClipboards = true;
  TCommandDocument* ActiveDocument() override { return Document; }
  int DocumentCount() const override { return Document ? 1 : 0; }
  // One flag answers for both the character and the paragraph format clipboard, and it starts out
  // true, so both count as filled.
  bool CharFormatClipboardHasContent() const override { return FormatClipboards; }
  bool ParFormatClipboardHasContent() const override { return FormatClipboards; }
};

// The background spelling the delete commands ask.
struct TFakeSpelling final : TEditCommandServices {
  // Two separate counters, because a delete is expected to lead to one of the two follow-ups and
  // not the other.
  int Noted = 0, Rechecked = 0;
  bool Overwrite = false;
  void NoteWordAtCaret(TDocument&) override { ++Noted; }
  void RecheckAroundCaret(TDocument&) override { ++Rechecked; }
  void ToggleOverwrite() override { Overwrite = !Overwrite; }
};

std::string gTyped;
// Takes the place of the typing worker and leaves the document unchanged. Since assign replaces
// earlier bytes, a paragraph mark plus a break passes the comparison only if both arrive in one
// stream.
void RecordingTyping(TDocument&, const TEditArgs& args, TEditChangeInfo&, TOperation&) {
  gTyped.assign(reinterpret_cast<const char*>(args.Stream->Data), static_cast<size_t>(args.Stream->Size));
}

// Turns a lambda into a handler. Both entry points pass on the number alone, so an argument is
// lost.
struct TCommandHandlerFn final : TCommandGroupHandler {
  std::function<void(int32_t)> Fn;
  explicit TCommandHandlerFn(std::function<void(int32_t)> fn) : Fn(std::move(fn)) {}
  void Execute(int32_t command) override { Fn(command); }
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Fn(command); }
};

struct EditCommands : testing::Test {
  TScopedCharacterTables Tables{1033};
  test::TEditDocument D{"one two", "three"};
  // Declaration order matters from here on: Target is built on the document above it, Manager on
  // Environment, and Boxes on Dialog.
  TModelCommandDocument Target{D.Doc};
  TTargetEnvironment Environment;
  TCommandManager Manager{Environment};
  TFakeSpelling Services;
  TFakeMessageDialog Dialog;
  TMessageBoxes Boxes{Dialog};
  void SetUp() override {
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    RegisterCopyWorker();
    InstallMessageBoxes(&Boxes);
    Environment.Document = &Target;
    // Handles decides which commands the edit handler claims. Handlers added later by a test come
    // before it, which lets them replace single commands.
    Manager.AddCommandHandler(TEditCommands::Handles, std::make_unique<TEditCommands>(Manager, Services));
  }
  // The installed message boxes are a member of this fixture, so the services must let go of them
  // before the members are destroyed.
  void TearDown() override { ResetAllServices(); }
  void Caret(int32_t paragraph, int32_t offset) { D.Doc.MoveCaretTo(paragraph, offset, 0, kCaretCancelSelection); }
};

TEST_F(EditCommands, EachSpecialCharacterTypesItsByte) {
  RegisterEditWorker(eoTypeText, RecordingTyping);
  const uint8_t expected[] = {13,  11,  12,  9,   169, 174, 153, 160, 16,  31,  133, 151,
                              150, 0,   145, 146, 147, 148, 171, 187, 132, 147, 15};
  for (int32_t command = 3000; command <= 3022; ++command) {
    if (command == 3013) continue;  // no command
    // Offset 0 is a paragraph's start and offset 2 lies inside "one two"; the page and column
    // breaks behave differently in the two places.
    for (const int32_t offset : {0, 2}) {
      Caret(0, offset);
      gTyped.clear();
      Manager.Execute(command);
      // The table is indexed by the distance from 3000: command 3004 takes entry 4, byte 169. The
      // 0 at entry 13 just holds the place of the number skipped above.
      std::string want(1, static_cast<char>(expected[command - 3000]));
      // A page or column break inside a paragraph starts a paragraph of its own first.
      if ((command == cmd::INSERTPAGEBREAK || command == cmd::INSERTCOLUMNBREAK) && offset > 0) want = "\r" + want;
      EXPECT_EQ(gTyped, want) << command << " at " << offset;
    }
  }
  // The recording worker was registered in place of the real one, so the real typing workers are
  // put back.
  RegisterTypingWorkers();
}

TEST_F(EditCommands, PageBreakInsideAParagraphSplitsItAndNoneIsAddedAtItsStart) {
  Caret(1, 2);
  Manager.Execute(cmd::INSERTPAGEBREAK);
  EXPECT_EQ(test::Plain(D.Doc), "one two|th|\x06" "ree");
  // The switch is in force just during the insertion; left on, it would affect later edits.
  EXPECT_FALSE(D.Doc.Switch(TDocSwitch::InsertingBreak));
  Caret(0, 0);
  Manager.Execute(cmd::INSERTPAGEBREAK);
  EXPECT_EQ(test::Plain(D.Doc), "\x06one two|th|\x06" "ree");
}

TEST_F(EditCommands, DeleteInsideAWordQueuesTheWordAndOfASeparatorRechecksTheJoin) {
  Caret(0, 1);
  Manager.Execute(cmd::DELETE);
  EXPECT_EQ(test::Plain(D.Doc), "oe two|three");
  EXPECT_EQ(Services.Noted, 1);
  EXPECT_EQ(Services.Rechecked, 0);
  // The text is now "oe two", so offset 2 is the space. Removing it raises the recheck counter and
  // leaves the other at 1.
  Caret(0, 2);
  Manager.Execute(cmd::DELETE);  // the space: two words become one
  EXPECT_EQ(test::Plain(D.Doc), "oetwo|three");
  EXPECT_EQ(Services.Noted, 1);
  EXPECT_EQ(Services.Rechecked, 1);
}

TEST_F(EditCommands, BackspaceAtTheStartOfTheTextDoesNothingAndAtAParagraphStartJoins) {
  Caret(0, 0);
  Manager.Execute(cmd::DELETEBACKSPACE);
  EXPECT_EQ(test::Plain(D.Doc), "one two|three");
  // A backspace with nothing before it must not leave an empty undo step behind.
  EXPECT_FALSE(OperationManagerOf(D.Doc)->CanUndo());
  Caret(1, 0);
  Manager.Execute(cmd::DELETEBACKSPACE);
  EXPECT_EQ(test::Plain(D.Doc), "one twothree");
  // The removed paragraph mark separated "two" from "three", so the join is rechecked just as
  // after deleting a space.
  EXPECT_EQ(Services.Rechecked, 1);
}

TEST_F(EditCommands, DeleteByWordAndByLine) {
  const struct {
    int32_t Command, Paragraph, Offset;
    const char* After;
  } cases[] = {
      {cmd::DELETENEXTWORD, 0, 0, "two|three"},
      {cmd::DELETEPREVIOUSWORD, 0, 7, "one |three"},
      {cmd::DELETETOENDOFLINE, 0, 3, "one|three"},  // the paragraph mark stays
      {cmd::DELETETOBEGINNINGOFLINE, 0, 4, "two|three"},
      {cmd::DELETECURRENTLINE, 1, 2, "one two|"},  // the last mark cannot go
  };
  // Each case gets a fresh document because the commands change it. Deleting the next word from
  // offset 0 takes "one" with its space and leaves "two", whereas deleting the previous word from
  // offset 7 takes "two" and keeps the space before it.
  for (const auto& c : cases) {
    test::TEditDocument doc{"one two", "three"};
    TModelCommandDocument target(doc.Doc);
    Environment.Document = &target;
    doc.Doc.MoveCaretTo(c.Paragraph, c.Offset, 0, 0);
    Manager.Execute(c.Command);
    EXPECT_EQ(test::Plain(doc.Doc), c.After) << c.Command;
    // target ends with this round of the loop, so the environment must not go on pointing to it.
    Environment.Document = &Target;
  }
}

TEST_F(EditCommands, CutWhoseCopyFailsKeepsTheTextAndSaysSo) {
  TFakeClipboard system;
  TClipboardManager clipboard(system);
  InstallClipboardManager(&clipboard);
  D.Doc.SetSelection(0, 0, 0, 3);
  system.Unavailable = true;
  Manager.Execute(cmd::CUT);
  // Cut copies first and deletes afterwards, so a failed copy has to stop it before the text is
  // lost.
  EXPECT_EQ(test::Plain(D.Doc), "one two|three");
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_NE(Dialog.Requests[0].Text.find("Error copying data to the clipboard"), std::string::npos);
  EXPECT_FALSE(clipboard.IsOpen());
  // The installed manager is a local of this test and is gone before TearDown runs, so the
  // services are reset here already.
  ResetAllServices();
}

TEST_F(EditCommands, DuplicateOfTheWholeDocumentIsUndoneInOneStep) {
  Manager.Execute(cmd::SELECTALL);
  Manager.Execute(cmd::DUPLICATESELECTION);
  EXPECT_EQ(test::Plain(D.Doc), "one two|three|one two|three");
  EXPECT_EQ(UndoOperationName(D.Doc), "duplicate text");
  Manager.Execute(cmd::UNDO);
  EXPECT_EQ(test::Plain(D.Doc), "one two|three");
  // A single undo empties the list, so whatever the duplicate recorded is taken back together.
  EXPECT_FALSE(OperationManagerOf(D.Doc)->CanUndo());
  Manager.Execute(cmd::REDO);
  EXPECT_EQ(test::Plain(D.Doc), "one two|three|one two|three");
}

TEST_F(EditCommands, DuplicateWithoutASelectionOnlyTells) {
  Caret(0, 1);
  Manager.Execute(cmd::DUPLICATESELECTION);
  EXPECT_EQ(test::Plain(D.Doc), "one two|three");
  // The command is not silently ignored without a selection: one message names the operation it
  // could not carry out.
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_NE(Dialog.Requests[0].Text.find("\"duplicate text\" operation"), std::string::npos);
}

TEST_F(EditCommands, PasteAllFormattingWithOnlyAFontFormatRecordsOneOperation) {
  // Added after the edit handler, this one receives the two partial commands that pasting all
  // formatting runs. It records an operation for the font half alone, so there is no second one to
  // link to, and the single operation must still carry the combined name.
  Manager.AddCommandHandler([](int32_t c) { return c == cmd::PASTEPARFORMAT || c == cmd::PASTEFONTFORMAT; },
                            std::make_unique<TCommandHandlerFn>([this](int32_t command) {
                              if (command == cmd::PASTEFONTFORMAT) D.Record(D.Insertion(0, 0, "x"), 9);
                            }));
  Manager.Execute(cmd::PASTEALLFORMATTING);
  TOperationManager& undo = *OperationManagerOf(D.Doc);
  ASSERT_EQ(undo.Count(), 1);
  EXPECT_EQ(UndoOperationName(D.Doc), "paste all formatting");
  EXPECT_FALSE(undo.Operation(0).Linked);
}

TEST_F(EditCommands, SelectUnits) {
  const struct {
    int32_t Command, Paragraph, Offset;
    TDocPos Start, End;
  } cases[] = {
      {cmd::SELECTCURRENTWORD, 0, 5, {0, 4}, {0, 7}},
      {cmd::SELECTCURRENTWORD, 1, 5, {1, 0}, {1, 5}},  // at the paragraph's end: the word before
      {cmd::SELECTCURRENTLINE, 1, 2, {1, 0}, {1, 6}},  // not laid out: the paragraph is one line
      {cmd::SELECTCURRENTPARAGRAPH, 0, 2, {0, 0}, {0, 8}},
      {cmd::SELECTCURRENTSECTION, 1, 1, {0, 0}, {1, 6}},
  };
  // End offsets count the paragraph mark where it is included: "one two" has 7 characters, so the
  // whole paragraph ends at 8, while the word at its end stops at 7. The caret is expected at the
  // start of the selection.
  for (const auto& c : cases) {
    Caret(c.Paragraph, c.Offset);
    Manager.Execute(c.Command);
    EXPECT_EQ(D.Doc.Selection.Start.Paragraph, c.Start.Paragraph) << c.Command;
    EXPECT_EQ(D.Doc.Selection.Start.Offset, c.Start.Offset) << c.Command;
    EXPECT_EQ(D.Doc.Selection.End.Paragraph, c.End.Paragraph) << c.Command;
    EXPECT_EQ(D.Doc.Selection.End.Offset, c.End.Offset) << c.Command;
    EXPECT_EQ(D.Doc.Caret.Offset, c.Start.Offset) << c.Command;
  }
}

TEST_F(EditCommands, GoToLastModificationPutsTheCaretWhereTheLastEditEnded) {
  Caret(1, 2);
  Manager.Execute(cmd::INSERTTAB);
  Caret(0, 0);
  Manager.Execute(cmd::GOTOLASTMODIFICATION);
  EXPECT_EQ(D.Doc.Caret.Paragraph, 1);
  // The tab was typed at offset 2, so the edit ended one character further on, at 3.
  EXPECT_EQ(D.Doc.Caret.Offset, 3);
}

TEST_F(EditCommands, ScrollingByTenPixelsAndByAPage) {
  D.Doc.SetSwitch(TDocSwitch::ScrollUnclamped, true);
  D.Doc.SetScrollPos({100, 2000});
  TLargestPage largest;
  D.Doc.GetMaxPageSize(largest);
  const struct {
    int32_t Command, X, Y;
  } cases[] = {
      {cmd::SCROLLDOCUMENTLEFT, 90, 2000},
      {cmd::SCROLLDOCUMENTRIGHT, 100, 2000},
      {cmd::SCROLLDOCUMENTUP, 100, 1990},
      {cmd::SCROLLDOCUMENTDOWN, 100, 2000},
      {cmd::SCROLLPAGEDOWN, 100, 2000 + largest.HeightZoomed + 10},
      {cmd::SCROLLPAGEUP, 100, 2000},
  };
  // The rows build on each other, as the scroll position is not reset: 100 goes left to 90 and
  // back right to 100. A page step is the largest page height plus 10.
  for (const auto& c : cases) {
    Manager.Execute(c.Command);
    EXPECT_EQ(D.Doc.ScrollPos.X, c.X) << c.Command;
    EXPECT_EQ(D.Doc.ScrollPos.Y, c.Y) << c.Command;
  }
}

TEST_F(EditCommands, UndoAndRedoCaptionsNameTheirOperation) {
  EXPECT_EQ(UndoOperationName(D.Doc), "");
  Caret(0, 1);
  Manager.Execute(cmd::INSERTTAB);
  EXPECT_EQ(UndoOperationName(D.Doc), "text input");
  Manager.Execute(cmd::DELETE);
  EXPECT_EQ(UndoOperationName(D.Doc), "delete text");
  // The undone delete becomes the next redo, and the tab typed before it is again the next undo.
  Manager.Execute(cmd::UNDO);
  EXPECT_EQ(RedoOperationName(D.Doc), "delete text");
  EXPECT_EQ(UndoOperationName(D.Doc), "text input");
}

TEST_F(EditCommands, InsertOverwriteToggles) {
  Manager.Execute(cmd::TOGGLEINSERTOVERWRITE);
  EXPECT_TRUE(Services.Overwrite);
  Manager.Execute(cmd::TOGGLEINSERTOVERWRITE);
  EXPECT_FALSE(Services.Overwrite);
}

TEST_F(EditCommands, SelectSentence) {
  test::TEditDocument doc{"First one. Second two.", "next"};
  TModelCommandDocument target(doc.Doc);
  Environment.Document = &target;
  // "First one. " is 11 characters long, so offset 13 lies inside "Second". The selection is
  // expected to leave out the space before the sentence.
  doc.Doc.MoveCaretTo(0, 13, 0, 0);
  Manager.Execute(cmd::SELECTCURRENTSENTENCE);
  EXPECT_EQ(doc.Doc.GetRangeText(doc.Doc.Selection), "Second two.");
  Environment.Document = &Target;
}

TEST_F(EditCommands, SelectPageTakesTheLinesOfTheCaretsPage) {
  InitFormatDefaults();
  // The page command needs real pages, so this test builds its own layout. Fonts and host are
  // declared before the document that uses them and are therefore destroyed after it.
  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  test::TWindowHost host;
  TDocument doc(TDocumentKind::Windowed, host);
  doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
  InstallPageGrid(doc);
  doc.Paragraph(0).ClearContent();
  for (int i = 0; i < 3; ++i) {
    // The new document already has its first paragraph, so the loop fills that one and appends
    // just two more.
    TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
    p.AppendSlot(csSize, 24);
    p.AppendText("words on a line " + std::to_string(i));
    p.EnsureParagraphMark();
  }
  // Pagination has to follow the last text change, because the page's lines are taken from its
  // result.
  test::PaginateWhole(doc);
  ASSERT_GE(doc.PageCount(), 1);
  TModelCommandDocument target(doc);
  Environment.Document = &target;
  doc.MoveCaretTo(1, 2, 0, kCaretCancelSelection);
  Manager.Execute(cmd::SELECTCURRENTPAGE);
  EXPECT_EQ(doc.Selection.Start.Paragraph, 0);
  EXPECT_EQ(doc.Selection.Start.Offset, 0);
  // The three short paragraphs share one page, so a caret in the middle one selects from the first
  // to the end of the last.
  EXPECT_EQ(doc.Selection.End.Paragraph, 2);
  EXPECT_EQ(doc.Selection.End.Offset, doc.Paragraph(2).TextLength());
  Environment.Document = &Target;
}

}  // namespace
}  // namespace tavelmir
