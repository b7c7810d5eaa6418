#pragma once

// The program's own mouse cursors, loaded on first use and installed with the
// platform under their numbers; controls then show them by number.

#include <array>

#include "foundation/drawing/CursorShapes.h"

namespace tavelmir {

// A window or control that shows a cursor by number: the program's own
// (positive, installed first) or the platform's standard ones (0 and below).
class TCursorControl {
 public:
  virtual ~TCursorControl() = default;
  virtual void SetCursorNumber(int number) = 0;
};

// Where cursors go: the platform keeps the installed shapes by number and
// makes one current at once.
class TCursorPlatform {
 public:
  virtual ~TCursorPlatform() = default;
  virtual void InstallCursor(int number, const TCursorShape& shape) = 0;
  virtual void MakeCurrent(int number) = 0;
};

// Installs nothing: for a core run without a screen.
class TNullCursorPlatform : public TCursorPlatform {
 public:
  void InstallCursor(int, const TCursorShape&) override {}
  void MakeCurrent(int) override {}
};

class TCursorManager {
 public:
  explicit TCursorManager(TCursorPlatform& platform) : Platform_(platform) {}

  // Loads and installs the cursor when it is not loaded yet; throws EError
  // for a number that names no cursor of the program.
  void EnsureCursor(int number);
  // Loads a positive number when needed, sets it as the control's cursor and
  // makes it current.
  void SetControlCursor(TCursorControl& control, int number);
  bool IsLoaded(int number) const;

 private:
  TCursorPlatform& Platform_;
  std::array<bool, kCursorCount> Loaded_{};
};

}  // namespace tavelmir
