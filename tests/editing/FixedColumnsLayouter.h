/*
 * Breaks a paragraph into lines by character count alone, so the breaks do not depend on fonts. It
 * keeps the lines before firstLine and builds the rest from the character after them. Each line's
 * run span comes from a table, made on each call, that maps a character to its place in the run
 * stream.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "document/layout/LineLayouter.h"
#include "document/layout/ParLine.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"

namespace tavelmir::test {

// Lines of a fixed number of characters, 7 pixels each, with their run spans.
class TFixedColumnsLayouter : public TLineLayouter {
 public:
  // Must be above zero, since the line loop moves forward by this count.
  explicit TFixedColumnsLayouter(int32_t charsPerLine) : charsPerLine_(charsPerLine) {}
  void LayoutLines(TParagraph& p, int32_t firstLine, int32_t) override {
    p.Lines.resize(static_cast<size_t>(std::max(0, firstLine)));
    std::vector<int32_t> streamOfChar;
    TRunWalker walker(p.Runs);
    TRunItem item;
    while (walker.Next(item))
      if (item.OccupiesCharacter()) streamOfChar.push_back(item.StreamIndex);
    // One extra entry for the end of the text, holding the stream's size.
    streamOfChar.push_back(p.Runs.Size);
    int32_t c = p.Lines.empty() ? 0 : p.Lines.back()->FirstChar + p.Lines.back()->CharCount;
    const int32_t n = p.TextLength();
    while (c < n) {
      const int32_t count = std::min(charsPerLine_, n - c);
      auto line = std::make_unique<TParLine>(&p);
      line->LineIndex = p.GetLineCount();
      line->FirstChar = c;
      line->CharCount = count;
      // The first line starts at stream index 0 and the last runs to the stream's end, so records
      // before the first character or after the last still belong to a line.
      line->RunStart = c == 0 ? 0 : streamOfChar[static_cast<size_t>(c)];
      line->RunLength = (c + count == n ? p.Runs.Size : streamOfChar[static_cast<size_t>(c + count)]) - line->RunStart;
      // One position more than there are characters, the last being the right edge; 56 is 7 pixels
      // in eighths.
      for (int32_t i = 0; i <= count; ++i) line->Positions.push_back(TParLine::EncodePos(i * 56, false));
      line->Ascent = line->Height = 16;
      p.Lines.push_back(std::move(line));
      c += count;
    }
  }

 private:
  int32_t charsPerLine_;
};

}  // namespace tavelmir::test
