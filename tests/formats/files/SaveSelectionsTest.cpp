// Saving a selection, a picture or a clip, over scripted dialogs.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/FileCommandShell.h"
#include "formats/files/FileCommands.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveSelections.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/CharacterTables.h"
#include "tests/formats/RtfWriterScope.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) { return test::ReadFileBytes(path.string()); }

// Returns the raw status of std::system: 0 only when the command ran and succeeded. A tool that is
// not installed gives a nonzero status, as a failing one does.
int RunTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }
// For the shell; the text must not hold a single quote itself.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Plays the user in the picture dialogs. Each queued answer is a file name with a one-based filter
// index, where 0 keeps the filter offered; nullopt means Cancel.
class TScriptedPictureDialogs : public TSelectionSaveDialogs {
 public:
  bool ShowSavePictureDialog(TFileCommandShell::TSaveDialog& dialog) override {
    // Recorded before the answer is written into it, so Offered keeps what the code suggested and
    // not what the user chose.
    Offered.push_back(dialog);
    // An empty queue also means Cancel, so code that asks again after a refusal cannot loop
    // forever.
    if (Answers.empty() || !Answers.front()) {
      if (!Answers.empty()) Answers.pop_front();
      return false;
    }
    dialog.FileName = Answers.front()->first;
    if (Answers.front()->second > 0) dialog.FilterIndex = Answers.front()->second;
    Answers.pop_front();
    return true;
  }
  std::string PicturesFolder() override { return Pictures; }
  bool ClipLibraryPanelVisible() override { return PanelVisible; }
  std::deque<std::optional<std::pair<std::string, int32_t>>> Answers;
  std::vector<TFileCommandShell::TSaveDialog> Offered;
  std::string Pictures;
  bool PanelVisible = false;
};

