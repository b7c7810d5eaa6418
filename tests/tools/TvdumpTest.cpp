#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TestPaths.h"
#include "tests/tools/TvdumpRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace tavelmir::test;

class TvdumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Tvdump())) GTEST_SKIP() << "tvdump not built";
    folder_ = tavelmir::test::MakeScratchDir("tvdump");
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  std::string folder_;
};

TEST_F(TvdumpTest, PrintsParagraphsAsUtf8Lines) {
  Put(folder_ + "/a.txt", "Caf\xE9\tok\n\n\x96 end\n");
  const TRun run = RunTvdump(Quote(folder_ + "/a.txt"), folder_);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "Caf\xC3\xA9\tok\n\n\xE2\x80\x93 end\n");
  EXPECT_EQ(run.Err, "");
}

// RTF text is kept in the code page of each run's font character set; the
// dump reads every run in its own.
TEST_F(TvdumpTest, PrintsEachRunInTheCodePageOfItsFont) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
      "{\\f1\\fswiss\\fcharset204 Arial Cyr;}{\\f2\\fswiss\\fcharset238 Arial CE;}"
      "{\\f3\\froman\\fcharset161 Times New Roman Greek;}}\n"
      "\\pard\\plain\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par\n"
      "\\pard\\plain\\f2 P\\'f8\\'edli\\'9a \\'9elu\\'9dou\\'e8k\\'fd\\par\n"
      "\\pard\\plain caf\\'e9 {\\f1 \\'c4\\'e0} {\\f2 \\'e8} {\\f3 \\'e1\\'e2\\'e3}\\tab caf\\'e9\\par\n"
      "}";
  Put(folder_ + "/a.rtf", rtf);
  const TRun run = RunTvdump(Quote(folder_ + "/a.rtf"), folder_);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "\u041F\u0440\u0438\u0432\u0435\u0442\n"
            "P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD\n"
            "caf\u00E9 \u0414\u0430 \u010D \u03B1\u03B2\u03B3\tcaf\u00E9\n");
  EXPECT_EQ(run.Err, "");
}

TEST_F(TvdumpTest, SavesThroughTheSavingPath) {
  const std::string text = "line one\n\nline three\n";
  Put(folder_ + "/in.txt", text);
  const TRun run = RunTvdump("--save 5 " + Quote(folder_ + "/out.txt") + " " + Quote(folder_ + "/in.txt"), folder_);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Get(folder_ + "/out.txt"), text);
  const TRun dos = RunTvdump("--save 6 " + Quote(folder_ + "/dos.txt") + " " + Quote(folder_ + "/in.txt"), folder_);
  EXPECT_EQ(dos.Status, 0) << dos.Err;
  EXPECT_EQ(Get(folder_ + "/dos.txt"), text);
}

