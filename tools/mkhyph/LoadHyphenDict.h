#pragma once

#include <hyphen.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// libhyphen's loader loses a few bytes of each pattern dictionary it reads
// (its free cannot reach them); they are not ours to report.
inline HyphenDict* LoadHyphenDict(const char* path) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler unreported;
#endif
  return hnj_hyphen_load(path);
}
