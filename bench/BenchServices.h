#pragma once

// What every benchmark shares: the program's services for its own length,
// and the sizes of the smoke run.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/fake/FakeFixedFont.h"
#include "foundation/services/ServiceRegistry.h"
#include "shell/core/startup/ProgramServices.h"

namespace tavelmir::bench {

// The program's services through the one start-up wiring, over the fixed
// fake fonts so that every run measures alike, from a benchmark's start to
// its end: the next benchmark starts from nothing, whatever ran before.
class TBenchServices {
 public:
  TBenchServices() {
    TProgramServicesOptions options;
    options.Fonts = std::make_unique<fake::TFakeFontSystem>();
    InstallProgramServices(std::move(options));
  }
  ~TBenchServices() {
    FreeProgramServices();
    ResetAllServices();
  }
  TBenchServices(const TBenchServices&) = delete;
  TBenchServices& operator=(const TBenchServices&) = delete;
};

// The smoke run (TAVELMIR_BENCH_SMOKE=1, as the tests run the program) only
// checks that every benchmark runs: each runs once, on small inputs.
inline bool SmokeRun() {
  static const bool smoke = [] {
    const char* value = std::getenv("TAVELMIR_BENCH_SMOKE");
    return value != nullptr && *value != '\0' && *value != '0';
  }();
  return smoke;
}

// A document's pages for a measuring run; one or two in the smoke run.
inline int32_t Pages(int32_t pages) { return SmokeRun() ? std::max(1, pages / 900) : pages; }
// A count of paragraphs, bytes or items; a hundredth of it in the smoke run.
inline int64_t Scaled(int64_t count) { return SmokeRun() ? count / 100 + 1 : count; }
// Fixed iterations of a measuring run; one in the smoke run.
inline int64_t Iterations(int64_t count) { return SmokeRun() ? 1 : count; }

}  // namespace tavelmir::bench
