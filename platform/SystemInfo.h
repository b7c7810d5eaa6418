#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavelmir {

// Machine facts and the kernel's randomness (platform/posix).

// Fills `count` bytes with the kernel's random bytes; false (the rest left
// as it was) when the kernel gives none.
bool FillRandomBytes(void* out, size_t count);
// Bytes an unprivileged user may still write on the file system holding
// `path`; 0 when unknown.
uint64_t FreeDiskBytes(const std::string& path);
// The running program's file; "" when unknown.
std::string RunningProgramFile();
// Milliseconds of a clock that never goes back (since boot).
uint64_t MonotonicMilliseconds();
// The machine's physical memory in bytes (0 when unknown).
int64_t GetPhysicalMemorySize();

}  // namespace tavelmir
