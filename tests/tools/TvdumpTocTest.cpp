// A table of contents of the long document, saved and read back: each
// entry's page number is the page tvdump --page-text shows its heading on.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/TestPaths.h"
#include "tests/tools/TvdumpRunner.h"
#include "tools/mklongdoc/LongDocument.h"

namespace {

using namespace tavelmir::test;
namespace fs = std::filesystem;

// A final newline adds no empty last line, but blank lines inside the text are kept: "a\n\nb\n"
// gives three lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TvdumpToc, EntriesShowThePagesTheHeadingsAreOn) {
  if (!fs::exists(Tvdump())) GTEST_SKIP() << "tvdump not built";
  const std::string folder = MakeScratchDir("tvdump-toc");
  Put(folder + "/long.rtf", tavelmir::longdoc::MakeLongRtf(1800));
  Put(folder + "/toc.txt", "toc 0 0 1\n");
  const TRun built = RunTvdump("--edit " + Quote(folder + "/toc.txt") + " --save 0 " + Quote(folder + "/toc.rtf") +
                                   " " + Quote(folder + "/long.rtf"),
                               folder);
  ASSERT_EQ(built.Status, 0) << built.Err;

  // The entries run "Chapter N" then the page (the tab between is not shown).
  std::map<int, int> pageOf;
  // Entries are taken strictly in chapter order, and next is the one still sought. The scan ends
  // once 148 are found or after page 8.
  int next = 1;
  for (int page = 1; page <= 8 && next <= 148; ++page) {
    const TRun shown = RunTvdump("--page-text " + std::to_string(page) + " " + Quote(folder + "/toc.rtf"), folder);
    ASSERT_EQ(shown.Status, 0) << shown.Err;
    for (const std::string& line : Lines(shown.Out)) {
      const std::string prefix = "Chapter " + std::to_string(next);
      // A heading in the body is exactly the prefix and is skipped; an entry has the page digits
      // straight after it, so with next at 7 the line "Chapter 712" means page 12.
      if (line.size() <= prefix.size() || line.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string number = line.substr(prefix.size());
      // Only digits may remain, and the size test above left at least one character, so stoi has a
      // number to read.
      if (number.find_first_not_of("0123456789") != std::string::npos) continue;
      pageOf[next++] = std::stoi(number);
    }
  }
  ASSERT_EQ(pageOf.size(), 148u);
  for (const int chapter : {1, 2, 75, 148}) {
    SCOPED_TRACE(chapter);
    const TRun shown =
        RunTvdump("--page-text " + std::to_string(pageOf[chapter]) + " " + Quote(folder + "/toc.rtf"), folder);
    ASSERT_EQ(shown.Status, 0) << shown.Err;
    const std::vector<std::string> lines = Lines(shown.Out);
    // The whole line must match, so chapter 2's own entry, say "Chapter 212", does not count as
    // its heading.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Chapter " + std::to_string(chapter)), lines.end());
  }
  fs::remove_all(folder);
}

}  // namespace
