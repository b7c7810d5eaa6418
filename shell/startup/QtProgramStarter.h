#pragma once

#include "shell/core/DocumentSending.h"

namespace tavelmir {

// Starts a program detached through QProcess with its argument vector,
// looked up on PATH; no shell, and the program's working folder unchanged.
class TQtProgramStarter final : public IProgramStarter {
 public:
  bool Start(const std::vector<std::string>& argv) override;
};

}  // namespace tavelmir
