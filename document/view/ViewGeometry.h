#pragma once

#include "document/view/ViewLayout.h"

namespace tavelmir {

// The page grid of the document view: equal cells of the largest page, N
// across with 10-pixel gaps, centred in an extent never smaller than the
// window; each page centred in its cell. Caret rectangles are still the
// null layout's (none) until caret placement is built.
class TPageGridLayout : public TNullViewLayout {
 public:
  void LayoutPageGrid(TDocument& document) override { Layout(document, TPagesToPlace::All); }
  // Pages placed under the same cells keep their rectangles, so background
  // pagination costs the pages it adds, not the whole document again.
  void LayoutAddedPages(TDocument& document) override { Layout(document, TPagesToPlace::NotYetPlaced); }
  // Into the window's backing image, when it has one.
  void RepaintLine(TDocument& document, TParLine& line) override;

 private:
  enum class TPagesToPlace { All, NotYetPlaced };
  // What a page rectangle depends on besides its own section.
  struct TCells {
    int32_t Width = -1, Height = -1, Across = 0, Left = 0, Top = 0, Zoom = 0;
    uint8_t FitMode = 0;
    bool operator==(const TCells&) const = default;
  };
  void Layout(TDocument& document, TPagesToPlace pages);

  TCells cells_;
  uint64_t stamp_ = 0;
};

// Gives the document the page grid.
void InstallPageGrid(TDocument& document);

}  // namespace tavelmir
