// Caps Lock over the X keyboard extension of the display Qt runs on.
#include <QGuiApplication>

#include "platform/KeyboardLocks.h"

// After Qt: Xlib defines names (Status, Bool) that Qt's headers use.
#include <X11/XKBlib.h>

namespace tavelmir {
namespace {

Display* X11Display() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

}  // namespace

bool DesktopCapsLockOn() {
  Display* display = X11Display();
  unsigned int state = 0;
  // Indicator 0 is Caps Lock's.
  return display && XkbGetIndicatorState(display, XkbUseCoreKbd, &state) == Success && (state & 1u) != 0;
}

void SwitchDesktopCapsLockOff() {
  Display* display = X11Display();
  if (!display) return;
  XkbLockModifiers(display, XkbUseCoreKbd, LockMask, 0);
  XFlush(display);
}

}  // namespace tavelmir
