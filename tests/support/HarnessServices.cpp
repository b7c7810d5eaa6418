#include "support/HarnessServices.h"

#include <gtest/gtest.h>

#include "editing/EditEntry.h"
#include "shell/core/startup/ProgramServices.h"

namespace tavelmir::test {

namespace {

bool gInstalledHere = false;

class THarnessTakeDown : public testing::EmptyTestEventListener {
  void OnTestSuiteEnd(const testing::TestSuite&) override {
    if (!gInstalledHere) return;
    gInstalledHere = false;
    ResetProgramServicesForTests();
    // The edit workers the start-up wiring registered go too.
    for (int kind = 0; kind < kEditOperationKindCount; ++kind)
      RegisterEditWorker(static_cast<TEditOperationKind>(kind), nullptr);
  }
};

}  // namespace

void UseHarnessServices() {
  static const bool listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new THarnessTakeDown);
    return true;
  }();
  (void)listening;
  if (!ProgramServicesInstalled()) gInstalledHere = true;
  // Installs them, or brings back the shared managers a test freed.
  InstallHarnessServices();
}

}  // namespace tavelmir::test
