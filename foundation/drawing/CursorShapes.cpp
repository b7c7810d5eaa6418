/*
 * Builds the cursors from rows of text art stamped onto a 32 x 32 grid, and the wheel cursors from
 * small geometric figures. MakeCursorShape turns a number into a base shape, a base with a badge,
 * a single drawing or a wheel, each with its hot spot. Later stamps overwrite earlier pixels, so
 * the base is drawn before its badge. Nothing is cached: each call builds a new shape. The name
 * table and the switch are separate but use the same numbers, so they must change together.
 */
#include "foundation/drawing/CursorShapes.h"

#include <cstdlib>
#include <initializer_list>

#include "foundation/Errors.h"

namespace tavelmir {

namespace {

// The index is the cursor number, so the order must follow the cases of MakeCursorShape. Entries 0
// and 39 are empty because no shape has those numbers.
constexpr std::string_view kNames[kCursorCount] = {
    "",
    "NormalCaret", "ItalicCaret", "SelectLine", "DragText", "DuplicateText", "SelectObject",
    "FormatByTemplateNormalCaret", "FormatByTemplateItalicCaret", "FormatByTemplateNormalArrow",
    "FormatByTemplateSelectLine", "Hand", "Fist", "MagnifyingGlass", "Finger", "HighlightNormalCaret",
    "HighlightItalicCaret", "HighlightNormalArrow", "HighlightSelectLine", "FontColorNormalCaret",
    "FontColorItalicCaret", "FontColorNormalArrow", "FontColorSelectLine", "ClickTypeL", "ClickTypeFL",
    "ClickTypeC", "ClickTypeR", "FormatPicker", "WheelScl_00", "WheelScl_01", "WheelScl_02", "WheelScl_10",
    "WheelScl_11", "WheelScl_12", "WheelScl_20", "WheelScl_21", "WheelScl_22", "WheelScl_11_Static",
    "DragRemove", ""};

using TArt = std::initializer_list<std::string_view>;

// '#' black, 'o' white, 'x' inverting; anything else leaves the pixel alone.
void Stamp(TCursorShape& shape, TArt art, std::int32_t left, std::int32_t top) {
  // An empty string still moves y down a row, which is how the art spaces its parts. Rows may
  // differ in length.
  std::int32_t y = top;
  for (std::string_view row : art) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::int32_t x = left + static_cast<std::int32_t>(i);
      // At does not check its indexes, and an x of 32 would land on the next row, so pixels
      // outside the grid are dropped here.
      if (x < 0 || y < 0 || x >= TCursorShape::kSize || y >= TCursorShape::kSize) continue;
      switch (row[i]) {
        case '#': shape.At(x, y) = TCursorPixel::Black; break;
        case 'o': shape.At(x, y) = TCursorPixel::White; break;
        case 'x': shape.At(x, y) = TCursorPixel::Invert; break;
        default: break;
      }
    }
    ++y;
  }
}

// A TArt only refers to its strings. Declared at namespace scope, the array behind it lives as
// long as the program, so passing art by value copies no rows.
const TArt kArrow = {
    "#",          "##",         "#o#",        "#oo#",        "#ooo#",       "#oooo#",
    "#ooooo#",    "#oooooo#",   "#ooooooo#",  "#oooooooo#",  "#ooooo#####", "#oo#oo#",
    "#o# #oo#",   "##  #oo#",   "#    #oo#",  "     #oo#",   "      ##",
};

// The tip is in column 10 of the first row, which is where Base puts the hot spot.
const TArt kMirroredArrow = {
    "          #", "         ##", "        #o#", "       #oo#", "      #ooo#", "     #oooo#",
    "    #ooooo#", "   #oooooo#", "  #ooooooo#", " #oooooooo#", "#####ooooo#", "    #oo#oo#",
    "   #oo# #o#", "   #oo#  ##", "  #oo#    #", "  #oo#", "   ##",
};

