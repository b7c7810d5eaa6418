#pragma once

// What a print job changes and must give back on every exit: the frame's
// printing state, the document's switches for painting to the printer, its
// zoom and the colour palette.

#include <cstdint>

#include "document/model/Document.h"

namespace tavelmir {

class TColorPalette;

class TPrintStateGuard {
 public:
  explicit TPrintStateGuard(TDocument& document);
  ~TPrintStateGuard();
  TPrintStateGuard(const TPrintStateGuard&) = delete;
  TPrintStateGuard& operator=(const TPrintStateGuard&) = delete;

 private:
  TDocument& document_;
  int32_t zoom_;
  TColorPalette* palette_;
  TSwitchGuard printPainting_;
  TSwitchGuard noGeometry_;
};

}  // namespace tavelmir
