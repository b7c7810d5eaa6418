#include "commandbars/core/FormatBrushCommands.h"

#include <algorithm>
#include <iterator>

namespace tavelmir {

namespace {

// In toolbar order; 209050 and 212100-212400 are the style, font, size,
// colour and underline boxes.
constexpr int32_t kCommands[] = {
    702,   209050, 9000,  9080,  9081,  9082,  9083,  9180,   9200,   9220,   9270,   9271,   9272,   9320,
    12000, 705,    12120, 12140, 12160, 12161, 12162, 12163,  12164,  12165,  12166,  12167,  12168,  12170,
    12171, 12180,  12200, 12210, 12215, 12520, 212100, 212200, 212300, 212400, 12150, 12285,
};
static_assert(std::size(kCommands) == 40);

}  // namespace

std::span<const int32_t> FormatBrushCommands() { return kCommands; }

bool IsFormatBrushCommand(int32_t command) {
  return std::find(std::begin(kCommands), std::end(kCommands), command) != std::end(kCommands);
}

}  // namespace tavelmir
