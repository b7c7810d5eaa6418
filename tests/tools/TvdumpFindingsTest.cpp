// The documents that once lost text or drew wrong, as the program opens them
// now (through tvdump's real loading and painting path). Each is a seed of its
// fuzz target too, where the sanitizers replay it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestPaths.h"
#include "tests/tools/TvdumpRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace tavelmir::test;

class TvdumpFindings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Tvdump())) GTEST_SKIP() << "tvdump not built";
    folder_ = MakeScratchDir("tvdump-findings");
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  // Page 1 of the RTF text painted at 100 %, as PNG bytes.
  std::string Render(const std::string& rtf) {
    Put(folder_ + "/in.rtf", rtf);
    const TRun run = RunTvdump("--render 1 " + Quote(folder_ + "/page.png") + " " + Quote(folder_ + "/in.rtf"), folder_);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return Get(folder_ + "/page.png");
  }
  std::string folder_;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST_F(TvdumpFindings, DocumentsKeepTheirWholeText) {
  struct TCase {
    const char* Seed;
    const char* Text;
  } const cases[] = {
      {"rtf/rtf-fonttbl-escaped-name-loses-text.rtf", "one\ntwo\n"},
      {"rtf/rtf-fonttbl-escaped-name-crlf-loses-text.rtf", nullptr},
      {"rtf/fidelity-listleak.rtf", "Body text\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Seed);
    const TRun run = RunTvdump(Quote(SeedFile(c.Seed)), folder_);
    ASSERT_EQ(run.Status, 0) << run.Err;
    if (c.Text) EXPECT_EQ(run.Out, c.Text);
    else EXPECT_NE(run.Out.find_first_not_of("\n"), std::string::npos) << "no text at all";
  }
}

// Macintosh names measure as their metric twins, as Times New Roman and Arial do.
TEST_F(TvdumpFindings, MacintoshFaceNamesTakeTheTwinsOfTheirWindowsFaces) {
  const TRun run = RunTvdump("--fonts " + Quote(SeedFile("rtf/fidelity-times.rtf")), folder_);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("Times\tLiberation Serif\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Helvetica\tLiberation Sans\n"), std::string::npos) << run.Out;
}

// Bullets, Symbol-font characters and underlined tabs put ink on the page: the
// page differs from the same page with a blank in their place.
TEST_F(TvdumpFindings, BulletsSymbolsAndUnderlinedTabsAreDrawn) {
  struct TCase {
    const char* Seed;
    const char* Drawn;
    const char* Blank;
    const char* Also = "";  // a second part of the same drawing, taken away too
  } const cases[] = {
      {"rtf/fidelity-bullet.rtf", "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb\\'b7}}", "", "{\\pntext\\f1\\'b7\\tab}"},
      {"rtf/fidelity-sym.rtf", "{\\f1 a b g}", "{\\f1 \\'20 \\'20 \\'20}"},
      {"rtf/fidelity-ultab.rtf", "{\\ul\\tab\\tab\\tab}", "{\\tab\\tab\\tab}"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Seed);
    const std::string rtf = ReadFileBytes(SeedFile(c.Seed));
    ASSERT_NE(rtf.find(c.Drawn), std::string::npos);
    const std::string drawn = Render(rtf);
    const std::string blank = Render(Replaced(Replaced(rtf, c.Drawn, c.Blank), c.Also, ""));
    ASSERT_FALSE(drawn.empty());
    EXPECT_NE(drawn, blank);
  }
}

}  // namespace
