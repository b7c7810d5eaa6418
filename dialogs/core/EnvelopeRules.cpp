/*
 * Works out, from sizes alone and with no state kept between calls, where a fed envelope sits on
 * the page, which paper to use and how far along a side a position lies.
 */
#include "dialogs/core/EnvelopeRules.h"

#include <algorithm>

#include "foundation/Rounding.h"

namespace tavelmir {

TFeedPlacement FeedPlacement(int feed, bool faceUp, int32_t pageWidth, int32_t pageHeight, int32_t envelopeWidth,
                             int32_t envelopeHeight) {
  TFeedPlacement p;
  p.Landscape = feed >= 3;
  switch (feed) {
    case 1: p.X = (pageWidth - envelopeWidth) / 2; break;
    case 2: p.X = pageWidth - envelopeWidth; break;
    case 3: p.Y = faceUp ? pageHeight - envelopeHeight : 0; break;
    // Face up swaps the ends used by feeds 3 and 5; the centred feed 4 is the same either way.
    case 4: p.Y = (pageHeight - envelopeHeight) / 2; break;
    case 5: p.Y = faceUp ? 0 : pageHeight - envelopeHeight; break;
    default: break;
  }
  return p;
}

TPaperSize PaperForEnvelope(const std::vector<TPaperSize>& papers, int32_t width, int32_t height) {
  const int32_t shortSide = std::min(width, height), longSide = std::max(width, height);
  const TPaperSize* best = nullptr;
  for (const TPaperSize& paper : papers) {
    const int32_t w = std::min(paper.Width, paper.Height), h = std::max(paper.Width, paper.Height);
    // Both pairs of sides are sorted first, so a paper fits whichever way round it is listed.
    if (w < shortSide || h < longSide) continue;
    // The areas are compared in 64 bits because two sides in twips can overflow 32; on a tie the
    // earlier paper stays.
    if (!best || static_cast<int64_t>(w) * h < static_cast<int64_t>(best->Width) * best->Height) best = &paper;
  }
  if (!best) return {shortSide, longSide};
  return {std::min(best->Width, best->Height), std::max(best->Width, best->Height)};
}

// 10000 stands for the whole side: position 2500 on a side of 12000 gives 3000.
int32_t EnvelopeDistance(int32_t side, int32_t position) { return MulDiv(side, position, 10000); }

}  // namespace tavelmir
