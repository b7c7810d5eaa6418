#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editing/ClickTypePlan.h"

namespace tavelmir {

// The parts of the document window's hit test that are arithmetic on laid-out
// lines and pages, apart from the document so that they can be checked on
// small fixtures.

enum THitArea : std::uint8_t {
  haText = 0,
  haHeader = 1,
  haFooter = 2,
  haTopMargin = 3,
  haLeftOfLine = 4,
  haPastLineEnd = 5,
  haBottomMargin = 6,
  haOutsidePages = 7,
};

constexpr std::int32_t kHitNoCharacter = static_cast<std::int32_t>(0x80000000u);

// Hit-test distances are given in hundredths of an inch; they convert
// through twips (halves up) and then to pixels at the zoom (halves up), so
// 0.19 in is 274 twips, 18 pixels at 100 % (18.24 on a straight conversion).
std::int32_t HitDistancePixels(std::int32_t hundredthsOfInch, std::int32_t zoomPercent);
std::int32_t HitDistanceTwips(std::int32_t hundredthsOfInch);

// One laid-out line: the x of each character boundary (relative to the left
// margin, boundary i before character i, the last after the last character)
// and the characters themselves (one byte each, as the model holds them).
struct THitLine {
  std::vector<std::int32_t> Boundaries;
  std::string Text;
};

struct THitInLine {
  THitArea Area = haText;
  bool InLineWidth = true;
  std::int32_t Position = 0;       // nearest boundary, ties to the right
  std::int32_t UnderPoint = 0;     // the character whose cell holds x
  std::int32_t CharPosition = 0;   // UnderPoint, or kHitNoCharacter over a space
  std::int32_t X = 0;              // x as limited to the line
};

// x relative to the left margin.
THitInLine HitTestLine(const THitLine& line, std::int32_t x, std::int32_t zoomPercent);

// The page under y (document coordinates, pages stacked down): pages are
// tried from the first; below the last laid-out page one more is laid out
// (paginateOne) while the document is not fully paginated, and the search
// stops when a step adds no page. -1 when no page holds y.
struct THitPages {
  std::function<int()> Count;
  std::function<bool(int index, std::int32_t y)> Contains;
  std::function<std::int32_t(int index)> Bottom;
  std::function<bool()> FullyPaginated;
  std::function<void()> PaginateOne;
};
int FindHitPage(const THitPages& pages, std::int32_t y);

// Of the columns' horizontal spans (relative to the left margin), the one
// nearer to x: 0 inside a span, else the gap to its nearer edge; strictly
// nearer wins, so the first of equals stays.
struct TColumnSpan {
  std::int32_t Left = 0;
  std::int32_t Right = 0;
};
int NearerColumn(const std::vector<TColumnSpan>& columns, std::int32_t x);

// Click and type in empty space (the plan the edit worker carries out:
// editing/ClickTypePlan.h).
struct TClickTypeInput {
  bool OptionOn = true;
  bool InPageArea = true;
  bool InSelection = false;
  std::int32_t Zoom = 100;
  // Pixels relative to the page's left edge and top.
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t LeftMargin = 0;
  std::int32_t RightMargin = 0;        // from the page's left edge
  std::int32_t TopMargin = 0;
  std::int32_t BottomMargin = 0;       // from the page's top: where the text ends
  std::int32_t TextWidth = 0;
  // The hit paragraph, in pixels relative to the left margin.
  std::int32_t LeftIndent = 0;
  std::int32_t FirstIndent = 0;
  std::int32_t RightIndent = 0;
  int Alignment = 0;                   // 0 left, 1 centre, 2 right, 3 justify
  bool EmptyParagraph = false;
  bool MayAddParagraphs = false;       // the last line of the text, or of the page
  std::int32_t LineBottom = 0;         // the hit line's bottom, page coordinates
  std::int32_t FirstAddedLine = 0;     // height of the first added line
  std::int32_t AddedLine = 0;          // height of each further line
  std::int32_t LineStart = 0;          // x of the line's first character, from the left margin
  int HitParagraph = 0;
};


// The plan for a click in empty space beside, below or in an empty
// paragraph: paragraphs to add and the zone's alignment, indent or tab.
TClickTypePlan PlanClickAndType(const TClickTypeInput& in);

}  // namespace tavelmir
