/*
 * Looks up rows of the PredefinedPages table, either by index for a display name or by measured
 * size for an index or paper code. Sizes match in both orientations, and the lowest matching row
 * wins, so the order of the table matters.
 */
#include "foundation/PaperSizes.h"

#include <cstdlib>
#include <tuple>

#include "foundation/Errors.h"

namespace tavelmir {

// The index checks and loops rely on this constant, so a table of another length must not compile.
static_assert(std::tuple_size_v<decltype(PredefinedPages)> == kPredefinedPageCount);

std::string GetPaperSizeName(int index, TPaperOrientation orientation) {
  if (index < 0 || index >= kPredefinedPageCount) {
    throw EError("Paper size index " + std::to_string(index) + " is out of range");
  }
  const std::string name = PredefinedPages[index].Name;
  // Parts: text ^first^ text ^second^ text.
  const size_t a = name.find('^');
  const size_t b = a == std::string::npos ? a : name.find('^', a + 1);
  // A missing mark passes npos down the chain, so a name with fewer than four marks is returned
  // unchanged.
  const size_t c = b == std::string::npos ? b : name.find('^', b + 1);
  const size_t d = c == std::string::npos ? c : name.find('^', c + 1);
  if (d == std::string::npos) return name;
  std::string first = name.substr(a + 1, b - a - 1);
  std::string second = name.substr(c + 1, d - c - 1);
  // A name "A ^210^ x ^297^ mm" becomes "A 297 x 210 mm" in landscape.
  if (orientation == TPaperOrientation::Landscape) std::swap(first, second);
  return name.substr(0, a) + first + name.substr(b + 1, c - b - 1) + second + name.substr(d + 1);
}

namespace {

constexpr int32_t kSizeTolerance = 20;

bool Fits(const TPredefinedPageInfo& page, int32_t width, int32_t height) {
  // Subtracted in 64 bits, so extreme sizes cannot overflow. A difference of exactly 20 still
  // matches.
  auto near = [](int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b) <= kSizeTolerance; };
  return (near(page.Width, width) && near(page.Height, height)) ||
         (near(page.Width, height) && near(page.Height, width));
}

}  // namespace

int FindPaperSize(int32_t width, int32_t height) {
  for (int i = 0; i < kCustomPageIndex; ++i) {
    if (Fits(PredefinedPages[i], width, height)) return i;
  }
  return kCustomPageIndex;
}

int FindEnvelopeSize(int32_t width, int32_t height) {
  for (int i = kFirstEnvelopeIndex; i <= kLastEnvelopeIndex; ++i) {
    if (Fits(PredefinedPages[i], width, height)) return i;
  }
  return -1;
}

int32_t GetPaperSizeCode(int32_t width, int32_t height) {
  // An unmatched size gives the code of the custom row, as FindPaperSize returns that valid index.
  return PredefinedPages[FindPaperSize(width, height)].PaperCode;
}

}  // namespace tavelmir
