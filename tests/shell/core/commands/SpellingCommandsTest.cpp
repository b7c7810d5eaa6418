/*
 * Runs the spelling commands through a real command manager on a one-paragraph document, with the
 * checker, the message dialog and the interactive check faked. The checker holds one misspelt
 * word, and the commands work from it: they change the text, call back into the checker or start
 * SPELLCHECK, whose handler records what it meets. The real edit commands and delete workers are
 * registered as well, so a deletion really alters the text. Tests steer the commands by changing
 * the checker's word and flags between calls.
 */
#include "shell/core/commands/SpellingCommands.h"

#include <gtest/gtest.h>

#include "editing/TextDeletion.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/EditCommands.h"
#include "shell/core/commands/ModelCommandDocument.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

struct TTargetEnvironment final : TCommandEnvironment {
  TCommandDocument* Document = nullptr;
  TCommandDocument* ActiveDocument() override { return Document; }
  // Follows Document, so the count and the active document cannot disagree.
  int DocumentCount() const override { return Document ? 1 : 0; }
};

// A checker that remembers one word and records what it is asked.
struct TFakeChecker final : TSpellChecker {
  TMisspeltWord Word;
  std::vector<std::string> Ignored, Added;
  int Rechecks = 0;
  // FailClearing makes ClearIgnoredWords throw. Continue stands for the user's wish to go on with
  // the check, and stays set until ClearContinueRequest is called.
  bool FailClearing = false, Continue = false;
  const TMisspeltWord& MisspeltWord() const override { return Word; }
  void IgnoreWord(const std::string& word) override { Ignored.push_back(word); }
  void ClearIgnoredWords() override {
    if (FailClearing) throw EError("The spelling engine failed.");
  }
  void AddWordToLexicon(const std::string& word) override { Added.push_back(word); }
  void RecheckAllDocuments() override { ++Rechecks; }
  bool ContinueRequested() const override { return Continue; }
  void ClearContinueRequest() override { Continue = false; }
};

// The interactive check (800): what it saw, and whether it asks to go on.
struct TRecordingCheck final : TCommandGroupHandler {
  TCommandManager& Manager;
  TDocument& Document;
  TFakeChecker& Checker;
  std::vector<std::pair<bool, TDocRange>> Runs;  // from the context menu, the selection
  bool AskToContinue = false;
  TRecordingCheck(TCommandManager& manager, TDocument& document, TFakeChecker& checker)
      : Manager(manager), Document(document), Checker(checker) {}
  void Execute(int32_t) override {
    // Flag and selection are copied during the call, because the flag is cleared again by the time
    // the command returns.
    Runs.emplace_back((Manager.RefreshFlags & crfSpellingFromContextMenu) != 0, Document.Selection);
    // Only the first run asks to go on. If each run did, the command would find a new request
    // after every check.
    if (AskToContinue && Runs.size() == 1) Checker.Continue = true;
  }
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
};

struct SpellingCommands : testing::Test {
  TScopedCharacterTables Tables{1033};
  test::TEditDocument D{"the the cat"};
  // Target wraps D.Doc, Manager takes Environment and Boxes takes Dialog, so each of them is
  // declared after what it is built from.
  TModelCommandDocument Target{D.Doc};
  TTargetEnvironment Environment;
  TCommandManager Manager{Environment};
  TEditCommandServices EditServices;
  TFakeChecker Checker;
  TFakeMessageDialog Dialog;
  TMessageBoxes Boxes{Dialog};
  TRecordingCheck* Check = nullptr;
  void SetUp() override {
    RegisterDeleteWorkers();
    InstallMessageBoxes(&Boxes);
    InstallSpellChecker(&Checker);
    Environment.Document = &Target;
    Manager.AddCommandHandler(TEditCommands::Handles, std::make_unique<TEditCommands>(Manager, EditServices));
    Manager.AddCommandHandler(TSpellingCommands::Handles, std::make_unique<TSpellingCommands>(Manager));
    auto check = std::make_unique<TRecordingCheck>(Manager, D.Doc, Checker);
    // Manager takes ownership of the handler below, and the move leaves check empty, so the raw
    // pointer for the tests has to be fetched first. It does not own the handler.
    Check = check.get();
    Manager.AddCommandHandler([](int32_t c) { return c == cmd::SPELLCHECK; }, std::move(check));
    // The second "the", doubled.
    Checker.Word = {0, 4, 3, "the", 1033, {}, true};
  }
  void TearDown() override {
    ResetAllServices();
  }
};

