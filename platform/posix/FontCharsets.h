#pragma once

#include <array>
#include <cstdint>

namespace tavelmir::posix {

// Unicode of each byte 0..255 in the code page of a document character set;
// 0 where the byte stands for no single character (lead bytes of double-byte
// code pages, holes of a code page). The symbol character set maps byte N to
// U+F000 + N, as symbol fonts are encoded. Built once per character set from
// the shared code page tables; an unknown character set is taken as ANSI.
const std::array<char32_t, 256>& CharsetToUnicode(int32_t charset);

}  // namespace tavelmir::posix
