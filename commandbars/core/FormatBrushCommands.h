// The formatting commands the format brush carries: while the mouse tool is
// the format brush, these change the brush instead of the document. The
// toolbars mark the same commands.
#pragma once

#include <cstdint>
#include <span>

namespace tavelmir {

std::span<const int32_t> FormatBrushCommands();
bool IsFormatBrushCommand(int32_t command);

}  // namespace tavelmir
