#pragma once

#include <string>
#include <vector>

#include "shell/core/DocumentSending.h"

namespace tavelmir::test {

// Records the programs a command would start.
class TRecordingStarter final : public IProgramStarter {
 public:
  bool Start(const std::vector<std::string>& argv) override {
    Runs.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> Runs;
};

}  // namespace tavelmir::test
