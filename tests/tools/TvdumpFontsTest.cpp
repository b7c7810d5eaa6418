#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestPaths.h"
#include "tests/tools/TvdumpRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace tavelmir::test;

// Each font of the text once, in order of first use, with the family that
// measures and paints it: the Windows faces with their metric twins.
TEST(TvdumpFonts, ListsEachFontOfTheTextWithTheFamilyItIsPaintedWith) {
  if (!fs::exists(Tvdump())) GTEST_SKIP() << "tvdump not built";
  const std::string folder = tavelmir::test::MakeScratchDir("tvdumpfonts");
  Put(folder + "/a.rtf",
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Calibri;}{\\f1\\froman\\fcharset0 Cambria;}"
      "{\\f2\\fswiss\\fcharset0 Arial;}{\\f3\\froman\\fcharset0 Times New Roman;}}\n"
      "\\pard\\plain\\f1 Heading\\par\n"
      "\\pard\\plain\\f0 Body {\\f2 sans} {\\f0 again}\\par\n"
      "}");
  const TRun run = RunTvdump("--fonts " + Quote(folder + "/a.rtf"), folder);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "Cambria\tCaladea\nCalibri\tCarlito\nArial\tLiberation Sans\n");
  const TRun missing = RunTvdump("--fonts " + Quote(folder + "/none.rtf"), folder);
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Out, "");
  fs::remove_all(folder);
}

}  // namespace
