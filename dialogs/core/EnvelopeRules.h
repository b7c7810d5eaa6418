// The envelope window's arithmetic: where a fed envelope lies on the
// printer's page, the paper that holds it, and the distances its address
// positions stand for.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Printer.h"

namespace tavelmir {

inline constexpr int kFeedMethodCount = 6;

struct TFeedPlacement {
  bool Landscape = false;
  int32_t X = 0, Y = 0;  // the envelope's offset on the printer's page
};

// Feeds 0-2 lie wide at the left, centre or right of the tray (portrait),
// 3-5 stand at the left, centre or right (landscape). Sizes in printer
// pixels; halves round toward zero.
TFeedPlacement FeedPlacement(int feed, bool faceUp, int32_t pageWidth, int32_t pageHeight, int32_t envelopeWidth,
                             int32_t envelopeHeight);

// The smallest paper (by area) that holds the envelope, its short side as
// the width; the envelope's own size when none does.
TPaperSize PaperForEnvelope(const std::vector<TPaperSize>& papers, int32_t width, int32_t height);

// A position in hundredths of a per cent of a side, in twips.
int32_t EnvelopeDistance(int32_t side, int32_t position);

}  // namespace tavelmir
