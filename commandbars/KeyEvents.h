// Qt key events in the program's terms: the neutral record the key map
// reads, and the (shift state, virtual key) it gives.
#pragma once

#include <QKeyEvent>

#include "platform/KeyMap.h"

namespace tavelmir {

// On X11 the native modifiers are the X state: Mod2 is Num Lock, Mod5 the
// third-level shift (AltGr).
TKeyInput KeyInputOf(const QKeyEvent& event);
// Through the program's key map.
TKeyStroke KeyStrokeOf(const QKeyEvent& event);

}  // namespace tavelmir
