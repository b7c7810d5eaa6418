#include "editing/formatting/FormatDialogs.h"

namespace tavelmir {

namespace {
TFormatDialogs* installed = nullptr;
}

TFormatDialogs& FormatDialogs() {
  static TNullFormatDialogs none;
  return installed ? *installed : none;
}

void InstallFormatDialogs(TFormatDialogs* dialogs) { installed = dialogs; }

}  // namespace tavelmir
