/*
 * Turns the dialog's range text into page spans, and the spans into the flat list of page indexes
 * to print. Page numbers are checked against the page count only during parsing, so ExpandPageList
 * takes its spans as they are and keeps their order and repeats.
 */
#include "document/printing/PrintPageList.h"

#include <algorithm>
#include <string>

namespace tavelmir {

namespace {

constexpr size_t kMaxRangeText = 1024;

// A number that does not parse counts as 0, which no valid piece holds.
int32_t PieceNumber(std::string_view text) {
  // At most nine digits, so the largest value, 999999999, still fits an int32_t.
  if (text.empty() || text.size() > 9) return 0;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<std::vector<TPageSpan>> ParsePageRanges(std::string_view text, int32_t pageCount) {
  std::string compact;
  for (char c : text.substr(0, kMaxRangeText))
    if (c != ' ') compact.push_back(c == ';' ? ',' : c);
  std::vector<TPageSpan> spans;
  if (compact.empty()) {
    if (pageCount > 0) spans.emplace_back(0, pageCount - 1);
    return spans;
  }
  size_t start = 0;
  // With <= a separator at the end yields one more, empty piece, so "3," is refused.
  while (start <= compact.size()) {
    size_t end = compact.find(',', start);
    if (end == std::string::npos) end = compact.size();
    const std::string_view piece = std::string_view(compact).substr(start, end - start);
    const size_t dash = piece.find('-');
    const int32_t a = PieceNumber(piece.substr(0, dash));
    const int32_t b = dash == std::string_view::npos ? a : PieceNumber(piece.substr(dash + 1));
    if (a < 1 || a > b || b > pageCount) return std::nullopt;
    spans.emplace_back(a - 1, b - 1);
    start = end + 1;
  }
  return spans;
}

std::vector<int32_t> ExpandPageList(const std::vector<TPageSpan>& spans, TPrintSubset subset, bool reverse) {
  std::vector<int32_t> pages;
  for (const auto& [first, last] : spans)
    for (int32_t p = first; p <= last; ++p) {
      // Index 0 is page 1, so odd pages have even indexes: the span 0-4 gives 0, 2, 4.
      if (subset == TPrintSubset::OddPages && p % 2 != 0) continue;
      if (subset == TPrintSubset::EvenPages && p % 2 == 0) continue;
      pages.push_back(p);
    }
  if (reverse) std::reverse(pages.begin(), pages.end());
  return pages;
}

}  // namespace tavelmir
