#pragma once

#include <cstdint>

namespace tavelmir {

// DOS text files hold OEM bytes; the document holds ANSI. The read buffer is
// converted when filled and the write buffer when flushed, in place. A
// character the other code page lacks becomes "?" (box drawing, most Greek).
void ConvertDosToAnsi(uint8_t* bytes, int32_t count);
void ConvertAnsiToDos(uint8_t* bytes, int32_t count);

}  // namespace tavelmir
