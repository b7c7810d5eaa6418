#pragma once

#include <cstdint>

namespace tavelmir {

class TSaveContext;

// Honest stand-ins for writers not built yet: each refuses with a message
// that says so and returns 2, so nothing is replaced.
int32_t NullWordWriter(TSaveContext& context);
int32_t NullHtmlWriter(TSaveContext& context);

}  // namespace tavelmir
