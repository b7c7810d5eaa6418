// The Word and Write readers over real documents, through the loading path
// that tvdump takes: every file opens or is refused with a message, and the
// main text agrees with the reference text.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/ParagraphText.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadSaveUi.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "support/TestPaths.h"
#include "tests/formats/CorpusWords.h"
#include "tests/formats/LoadSaveTestSupport.h"

using namespace tavelmir;
using namespace tavelmir::test;

namespace {

}  // namespace

// Loads the Word, Write and must-be-refused rows of the corpus manifest one after another and
// judges each by its kind. Kinds that must be refused have to leave a message naming the cause,
// and another Word document that fails has to name its path. Where a row has a reference text, the
// words of the main text are compared with it in order. Write files are judged singly, while Word
// files are counted and judged together at the end, so one weak document does not fail the test.
TEST(WordCorpus, EveryDocumentOpensOrIsRefusedAndTextAgrees) {
  TAVELMIR_REQUIRE_CORPUS();
  test::TLoadSaveFixture fixture("word-corpus");
  test::TSharedManagersScope managers;
  int withReference = 0;
  int aboveBar = 0;
  std::ostringstream below;
  for (const TManifestRow& row : ReadManifest()) {
    const bool word = row.Kind == "word97" || row.Kind == "word6-95";
    const bool refused = row.Kind == "word97-encrypted" || row.Kind == "ole-no-worddocument";
    if (!word && !refused && row.Kind != "write") continue;
    const std::string path = test::CorpusDir() + "/" + row.File;
    TDocument document;
    // Other tests may hold the same file open: read a copy then, unasked.
    document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    fixture.Ui.Messages.clear();
    const bool loaded = fixture.Load(document, path, kDetectFormat, options);
    // Stays empty after a successful load, which is how the checks on refused kinds notice a file
    // that opened. The substitute text holds none of the words looked for below, so a refusal
    // without a message fails too.
    std::string error;
    if (!loaded) {
      error = fixture.Ui.Messages.empty() ? std::string("refused without a message") : fixture.Ui.Messages.back().Text;
    }
    if (refused) {
      EXPECT_FALSE(error.empty()) << row.File << " should be refused";
      if (row.Kind == "word97-encrypted") {
        EXPECT_NE(error.find("encrypted"), std::string::npos) << error;
      }
      if (row.Kind == "ole-no-worddocument") {
        EXPECT_NE(error.find("WordDocument"), std::string::npos) << error;
      }
      continue;
    }
    if (!loaded) {
      EXPECT_NE(error.find(path), std::string::npos) << row.File << ": " << error;
    }
    if (row.Kind == "write") {
      // Its word at offset 96 is 0, so detection takes it for text; either way it opens.
      EXPECT_TRUE(loaded) << row.File << ": " << error;
      std::cout << row.File << " opened as \"" << FormatDisplayName(options.Format) << "\"\n";
    }
    // Write rows leave the loop here, before the counters, so the summary covers Word documents
    // alone.
    if (row.Reference == "-" || row.Kind == "write") {
      if (row.Kind == "write" && row.Reference != "-") {
        const double share = ShareInOrder(TextWords(ReadWholeFile(test::CorpusDir() + "/" + row.Reference)),
                                          TextWords(MainTextUtf8(document)));
        EXPECT_GE(share, 0.9) << row.File << ": " << error;
      }
      continue;
    }
    ++withReference;
    const double share =
        ShareInOrder(TextWords(ReadWholeFile(test::CorpusDir() + "/" + row.Reference)), TextWords(MainTextUtf8(document)));
    if (share >= 0.9) ++aboveBar;
    else below << "  " << row.File << " " << static_cast<int>(share * 100) << "% " << error << "\n";
  }
  std::cout << aboveBar << " of " << withReference << " Word documents at or above 90 %\n" << below.str();
  // The nine-in-ten bar in whole numbers: 9 of 10 gives 90 >= 90 and passes, 8 of 10 gives 80 and
  // fails. Without a reference text both sides are 0.
  EXPECT_GE(aboveBar * 10, withReference * 9) << below.str();
}
