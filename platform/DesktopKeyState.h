// The keys and mouse buttons that are down now, asked of the display: the
// X server itself where the program runs on X11 (a live answer from any
// thread), else what Qt last saw of the modifiers and buttons.
#pragma once

#include <memory>

#include "foundation/text/TextRoutines.h"

namespace tavelmir {

std::unique_ptr<TKeyStateSource> CreateDesktopKeyState();

}  // namespace tavelmir
