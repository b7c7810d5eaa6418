#pragma once

// The pages a print run prints, from the print dialog's choices: the range
// text of "Pages:", the subset (all, odd, even) and reverse order. Page
// indexes count from 0; texts show numbers counted from 1.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelmir {

enum class TPrintSubset : int32_t { AllPages = 0, OddPages = 1, EvenPages = 2 };

using TPageSpan = std::pair<int32_t, int32_t>;  // first and last page index, inclusive

// Pieces "n" or "a-b" separated by "," or ";", spaces ignored; every piece
// must satisfy 1 <= a <= b <= pageCount. Empty text means all pages.
// nullopt when any piece is invalid.
std::optional<std::vector<TPageSpan>> ParsePageRanges(std::string_view text, int32_t pageCount);

// The spans' pages in order, the subset applied to page numbers (odd: 1, 3,
// 5, ...), reversed at the end when asked.
std::vector<int32_t> ExpandPageList(const std::vector<TPageSpan>& spans, TPrintSubset subset, bool reverse);

}  // namespace tavelmir
