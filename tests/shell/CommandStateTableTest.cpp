// The enabled and checked states of every file, edit, view, window and help
// command against fixture states of the program.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Drives.h"
#include "platform/fake/FakeDriveInfo.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/ModelCommandDocument.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

// Each answer is read from a plain field at the moment of the call, so a test can change one field
// and ask the same manager again. The defaults describe body text at 100 percent in the first
// section, with nothing selected and no preview.
struct TFixtureDocument final : TCommandDocument {
  bool Selection = false, Preview = false, HeaderFooter = false, FirstSection = true;
  int FitMode = 0, ZoomPercent = 100, State = 0;
  bool HasSelection() const override { return Selection; }
  bool IsInPreview() const override { return Preview; }
  bool IsEditingHeaderFooter() const override { return HeaderFooter; }
  bool IsInFirstSection() const override { return FirstSection; }
  int ZoomFitMode() const override { return FitMode; }
  int Zoom() const override { return ZoomPercent; }
  int WindowState() const override { return State; }
};

// Document is not owned and is independent of Documents, so the two have to be set together;
// WithDocument does that.
struct TFixtureProgram final : TCommandEnvironment {
  TCommandDocument* Document = nullptr;
  int Documents = 0;
  bool FullScreen = false, FrameEnabled = true, SpellAsYouType_ = false, MinimisedByAll = false;
  int Mode = 0, Toolbars = 4;
  TCommandDocument* ActiveDocument() override { return Document; }
  int DocumentCount() const override { return Documents; }
  // Derived from the count, whereas MinimisedByAll is a field of its own, so the two answers can
  // both be true at once, as in WindowsAndBrush.
  bool AnyWindowNotMinimised() const override { return Documents > 0; }
  bool AnyWindowMinimisedByMinimizeAll() const override { return MinimisedByAll; }
  bool IsFrameEnabled() const override { return FrameEnabled; }
  bool IsFullScreen() const override { return FullScreen; }
  int MouseToolMode() const override { return Mode; }
  bool SpellAsYouType() const override { return SpellAsYouType_; }
  int VisibleToolbarCount() const override { return Toolbars; }
};

bool InOurGroups(int32_t command) {
  // Upper bounds are exclusive and the first three ranges adjoin: 2999 and 3000 both pass, 9000
  // does not, and 102999 is the last number of the final range.
  return (command >= 100 && command < 3000) || (command >= 3000 && command < 6000) ||
         (command >= 6000 && command < 9000) || (command >= 90000 && command < 103000);
}

// Commands of these groups that other subsystems own (paragraph, font and
// insert commands of the edit group are listed in their own tests).
bool OwnedElsewhere(int32_t command) {
  // Unlike in InOurGroups, both ends belong to the range here, so 3520 and 3630 are themselves
  // skipped.
  return (command >= 3520 && command <= 3630) || (command >= 4260 && command <= 4300) ||
         (command >= 4540 && command <= 5250);
}

// GoogleTest builds a new fixture for each test, so changed fields do not carry over to the next
// one. Program stays declared before Manager because members are constructed in that order and the
// manager is built on it.
struct CommandStates : testing::Test {
  TFixtureDocument Document;
  TFixtureProgram Program;
  TCommandManager Manager{Program};
  // However large the count, there is a single fixture document; only the number reported by
  // DocumentCount changes.
  void WithDocument(int count = 1) {
    Program.Document = &Document;
    Program.Documents = count;
  }
  bool Enabled(int32_t command) { return Manager.IsCommandEnabled(command); }
  bool Checked(int32_t command) { return Manager.IsCommandChecked(command); }
};

TEST_F(CommandStates, EveryCommandHasARuleAndNeedsADocumentUnlessItsRuleSaysOtherwise) {
  // Counts the rules really examined. Without it, an empty table or a filter that skips everything
  // would let the loop pass with nothing checked.
  int seen = 0;
  for (const TCommandRule& rule : AllCommandRules()) {
    if (!InOurGroups(rule.Command) || OwnedElsewhere(rule.Command)) continue;
    ++seen;
    // The previous round ended with WithDocument, so the document has to be taken away again
    // before the first check.
    Program.Document = nullptr;
    Program.Documents = 0;
    // Rules that may hold without a document. They are only exempt from the check below; nothing
    // here expects them to be enabled.
    const bool free = rule.Enable == TEnableRule::Always || rule.Enable == TEnableRule::NoFullScreen ||
                      rule.Enable == TEnableRule::FrameEnabled || rule.Enable == TEnableRule::HideAllToolbars ||
                      rule.Enable == TEnableRule::ShowAllToolbars || rule.Enable == TEnableRule::ClipLibrary;
    if (!free) {
      EXPECT_FALSE(Enabled(rule.Command)) << rule.Command << " without a document";
    }
    // A modal dialog disables Exit only; full screen never disables Full Screen.
    Program.FrameEnabled = false;
    // Both flags are set while there is still no document, so HIDEALL has to stay enabled under
    // all three conditions together.
    Program.FullScreen = true;
    if (rule.Command == cmd::EXIT) {
      EXPECT_FALSE(Enabled(rule.Command));
    }
    if (rule.Command == cmd::HIDEALL) {
      EXPECT_TRUE(Enabled(rule.Command));
    }
    // Both flags return to normal first, so that the last check depends on the document alone.
    Program.FrameEnabled = true;
    Program.FullScreen = false;
    WithDocument();
    // The fixture's defaults satisfy these three rules; NoHeaderFooter holds because HeaderFooter
    // starts false. Rules of other kinds get no expectation here.
    if (rule.Enable == TEnableRule::Doc || rule.Enable == TEnableRule::Always || rule.Enable == TEnableRule::NoHeaderFooter) {
      EXPECT_TRUE(Enabled(rule.Command)) << rule.Command << " with a document";
    }
  }
  EXPECT_GT(seen, 250);
}

