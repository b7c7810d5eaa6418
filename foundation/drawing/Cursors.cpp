/*
 * Has each of the program's cursors drawn and installed at its first use; Loaded_ makes later
 * calls return at once.
 */
#include "foundation/drawing/Cursors.h"

namespace tavelmir {

void TCursorManager::EnsureCursor(int number) {
  if (IsLoaded(number)) return;
  const TCursorShape shape = MakeCursorShape(number);  // throws for a number of no cursor
  Platform_.InstallCursor(number, shape);
  // Set last, so that after a throw the number stays unloaded and the next call tries again.
  Loaded_[static_cast<std::size_t>(number)] = true;
}

void TCursorManager::SetControlCursor(TCursorControl& control, int number) {
  if (number > 0) EnsureCursor(number);
  control.SetCursorNumber(number);
  Platform_.MakeCurrent(number);
}

bool TCursorManager::IsLoaded(int number) const {
  return number >= 0 && number < kCursorCount && Loaded_[static_cast<std::size_t>(number)];
}

}  // namespace tavelmir
