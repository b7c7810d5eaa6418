#pragma once

#include <cstdint>

namespace tavelmir {

class TParagraph;
class TParLine;

// Builds the lines of a paragraph from a line index on, for an available
// width in twips (the column width less the right indent). Line breaking
// installs the real one on each document (TLineBreaker).
class TLineLayouter {
 public:
  virtual ~TLineLayouter() = default;
  virtual void LayoutLines(TParagraph& paragraph, int32_t firstLine, int32_t availableWidth) = 0;
  // Rebuilds one line from its start; false leaves it as it was.
  virtual bool RelayoutLine(TParLine&) { return false; }
  // Per-character screen widths of a line for the document's zoom.
  virtual void ComputeScreenWidths(TParLine&) {}
};

// Builds no lines: a paragraph counts as laid out with none, which painting
// and pagination treat as a paragraph without height.
class TNullLineLayouter : public TLineLayouter {
 public:
  void LayoutLines(TParagraph&, int32_t, int32_t) override {}
};

}  // namespace tavelmir