TEST_F(CommandStates, SpellingAndPreviewExamples) {
  WithDocument();
  EXPECT_FALSE(Enabled(cmd::UNDERLINESPELLINGMISTAKES));  // 828 while 825 is off
  EXPECT_FALSE(Checked(cmd::ASYOUTYPESPELLCHECKING));
  // The one flag drives two answers: it checks its own command and enables the dependent underline
  // command.
  Program.SpellAsYouType_ = true;
  EXPECT_TRUE(Enabled(cmd::UNDERLINESPELLINGMISTAKES));
  EXPECT_TRUE(Checked(cmd::ASYOUTYPESPELLCHECKING));
  EXPECT_FALSE(Enabled(cmd::MAGNIFYINGGLASSEASYHAND));  // 750 only in preview
  EXPECT_FALSE(Checked(cmd::PREVIEW));
  Document.Preview = true;
  EXPECT_TRUE(Enabled(cmd::MAGNIFYINGGLASSEASYHAND));
  EXPECT_TRUE(Checked(cmd::PREVIEW));
}

TEST_F(CommandStates, HeaderAndFooterEditing) {
  WithDocument();
  const int32_t notThere[] = {cmd::INSERTPAGEBREAK, cmd::INSERTCOLUMNBREAK, cmd::SELECTCURRENTPAGE,
                              cmd::SELECTCURRENTSECTION, cmd::INSERTSECTIONBREAKNEWPAGE, cmd::BOOKMARKS};
  // Shown enabled in body text first, so the refusals further down can only come from
  // HeaderFooter, the one field changed in between.
  for (int32_t command : notThere) EXPECT_TRUE(Enabled(command)) << command;
  EXPECT_FALSE(Enabled(cmd::SHOWPREVIOUSHEADER));
  EXPECT_FALSE(Enabled(cmd::SHOWHIDEDOCUMENTTEXT));
  Document.HeaderFooter = true;
  for (int32_t command : notThere) EXPECT_FALSE(Enabled(command)) << command;
  // The counterpart to the list: a line break stays available, so header editing must not switch
  // off every kind of break.
  EXPECT_TRUE(Enabled(cmd::INSERTLINEBREAK));
  EXPECT_TRUE(Enabled(cmd::SHOWPREVIOUSHEADER));
  EXPECT_TRUE(Enabled(cmd::SHOWNEXTHEADER));
  EXPECT_TRUE(Enabled(cmd::SHOWHIDEDOCUMENTTEXT));
  // Same As Previous: not in the first section.
  EXPECT_FALSE(Enabled(cmd::SAMEASPREVIOUS));
  // Header editing is still on, so this shows that the command needs both conditions: HeaderFooter
  // true and FirstSection false.
  Document.FirstSection = false;
  EXPECT_TRUE(Enabled(cmd::SAMEASPREVIOUS));
}

