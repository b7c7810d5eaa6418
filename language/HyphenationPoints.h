#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tavelmir {

// Where a word may be hyphenated, as the language tools know it. A point p
// (1 <= p < word length) allows the break "first p characters" + "-" + rest.
class THyphenator {
 public:
  virtual ~THyphenator() = default;
  // Fills points (ascending) for a word of the language; the word is in the
  // document's 8-bit text, at most 48 characters. Leaves points empty when
  // the language has no data.
  virtual void GetHyphenPoints(int32_t language, std::string_view word, std::vector<int32_t>& points) = 0;
};

// Until the language tools are built: no language has hyphenation data, so
// lines break only at spaces, dashes, hyphens and optional hyphens.
class TNullHyphenator final : public THyphenator {
 public:
  void GetHyphenPoints(int32_t, std::string_view, std::vector<int32_t>& points) override { points.clear(); }
};

// The process-wide hyphenator; the null one until one is installed.
THyphenator& Hyphenator();
// nullptr puts the null one back.
void InstallHyphenator(std::unique_ptr<THyphenator> hyphenator);

}  // namespace tavelmir