class SaveSelectionsTest : public ::testing::Test {
 protected:
  // The services share these objects with the tests: a counter or folder set later is seen by
  // them, and what they store can be read back. Members are built in the order of their
  // declaration, so commands and saves must stay declared after everything passed to them, and
  // saves after commands.
  SaveSelectionsTest()
      : commands(shell, options, ui), saves(commands, shell, dialogs, ui, options, naming, clips) {}
  void SetUp() override {
    InitializeCharacterTables(1033);
    InitFormatDefaults();
    dir = test::MakeScratchDir("selections");
    // Only the path is set; the folder itself is not made here.
    clips.Folder = dir + "/Clips";
    dialogs.Pictures = dir;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Makes the picture the only content of the first paragraph and selects just it, offsets 0 to 1,
  // leaving the closing \x02 outside. The document owns the object, so the returned reference
  // lives only as long as the document keeps it.
  TDocObject& InsertPicture(const std::string& fixture, TPictureFormat format) {
    const std::string bytes = ReadAll(fs::path(test::FixturesDir()) / fixture);
    auto owned = std::make_unique<TDocObject>(&document);
    owned->Width = owned->Height = 1440;
    owned->Image.AssignPictureData(format, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TDocObject& object = document.Objects().AddObject(std::move(owned));
    TParagraph& p = document.Paragraph(0);
    p.ClearContent();
    p.AppendPicture(object);
    p.AppendText("\x02");
    document.SetSelection(0, 0, 0, 1, 0);
    return object;
  }
  // The offsets count characters of `text`, with `to` exclusive; equal offsets give an empty
  // selection. A `to` equal to the text's length still leaves the closing \x02 out.
  void SetText(const std::string& text, int32_t from, int32_t to) {
    TParagraph& p = document.Paragraph(0);
    p.ClearContent();
    p.AppendText(text + "\x02");
    document.SetSelection(0, from, 0, to, 0);
  }

  test::TRtfWriterScope writer;
  TScriptedLoadSaveUi ui;
  TScriptedFileCommandShell shell;
  TScriptedPictureDialogs dialogs;
  TFileCommandOptions options;
  TPictureNaming naming;
  TClipLibrarySettings clips;
  TFileCommands commands;
  TSaveSelections saves;
  TDocument document;
  std::string dir;
};

// Each case saves under a chosen name, then opens the dialog again to see what is suggested next.
// Holiday7 leads to Holiday8, and Shot999 wraps round to Shot1. A name without a usable number
// falls back to "Picture" and the counter, here 5 + 1.
TEST_F(SaveSelectionsTest, PictureNamesLearnFromTheChosenName) {
  const struct {
    std::string Chosen;
    int32_t Counter;
    std::string Next;
  } cases[] = {
      {"/p/Holiday7.png", 1, "Holiday8.png"},
      {"/p/Shot999.png", 1, "Shot1.png"},
      {"/p/plain.png", 5, "Picture6.png"},
      {"/p/x12345678901.png", 5, "Picture6.png"},  // digits that do not parse
  };
  InsertPicture("png/rgb-8.png", TPictureFormat::Png);
  for (const auto& c : cases) {
    // Set afresh for each case, since all of them share one naming object that the saves change.
    naming.Counter = c.Counter;
    // Only the file name of the chosen path is used; the file goes to the scratch folder.
    dialogs.Answers.push_back(std::make_pair(dir + "/" + fs::path(c.Chosen).filename().string(), 6));
    saves.SavePictureToFile(document);
    // The second dialog is cancelled because only its suggestion matters.
    dialogs.Answers.push_back(std::nullopt);
    saves.SavePictureToFile(document);
    EXPECT_EQ(fs::path(dialogs.Offered.back().FileName).filename().string(), c.Next) << c.Chosen;
  }
}

TEST_F(SaveSelectionsTest, EveryPictureTypeIsReadBackAndLosslessOnesMatch) {
  if (RunTool("identify -version") != 0) GTEST_SKIP() << "imagemagick is not installed";
  const std::string source = (fs::path(test::FixturesDir()) / "png/rgb-8.png").string();
  TDocObject& picture = InsertPicture("png/rgb-8.png", TPictureFormat::Png);
  for (int32_t type = 0; type < kPictureFileTypeCount; ++type) {
    const std::string file = dir + "/out." + PictureFileExtension(type);
    ui.Messages.clear();
    // Filter indexes start at 1 and picture types at 0, hence the + 1.
    dialogs.Answers.push_back(std::make_pair(file, type + 1));
    // The call stands first in the condition so that it runs for every type; for EMF and WMF its
    // result is then not looked at.
    EXPECT_TRUE(saves.AskPictureFileAndSave(document, picture) || type == ptEmf || type == ptWmf) << type;
    if (type == ptEmf || type == ptWmf) {
      // Not written yet: said so, and nothing left behind.
      ASSERT_EQ(ui.Messages.size(), 1u) << type;
      EXPECT_NE(ui.Messages[0].Text.find("cannot be saved in the"), std::string::npos);
      EXPECT_FALSE(fs::exists(file));
      continue;
    }
    EXPECT_EQ(RunTool("identify " + Quote(file)), 0) << file;
    // compare returns 0 only when the pixels agree. JPEG is left out because its compression
    // changes them.
    if (type == ptBmp || type == ptPng || type == ptGif || type == ptTiff) {
      EXPECT_EQ(RunTool("compare -metric AE " + Quote(file) + " " + Quote(source) + " null:"), 0) << file;
    }
  }
}

// Encoding the picture again would change the bytes, so equality shows that the stored data was
// written out as it is.
TEST_F(SaveSelectionsTest, AJpegSavedAsJpegKeepsItsBytes) {
  TDocObject& picture = InsertPicture("jpeg/progressive-blue.jpg", TPictureFormat::Jpeg);
  dialogs.Answers.push_back(std::make_pair(dir + "/same.jpg", ptJpeg + 1));
  EXPECT_TRUE(saves.AskPictureFileAndSave(document, picture));
  EXPECT_EQ(ReadAll(dir + "/same.jpg"), ReadAll(fs::path(test::FixturesDir()) / "jpeg/progressive-blue.jpg"));
}

TEST_F(SaveSelectionsTest, APictureClipOutsideTheLibraryIsRefusedAndAskedAgain) {
  InsertPicture("png/palette-8.png", TPictureFormat::Png);
  // With the panel hidden, the command that shows it has to be sent, which the last check looks
  // for.
  dialogs.PanelVisible = false;
  dialogs.Answers.push_back(std::make_pair(dir + "/elsewhere.png", ptPng + 1));
  // This path begins with the clip folder's name but climbs out of it to escape.png in the scratch
  // folder, so comparing the beginning of the path alone would let it through.
  dialogs.Answers.push_back(std::make_pair(clips.Folder + "/Images/../../escape.png", ptPng + 1));
  dialogs.Answers.push_back(std::make_pair(clips.Folder + "/Images/Clip 1.png", ptPng + 1));
  saves.AddToClipLibrary(document);
  ASSERT_EQ(dialogs.Offered.size(), 3u);
  EXPECT_EQ(dialogs.Offered[0].FileName, clips.Folder + "/Images/Clip 1.png");
  EXPECT_EQ(dialogs.Offered[0].Title, "Add To Clip Library");
  // One message for each refused name; the third name is accepted silently.
  ASSERT_EQ(ui.Messages.size(), 2u);
  EXPECT_EQ(ui.Messages[0].Text, "Clips must be saved to the \"" + clips.Folder + "\" folder, or any of its subfolders.");
  EXPECT_FALSE(fs::exists(dir + "/elsewhere.png"));
  EXPECT_FALSE(fs::exists(dir + "/escape.png"));
  EXPECT_TRUE(fs::exists(clips.Folder + "/Images/Clip 1.png"));
  EXPECT_EQ(clips.RecentClip, clips.Folder + "/Images/Clip 1.png");
  // Kept relative to the clip folder, not as a full path.
  EXPECT_EQ(clips.AddGraphicClip_RecentFolder, "Images");
  EXPECT_EQ(shell.Commands, std::vector<int32_t>{kClipLibraryPanelCommand});  // a picture clip always shows it
}

TEST_F(SaveSelectionsTest, TextClipNames) {
  const struct {
    std::string Text;
    int32_t From, To;
    std::string Name;
  } cases[] = {
      {"First sentence. Second one goes on.", 0, 30, "First sentence.rtf"},
      {"Only part of it", 5, 12, "part of.rtf"},
      {"...!?", 0, 5, "Clip 1.rtf"},
  };
  // The name comes from the selected text only and stops at the end of the first sentence: offsets
  // 5 to 12 of "Only part of it" give "part of". Punctuation alone leaves nothing to use, so a
  // numbered "Clip" name is offered.
  for (const auto& c : cases) {
    SetText(c.Text, c.From, c.To);
    shell.SaveDialogs.clear();
    // Cancelled, so no clip is saved and the numbering starts at 1.
    shell.SaveAnswers.push_back(std::nullopt);
    saves.AddToClipLibrary(document);
    ASSERT_EQ(shell.SaveDialogs.size(), 1u) << c.Text;
    EXPECT_EQ(shell.SaveDialogs[0].FileName, clips.Folder + "/" + c.Name) << c.Text;
  }
  // The next free number when Clip 1 exists.
  std::ofstream(clips.Folder + "/Clip 1.rtf") << "x";
  // The selection is still "...!?" from the last case, so the numbered name is offered again and
  // has to pass over the file just made.
  shell.SaveDialogs.clear();
  shell.SaveAnswers.push_back(std::nullopt);
  saves.AddToClipLibrary(document);
  EXPECT_EQ(shell.SaveDialogs[0].FileName, clips.Folder + "/Clip 2.rtf");
}

TEST_F(SaveSelectionsTest, ATextClipIsSavedAndShowsThePanelOnlyWhenAsked) {
  for (const bool show : {false, true}) {
    SetText("Keep this text.", 0, 15);
    clips.ShowClipLibPanel = show;
    // Cleared so that the count below belongs to this round alone.
    shell.Commands.clear();
    shell.SaveAnswers.push_back(TScriptedFileCommandShell::TSaveAnswer{clips.Folder + "/kept.rtf", 0});
    saves.AddToClipLibrary(document);
    EXPECT_TRUE(fs::exists(clips.Folder + "/kept.rtf"));
    EXPECT_NE(ReadAll(clips.Folder + "/kept.rtf").find("Keep this text."), std::string::npos);
    EXPECT_EQ(clips.RecentClip, clips.Folder + "/kept.rtf");
    EXPECT_EQ(shell.Commands.size(), show ? 1u : 0u);
    // Without this the second round would find the first round's file and pass even if it saved
    // nothing.
    fs::remove(clips.Folder + "/kept.rtf");
  }
}

TEST_F(SaveSelectionsTest, NothingSelectedIsRefusedWithItsMessage) {
  // Equal offsets select nothing. Each of the three commands must then stop with its own message,
  // in the order of the calls.
  SetText("text", 0, 0);
  saves.SaveSelectionAs(document, "");
  saves.SavePictureToFile(document);
  saves.AddToClipLibrary(document);
  ASSERT_EQ(ui.Messages.size(), 3u);
  EXPECT_EQ(ui.Messages[0].Text,
            "The \"save selection to file\" operation can only be applied to a selection of text.||Make a selection "
            "and try again.");
  EXPECT_EQ(ui.Messages[1].Text,
            "The \"save picture to file\" operation can only be applied to a selection.||Select a picture and try "
            "again.");
  EXPECT_EQ(ui.Messages[2].Text,
            "The \"Add to Clip Library\" operation can only be applied to a selection of text.||Make a selection and "
            "try again.");
}

TEST(SavePictureFilter, OneEntryPerTypeInTheWritersOrder) {
  const std::string filter = SavePictureFilter();
  std::vector<std::string> parts;
  // The filter alternates descriptions and patterns, divided by bars. After the last bar find
  // returns npos, and substr then takes the rest of the string.
  for (size_t at = 0;;) {
    const size_t bar = filter.find('|', at);
    parts.push_back(filter.substr(at, bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  ASSERT_EQ(parts.size(), 2u * kPictureFileTypeCount);
  // Type t has its description at 2t and its patterns at 2t + 1, so 6 is the description of type 3
  // and 13 the patterns of type 6.
  EXPECT_EQ(parts[6], "JPEG File Interchange Format (*.jpg;*.jpeg)");
  EXPECT_EQ(parts[13], "*.tif;*.tiff");
  for (int32_t type = 0; type < kPictureFileTypeCount; ++type) {
    const std::string& patterns = parts[2 * type + 1];
    // The first pattern must be the extension the writer uses; further ones, such as *.jpeg, are
    // alternatives.
    EXPECT_EQ(patterns.substr(0, patterns.find(';')), std::string("*.") + PictureFileExtension(type));
    EXPECT_EQ(parts[2 * type].find("cannot be written yet"), std::string::npos) << parts[2 * type];
  }
}

TEST_F(SaveSelectionsTest, TheSelectionSavesAsADocumentOfItsOwn) {
  // Offsets 4 to 7 are "two". The file must hold exactly that, with no line end added.
  SetText("one two three", 4, 7);
  shell.SaveAnswers.push_back(TScriptedFileCommandShell::TSaveAnswer{dir + "/part.txt", 0});
  // The filter decides the format, so its index is worked out from the format number instead of
  // being fixed here.
  shell.SaveAnswers.back()->FilterIndex = TCodingManager::FormatToSaveFilterIndex(5);
  saves.SaveSelectionAs(document, dir);
  ASSERT_EQ(shell.SaveDialogs.size(), 1u);
  EXPECT_EQ(shell.SaveDialogs[0].Title, "Save Selection As");
  EXPECT_EQ(fs::path(shell.SaveDialogs[0].FileName).parent_path().string(), dir);
  EXPECT_EQ(ReadAll(dir + "/part.txt"), "two");
  EXPECT_EQ(shell.Events, std::vector<int32_t>{2060});
}

}  // namespace
}  // namespace tavelmir
