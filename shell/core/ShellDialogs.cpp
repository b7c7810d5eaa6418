#include "shell/core/ShellDialogs.h"

namespace tavelmir {

namespace {
TShellDialogs* gInstalled = nullptr;
}  // namespace

TShellDialogs& ShellDialogs() {
  static TNullShellDialogs none;
  return gInstalled ? *gInstalled : none;
}

void InstallShellDialogs(TShellDialogs* dialogs) { gInstalled = dialogs; }

}  // namespace tavelmir
