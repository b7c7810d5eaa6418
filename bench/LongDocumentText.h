#pragma once

// The words and the deterministic pseudo-random numbers the long-document
// benchmarks build their text from.

#include <cstdint>

namespace tavelmir::bench {

inline const char* const kWords[] = {"the",   "layout", "of",      "a",      "long",  "document", "places",
                                     "lines", "on",     "pages",   "quickly", "and",  "without",  "surprises",
                                     "with",  "widows", "orphans", "kept",   "apart", "correctly"};
inline constexpr uint32_t kWordCount = sizeof kWords / sizeof kWords[0];

inline uint32_t Next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

}  // namespace tavelmir::bench
