// The lock keys of the desktop's keyboard as the program may read and set
// them. Where the desktop gives no access, Caps Lock reads as off and
// switching it off does nothing.
#pragma once

namespace tavelmir {

bool DesktopCapsLockOn();
void SwitchDesktopCapsLockOff();

}  // namespace tavelmir
