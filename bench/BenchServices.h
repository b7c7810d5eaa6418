#pragma once

// The program's start-up wiring for a benchmark, once per process, over the
// fixed fake fonts so that every run measures alike.

#include <memory>

#include "platform/fake/FakeFixedFont.h"
#include "shell/core/ProgramServices.h"

namespace tavelmir {

inline void InstallBenchServices() {
  static const bool installed = [] {
    TProgramServicesOptions options;
    options.Fonts = std::make_unique<fake::TFakeFontSystem>();
    InstallProgramServices(std::move(options));
    return true;
  }();
  (void)installed;
}

}  // namespace tavelmir
