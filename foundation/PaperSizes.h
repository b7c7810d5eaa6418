#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/UiTexts.h"

namespace tavelmir {

// The rows of PredefinedPages: sheets, envelopes 13-34 and the custom row.
inline constexpr int kPredefinedPageCount = 36;
inline constexpr int kCustomPageIndex = 35;
inline constexpr int kFirstEnvelopeIndex = 13;
inline constexpr int kLastEnvelopeIndex = 34;

enum class TPaperOrientation { Portrait, Landscape };

// The name with the marks removed; landscape swaps the two marked numbers.
std::string GetPaperSizeName(int index, TPaperOrientation orientation = TPaperOrientation::Portrait);
// First entry within 20 twips in both directions, either orientation; 35 when none.
int FindPaperSize(int32_t width, int32_t height);
// The same over the envelope rows only; -1 when none.
int FindEnvelopeSize(int32_t width, int32_t height);
int32_t GetPaperSizeCode(int32_t width, int32_t height);

}  // namespace tavelmir
