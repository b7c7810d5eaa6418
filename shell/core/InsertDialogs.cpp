#include "shell/core/InsertDialogs.h"

namespace tavelmir {

namespace {
TInsertDialogs* gDialogs = nullptr;
}

TInsertDialogs& InsertDialogs() {
  static TNullInsertDialogs null;
  return gDialogs ? *gDialogs : null;
}

void InstallInsertDialogs(TInsertDialogs* dialogs) { gDialogs = dialogs; }

}  // namespace tavelmir
