// The frame's side of the formatting, value, insert and clip commands: its
// open dialogs, its document list and windows, its clip library panel. Each
// asks for the frame when it runs, so it may outlive the frame (and then
// does nothing).
#pragma once

#include "shell/core/commands/FormattingCommandSet.h"

namespace tavelmir {

TFormattingCommandHosts FrameFormattingCommandHosts();

}  // namespace tavelmir
