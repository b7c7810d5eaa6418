#pragma once

#include <cstdint>

#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/drawing/CanvasTypes.h"
#include "shell/core/window/HitTesting.h"

namespace tavelmir {

class TDocument;

// What lies under a point of the document window, read from the laid-out
// pages and lines with the arithmetic of HitTesting.h.
struct THitTestResult {
  THitArea Area = haOutsidePages;
  std::int32_t Page = -1;
  TCaretPos Position;      // nearest boundary, ties to the right
  TCaretPos CharPosition;  // the character left of it; offset kHitNoCharacter over a space
  TCaretPos UnderPoint;    // the character whose cell holds the point
  bool InLineHeight = false;
  bool InLineWidth = false;
  bool InSelection = false;
  TClickTypePlan ClickType;
};

// point: document-view coordinates (the window's client point plus the
// scroll position). Lays out one more page at a time while the point lies
// below the last laid-out one and the document has more.
THitTestResult HitTestDocument(TDocument& document, TPoint point, bool clickAndTypeOption = true);

}  // namespace tavelmir
