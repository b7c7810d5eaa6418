#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

// The arithmetic of the document bar: which buttons show, where, how wide,
// and the arrow buttons that scroll them. Sizes are already scaled to the
// screen, except the 160-pixel cap on a button, which is not.

enum class TDocumentBarAlign { Top, Bottom, Left, Right };

struct TDocumentBarInput {
  TDocumentBarAlign Align = TDocumentBarAlign::Bottom;
  std::int32_t Width = 0;    // the bar's length for a top or bottom bar
  std::int32_t Height = 0;   // and for a left or right one
  int Count = 0;             // documents
  int First = 0;             // first shown button before the layout
  int Active = -1;
  bool BringActiveIntoView = false;
};

struct TDocumentBarLayout {
  std::int32_t Thickness = 0;      // the bar's height (top, bottom) or width (left, right)
  int First = 0;
  int Shown = 0;
  bool ArrowsVisible = false;
  bool BackEnabled = false;
  bool ForwardEnabled = false;
  TRect Back;
  TRect Forward;
  std::int32_t ButtonWidth = 0;
  std::vector<TRect> Buttons;      // one per shown button, from `First`
};

TDocumentBarLayout LayoutDocumentBar(const TDocumentBarInput& input);

// The new first button after an arrow click (direction -1 or +1).
int ScrollDocumentBar(const TDocumentBarLayout& layout, int count, int direction);

// Fits a caption into a button `width` pixels wide: a caption wider than
// width - 28 loses characters from its end until it is no wider than
// width - 38, and "..." follows. A trailing "&" goes with the character
// before it, so no escape is left dangling.
std::string FitDocumentBarCaption(const std::string& caption, std::int32_t width,
                                  const std::function<std::int32_t(const std::string&)>& textWidth);

}  // namespace tavelmir
