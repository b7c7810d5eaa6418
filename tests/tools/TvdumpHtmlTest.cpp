// Every RTF and MS Word document of the corpus that opens, exported as a web
// page by `tvdump --html` and checked by tools/check-html-page.py: html5lib
// parses it with no error, its text holds the
// document's words in order with the notes after the rule, and ImageMagick
// reads every picture it names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tests/tools/TvdumpRunner.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

bool HaveChecker() {
  return std::system("/usr/bin/python3 -c 'import html5lib' >/dev/null 2>&1") == 0 &&
         std::system("identify -version >/dev/null 2>&1") == 0;
}

TEST(TvdumpHtml, EveryCorpusDocumentThatOpensMakesAValidPageWithItsText) {
  TAVELMIR_REQUIRE_CORPUS();
  if (!HaveChecker()) GTEST_SKIP() << "python3-html5lib or imagemagick is not installed";
  const std::string checker = (fs::path(test::FixturesDir()).parent_path().parent_path() / "tools" /
                               "check-html-page.py").string();
  const std::string scratch = test::MakeScratchDir("html-corpus");
  std::vector<fs::path> files;
  for (const char* sub : {"rtf", "doc"})
    for (const auto& entry : fs::directory_iterator(fs::path(test::CorpusDir()) / sub)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  int pages = 0;
  for (const fs::path& file : files) {
    const test::TRun text = test::RunTvdump(test::Quote(file.string()), scratch);
    if (text.Status != 0) continue;  // refused with its message: nothing to export
    const std::string stem = scratch + "/" + file.stem().string();
    { std::ofstream(stem + ".txt", std::ios::binary) << text.Out; }
    const test::TRun html =
        test::RunTvdump("--html " + test::Quote(stem + ".htm") + " " + test::Quote(file.string()), scratch);
    ASSERT_EQ(html.Status, 0) << file << ": " << html.Err;
    std::string output;
    const std::string command = "/usr/bin/python3 " + test::Quote(checker) + " " + test::Quote(stem + ".htm") + " " +
                                test::Quote(stem + ".txt") + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, pipe)) > 0) output.append(block, n);
    EXPECT_EQ(::pclose(pipe), 0) << file << ":\n" << output;
    ++pages;
  }
  EXPECT_GT(pages, 50);
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace tavelmir
