/*
 * Fills a tab's cell with repeated leader characters. LayoutTabLeader works out count and offset
 * without a canvas; DrawTabLeader measures the character when no width is given, then draws the
 * layout, treating the underline leader apart.
 */
#include "document/painting/TabLeaders.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

char32_t LeaderChar(uint8_t leader) {
  switch (leader) {
    case tlDots: return U'.';
    case tlHyphens: return U'-';
    case tlUnderline: return U'_';
    default: return 0;
  }
}

}  // namespace

bool LayoutTabLeader(uint8_t parameter, int32_t charWidth, int32_t cellWidth, TTabLeaderLayout& layout) {
  layout = {};
  const uint8_t leader = TabLeaderOf(parameter);
  const char32_t c = LeaderChar(leader);
  if (c == 0 || charWidth <= 0 || cellWidth <= 0) return false;
  int32_t count = cellWidth / charWidth;
  if (count <= 0) return false;
  const int32_t rest = cellWidth % charWidth;
  if (leader == tlUnderline) {
    // Adds a fifth more characters, at least one, so the line leaves no gap at the right: a cell
    // of 100 with a width of 10 gets 10 + 2 = 12.
    count += std::max(1, ScalePercent(count, 20));
    layout.Offset = 0;
  } else {
    // A cell of 103 with a width of 10 leaves 3 over: the offset is 1 for a centred stop and 3 for
    // the others.
    layout.Offset = TabAlignmentOf(parameter) == 1 ? rest / 2 : rest;
  }
  layout.Char = c;
  layout.Count = count;
  layout.Advance = charWidth;
  return true;
}

void DrawTabLeader(TCanvas& canvas, int32_t x, int32_t top, int32_t cellWidth, int32_t cellHeight, uint8_t parameter,
                   int32_t charWidth) {
  const char32_t c = LeaderChar(TabLeaderOf(parameter));
  if (c == 0) return;
  if (charWidth < 0) {
    const std::u32string one(1, c);
    charWidth = canvas.MeasureAdvances(one).front();
  }
  TTabLeaderLayout layout;
  if (!LayoutTabLeader(parameter, charWidth, cellWidth, layout)) return;
  const std::u32string text(static_cast<size_t>(layout.Count), layout.Char);
  const TPoint origin{x + layout.Offset, top};
  if (TabLeaderOf(parameter) == tlUnderline) {
    const TRect cell{x, top, x + cellWidth, top + cellHeight};
    // Underscores keep their measured advances, and the clip cell cuts off the surplus.
    const std::vector<int32_t> natural = canvas.MeasureAdvances(text);
    canvas.TextOut(origin, text, natural, &cell);
    return;
  }
  const std::vector<int32_t> advances(static_cast<size_t>(layout.Count), layout.Advance);
  canvas.TextOut(origin, text, advances);
}

}  // namespace tavelmir