TEST_F(CommandStates, ToolbarsAndFullScreen) {
  WithDocument();
  // No visible toolbar leaves nothing to hide, and with 4 visible there is nothing left to show,
  // so the two commands swap states.
  Program.Toolbars = 0;
  EXPECT_FALSE(Enabled(cmd::HIDEALLTOOLBARS));
  EXPECT_TRUE(Enabled(cmd::SHOWALLTOOLBARS));
  Program.Toolbars = 4;
  EXPECT_TRUE(Enabled(cmd::HIDEALLTOOLBARS));
  EXPECT_FALSE(Enabled(cmd::SHOWALLTOOLBARS));
  // HIDEALLTOOLBARS is in the list, so Toolbars must still be 4 when the first loop runs.
  // SHOWALLTOOLBARS is left out because it is disabled at that count.
  const int32_t toolbarCommands[] = {cmd::STANDARDTOOLBAR, cmd::FORMATTING, cmd::EXTENDEDTOOLBAR, cmd::PREVIEWTOOLBAR,
                                     cmd::CUSTOMIZETOOLBARS, cmd::FLATTOOLBARBUTTONS, cmd::LARGEBUTTONS,
                                     cmd::MAINCOMMANDSET, cmd::ALTERNATIVE, cmd::SWITCHTOOLBARCOMMANDSET,
                                     cmd::HIDEALLTOOLBARS, cmd::DROPDOWNMENUS, cmd::COMBOBOXHINTS,
                                     cmd::RULER, cmd::VERTICALRULER, cmd::STATUSBAR, cmd::HIDEDOCUMENTBAR};
  for (int32_t command : toolbarCommands) EXPECT_TRUE(Enabled(command)) << command;
  Program.FullScreen = true;
  for (int32_t command : toolbarCommands) EXPECT_FALSE(Enabled(command)) << command;
  EXPECT_TRUE(Enabled(cmd::HIDEALL));
  EXPECT_TRUE(Checked(cmd::HIDEALL));
}

TEST_F(CommandStates, ZoomAndScrollBars) {
  WithDocument();
  Document.FitMode = 3;
  Document.ZoomPercent = 37;
  EXPECT_TRUE(Checked(cmd::ZOOMWHOLEPAGE));  // by the fit mode alone
  EXPECT_FALSE(Checked(cmd::ZOOM100));
  // The percentage is still 37 here, so the change in the horizontal scroll bar comes from the fit
  // mode.
  Document.FitMode = 1;
  EXPECT_FALSE(Enabled(cmd::HORIZONTALSCROLLBAR));  // page width shows the whole width
  EXPECT_TRUE(Enabled(cmd::VERTICALSCROLLBAR));
  // Leaving the fit mode brings the horizontal scroll bar back, and 100 percent then checks
  // ZOOM100.
  Document.FitMode = 0;
  Document.ZoomPercent = 100;
  EXPECT_TRUE(Checked(cmd::ZOOM100));
  EXPECT_TRUE(Enabled(cmd::HORIZONTALSCROLLBAR));
}

TEST_F(CommandStates, WindowsAndBrush) {
  // Four documents put the boundary between the numbered commands: the fourth has a window to
  // activate, the fifth has none.
  WithDocument(4);
  EXPECT_TRUE(Enabled(cmd::ACTIVATEDOCUMENT4));
  EXPECT_FALSE(Enabled(cmd::ACTIVATEDOCUMENT5));
  EXPECT_FALSE(Enabled(cmd::UNDOMINIMIZEALL));
  Program.MinimisedByAll = true;
  EXPECT_TRUE(Enabled(cmd::UNDOMINIMIZEALL));
  // State was never set and is still 0, which leaves maximising possible but restoring without
  // effect.
  EXPECT_FALSE(Enabled(cmd::RESTOREDOCUMENTWINDOW));  // already normal
  EXPECT_TRUE(Enabled(cmd::MAXIMIZEDOCUMENTWINDOW));
  // Both check marks are derived from the single Mode value, 2 for the brush and 0 for the text
  // tool, so they exclude each other.
  Program.Mode = 2;
  EXPECT_TRUE(Checked(cmd::FORMATBYTEMPLATE));
  EXPECT_FALSE(Checked(cmd::TEXTTOOL));
  Program.Mode = 0;
  EXPECT_TRUE(Checked(cmd::TEXTTOOL));
}

TEST_F(CommandStates, SaveOfAnUnchangedDocumentOnlyOnARemovableDrive) {
  // Paths below this prefix count as removable. SetDriveInfo keeps its setting beyond this
  // fixture, hence the reset at the end, which is reached even after a failed EXPECT.
  auto drives = std::make_shared<TFakeDriveInfo>(std::vector<std::string>{"/media/stick/"});
  SetDriveInfo(drives);
  test::TEditDocument doc{"saved"};
  doc.Doc.SetSwitch(TDocSwitch::Untitled, false);
  // This test asks a real model document through its adapter, not the fixture's fields. Program
  // holds only a pointer, so the adapter must outlive the queries.
  TModelCommandDocument target(doc.Doc);
  Program.Document = &target;
  Program.Documents = 1;
  // Between the two expectations only the path changes, from one outside the removable prefix to
  // one below it.
  doc.Doc.FileName = "/home/user/fixed.rtf";
  EXPECT_FALSE(Enabled(cmd::SAVEDOC));
  doc.Doc.FileName = "/media/stick/removable.rtf";
  EXPECT_TRUE(Enabled(cmd::SAVEDOC));
  SetDriveInfo(nullptr);
}

}  // namespace
}  // namespace tavelmir
