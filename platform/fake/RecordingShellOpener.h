#pragma once

#include <string>
#include <vector>

#include "platform/ShellOpener.h"

namespace tavelmir {

// Records every address it is given and answers Succeeds.
class TRecordingShellOpener final : public IShellOpener {
 public:
  std::vector<std::string> Opened;
  bool Succeeds = true;
  bool OpenUrl(const std::string& url) override {
    Opened.push_back(url);
    return Succeeds;
  }
};

}  // namespace tavelmir
