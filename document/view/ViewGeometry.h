#pragma once

#include "document/view/ViewLayout.h"

namespace tavelmir {

// The page grid of the document view: equal cells of the largest page, N
// across with 10-pixel gaps, centred in an extent never smaller than the
// window; each page centred in its cell. Caret rectangles are still the
// null layout's (none) until caret placement is built.
class TPageGridLayout : public TNullViewLayout {
 public:
  void LayoutPageGrid(TDocument& document) override;
  // Into the window's backing image, when it has one.
  void RepaintLine(TDocument& document, TParLine& line) override;
};

// Gives the document the page grid.
void InstallPageGrid(TDocument& document);

}  // namespace tavelmir
