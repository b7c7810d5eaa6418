/*
 * Runs the page settings, orientation and header-linking commands on a small document, with the
 * dialogs and the page editor replaced by fakes. In the fixture the scripted dialog accepts the
 * settings, and the fake editor counts them and records an insertion that can be undone. The
 * header test has no fixture: it registers a counting edit worker and scripts the message box
 * itself. Whatever a test installs outlives it unless removed, so each cleans up at its end.
 */
#include "shell/core/commands/PageCommands.h"

#include <gtest/gtest.h>

#include "editing/formatting/FormatDialogs.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "tests/shell/PageEditorFake.h"
#include "tests/editing/EditFixture.h"
#include "tests/editing/ScriptedDialogs.h"

namespace tavelmir {
namespace {

struct PageCommands : testing::Test {
  test::TEditDocument D{"one two", "three"};
  // OK on the page settings dialog (whole document), Cancel on the rest.
  test::TScriptedFormatDialogs Dialogs;
  // Applies the settings as one operation that, like a section break put
  // in for the scope, leaves the caret elsewhere.
  struct {
    int Applied = 0;
    // Starts at a value other than the expected 0, so the orientation check cannot pass unless the
    // editor has run.
    uint8_t Orientation = 9;
  } Editor;
  void SetUp() override {
    Dialogs.PageSettings = [](TPageParams&, uint8_t& scope) {
      scope = 0;
      return true;
    };
    InstallFormatDialogs(&Dialogs);
    test::InstallPageEditorFake([this](const TPageParams& page) {
      ++Editor.Applied;
      Editor.Orientation = page.Orientation;
      // Text put in at the very start moves the selected text along, so the selection stays right
      // only if the command restores it.
      D.Record(D.Insertion(0, 0, "\x0c"), 1);
    });
  }
  void TearDown() override {
    // The fake's lambda captures this fixture and must not outlive it.
    test::InstallPageEditorFake(nullptr);
    ResetAllServices();
  }
  void ExpectSelection(int32_t p1, int32_t o1, int32_t p2, int32_t o2, const char* when) {
    EXPECT_EQ(D.Doc.Selection.Start.Paragraph, p1) << when;
    EXPECT_EQ(D.Doc.Selection.Start.Offset, o1) << when;
    EXPECT_EQ(D.Doc.Selection.End.Paragraph, p2) << when;
    EXPECT_EQ(D.Doc.Selection.End.Offset, o2) << when;
  }
};

TEST_F(PageCommands, PageSettingsLeavesTheSelectionWhereItWasAfterUndoAndRedo) {
  D.Doc.SetSelection(0, 4, 1, 2);
  RunPageSettings(D.Doc);
  EXPECT_EQ(Editor.Applied, 1);
  ExpectSelection(0, 4, 1, 2, "after");
  TOperationManager& undo = *OperationManagerOf(D.Doc);
  undo.Undo();
  ExpectSelection(0, 4, 1, 2, "after undo");
  undo.Redo();
  ExpectSelection(0, 4, 1, 2, "after redo");
}

TEST_F(PageCommands, CancelledPageSettingsChangeNothing) {
  // With the scripted dialogs gone nothing accepts the settings, so they must not reach the
  // editor.
  InstallFormatDialogs(nullptr);
  RunPageSettings(D.Doc);
  EXPECT_EQ(Editor.Applied, 0);
  EXPECT_FALSE(OperationManagerOf(D.Doc)->CanUndo());
}

TEST_F(PageCommands, ChangeOrientationAsksToTurnTheCaretSectionsOrientation) {
  ChangePageOrientation(D.Doc);
  EXPECT_EQ(Editor.Applied, 1);
  EXPECT_EQ(Editor.Orientation, 0);
}

// The worker is a plain function with nowhere to keep test state, so the count is global and the
// test sets it to zero before use.
int gLinked = 0;
void RecordingSameAsPrevious(TDocument&, const TEditArgs&, TEditChangeInfo&, TOperation&) { ++gLinked; }

TEST(SameAsPrevious, AnOwnHeaderIsLinkedOnlyAfterYes) {
  test::TEditDocument d{"text"};
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  RegisterEditWorker(eoSameAsPrevious, RecordingSameAsPrevious);
  gLinked = 0;
  dialog.Close();  // anything but Yes stops
  SameAsPrevious(d.Doc, false);
  EXPECT_EQ(gLinked, 0);
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_NE(dialog.Requests[0].Text.find("use that of the previous section"), std::string::npos);
  dialog.Click(0);  // Yes: bit 0 of the Yes/No buttons
  SameAsPrevious(d.Doc, false);
  EXPECT_EQ(gLinked, 1);
  SameAsPrevious(d.Doc, true);  // inherited: unlinking needs no question
  EXPECT_EQ(gLinked, 2);
  // Three calls but two questions: the last call linked without asking.
  EXPECT_EQ(dialog.Requests.size(), 2u);
  // Keeps later tests in the same process from running into the recording worker.
  RegisterEditWorker(eoSameAsPrevious, nullptr);
  ResetAllServices();
}

}  // namespace
}  // namespace tavelmir