// A file nobody may write is refused as the program refuses it: the same
// message through the same saving path, and the file is left as it was.
TEST_F(TvdumpTest, SaveRefusesAReadOnlyFile) {
  Put(folder_ + "/in.txt", "new text\n");
  const std::string out = folder_ + "/out.txt";
  Put(out, "old text\n");
  fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const TRun run = RunTvdump("--save 5 " + Quote(out) + " " + Quote(folder_ + "/in.txt"), folder_);
  EXPECT_NE(run.Status, 0);
  EXPECT_EQ(Get(out), "old text\n");
  EXPECT_NE(run.Err.find("Error writing file \"" + out + "\"\nThe file is read-only."), std::string::npos) << run.Err;
  // The message names the file saved into, not the one read.
  EXPECT_NE(run.Err.find("Document \"" + out + "\" was not saved."), std::string::npos) << run.Err;
  EXPECT_EQ((fs::status(out).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Both Word formats keep each run's text in the code page of its font:
// Word 97 as 16-bit text, Word 6/95 by the character set of each font.
TEST_F(TvdumpTest, SavesBothWordFormatsAndReadsThemBack) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
      "{\\f1\\fswiss\\fcharset204 Arial Cyr;}{\\f2\\fswiss\\fcharset238 Arial CE;}}\n"
      "\\pard\\plain\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par\n"
      "\\pard\\plain\\f2 P\\'f8\\'edli\\'9a \\'9elu\\'9dou\\'e8k\\'fd\\par\n"
      "\\pard\\plain caf\\'e9 \\'80 \\'8e\\tab end\\par\n"
      "}";
  Put(folder_ + "/a.rtf", rtf);
  const TRun source = RunTvdump(Quote(folder_ + "/a.rtf"), folder_);
  ASSERT_EQ(source.Status, 0) << source.Err;
  for (const char* format : {"2", "1"}) {
    const std::string out = folder_ + "/out" + format + ".doc";
    const TRun save = RunTvdump(std::string("--save ") + format + " " + Quote(out) + " " + Quote(folder_ + "/a.rtf"),
                                folder_);
    EXPECT_EQ(save.Status, 0) << format << ": " << save.Err;
    const TRun back = RunTvdump(Quote(out), folder_);
    EXPECT_EQ(back.Status, 0) << back.Err;
    EXPECT_EQ(back.Out, source.Out) << "format " << format;
  }
}

TEST_F(TvdumpTest, PagesCountOnePagePerPageBreak) {
  Put(folder_ + "/a.txt", "one\ftwo\n");
  const TRun run = RunTvdump("--pages " + Quote(folder_ + "/a.txt"), folder_);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "2\n");
}

TEST_F(TvdumpTest, PagesCountTheBuiltPagesOfALongText) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "A line of text that stays on one line.\n";
  Put(folder_ + "/long.txt", text);
  const TRun first = RunTvdump("--pages " + Quote(folder_ + "/long.txt"), folder_);
  EXPECT_EQ(first.Status, 0);
  const int pages = std::atoi(first.Out.c_str());
  EXPECT_GT(pages, 3);
  EXPECT_LT(pages, 300);
  // The same count every time.
  EXPECT_EQ(RunTvdump("--pages " + Quote(folder_ + "/long.txt"), folder_).Out, first.Out);
}

// A line broken at an optional hyphen, or at a hyphenation point of the
// program's data (automatic hyphenation on), ends with the hyphen it is drawn with.
TEST_F(TvdumpTest, PageTextShowsTheHyphensOfBrokenWords) {
  const std::string narrow = "{\\rtf1\\ansi%s\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw2200\\margl500\\margr500\\f0\\fs24 "
                             "aaa supercali\\-fragilistic words\\par}";
  char manual[256], automatic[256];
  std::snprintf(manual, sizeof manual, narrow.c_str(), "");
  std::snprintf(automatic, sizeof automatic, narrow.c_str(), "\\hyphauto1");
  Put(folder_ + "/manual.rtf", manual);
  TRun run = RunTvdump("--page-text 1 " + Quote(folder_ + "/manual.rtf"), folder_);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("\nsupercali-\nfragilistic"), std::string::npos) << run.Out;
  // The data file lies beside the program, one folder above tvdump.
  if (!std::filesystem::exists(std::filesystem::path(Tvdump()).parent_path().parent_path() / "Hyphenation.dat")) return;
  Put(folder_ + "/automatic.rtf", automatic);
  run = RunTvdump("--page-text 1 " + Quote(folder_ + "/automatic.rtf"), folder_);
  EXPECT_NE(run.Out.find("super-\n"), std::string::npos) << run.Out;
}

// A page's lines with its footer's fields evaluated for that page.
TEST_F(TvdumpTest, PageTextEvaluatesTheFooterForThePage) {
  Put(folder_ + "/f.rtf",
      "{\\rtf1{\\footer {\\field{\\*\\fldinst PAGE \\\\* roman}{\\fldrslt 1}} of "
      "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}one\\page two\\par}");
  TRun run = RunTvdump("--page-text 2 " + Quote(folder_ + "/f.rtf"), folder_);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "header: \ntwo\nfooter: ii of 2\n");
  run = RunTvdump("--page-text 1 " + Quote(folder_ + "/f.rtf"), folder_);
  EXPECT_EQ(run.Out, "header: \none\nfooter: i of 2\n");
  run = RunTvdump("--page-text 3 " + Quote(folder_ + "/f.rtf"), folder_);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("no page 3"), std::string::npos);
  EXPECT_EQ(RunTvdump("--page-text x " + Quote(folder_ + "/f.rtf"), folder_).Status, 2);
}

