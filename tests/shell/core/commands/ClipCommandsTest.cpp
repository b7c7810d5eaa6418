/*
 * Tests the clip commands over real files in a scratch folder, with fakes for the panel and for
 * the document side. A command goes through Manager to the TClipCommands handler, which reads the
 * selection from TFakePanel and passes insertions and the rename box to TFakeClipHost. The host
 * records what it is given and plays the user's typing, while Dialog answers the questions. Two
 * tests before that call the name check and the rename routine directly.
 */
#include "shell/core/commands/ClipCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commandbars/core/ClipLibrary.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "platform/FileRename.h"
#include "platform/Files.h"
#include "tests/shell/CommandTestFixture.h"
#include "tests/support/TestPaths.h"

namespace tavelmir::test {
namespace {

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ClipNames, TheRulesOfANewName) {
  const std::string folder = "/lib/Letters/";
  // The clip being renamed. It is left out of the comparison, so its own name is accepted in
  // either case.
  const std::string clip = folder + "Greeting.rtf";
  const std::vector<std::string> clips = {folder + "Closing.rtf", clip, folder + "Address.txt"};
  const struct {
    std::string Name;
    std::string Message;  // "" accepted
  } cases[] = {
      {Repeat("a", 128), ""},
      {Repeat("\u00e9", 128), ""},  // characters, not bytes
      {Repeat("a", 129), "The clip name is too long."},
      {"", "Please specify a non-blank clip name."},
      {"Greeting", ""},  // the clip's own name
      {"greeting", ""},
      {"Address", ""},  // another extension
      {"closing", "A clip with same name (\"closing\") is already present in the current clip folder. "
                  "Please choose a different name."},
      {"a:b", "The clip name contains invalid character: \":\""},
      {"a|b", "The clip name contains invalid character: \"|\""},
      {"say \u201Chi\u201D", "The clip name contains invalid character: \"\u201C\""},
      {"\u00ABquote", "The clip name contains invalid character: \"\u00AB\""},
      {"low\u201Equote", "The clip name contains invalid character: \"\u201E\""},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckClipName(c.Name, clip, clips), c.Message) << c.Name;
}

TEST(ClipRename, NeverReplacesAnExistingFile) {
  const std::string dir = test::MakeScratchDir("clip-rename");
  const std::string from = dir + "/one.rtf", to = dir + "/two.rtf";
  std::ofstream(from) << "first";
  std::ofstream(to) << "second";
  // An existing target has an outcome of its own, apart from Failed, and both files must keep
  // their contents.
  EXPECT_EQ(RenameWithoutReplacing(from, to), TRenameOutcome::TargetExists);
  EXPECT_EQ(ReadWholeFile(from), "first");
  EXPECT_EQ(ReadWholeFile(to), "second");
  EXPECT_EQ(RenameWithoutReplacing(from, dir + "/three.rtf"), TRenameOutcome::Renamed);
  EXPECT_FALSE(std::filesystem::exists(from));
  EXPECT_EQ(ReadWholeFile(dir + "/three.rtf"), "first");
  EXPECT_EQ(RenameWithoutReplacing(dir + "/missing.rtf", dir + "/four.rtf"), TRenameOutcome::Failed);
}

// The panel's selection over a real folder.
struct TFakePanel final : TClipLibrarySelection {
  TClipLibFolder Library;
  std::string Selected;
  // Set by each test and not read from the folder, so a test can leave out a file that exists on
  // disk.
  std::vector<std::string> Clips;
  int Refreshes = 0;
  std::string SelectedClip() const override { return Selected; }
  std::vector<std::string> FolderClips() const override { return Clips; }
  TClipLibFolder* Root() override { return &Library; }
  void SelectClip(const std::string& file) override { Selected = file; }
  // Only counts the calls; Clips stays as the test set it.
  void Refresh() override { ++Refreshes; }
};

struct TFakeClipHost final : TClipCommandHost {
  std::vector<std::pair<std::string, TClipInsertion>> Inserted;
  std::vector<std::string> Pictures;
  std::vector<std::string> Answers;  // the names typed into the rename box, in turn
  std::vector<std::string> Refusals;
  bool WiseDuringInsertion = true;
  void InsertClipDocument(TDocument&, const std::string& file, const TClipInsertion& how) override {
    Inserted.push_back({file, how});
    WiseDuringInsertion = ProgramOptions()->Edit.WiseCutPaste;
  }
  void InsertClipPicture(TDocument&, const std::string& file) override { Pictures.push_back(file); }
  bool CtrlHeld() const override { return false; }
  void FocusDocumentWindow() override {}
  bool ActivateOpenDocument(const std::string&) override { return false; }
  bool OpenWithDesktop(const std::string&) override { return true; }
  bool EditString(const std::string&, std::string& text,
                  const std::function<std::string(const std::string&)>& check) override {
    // Tries the answers in turn, like a user who types again after a refusal. The first one
    // accepted is handed back in `text`; if none is, the box ends as if canceled. Answers is not
    // used up, so a test sets it anew before the next rename.
    for (const std::string& answer : Answers) {
      const std::string refusal = check(answer);
      if (refusal.empty()) {
        text = answer;
        return true;
      }
      Refusals.push_back(refusal);
    }
    return false;
  }
  void AddToClipLibrary(TDocument&) override {}
};

struct ClipCommands : CommandTest {
  TOptions Options;
  TFakePanel Panel;
  TFakeClipHost Host;
  std::string Dir = test::MakeScratchDir("clip-commands");
  ClipCommands() {
    // Options is a member of this fixture, so the destructor resets the services in its body,
    // before the members are destroyed.
    InstallProgramOptions(&Options);
    Environment.ClipPanel = true;
    Manager.AddCommandHandler(TClipCommands::Handles, std::make_unique<TClipCommands>(Manager, &Panel, &Host));
    std::filesystem::create_directories(Dir + "/Symbols");
    std::filesystem::create_directories(Dir + "/Letters");
    // Each file contains its own path below Dir, which lets a test tell by the contents whether a
    // file was replaced.
    for (const char* f : {"/Symbols/Arrow.rtf", "/Letters/Greeting.rtf", "/Letters/Closing.rtf"}) std::ofstream(Dir + f) << f;
    // The scan comes after the files are made, so that the library finds them.
    Panel.Library.Scan(Dir + "/");
  }
  ~ClipCommands() override { ResetAllServices(); }
};

TEST_F(ClipCommands, ASymbolsClipKeepsItsFont) {
  Panel.Selected = Dir + "/Symbols/Arrow.rtf";
  Manager.Execute(cmd::INSERTCLIP);
  Panel.Selected = Dir + "/Letters/Greeting.rtf";
  Manager.Execute(cmd::INSERTCLIP);
  ASSERT_EQ(Host.Inserted.size(), 2u);
  // The folder decides: a clip from Symbols keeps its fonts and is inserted without the wise cut
  // and paste, one from Letters the other way round.
  EXPECT_TRUE(Host.Inserted[0].second.KeepFonts);
  EXPECT_FALSE(Host.Inserted[0].second.WiseCutPaste);
  EXPECT_FALSE(Host.Inserted[1].second.KeepFonts);
  EXPECT_TRUE(Host.Inserted[1].second.WiseCutPaste);
  EXPECT_TRUE(Options.Edit.WiseCutPaste);  // given back
}

TEST_F(ClipCommands, RenameRefusesAnotherClipsNameAndNeverOverwritesAFile) {
  const std::string greeting = Dir + "/Letters/Greeting.rtf";
  const std::string stranger = Dir + "/Letters/Notes.rtf";  // a file the panel does not list
  std::ofstream(stranger) << "notes";
  Panel.Selected = greeting;
  Panel.Clips = {Dir + "/Letters/Closing.rtf", greeting};
  // The two names are stopped at different points. "CLOSING" fails the name check because the
  // panel lists Closing.rtf; "Notes" passes it, as the panel does not list that file, and is
  // stopped by the rename, which finds the file on disk.
  Host.Answers = {"CLOSING", "Notes"};
  Manager.Execute(cmd::RENAMECLIP);
  ASSERT_EQ(Host.Refusals.size(), 1u);
  EXPECT_NE(Host.Refusals[0].find("(\"CLOSING\")"), std::string::npos);
  // Both files stay as they were.
  EXPECT_EQ(ReadWholeFile(greeting), "/Letters/Greeting.rtf");
  EXPECT_EQ(ReadWholeFile(stranger), "notes");
  EXPECT_EQ(Panel.Selected, greeting);
  // The failed rename is told in a message, since the box had already accepted the name.
  ASSERT_FALSE(Dialog.Requests.empty());

  Host.Answers = {"Welcome"};
  Manager.Execute(cmd::RENAMECLIP);
  EXPECT_EQ(Panel.Selected, Dir + "/Letters/Welcome.rtf");
  EXPECT_TRUE(std::filesystem::exists(Panel.Selected));
  EXPECT_FALSE(std::filesystem::exists(greeting));
  // The count covers both commands, so the failed rename did not refresh the panel.
  EXPECT_EQ(Panel.Refreshes, 1);
}

TEST_F(ClipCommands, DeleteAsksThenSelectsTheNextClip) {
  const std::string closing = Dir + "/Letters/Closing.rtf", greeting = Dir + "/Letters/Greeting.rtf";
  Panel.Selected = closing;
  Panel.Clips = {closing, greeting};
  // The first command is answered with No and must leave the file; the second, answered with Yes,
  // deletes it.
  Dialog.Click(mbNo);
  Manager.Execute(cmd::DELETECLIP);
  EXPECT_TRUE(std::filesystem::exists(closing));
  Dialog.Click(mbYes);
  Manager.Execute(cmd::DELETECLIP);
  EXPECT_FALSE(std::filesystem::exists(closing));
  // The entry after the deleted clip in the panel's list.
  EXPECT_EQ(Panel.Selected, greeting);
  // The question names the clip without folder or extension.
  EXPECT_NE(Dialog.Requests[0].Text.find("delete the \"Closing\" clip"), std::string::npos);
}

TEST_F(CommandTest, WithoutThePanelTheClipCommandsAreDisabled) {
  // The handler gets neither panel nor host here. Adding to the library stays enabled without
  // them.
  Manager.AddCommandHandler(TClipCommands::Handles, std::make_unique<TClipCommands>(Manager));
  for (int32_t c : {cmd::INSERTCLIP, cmd::DELETECLIP, cmd::EDITCLIP, cmd::RENAMECLIP}) EXPECT_FALSE(Manager.IsCommandEnabled(c)) << c;
  EXPECT_TRUE(Manager.IsCommandEnabled(cmd::ADDTOCLIPLIBRARY));
}

}  // namespace
}  // namespace tavelmir::test
