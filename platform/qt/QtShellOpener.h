#pragma once

#include "platform/ShellOpener.h"

namespace tavelmir {

// QDesktopServices, allowed only http, https, mailto and file addresses,
// and never a file that could run.
class TQtShellOpener final : public IShellOpener {
 public:
  bool OpenUrl(const std::string& url) override;
};

}  // namespace tavelmir
