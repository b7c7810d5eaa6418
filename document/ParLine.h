#pragma once

#include <cstdint>
#include <vector>

#include "document/FormatRecords.h"

namespace tavelmir {

class TParagraph;
class TPage;

// One laid-out line of a paragraph. The paragraph owns its lines; a page
// only refers to them. Line breaking fills the measurements.
class TParLine {
 public:
  explicit TParLine(TParagraph* paragraph) : Paragraph(paragraph) {}
  // A line still placed on a page clears its entry in the page's line list.
  ~TParLine();
  TParLine(const TParLine&) = delete;
  TParLine& operator=(const TParLine&) = delete;

  // Entry 0 is the start x, entry i the x after character i (layout units).
  std::vector<int32_t> Positions;
  int32_t TextAscent = 0;
  std::vector<int32_t> ScreenWidths;
  int32_t ScreenWidthZoom = kMixed;
  TParagraph* Paragraph;
  int32_t StartFormat = -1;    // format snapshot at the line start, -1 = default
  int32_t AvailableWidth = 0;  // layout units
  int32_t Column = -1;         // -1 = not in columns
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t RunStart = 0;
  int32_t RunLength = 0;
  int32_t Height = 0;          // screen pixels
  int32_t Top = 0;             // y on its page, screen pixels
  int32_t SuppressedSpace = 0;
  int32_t FirstChar = 0;
  int32_t CharCount = 0;
  int16_t RaiseExtra = 0;
  int16_t LowerExtra = 0;
  TPage* Page = nullptr;       // nil when not placed
  int32_t LineIndex = 0;
  int32_t PageLineIndex = 0;
  uint8_t Overflows = 0;       // ink may reach outside the line box
  uint8_t Hyphenated = 0;
};

}  // namespace tavelmir