const TArt kHand = {
    "      ##",         "   ## #oo###",     "  #oo##oo#oo#",    "  #oo##oo#oo# #",  "   #oo#oo#oo##o#",
    "   #oo#oo#oo#oo#", " ## #ooooooo#oo#", "#oo##oooooooooo#", "#ooo#ooooooooo#",  " #oooooooooooo#",
    "  #ooooooooooo#",  "  #oooooooooo#",   "   #ooooooooo#",   "    #oooooooo#",   "    #ooooooo#",
    "     #oooooo#",    "     ########",
};

// Three empty rows push the knuckles down to row 3, while the hand's fingers start at row 0. Both
// shapes use the hot spot (8, 8).
const TArt kFist = {
    "",                 "",                 "",                 "    ## ## ##",     "   #oo#oo#oo##",
    "   #oooooooo#o#",  "  ##oooooooooo#",  " #o#oooooooooo#",  " #oooooooooooo#",  "  #ooooooooooo#",
    "  #oooooooooo#",   "   #ooooooooo#",   "    #oooooooo#",   "    #ooooooo#",    "     #oooooo#",
    "     ########",
};

// The fingertip begins in column 5 of row 0, the hot spot given in case 14.
const TArt kFinger = {
    "     ##",           "    #oo#",          "    #oo#",          "    #oo#",         "    #oo###",
    "    #oo#oo###",     "    #oo#oo#oo##",   " ## #oo#oo#oo#o#",  "#oo##ooooooooo#",  "#ooo#oooooooooo#",
    " #oooooooooooo#",   "  #ooooooooooo#",   "  #oooooooooo#",    "   #ooooooooo#",   "    #oooooooo#",
    "    #ooooooo#",     "    #########",
};

// The lens fills rows and columns 0 to 10, so its middle is the hot spot (5, 5).
const TArt kMagnifier = {
    "   #####",        "  #ooooo#",      " #ooooooo#",     "#ooooooooo#",    "#ooo###ooo#",
    "#ooo###ooo#",     "#ooo###ooo#",    "#ooooooooo#",    " #ooooooo#",     "  #ooooo###",
    "   #####o#oo#",   "         #ooo#", "          #ooo#", "           #ooo#", "            #o#",
    "             #",
};

// Drawn with inverting pixels so that the caret shows on light and dark text alike.
const TArt kBeam = {"xxx xxx", "   x", "   x", "   x", "   x", "   x", "   x", "   x",
                    "   x",    "   x", "   x", "   x", "   x", "   x", "   x", "xxx xxx"};

// The stem leans from column 7 at the top to column 3 at the bottom. At row 8 it is in column 5,
// hence the hot spot (5, 8).
const TArt kItalicBeam = {"    xxx xxx", "       x", "      x", "      x", "      x", "     x", "     x", "     x",
                          "     x",     "    x",    "    x",   "    x",   "    x",  "   x",   "   x",   "xxx xxx"};

// Badges shown beside the base shape.
const TArt kBrushBadge = {"     ##", "    #oo#", "   #oo#", "  #oo#", " ####", "#oooo#", "#ooo#", "####"};
const TArt kMarkerBadge = {"    ###", "   #oo#", "  #oo#", " #oo#", "#oo#", "###"};
const TArt kColorBadge = {"  ##", " #oo#", "#o##o#", "#oooo#", "#o##o#", "#o##o#", "######", "######"};
const TArt kBoxBadge = {"# # # #", "       #", "#", "       #", "#", "# # # #"};
const TArt kPlusBadge = {"  ###", "  #o#", "###o###", "#ooooo#", "###o###", "  #o#", "  ###"};
const TArt kCrossBadge = {"##   ##", "#o# #o#", " #o#o#", "  #o#", " #o#o#", "#o# #o#", "##   ##"};
// Eight 2 x 2 blocks around an empty middle, 10 x 10 in all; the empty strings keep the rows of
// blocks apart.
const TArt kHandlesBadge = {"##  ##  ##", "##  ##  ##", "", "", "##      ##", "##      ##", "", "", "##  ##  ##",
                            "##  ##  ##"};
