#pragma once

#include <cstdint>

namespace tavelmir {

class TSaveContext;

// Writes the range's text bytes (formats 5, 6 and above): paragraph ends and
// breaks as line ends (those of the file the document was read from, else
// CR LF; memory always CR LF), tabs and form feeds as themselves, dashes and
// special spaces as their ANSI bytes. 0 written, 2 failed.
int32_t WriteText(TSaveContext& context);

}  // namespace tavelmir
