// The start-up wiring of the core as the program, tvdump and the harnesses
// install it.
#include "shell/core/startup/ProgramServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/model/Document.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Memory.h"
#include "foundation/services/SharedManagers.h"
#include "support/HarnessServices.h"
#include "tests/document/ViewFakes.h"

namespace tavelmir {
namespace {

// The shared managers freed and made again (as a harness starting clean does):
// the installed writers save with the new font manager, never the freed one.
TEST(ProgramServices, TheWritersSaveWithTheFontManagerAliveWhenTheyWrite) {
  test::UseHarnessServices();
  ResetSharedManagersForTests();
  CreateSharedManagers();
  test::TWindowHost host;
  TDocument doc(TDocumentKind::Windowed, host);
  const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Saved text\\par}";
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  options.Data = reinterpret_cast<const uint8_t*>(rtf.data());
  options.DataSize = static_cast<int32_t>(rtf.size());
  options.Format = dfRtf;
  ASSERT_TRUE(LoadFrom(doc, options));
  for (const int32_t format : {dfRtf, dfWord97}) {
    SCOPED_TRACE(format);
    TMemory saved;
    ASSERT_TRUE(SaveRangeToMemory(doc, WholeDocumentRange(doc), format, saved));
    EXPECT_GT(saved.Size, 0);
  }
  TMemory saved;
  ASSERT_TRUE(SaveRangeToMemory(doc, WholeDocumentRange(doc), dfRtf, saved));
  EXPECT_NE(std::string(reinterpret_cast<const char*>(saved.Data), static_cast<size_t>(saved.Size)).find("Arial"),
            std::string::npos);
}

}  // namespace
}  // namespace tavelmir