// The four alignment badges are four text lines with blank rows between. They differ only in where
// the short lines sit, so leading spaces matter.
const TArt kAlignLeft = {"########", "", "#####", "", "########", "", "#####"};
const TArt kAlignFirst = {"  ######", "", "########", "", "########", "", "#####"};
const TArt kAlignCenter = {"########", "", " ###### ", "", "########", "", "  ####"};
const TArt kAlignRight = {"########", "", "   #####", "", "########", "", "   #####"};
// The tip is at the lower left of the 12 rows, so the hot spot is (0, 11).
const TArt kDropper = {"         ###", "        #ooo#", "       ##ooo#", "      #o#oo#", "     #ooo##",
                       "    #ooo#o#", "   #ooo#", "  #ooo#", " #ooo#", " #oo#", "#oo#", " ##"};

enum class TBase { Caret, ItalicCaret, Arrow, SelectLine };

TCursorShape Base(TBase base) {
  TCursorShape shape;
  switch (base) {
    case TBase::Caret:
      Stamp(shape, kBeam, 0, 0);
      shape.HotSpot = {3, 8};
      break;
    case TBase::ItalicCaret:
      Stamp(shape, kItalicBeam, 0, 0);
      shape.HotSpot = {5, 8};
      break;
    case TBase::Arrow:
      Stamp(shape, kArrow, 0, 0);
      shape.HotSpot = {0, 0};
      break;
    case TBase::SelectLine:
      Stamp(shape, kMirroredArrow, 0, 0);
      shape.HotSpot = {10, 0};
      break;
  }
  return shape;
}

TCursorShape WithBadge(TBase base, TArt badge) {
  TCursorShape shape = Base(base);
  // Column 12 clears the arrows, which are 11 wide; carets are only 7 wide at their foot, so 9 is
  // enough. The hot spot stays that of the base.
  Stamp(shape, badge, base == TBase::Arrow || base == TBase::SelectLine ? 12 : 9, 14);
  return shape;
}

// Compares squared distances, so no root is needed. With radius 4, offset (4, 0) gives 16 and is
// inside, (5, 0) gives 25 and is rim, (5, 1) gives 26 and is skipped. There is no bounds test: the
// centre must lie at least radius + 1 pixels from the edges.
void Dot(TCursorShape& shape, std::int32_t cx, std::int32_t cy, std::int32_t radius, bool ring) {
  for (std::int32_t y = -radius - 1; y <= radius + 1; ++y)
    for (std::int32_t x = -radius - 1; x <= radius + 1; ++x) {
      const std::int32_t d = x * x + y * y;
      if (d > (radius + 1) * (radius + 1)) continue;
      const bool edge = d > radius * radius;
      shape.At(cx + x, cy + y) = edge ? TCursorPixel::Black : ring ? TCursorPixel::White : TCursorPixel::Black;
    }
}

// A filled arrowhead 4 pixels long pointing along (dx, dy) from 9 pixels out.
void ArrowHead(TCursorShape& shape, std::int32_t dx, std::int32_t dy) {
  const std::int32_t c = 16;
  // Row t counts back from the tip and is 2t + 1 pixels wide: 1 at the tip, 9 at the base.
  for (std::int32_t t = 0; t < 5; ++t) {
    const std::int32_t along = 13 - t;  // tip 13 pixels out, base 9
    for (std::int32_t s = -t; s <= t; ++s) {
      std::int32_t x, y;
      // On a diagonal, 7/10 stands for the cosine of 45 degrees: 13 pixels out becomes 9 on each
      // axis, so the tip pointing down right is at (25, 25). The spread s is shared between both
      // axes at right angles to the direction.
      if (dx != 0 && dy != 0) {
        x = c + dx * (along * 7 / 10) - dy * s / 2;
        y = c + dy * (along * 7 / 10) + dx * s / 2;
      } else {
        x = c + dx * along + (dx == 0 ? s : 0);
        y = c + dy * along + (dy == 0 ? s : 0);
      }
      if (x < 0 || y < 0 || x >= TCursorShape::kSize || y >= TCursorShape::kSize) continue;
      // The sides and the base are white around a black inside, so the head stands out on any
      // background.
      shape.At(x, y) = (std::abs(s) == t || t == 4) ? TCursorPixel::White : TCursorPixel::Black;
    }
  }
}

