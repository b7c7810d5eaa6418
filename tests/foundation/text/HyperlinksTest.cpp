/*
 * Checks where a hyperlink target ends up: an open document, the program itself, the desktop's
 * opener, the clipboard or an error box. Fakes for the dialog, the opener and the open documents
 * record each call, so a test calls OpenHyperlink and then reads which of them was reached. The
 * recordings pile up within a test, so loops clear them between targets. The remaining tests cover
 * address prefixes and the writing and resolving of shortcut files, which work on scratch
 * directories or plain strings.
 */
#include "foundation/text/Hyperlinks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/OpenDocuments.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/RecordingShellOpener.h"
#include "tests/support/TestPaths.h"
#include "platform/Files.h"

namespace tavelmir {
namespace {

// Records the calls instead of acting on them. The first listed document counts as the active one,
// and an empty list gives -1.
class FakeDocuments final : public IOpenDocuments {
 public:
  std::vector<TOpenDocumentInfo> List;
  std::vector<int32_t> Activated;
  std::vector<std::string> OpenedInProgram;
  std::vector<std::string> Clipboard;
  std::vector<TOpenDocumentInfo> Documents() override { return List; }
  int32_t ActiveIndex() override { return List.empty() ? -1 : 0; }
  void Activate(int32_t index) override { Activated.push_back(index); }
  bool OpenInProgram(const std::string& fileName) override {
    OpenedInProgram.push_back(fileName);
    return true;
  }
  void CopyTextToClipboard(const std::string& text) override { Clipboard.push_back(text); }
};

class HyperlinksTest : public ::testing::Test {
 protected:
  // The message boxes are built on the dialog, so dialog has to be declared before boxes: members
  // are initialised in order of declaration.
  HyperlinksTest() : boxes(dialog) {
    InstallMessageBoxes(&boxes);
    auto recording = std::make_unique<TRecordingShellOpener>();
    // The raw pointer is taken before ownership moves to the installed service; it is valid only
    // until the services are reset.
    opener = recording.get();
    InstallShellOpener(std::move(recording));
    InstallOpenDocuments(&documents);
    InstallProgramOptions(&options);
    dir = test::MakeScratchDir("hyperlinks");
  }
  ~HyperlinksTest() override {
    // The installed services point at members of this fixture, so they are dropped here, before
    // those members are destroyed.
    ResetAllServices();
  }

  std::string MakeFile(const std::string& name, const std::string& content, mode_t mode = 0644) {
    const std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the mode is set and the path is used.
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
    return path;
  }

