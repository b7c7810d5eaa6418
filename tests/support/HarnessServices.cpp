#include "support/HarnessServices.h"

#include <gtest/gtest.h>

#include "shell/core/ProgramServices.h"

namespace tavelmir::test {

namespace {

bool gInstalledHere = false;

class THarnessTakeDown : public testing::EmptyTestEventListener {
  void OnTestSuiteEnd(const testing::TestSuite&) override {
    if (!gInstalledHere) return;
    gInstalledHere = false;
    ResetProgramServicesForTests();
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
