/*
 * Computes the document bar's rectangles from its size, the number of documents and the scroll
 * position. When all buttons fit, the bar starts at the first document without arrows; otherwise
 * the number shown is worked out first, ClampFirst settles the scroll position from it, and space
 * goes to the two arrows. ScrollDocumentBar works on a finished layout and gives the first button
 * for the next one, and FitDocumentBarCaption shortens a caption to its button.
 */
#include "shell/core/window/DocumentBarLayout.h"

#include <algorithm>

namespace tavelmir {
namespace {

constexpr std::int32_t kButtonStep = 80;
constexpr std::int32_t kButtonHeight = 22;
constexpr std::int32_t kSideWidth = 114;

TRect Box(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  return {left, top, left + width, top + height};
}

// Needs out.Shown set already. With 20 documents and 7 shown, a First of 15 becomes 13; bringing
// document 2 into view then makes it 2. The view moves only as far as it must to show the active
// button.
void ClampFirst(TDocumentBarLayout& out, const TDocumentBarInput& in) {
  out.First = std::clamp(in.First, 0, std::max(0, in.Count - out.Shown));
  if (in.BringActiveIntoView && in.Active >= 0 && in.Active < in.Count) {
    if (in.Active < out.First) out.First = in.Active;
    else if (in.Active > out.First + out.Shown - 1) out.First = in.Active - out.Shown + 1;
  }
  out.BackEnabled = out.First > 0;
  out.ForwardEnabled = out.First + out.Shown < in.Count;
}

void LayoutHorizontal(const TDocumentBarInput& in, TDocumentBarLayout& out) {
  const std::int32_t b = in.Align == TDocumentBarAlign::Bottom ? 0 : 2;
  out.Thickness = b + 26;
  const std::int32_t y = b + 2;
  // Five documents in a width of 500 need 404, so all five show, each 468 / 5 = 93 wide.
  if (in.Count * kButtonStep + 4 < in.Width) {
    out.Shown = std::max(1, std::min((in.Width - 4) / kButtonStep, in.Count));
    out.ButtonWidth = std::min<std::int32_t>((in.Width - 32) / out.Shown, 160);
    out.First = 0;
  } else {
    // How many times over the buttons would fill the bar; from 3 on they may shrink to 60. Twenty
    // documents in 500 give 1604 / 500 = 3, so 468 / 60 = 7 show, each widened to 66.
    const int r = (kButtonStep * in.Count + 2 * 2) / std::max(1, in.Width);
    out.Shown = std::max(1, (in.Width - 32) / (r >= 3 ? 60 : kButtonStep));
    out.ButtonWidth = (in.Width - 32) / out.Shown;
    ClampFirst(out, in);
    out.ArrowsVisible = true;
    out.Back = Box(2, y, 14, 22);
    out.Forward = Box(in.Width - 16, y, 14, 22);
  }
  // A bar too short for its arrows still gives its buttons some width.
  out.ButtonWidth = std::max<std::int32_t>(out.ButtonWidth, 1);
  const std::int32_t x0 = out.ArrowsVisible ? out.Back.Right : 2;
  for (int i = 0; i < out.Shown && out.First + i < in.Count; ++i)
    out.Buttons.push_back(Box(x0 + out.ButtonWidth * i, y, out.ButtonWidth, kButtonHeight));
}

void LayoutVertical(const TDocumentBarInput& in, TDocumentBarLayout& out) {
  const std::int32_t b = 2;  // the bevel shows on any bar not at the bottom
  out.Thickness = kSideWidth;
  out.ButtonWidth = 110;
  if (in.Count * kButtonHeight + b + 4 < in.Height) {
    // This counts the places that fit, which can exceed the documents; the loop below stops at
    // Count.
    out.Shown = std::max(1, (in.Height - (b + 4)) / kButtonHeight);
    out.First = 0;
  } else {
    out.Shown = std::max(1, (in.Height - (b + 32)) / kButtonHeight);
    ClampFirst(out, in);
    out.ArrowsVisible = true;
    // Height that makes no whole button is shared by the arrows. At 300, 266 pixels hold 12
    // buttons with 2 left, so each arrow is 15 high; an odd pixel goes to the forward arrow.
    const std::int32_t left = std::max(0, (in.Height - (b + 32)) % kButtonHeight);
    out.Back = Box(2, b + 2, 110, 14 + left / 2);
    const std::int32_t forwardTop = out.Back.Bottom + kButtonHeight * out.Shown;
    out.Forward = Box(2, forwardTop,
                      110, in.Height - (b + 4) - out.Back.Height() - kButtonHeight * out.Shown);
  }
  const std::int32_t y0 = out.ArrowsVisible ? out.Back.Bottom : b + 2;
  for (int i = 0; i < out.Shown && out.First + i < in.Count; ++i)
    out.Buttons.push_back(Box(2, y0 + kButtonHeight * i, 110, kButtonHeight));
}

}  // namespace

TDocumentBarLayout LayoutDocumentBar(const TDocumentBarInput& input) {
  TDocumentBarLayout out;
  if (input.Align == TDocumentBarAlign::Left || input.Align == TDocumentBarAlign::Right)
    LayoutVertical(input, out);
  else
    LayoutHorizontal(input, out);
  return out;
}

int ScrollDocumentBar(const TDocumentBarLayout& layout, int count, int direction) {
  // Moves one less than a full view, so with 7 shown a click moves 6 and one button stays in
  // sight. With a single button shown that would be 0, hence the separate case.
  const int step = layout.Shown == 1 ? direction : (layout.Shown - 1) * direction;
  return std::clamp(layout.First + step, 0, std::max(0, count - layout.Shown));
}

std::string FitDocumentBarCaption(const std::string& caption, std::int32_t width,
                                  const std::function<std::int32_t(const std::string&)>& textWidth) {
  if (textWidth(caption) <= width - 28) return caption;
  std::string cut = caption;
  // Whole UTF-8 characters go, one at a time.
  const auto dropLastCharacter = [](std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    // The loop above removes the continuation bytes, and this removes the lead byte or a plain
    // ASCII character.
    if (!s.empty()) s.pop_back();
  };
  while (!cut.empty() && textWidth(cut) > width - 38) {
    dropLastCharacter(cut);
    if (!cut.empty() && cut.back() == '&') {
      cut.pop_back();
      dropLastCharacter(cut);
    }
  }
  // When nothing fits, the caption is reduced to the dots alone.
  return cut + "...";
}

}  // namespace tavelmir