// Each run is decoded in its own font's code page, in the body and in the footer.
TEST_F(TvdumpTest, PageTextDecodesEachRunInItsCodePage) {
  Put(folder_ + "/c.rtf",
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial;}{\\f2\\fcharset161 Arial;}}"
      "{\\footer \\f1 \\'cf\\'f0\\'e8\\par}\\f0 caf\\'e9 \\f1 \\'cc\\'e8\\'f0 \\f2 \\'e1\\par}");
  const TRun run = RunTvdump("--page-text 1 " + Quote(folder_ + "/c.rtf"), folder_);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "header: \ncaf\u00e9 \u041c\u0438\u0440 \u03b1\nfooter: \u041f\u0440\u0438\n");
}

TEST_F(TvdumpTest, UnopenableFilesExitWithTheirMessage) {
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {Quote(folder_ + "/missing.txt"), "Cannot open file"},
      {Quote(folder_), "Cannot open file"},
      {"--save 3 " + Quote(folder_ + "/o") + " " + Quote(folder_ + "/x"), "cannot be saved"},
  };
  for (const auto& c : cases) {
    const TRun run = RunTvdump(c.arguments, folder_);
    EXPECT_EQ(run.Status, 1) << c.arguments;
    EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_EQ(RunTvdump("", folder_).Status, 2);
}

// A compound file cut short: the user is told it is damaged, and the
// compound-file library's own complaints never reach the terminal.
TEST_F(TvdumpTest, DamagedCompoundFileIsToldInPlainWords) {
  std::string seeds = tavelmir::test::FixturesDir();
  for (int i = 0; i < 2; ++i) seeds = seeds.substr(0, seeds.find_last_of('/'));
  const std::string whole = Get(seeds + "/fuzz/seeds/word/word97.doc");
  ASSERT_GT(whole.size(), 3000u);
  const std::string cut = folder_ + "/cut.doc";
  Put(cut, whole.substr(0, 3000));
  const TRun run = RunTvdump(Quote(cut), folder_);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "tvdump: File \"" + cut + "\" is damaged and cannot be opened: the container that holds its parts is broken.\n");
}

TEST_F(TvdumpTest, HelpPrintsTheUsageAndSucceeds) {
  const TRun run = RunTvdump("--help", folder_);
  EXPECT_EQ(run.Status, 0);
  for (const char* word : {"usage: tvdump FILE", "--pages", "--save", "--render", "--zoom"})
    EXPECT_NE(run.Out.find(word), std::string::npos) << word;
  EXPECT_EQ(run.Err, "");
}

// Every corpus document gives text or a message, never a crash.
TEST_F(TvdumpTest, CorpusNeverCrashes) {
  TAVELMIR_REQUIRE_CORPUS();
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(tavelmir::test::CorpusDir())) {
    if (!entry.is_regular_file() || entry.path().parent_path().filename() == "ref") continue;
    const std::string name = entry.path().string();
    if (name.find("MANIFEST") != std::string::npos || name.find("README") != std::string::npos) continue;
    const TRun run = RunTvdump(Quote(name), folder_);
    EXPECT_TRUE(run.Status == 0 || (run.Status == 1 && !run.Err.empty())) << name << ": " << run.Status;
    ++files;
  }
  EXPECT_GT(files, 100);
}

}  // namespace

// A small Word 97 seed prints its text; a damaged one exits with its message.
TEST_F(TvdumpTest, ReadsWordDocuments) {
  const std::string seeds = tavelmir::test::FixturesDir() + "/../../fuzz/seeds/word/";
  const TRun good = RunTvdump(Quote(seeds + "word97.doc"), folder_);
  EXPECT_EQ(good.Status, 0) << good.Err;
  EXPECT_EQ(good.Out.substr(0, good.Out.find('\n') + 1), "Hello 1 world\tand more\n");
  EXPECT_EQ(good.Err, "");
  const TRun damaged = RunTvdump(Quote(seeds + "no-table-stream.doc"), folder_);
  EXPECT_EQ(damaged.Status, 1);
  EXPECT_NE(damaged.Err.find("table stream \"1Table\" is missing"), std::string::npos) << damaged.Err;
  EXPECT_EQ(damaged.Out, "");
}
