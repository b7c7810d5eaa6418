#pragma once

#include "platform/ShellOpener.h"

namespace tavelmir {

// QDesktopServices, allowed only http, https, mailto and file addresses:
// never a file that could run, never a mail address that asks to attach files.
class TQtShellOpener final : public IShellOpener {
 public:
  bool OpenUrl(const std::string& url) override;
};

}  // namespace tavelmir
