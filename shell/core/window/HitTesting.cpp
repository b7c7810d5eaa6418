/*
 * Finds what lies under a point from laid-out lines, pages and columns, and plans what a click in
 * empty space should do. The line, column and click functions are pure arithmetic on their
 * arguments; FindHitPage can cause further pages to be laid out through its callbacks. Distances
 * pass through twips and are scaled by the zoom, so a tolerance covers the same stretch of paper
 * at each zoom.
 */
#include "shell/core/window/HitTesting.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/Rounding.h"

namespace tavelmir {
namespace {

constexpr std::int32_t kScreenPixelsPerInch = 96;

std::int32_t TwipsAtZoom(std::int32_t twips, std::int32_t zoom) {
  return ScaledTwipsToPixels(twips, kScreenPixelsPerInch, zoom);
}

// The inverse of TwipsAtZoom up to rounding: at 100 % one pixel is 15 twips, at 200 % it is 7.5.
std::int32_t PixelsAtZoomToTwips(std::int32_t pixels, std::int32_t zoom) {
  return MulDiv(pixels, 1440 * 100, kScreenPixelsPerInch * zoom);
}

}  // namespace

std::int32_t HitDistanceTwips(std::int32_t hundredthsOfInch) {
  return static_cast<std::int32_t>(DivRoundHalfUp(std::int64_t{hundredthsOfInch} * 1440, 100));
}

std::int32_t HitDistancePixels(std::int32_t hundredthsOfInch, std::int32_t zoomPercent) {
  return TwipsAtZoom(HitDistanceTwips(hundredthsOfInch), zoomPercent);
}

// Expects Boundaries in ascending order, as the binary search relies on it. An x outside the line
// is first moved to the nearer end, so the search below can't run off the vector; an empty line
// returns the defaults.
THitInLine HitTestLine(const THitLine& line, std::int32_t x, std::int32_t zoomPercent) {
  THitInLine hit;
  const std::vector<std::int32_t>& b = line.Boundaries;
  if (b.empty()) return hit;
  if (x > b.back()) {
    hit.Area = haPastLineEnd;
    hit.InLineWidth = false;
    x = b.back();
  } else if (x < b.front()) {
    hit.InLineWidth = false;
    // A point slightly left of the line still counts as text, though InLineWidth is already false.
    if (b.front() - x > ApplyZoom(10, zoomPercent)) hit.Area = haLeftOfLine;
    x = b.front();
  }
  hit.X = x;
  const auto at = std::lower_bound(b.begin(), b.end(), x);
  const std::int32_t j = static_cast<std::int32_t>(at - b.begin());
  // With boundaries 0, 10, 20, an x of 4 gives position 0 and an x of 5 gives 1, both over
  // character 0. An x of exactly 10 gives position 1 but still character 0, since lower_bound
  // stops at the equal boundary.
  hit.UnderPoint = j == 0 ? 0 : j - 1;
  hit.Position = j > 0 && x - b[j - 1] < b[j] - x ? j - 1 : j;
  const bool space = hit.UnderPoint < static_cast<std::int32_t>(line.Text.size()) &&
                     line.Text[hit.UnderPoint] == ' ';
  hit.CharPosition = space ? kHitNoCharacter : hit.UnderPoint;
  return hit;
}

int FindHitPage(const THitPages& pages, std::int32_t y) {
  for (int index = 0;; ++index) {
    if (index >= pages.Count()) {
      // Layout goes on only for a y at or below the last page's bottom; a y in a gap between
      // pages, or a document with no pages, ends here.
      if (index == 0 || pages.FullyPaginated() || y < pages.Bottom(index - 1)) return -1;
      const int before = pages.Count();
      pages.PaginateOne();
      // A step that adds no page ends the search, finished or not.
      if (pages.Count() <= before) return -1;
    }
    if (pages.Contains(index, y)) return index;
  }
}

// Returns -1 when there are no columns.
int NearerColumn(const std::vector<TColumnSpan>& columns, std::int32_t x) {
  int best = -1;
  std::int64_t bestDistance = 0;
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    const TColumnSpan& c = columns[i];
    const std::int64_t distance = x < c.Left ? c.Left - x : x > c.Right ? x - c.Right : 0;
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

TClickTypePlan PlanClickAndType(const TClickTypeInput& in) {
  TClickTypePlan plan;
  plan.Paragraph = in.HitParagraph;
  if (!in.OptionOn || !in.InPageArea || in.InSelection) return plan;
  if (in.X < in.LeftMargin || in.X > in.RightMargin) return plan;
  if (in.Y < in.TopMargin || in.Y > in.BottomMargin) return plan;

  const auto px = [&](std::int32_t twips) { return TwipsAtZoom(twips, in.Zoom); };
  const std::int32_t nearDistance = HitDistancePixels(19, in.Zoom);
  const auto isNear = [&](std::int32_t a, std::int32_t b) { return std::abs(a - b) <= nearDistance; };
  // With a hanging first line the zone starts at that line's edge: a left indent of 48 and a first
  // indent of -24 give 24.
  const std::int32_t left = in.LeftIndent + std::min(in.FirstIndent, 0);
  const std::int32_t right = in.TextWidth - in.RightIndent;
  const std::int32_t xr = in.X - in.LeftMargin;
  const bool centredOrRight = in.Alignment == 1 || in.Alignment == 2;
  const int leftAlignment = in.Alignment == 3 ? 3 : 0;

  int added = 0;
  if (in.MayAddParagraphs && in.Y > in.LineBottom) {
    std::int32_t top = in.LineBottom;
    std::int32_t height = in.FirstAddedLine;
    // Counts the lines needed to reach the click. With LineBottom 100, a first line of 20, further
    // lines of 15 and Y 125, the tops are 100 and 120, so two are added. A height of 0 or a line
    // that would pass the bottom margin ends the count.
    while (height > 0 && in.Y >= top && top + height <= in.BottomMargin) {
      ++added;
      top += height;
      height = in.AddedLine;
    }
  }
  if (added > 0) plan.Actions.push_back({ctAddParagraphs, added, 0});
  plan.Paragraph = in.HitParagraph + added;
  const bool adding = added > 0;

  if (adding || in.EmptyParagraph) {
    const bool nearLineStart = isNear(xr, in.LineStart);
    // The zones overlap in narrow text, so their order decides: first line, right, centre, left.
    // At 100 % this one spans 36 to 60 pixels from the left edge, around the 48 pixels (720 twips)
    // it sets as indent. Added paragraphs skip the nearness tests, which keep clicks close to
    // existing edges from changing anything.
    if (xr >= left + px(540) && xr <= left + px(900) &&
        (in.FirstIndent == 0 || (in.Alignment != 0 && in.Alignment != 3)) &&
        (adding || (!isNear(xr, left) && !isNear(xr, right) && (centredOrRight || !nearLineStart)))) {
      plan.Cursor = ctcFirstLine;
      plan.Actions.push_back({ctSetAlignment, leftAlignment, 0});
      plan.Actions.push_back({ctSetFirstIndent, 720, 0});
    } else if (xr >= right - px(720) && xr <= right && in.Alignment != 2 &&
               (adding || (!isNear(xr, left) && (centredOrRight || !nearLineStart)))) {
      plan.Cursor = ctcRight;
      plan.Actions.push_back({ctSetAlignment, 2, 0});
    } else if (std::abs(xr - (left + right) / 2) <= px(360) &&
               (adding || (in.Alignment != 1 && !isNear(xr, left) && !isNear(xr, right)))) {
      plan.Cursor = ctcCentre;
      plan.Actions.push_back({ctSetAlignment, 1, 0});
    } else if (xr >= left && xr <= right - px(720) && (adding || !nearLineStart)) {
      plan.Cursor = ctcLeft;
      plan.Actions.push_back({ctSetAlignment, leftAlignment, 0});
      // Closer to the edge than this, setting the alignment is enough. Further in, a tab stop is
      // set at the click: 200 pixels at 100 % become 3000 twips.
      if (xr >= left + nearDistance) {
        plan.Actions.push_back({ctClearTabsFrom, 0, 0});
        plan.Actions.push_back({ctSetTabStop, PixelsAtZoomToTwips(xr, in.Zoom), 0});
        plan.Actions.push_back({ctInsertTab, 0, 0});
        if (in.FirstIndent < 0) plan.Actions.push_back({ctInsertTab, 1, 0});
      }
    }
  }
  plan.Available = plan.Cursor != ctcNone && !plan.Actions.empty();
  // Drops paragraphs counted above when the click fell in no zone, so such a click adds nothing.
  if (!plan.Available) plan.Actions.clear();
  return plan;
}

}  // namespace tavelmir
