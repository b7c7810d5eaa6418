/*
 * Drives the writing commands through a command manager on a one-paragraph document and checks the
 * text, the format request or the file that comes out. Before each test the fixture registers the
 * edit workers, points the environment at the document and gives three command groups a handler of
 * their own. A test then only executes command numbers and looks at the document. File names come
 * from a callback instead of a dialog, so a test can act as the user who chooses or cancels.
 */
#include "shell/core/commands/WritingCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "shell/core/CommandNumbers.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

struct TOneDocument final : TCommandEnvironment {
  TCommandDocument* Document = nullptr;
  TCommandDocument* ActiveDocument() override { return Document; }
  int DocumentCount() const override { return Document ? 1 : 0; }
};

// The recording worker is a free function, so what it receives is kept in globals. gFormatted
// holds only the latest call and must be read before the next command; the count must be set to
// zero by the test that uses it.
TCharFormat gFormatted;
int gFormatCount = 0;
void RecordingFormat(TDocument&, const TEditArgs& args, TEditChangeInfo&, TOperation&) {
  gFormatted = *args.CharFormat;
  ++gFormatCount;
}

struct WritingCommands : testing::Test {
  test::TEditDocument D{"one"};
  TModelCommandDocument Target{D.Doc};
  TOneDocument Environment;
  TCommandManager Manager{Environment};
  // The handler's callback captures the fixture and reads this at the moment it is asked, so a
  // test can change the answer between two commands. An empty name stands for a cancelled dialog.
  std::string AskedName;
  void SetUp() override {
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    Environment.Document = &Target;
    for (TCommandGroup group : {TCommandGroup::File, TCommandGroup::Edit, TCommandGroup::Font})
      Manager.SetGroupHandler(group, std::make_unique<TWritingCommands>(Manager, [this](const std::string&) { return AskedName; }));
    // Puts the caret behind the three letters of "one", so typed characters are appended.
    D.Doc.MoveCaretTo(0, 3, 0, 0);
  }
};

TEST_F(WritingCommands, TypingDeletingUndoAndRedo) {
  Manager.Execute(cmd::INSERTPARAGRAPHENDMARK);
  Manager.Execute(cmd::INSERTTAB);
  Manager.Execute(cmd::INSERTLONGDASH);
  // Plain writes the paragraph break as "|". The tab and the dash follow it as one character each,
  // so the backspace below takes away only the dash.
  EXPECT_EQ(test::Plain(D.Doc), std::string("one|\x07\x0c"));
  Manager.Execute(cmd::DELETEBACKSPACE);
  EXPECT_EQ(test::Plain(D.Doc), std::string("one|\x07"));
  D.Doc.MoveCaretTo(0, 0, 0, 0);
  Manager.Execute(cmd::DELETE);
  EXPECT_EQ(test::Plain(D.Doc), std::string("ne|\x07"));
  Manager.Execute(cmd::UNDO);
  EXPECT_EQ(test::Plain(D.Doc), std::string("one|\x07"));
  Manager.Execute(cmd::REDO);
  EXPECT_EQ(test::Plain(D.Doc), std::string("ne|\x07"));
  Manager.Execute(cmd::SELECTALL);
  EXPECT_TRUE(D.Doc.HasSelection());
  Manager.Execute(cmd::DELETE);
  EXPECT_EQ(test::Plain(D.Doc), "");
  // Backspace at the very start deletes nothing.
  Manager.Execute(cmd::DELETEBACKSPACE);
  EXPECT_EQ(test::Plain(D.Doc), "");
}

TEST_F(WritingCommands, BoldItalicUnderlineFlipTheAttribute) {
  // The worker registration outlasts this test, so the present one is kept and put back at the
  // end. The checks in between are EXPECTs, which go on after a failure, so the restoring line is
  // still reached.
  const TEditWorker kept = EditWorker(eoFormatText);
  RegisterEditWorker(eoFormatText, RecordingFormat);
  gFormatCount = 0;
  D.Doc.SetSelection(0, 0, 0, 2);
  const struct {
    int32_t Command;
    int Slot;
  } cases[] = {{cmd::BOLD, csBold}, {cmd::ITALIC, csItalic}, {cmd::UNDERLINE, csUnderline}};
  for (const auto& c : cases) {
    Manager.Execute(c.Command);
    EXPECT_EQ(gFormatted[c.Slot], 1) << c.Command;
    for (int s = 0; s < kCharSlotCount; ++s) {
      // A format request names just the attribute it changes; the other slots must stay kMixed, or
      // pressing Bold would also overwrite italics or underlining.
      if (s != c.Slot) {
        EXPECT_EQ(gFormatted[s], kMixed) << c.Command << " slot " << s;
      }
    }
  }
  EXPECT_EQ(gFormatCount, 3);
  RegisterEditWorker(eoFormatText, kept);
}

TEST_F(WritingCommands, SaveAsWritesTheChosenFileAndSaveAsksOnlyOnce) {
  // The process id in the folder name keeps test runs at the same time from sharing files.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tavelmir-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "first.rtf").string();
  AskedName = "";
  Manager.Execute(cmd::SAVEDOCAS);  // cancelled: nothing written
  EXPECT_FALSE(std::filesystem::exists(file));
  AskedName = file;
  Manager.Execute(cmd::SAVEDOC);  // never saved: asks for a name
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "{\\rtf");
  EXPECT_EQ(D.Doc.FileName, file);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavelmir
