#pragma once

// The program's cursor shapes as Qt cursors, and the cursor platform that
// installs them and puts them on widgets.

#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <map>

#include "foundation/drawing/Cursors.h"

namespace tavelmir {

// Black and white pixels as they are, inverting pixels as the platform's
// inverting cursor pixels, the rest transparent.
QCursor ToQCursor(const TCursorShape& shape);

class TQtCursorPlatform : public TCursorPlatform {
 public:
  void InstallCursor(int number, const TCursorShape& shape) override;
  void MakeCurrent(int number) override { Current_ = number; }

  // The installed cursor of a positive number, or the standard cursor of the
  // platform numbers (0 default, -2 arrow, -4 text beam, -11 busy, -21 link hand).
  QCursor CursorOf(int number) const;
  int Current() const { return Current_; }

 private:
  std::map<int, QCursor> Installed_;
  int Current_ = 0;
};

class TWidgetCursorControl : public TCursorControl {
 public:
  TWidgetCursorControl(QWidget& widget, const TQtCursorPlatform& platform) : Widget_(&widget), Platform_(platform) {}
  void SetCursorNumber(int number) override;

 private:
  QPointer<QWidget> Widget_;
  const TQtCursorPlatform& Platform_;
};

}  // namespace tavelmir
