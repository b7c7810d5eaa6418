#include "commandbars/core/GoToNumbers.h"

#include <algorithm>
#include <cctype>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"

namespace tavelmir {

std::optional<int32_t> GoToTarget(const std::string& entry, int32_t current, int32_t maximum) {
  if (entry.empty()) return current;  // the next one: current is 1-based, so it is the next 0-based
  char sign = 0;
  std::string digits = entry;
  if (digits[0] == '-' || digits[0] == '+') {
    sign = digits[0];
    digits.erase(0, 1);
  }
  while (!digits.empty() && digits.back() == ' ') digits.pop_back();
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return std::nullopt;
  const int32_t n = std::stoi(digits);
  if (n < 1 || n > maximum) return std::nullopt;
  if (sign == '-') return std::max(1, current - n) - 1;
  if (sign == '+') return std::min(maximum, current + n) - 1;
  return n - 1;
}

int32_t NonEmptyParagraphsBefore(const TDocument& document, int32_t paragraph) {
  int32_t count = 0;
  for (int32_t p = 0; p < paragraph && p < document.ParagraphCount(); ++p)
    if (document.Paragraph(p).TextLength() > 1) ++count;
  return count;
}

int32_t ParagraphOfOrdinal(const TDocument& document, int32_t ordinal) {
  TDocRange range;
  document.GetMainTextRange(range);
  int32_t seen = 0;
  for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p) {
    if (document.Paragraph(p).TextLength() <= 1) continue;
    if (seen++ == ordinal) return p;
  }
  return range.End.Paragraph;
}

}  // namespace tavelmir
