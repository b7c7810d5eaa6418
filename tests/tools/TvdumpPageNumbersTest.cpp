// Page numbers inserted into the footers of the long document, saved and
// read back: tvdump --page-text shows each page's number in its footer.
#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include "tests/tools/TvdumpRunner.h"
#include "tools/mklongdoc/LongDocument.h"

namespace {

using namespace tavelmir::test;
namespace fs = std::filesystem;

// One run edits and saves the document, and separate runs then load the saved file, so a number
// shows only if it survives the RTF round trip.
TEST(TvdumpPageNumbers, PageThreesFooterShowsThree) {
  if (!fs::exists(Tvdump())) GTEST_SKIP() << "tvdump not built";
  const std::string folder = MakeScratchDir("tvdump-page-numbers");
  Put(folder + "/long.rtf", tavelmir::longdoc::MakeLongRtf(12));
  Put(folder + "/numbers.txt", "insert-page-numbers 1 1 1\n");
  const TRun built = RunTvdump("--edit " + Quote(folder + "/numbers.txt") + " --save 0 " +
                                   Quote(folder + "/numbered.rtf") + " " + Quote(folder + "/long.rtf"),
                               folder);
  ASSERT_EQ(built.Status, 0) << built.Err;
  // Two pages are checked because a footer holding the same fixed text on both could match only
  // one of them.
  for (int page : {1, 3}) {
    const TRun shown = RunTvdump("--page-text " + std::to_string(page) + " " + Quote(folder + "/numbered.rtf"), folder);
    ASSERT_EQ(shown.Status, 0) << shown.Err;
    const size_t footer = shown.Out.find("footer: ");
    ASSERT_NE(footer, std::string::npos) << shown.Out;
    // The 8 is the length of "footer: ". With the label at 100 and the newline at 109, 109 - 100 -
    // 8 leaves one character, "3". Without a newline the count is huge and substr stops at the end
    // of the output.
    const std::string text = shown.Out.substr(footer + 8, shown.Out.find('\n', footer) - footer - 8);
    EXPECT_EQ(text, std::to_string(page)) << shown.Out;
  }
  fs::remove_all(folder);
}

}  // namespace
