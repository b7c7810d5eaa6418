#include "platform/Clipboard.h"

namespace tavelmir {

namespace {

std::unique_ptr<IClipboard>& InstalledClipboard() {
  static std::unique_ptr<IClipboard> clipboard = std::make_unique<TNullClipboard>();
  return clipboard;
}

}  // namespace

IClipboard& SystemClipboard() { return *InstalledClipboard(); }

void InstallClipboard(std::unique_ptr<IClipboard> clipboard) {
  InstalledClipboard() = clipboard ? std::move(clipboard) : std::make_unique<TNullClipboard>();
}

}  // namespace tavelmir
