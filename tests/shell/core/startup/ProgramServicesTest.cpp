// The start-up wiring of the core as the program, tvdump and the harnesses
// install it.
#include "shell/core/startup/ProgramServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Memory.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "platform/fake/FakeMessageDialog.h"
#include "shell/core/startup/ServiceReport.h"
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

bool Real(const char* name) {
  const TServiceSlotBase* slot = ServiceRegistry().Find(name);
  return slot != nullptr && !slot->IsNull();
}

// A test's stand-in goes with the one reset; what the start-up wiring
// installed stays until the shut-down takes it down.
TEST(ProgramServices, TheResetKeepsTheStartUpServicesAndTheShutDownFreesThem) {
  test::UseHarnessServices();
  ASSERT_TRUE(Real("word-writer"));
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  ResetAllServices();
  EXPECT_NE(&CurrentMessageBoxes(), &boxes);
  EXPECT_TRUE(Real("word-writer"));
  EXPECT_TRUE(Real("web-page-writer"));
  EXPECT_TRUE(Real("document-layouts"));
  ResetProgramServicesForTests();
  EXPECT_FALSE(ProgramServicesInstalled());
  EXPECT_FALSE(Real("word-writer"));
  EXPECT_FALSE(Real("document-layouts"));
}

// The start-up log lists every slot of the registry, each once.
TEST(ProgramServices, TheReportNamesEverySlot) {
  const std::vector<TServiceState> states = InstalledServiceStates();
  EXPECT_EQ(states.size(), ServiceRegistry().Slots().size());
  for (const char* name : {"word-writer", "web-page-writer", "document-layouts", "message-boxes", "file-system"})
    EXPECT_NE(std::find_if(states.begin(), states.end(), [&](const TServiceState& s) { return s.Name == name; }),
              states.end())
        << name;
}

}  // namespace
}  // namespace tavelmir
