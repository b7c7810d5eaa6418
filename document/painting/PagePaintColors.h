#pragma once

// Interface colours of page and window painting: the current scheme
// palette's elements, or the default scheme's before the colour manager
// exists (tools, tests).

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

enum TSchemeElement : int {
  seAutoText = 0,
  seSpecialSymbol = 1,
  sePageBackground = 2,
  sePageMarginBorder = 3,
  seInterpageSpace = 4,
  sePageBorderAndShadow = 5,
};

TColor SchemeColor(TSchemeElement element);

class TDocument;

// Makes the colour manager paint in the document's palette: the built-in
// default scheme while it is in print preview, else the user's scheme.
void SelectDocumentPalette(const TDocument& document);

}  // namespace tavelmir