TEST_F(SpellingCommands, IgnoreAllTakesTheDoubledFormAndAddToDictionaryTheWord) {
  // The checker's word is only "the"; the Doubled flag is what makes the ignored form "the the".
  Manager.Execute(cmd::IGNOREALL);
  EXPECT_EQ(Checker.Ignored, std::vector<std::string>{"the the"});
  Checker.Word.Doubled = false;
  Manager.Execute(cmd::IGNOREALL);
  Manager.Execute(cmd::ADDTODICTIONARY);
  EXPECT_EQ(Checker.Ignored.back(), "the");
  EXPECT_EQ(Checker.Added, std::vector<std::string>{"the"});
  EXPECT_EQ(test::Plain(D.Doc), "the the cat");
}

TEST_F(SpellingCommands, DeleteDoubledWordDeletesItAsDeleteDoes) {
  Manager.Execute(cmd::DELETEDOUBLEDWORD);
  // Three characters from offset 4 go, and the spaces on both sides stay, hence the two in a row.
  EXPECT_EQ(test::Plain(D.Doc), "the  cat");
}

TEST_F(SpellingCommands, ClearIgnoredWordsReportsAnEngineFailureAndRechecksAllTheSame) {
  Checker.FailClearing = true;
  // The exception must not leave the command: its text becomes one message. If it cut the command
  // short, Rechecks would still be 0.
  Manager.Execute(cmd::CLEARIGNOREDWORDS);
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_EQ(Dialog.Requests[0].Text, "The spelling engine failed.");
  EXPECT_EQ(Checker.Rechecks, 1);
}

TEST_F(SpellingCommands, SpellingDialogChecksTheWordAloneThenGoesOnWhenAsked) {
  Check->AskToContinue = true;
  // The first run sees just the word selected, offsets 4 to 4 + 3 = 7, with the context menu flag
  // set. The request it leaves behind brings the second run, which has the flag cleared.
  Manager.Execute(cmd::SPELLINGDIALOG);
  ASSERT_EQ(Check->Runs.size(), 2u);
  EXPECT_TRUE(Check->Runs[0].first);
  EXPECT_EQ(Check->Runs[0].second.Start.Offset, 4);
  EXPECT_EQ(Check->Runs[0].second.End.Offset, 7);
  EXPECT_FALSE(Check->Runs[1].first);  // the rest of the document, as from the menu
  EXPECT_EQ(Manager.RefreshFlags & crfSpellingFromContextMenu, 0);
  // The caret ends at the start of the word.
  EXPECT_EQ(D.Doc.Caret.Offset, 4);
}

TEST_F(SpellingCommands, WithoutASpellCheckerNoCommandFindsAWord) {
  // Each command has to cope with a missing checker: no text changes, no check starts and no
  // message appears.
  InstallSpellChecker(nullptr);
  for (int32_t command : {cmd::IGNOREALL, cmd::CLEARIGNOREDWORDS, cmd::ADDTODICTIONARY, cmd::ADDTOAUTOCORRECT,
                          cmd::SPELLINGDIALOG, cmd::DELETEDOUBLEDWORD})
    Manager.Execute(command);
  EXPECT_EQ(test::Plain(D.Doc), "the the cat");
  EXPECT_TRUE(Check->Runs.empty());
  EXPECT_TRUE(Dialog.Requests.empty());
  // A word the document no longer holds is left alone too.
  InstallSpellChecker(&Checker);
  // The text has 11 characters, so offset 20 lies past its end.
  Checker.Word.Offset = 20;
  Manager.Execute(cmd::DELETEDOUBLEDWORD);
  EXPECT_EQ(test::Plain(D.Doc), "the the cat");
}

}  // namespace
}  // namespace tavelmir
