#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavelmir {

class TParagraph;
class TParLine;

// What the line builder found at the end of the line that manual
// hyphenation works on: the word that does not fit there.
struct THyphenationProbe {
  bool Found = false;
  std::string Word;              // its letters, optional hyphens left out
  std::vector<int32_t> Offsets;  // the text offset of each letter of Word
  int32_t Language = 0;
  std::vector<int32_t> Points;   // breaks the hyphenation data allows (1 .. length - 1)
  int32_t FittingLetters = 0;    // letters of Word before the character that does not fit
  int32_t LineStart = 0;         // the probed line's first and end offsets
  int32_t LineEnd = 0;
};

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
  // Lays the paragraph out for the width with manual hyphenation working on
  // the line; true when that line ends before a word that could be broken.
  // Afterwards the paragraph is laid out as usual again.
  virtual bool ProbeHyphenation(TParagraph&, int32_t /*line*/, int32_t /*availableWidth*/, THyphenationProbe& probe) {
    probe = {};
    return false;
  }
};

// Builds no lines: a paragraph counts as laid out with none, which painting
// and pagination treat as a paragraph without height.
class TNullLineLayouter : public TLineLayouter {
 public:
  void LayoutLines(TParagraph&, int32_t, int32_t) override {}
};

}  // namespace tavelmir