  TFakeMessageDialog dialog;
  TMessageBoxes boxes;
  TRecordingShellOpener* opener = nullptr;
  FakeDocuments documents;
  TOptions options;
  std::string dir;
};

TEST_F(HyperlinksTest, OpenDocumentIsActivatedWithoutAQuestion) {
  const std::string path = MakeFile("letter.rtf", "{\\rtf1 }");
  documents.List = {{"other", dir + "/other.rtf"}, {"letter", path}};
  OpenHyperlink(path);
  // The path is second in the list, hence index 1.
  EXPECT_EQ(documents.Activated, std::vector<int32_t>{1});
  EXPECT_TRUE(dialog.Requests.empty());
  EXPECT_TRUE(opener->Opened.empty());
}

TEST_F(HyperlinksTest, DocumentsOpenInTheProgramWhenTheOptionIsOn) {
  options.LoadSave.OpenHLinksInPlace = true;
  const std::string path = MakeFile("notes.rtf", "{\\rtf1 }");
  OpenHyperlink(path);
  EXPECT_EQ(documents.OpenedInProgram, std::vector<std::string>{path});
  EXPECT_TRUE(opener->Opened.empty());
}

// Whatever the user answered to the warning before (or would answer now),
// a file that can run code never reaches the desktop.
TEST_F(HyperlinksTest, RunnableFilesAreRefusedAndNeverOpened) {
  // The targets show different signs of a runnable file: the executable mode, the extension, a
  // "#!" line inside a .txt, a desktop entry under a harmless extension. The .jar does not exist,
  // so its name alone must be enough. The "\x7f" literal is split because the hex escape would
  // otherwise swallow the E of ELF.
  const std::vector<std::string> targets = {
      MakeFile("tool", "\x7f" "ELF....", 0755),
      MakeFile("run.sh", "echo hi\n"),
      MakeFile("script.txt", "#!/bin/sh\nrm -rf ~\n"),
      MakeFile("start.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n"),
      MakeFile("entry.dat", "[Desktop Entry]\nExec=xterm\n"),
      MakeFile("setup.exe", "MZ"),
      dir + "/missing.jar",
  };
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    dialog.Requests.clear();
    dialog.Click(mbYes);  // would say Yes to the warning
    OpenHyperlink(target);
    EXPECT_TRUE(opener->Opened.empty());
    // Exactly one box, and it is the error: the question was not asked, so the scripted Yes had no
    // chance to count.
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(dialog.Requests[0].Kind, mkError);
    EXPECT_NE(dialog.Requests[0].Text.find("Unable to open \"" + target + "\""), std::string::npos);
    // The unused Yes is removed so that it cannot answer a box of the next target.
    dialog.Script.clear();
  }
}

// Web pages, media and other data files the program does not read go to
// the desktop only after the question, No being the default; the answer
// never lets a runnable file through (above).
TEST_F(HyperlinksTest, OtherLocalFilesAskFirstWithNoAsTheDefault) {
  for (const char* name : {"page.html", "song.mp3", "clip.avi", "data.xyz"}) {
    SCOPED_TRACE(name);
    const std::string path = MakeFile(name, "plain data");
    dialog.Requests.clear();
    opener->Opened.clear();
    dialog.Click(mbNo);
    OpenHyperlink(path);
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(dialog.Requests[0].Kind, mkConfirmation);
    EXPECT_EQ(dialog.Requests[0].DefaultButton, mbNo);
    EXPECT_NE(dialog.Requests[0].Text.find("Opening " + path), std::string::npos);
    EXPECT_TRUE(opener->Opened.empty());

    dialog.Click(mbYes);
    // The same file as a "file:" address takes the same route. The bare path was refused just
    // before, so the single entry in Opened comes from this call.
    OpenHyperlink("file://" + path);
    EXPECT_EQ(opener->Opened, std::vector<std::string>{"file://" + path});
    EXPECT_TRUE(documents.OpenedInProgram.empty());
  }
}

TEST_F(HyperlinksTest, ShellFailureQuotesTheTarget) {
  opener->Succeeds = false;
  const std::string target = dir + "/gone.html";
  dialog.Click(mbYes);
  OpenHyperlink(target);
  // The first box is the question answered with Yes, the second reports the failure.
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_NE(dialog.Requests[1].Text.find("Unable to open \"" + target + "\"."), std::string::npos);
}

TEST_F(HyperlinksTest, MailAddressesGetThePrefixOnce) {
  struct TCase {
    const char* Target;
    const char* Expected;
  } cases[] = {{"a@b.c", "MAILTO:a@b.c"}, {"mailto:a@b.c", "mailto:a@b.c"}, {"MAILTO:x@y.z", "MAILTO:x@y.z"}};
  // The prefix is added in capitals only where none is present in any case; an existing one is
  // passed on as written.
  for (const TCase& c : cases) {
    opener->Opened.clear();
    OpenHyperlink(c.Target);
    ASSERT_EQ(opener->Opened.size(), 1u) << c.Target;
    EXPECT_EQ(opener->Opened[0], c.Expected);
  }
  opener->Succeeds = false;
  OpenHyperlink("a@b.c");
  // The boxes were not cleared after the loop, so a count of one also shows that mail addresses
  // open without a question.
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_EQ(dialog.Requests[0].Text, "Error launching Mail client.");
}

TEST_F(HyperlinksTest, WebAddressesGoToTheBrowserAndOtherSchemesToTheClipboard) {
  OpenHyperlink("https://example.org/a");
  OpenHyperlink("www.example.org");
  EXPECT_EQ(opener->Opened, (std::vector<std::string>{"https://example.org/a", "http://www.example.org"}));
  EXPECT_TRUE(dialog.Requests.empty());

  OpenHyperlink("ftp://example.org/file");
  // Still the two web addresses: the ftp address did not reach the opener. It is copied to the
  // clipboard and named in a box instead.
  EXPECT_EQ(opener->Opened.size(), 2u);
  EXPECT_EQ(documents.Clipboard, std::vector<std::string>{"ftp://example.org/file"});
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_NE(dialog.Requests[0].Text.find("ftp://example.org/file"), std::string::npos);
}

// Whatever the option says, a document's or a picture's link opens in the
// program, also as a "file:" address; schemes other than web and mail are
// never handed on.
TEST_F(HyperlinksTest, FileLinksToDocumentsOpenInTheProgramUnknownSchemesNever) {
  const std::string letter = MakeFile("my letter.rtf", "{\\rtf1 }");
  const std::string picture = MakeFile("photo.png", "png");
  // The %20 must be decoded to a space to find the file, and "file:" is accepted with or without
  // the two slashes.
  OpenHyperlink("file://" + dir + "/my%20letter.rtf");
  OpenHyperlink("file:" + picture);
  OpenHyperlink(letter);
  EXPECT_EQ(documents.OpenedInProgram, (std::vector<std::string>{letter, picture, letter}));
  EXPECT_TRUE(opener->Opened.empty());
  EXPECT_TRUE(dialog.Requests.empty());

  const std::string entry = MakeFile("start.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n");
  for (const std::string& target : {std::string("javascript:alert(1)"), std::string("smb://server/share/x.rtf"),
                                    std::string("vbscript:run"), "file://" + entry, "file://otherhost" + letter}) {
    SCOPED_TRACE(target);
    dialog.Requests.clear();
    dialog.Click(mbYes);
    OpenHyperlink(target);
    EXPECT_TRUE(opener->Opened.empty());
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(dialog.Requests[0].Kind, mkError);
    dialog.Script.clear();
  }
  // Only the three openings from the first half; no refused target slipped into the program.
  EXPECT_EQ(documents.OpenedInProgram.size(), 3u);
}

TEST(HyperlinkPrefixes, UrlPrefixesAndInternetAddresses) {
  EXPECT_TRUE(HasUrlPrefix("HTTP://x"));
  EXPECT_TRUE(HasUrlPrefix("news:x"));
  // A bare mail address has no prefix but still counts as an internet address. Prefixes are
  // compared without regard to case.
  EXPECT_FALSE(HasUrlPrefix("a@b.c"));
  EXPECT_TRUE(IsInternetAddress("a@b.c"));
  EXPECT_TRUE(IsInternetAddress("WWW.x"));
  EXPECT_FALSE(IsInternetAddress("/home/ann/letter.rtf"));
}

TEST(Shortcuts, ShortcutWePassesDesktopFileValidateAndResolvesBack) {
  const std::string dir = test::MakeScratchDir("shortcuts");
  const std::string link = dir + "/Tavelmir Marivane.desktop";
  // The target holds a space, a dollar sign, quotes, a percent sign and a backslash, so resolving
  // it gives the same path only if the escaping is undone exactly.
  const std::string target = dir + "/bin dir/Tavel$mir \"100%\"\\x";
  CreateShortcut(link, target, "/p \"my file.rtf\"", dir + "/work");
  EXPECT_TRUE(IsShortcutFile(link));
  EXPECT_EQ(ResolveShortcut(link), target);
  // A shortcut that cannot be read resolves to its own path.
  EXPECT_EQ(ResolveShortcut(dir + "/none.desktop"), dir + "/none.desktop");
  // The validator is an optional tool. Without it the rest is skipped, after the round trip has
  // been checked.
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "desktop-file-validate absent";
  const std::string command = "desktop-file-validate '" + link + "' >'" + dir + "/validate.txt' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  // Warnings count as well: the exit code may be 0 while the report has text.
  const std::string report = ReadWholeFile(dir + "/validate.txt");
  EXPECT_EQ(report, "");
}

TEST(Shortcuts, ExecValueQuotesAsTheDesktopEntrySpecAsks) {
  EXPECT_EQ(DesktopExecValue("/usr/bin/tavelmir", "/p"), "/usr/bin/tavelmir /p");
  EXPECT_EQ(DesktopExecValue("/opt/my app/t", ""), "\"/opt/my app/t\"");
  // The dollar sign is escaped twice, once for the quoted argument and once for the string value,
  // so the file holds two backslashes before it. A percent sign is doubled because a single one
  // starts a field code.
  EXPECT_EQ(DesktopExecValue("/a/$b", "50%"), "\"/a/\\\\$b\" 50%%");
}

TEST(Shortcuts, InternetShortcutUrl) {
  std::string url;
  ReadInternetShortcutUrl("", "[InternetShortcut]\r\nURL=https://example.org/\r\n", url);
  EXPECT_EQ(url, "https://example.org/");
  // Text without a URL line is taken whole as the address.
  ReadInternetShortcutUrl("", "no address here", url);
  EXPECT_EQ(url, "no address here");
}

}  // namespace
}  // namespace tavelmir
