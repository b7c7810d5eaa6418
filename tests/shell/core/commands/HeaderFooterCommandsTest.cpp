/*
 * Checks how header and footer editing is entered, switched and left by command, and how a refused
 * page number insertion words its message. The fixture joins a real document, a command manager
 * and a fake message dialog, so the tests can read the document's header or footer field and the
 * requests the dialog received. Setup installs the edit workers and message boxes and paginates
 * the document before any command runs; teardown takes the services and the field worker out
 * again.
 */
#include "shell/core/commands/HeaderFooterCommands.h"

#include <gtest/gtest.h>

#include "editing/fields/FieldOperations.h"
#include "editing/formatting/HeaderFooterEditing.h"
#include "editing/fields/TableOfContents.h"
#include "editing/TextInsertion.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/ModelCommandDocument.h"
#include "tests/document/PaginationFakes.h"
#include "tests/editing/EditFixture.h"
#include "tests/editing/ScriptedDialogs.h"

namespace tavelmir {
namespace {

struct TEditedDocument final : TModelCommandDocument {
  explicit TEditedDocument(TDocument& document) : TModelCommandDocument(document), Document(document) {}
  // Editing state is read from the document itself, so commands see a change made by the command
  // before them.
  bool IsEditingHeaderFooter() const override { return Document.HeaderFooterField() != nullptr; }
  TDocument& Document;
};

struct TOneDocument final : TCommandEnvironment {
  TCommandDocument* Document = nullptr;
  TCommandDocument* ActiveDocument() override { return Document; }
  int DocumentCount() const override { return Document ? 1 : 0; }
};

struct HeaderFooterCommands : testing::Test {
  static void SetUpTestSuite() { InitFormatDefaults(); }
  test::TEditDocument D{"Body"};
  TEditedDocument Target{D.Doc};
  TOneDocument Environment;
  TCommandManager Manager{Environment};
  TFakeMessageDialog Dialog;
  TMessageBoxes Boxes{Dialog};
  TScopedCharacterTables Tables{1033};
  void SetUp() override {
    RegisterFieldEditWorkers();
    InstallMessageBoxes(&Boxes);
    Environment.Document = &Target;
    AddHeaderFooterCommands(Manager);
    // The layouter has to be in place before the document is paginated below, since pagination
    // lays out lines through it.
    D.Doc.SetLineLayouter(std::make_unique<test::TOneCharPerLineLayouter>());
    test::AddBuiltInStyle(D.Doc, kBuiltInNormal, "Normal");
    test::PaginateWhole(D.Doc);
  }
  void TearDown() override {
    ResetAllServices();
    // Emptied separately because edit workers are registered apart from the message boxes
    // installed in setup.
    RegisterEditWorker(eoInsertField, nullptr);
  }
};

TEST_F(HeaderFooterCommands, HeaderAndFooterEntersLeavesAndSwitches) {
  Manager.Execute(cmd::HEADERANDFOOTER);
  ASSERT_NE(D.Doc.HeaderFooterField(), nullptr);
  EXPECT_EQ(D.Doc.HeaderFooterField(), D.Doc.Section(0).HeaderFooter(hfHeader));
  Manager.Execute(cmd::SWITCHBETWEENHEADERANDFOOTER);
  EXPECT_EQ(D.Doc.HeaderFooterField(), D.Doc.Section(0).HeaderFooter(hfFooter));
  Manager.Execute(cmd::HEADERANDFOOTER);
  EXPECT_EQ(D.Doc.HeaderFooterField(), nullptr);
  // Outside header and footer editing the switch does nothing.
  Manager.Execute(cmd::SWITCHBETWEENHEADERANDFOOTER);
  EXPECT_EQ(D.Doc.HeaderFooterField(), nullptr);
  // All four commands together leave a single operation, so moving in, across and out does not
  // pile up undo steps.
  EXPECT_EQ(D.Manager().Count(), 1);
}

TEST_F(HeaderFooterCommands, RefusalShowsTheKeyOfInsertPageNumber) {
  Manager.SetKeyTextSource([](int32_t command) { return command == cmd::INSERTPAGENUMBER ? "Alt+Shift+P" : ""; });
  Manager.Execute(cmd::HEADERANDFOOTER);
  TDocRange range;
  D.Doc.GetFieldRange(*D.Doc.Section(0).HeaderFooter(hfFooter), range);
  TMemory words;
  words.AppendBytes("Draft", 5);
  TEditChangeInfo change;
  // Text already in the footer is what makes the page number insertion below refuse and show its
  // message.
  InsertPlainText(D.Doc, words, TDocPos{range.Start.Paragraph, 0}, change, nullptr, 0);
  test::TScriptedFormatDialogs dialogs;
  dialogs.PageNumbers.push_back({1, 2, true});
  InsertPageNumbers(D.Doc);
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  // The key in the message comes from the key text source set above, so it follows the user's
  // binding instead of being fixed in the text.
  EXPECT_NE(Dialog.Requests[0].Text.find("or press Alt+Shift+P."), std::string::npos);
}

}  // namespace
}  // namespace tavelmir