TCursorShape Wheel(int row, int column, bool anchor) {
  TCursorShape shape;
  shape.HotSpot = {16, 16};
  // Row 0 points up and column 0 left; row 1 with column 1 is the middle, which gets all four
  // heads.
  const std::int32_t dy = row - 1, dx = column - 1;
  if (dx == 0 && dy == 0) {
    ArrowHead(shape, 0, -1);
    ArrowHead(shape, 0, 1);
    ArrowHead(shape, -1, 0);
    ArrowHead(shape, 1, 0);
  } else {
    ArrowHead(shape, dx, dy);
  }
  Dot(shape, 16, 16, anchor ? 4 : 2, anchor);
  return shape;
}

}  // namespace

std::string_view CursorResourceName(int number) {
  if (number < 0 || number >= kCursorCount) return {};
  return kNames[number];
}

TCursorShape MakeCursorShape(int number) {
  switch (number) {
    case 1: return Base(TBase::Caret);
    case 2: return Base(TBase::ItalicCaret);
    case 3: return Base(TBase::SelectLine);
    case 4: return WithBadge(TBase::Arrow, kBoxBadge);
    case 5: {
      TCursorShape shape = WithBadge(TBase::Arrow, kBoxBadge);
      // Placed beyond the box badge, which ends at column 19 and row 19, so neither covers the
      // other.
      Stamp(shape, kPlusBadge, 21, 21);
      return shape;
    }
    case 6: return WithBadge(TBase::Arrow, kHandlesBadge);
    case 7: return WithBadge(TBase::Caret, kBrushBadge);
    case 8: return WithBadge(TBase::ItalicCaret, kBrushBadge);
    case 9: return WithBadge(TBase::Arrow, kBrushBadge);
    case 10: return WithBadge(TBase::SelectLine, kBrushBadge);
    case 11: {
      TCursorShape shape;
      Stamp(shape, kHand, 0, 0);
      shape.HotSpot = {8, 8};
      return shape;
    }
    case 12: {
      TCursorShape shape;
      Stamp(shape, kFist, 0, 0);
      shape.HotSpot = {8, 8};
      return shape;
    }
    case 13: {
      TCursorShape shape;
      Stamp(shape, kMagnifier, 0, 0);
      shape.HotSpot = {5, 5};
      return shape;
    }
    case 14: {
      TCursorShape shape;
      Stamp(shape, kFinger, 0, 0);
      shape.HotSpot = {5, 0};
      return shape;
    }
    case 15: return WithBadge(TBase::Caret, kMarkerBadge);
    case 16: return WithBadge(TBase::ItalicCaret, kMarkerBadge);
    case 17: return WithBadge(TBase::Arrow, kMarkerBadge);
    case 18: return WithBadge(TBase::SelectLine, kMarkerBadge);
    case 19: return WithBadge(TBase::Caret, kColorBadge);
    case 20: return WithBadge(TBase::ItalicCaret, kColorBadge);
    case 21: return WithBadge(TBase::Arrow, kColorBadge);
    case 22: return WithBadge(TBase::SelectLine, kColorBadge);
    case 23: return WithBadge(TBase::Caret, kAlignLeft);
    case 24: return WithBadge(TBase::Caret, kAlignFirst);
    case 25: return WithBadge(TBase::Caret, kAlignCenter);
    case 26: return WithBadge(TBase::Caret, kAlignRight);
    case 27: {
      TCursorShape shape;
      Stamp(shape, kDropper, 0, 0);
      shape.HotSpot = {0, 11};
      return shape;
    }
    case 28: case 29: case 30: case 31: case 32: case 33: case 34: case 35: case 36:
      // Counts row by row through a 3 x 3 grid: 28 is up left, 32 gives row 1, column 1 (the
      // middle), and 33 points right.
      return Wheel((number - 28) / 3, (number - 28) % 3, false);
    case 37: return Wheel(1, 1, true);
    case 38: return WithBadge(TBase::Arrow, kCrossBadge);
    default: break;
  }
  throw EError("There is no cursor number " + std::to_string(number));
}

}  // namespace tavelmir
