#pragma once

#include <cstdint>

namespace tavelmir {

// What the Word Count command shows, in this order; the field update reads
// words and characters.
struct TDocStatistics {
  int32_t Pages = 0;
  int32_t Words = 0;
  int32_t Sentences = 0;
  int32_t CharsWithoutSpaces = 0;
  int32_t CharsWithSpaces = 0;
  int32_t Paragraphs = 0;
  int32_t Lines = 0;
  int32_t Pictures = 0;
  int32_t FileSize = 0;  // bytes of the document's file as last read or written
  int32_t Format = 0;    // document format number
  bool operator==(const TDocStatistics&) const = default;
};

// Counted characters: the no-break space, the hyphen and dash codes, the
// space and every printable byte; marks, breaks, tabs and objects are none.
constexpr bool IsStatisticsChar(uint8_t c) { return c >= 32 || (c >= 10 && c <= 13); }

}  // namespace tavelmir
