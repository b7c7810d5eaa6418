/*
 * Pure arithmetic on sizes plus one text parser, with no state between calls, so the functions can
 * be called in any order. Two opposite conventions meet here: FitFactor and the zoom window's
 * start use a divisor, where 2 halves the picture, while the scale in KeepPictureProportions and
 * the factor in MaximizedPictureSize are multipliers, where 2 doubles it. StartZoomWindow builds
 * on FitFactor, and ZoomCaption on ZoomPercent. Sizes used as divisors are raised to at least 1 or
 * checked first, so an empty picture or space does not divide by zero.
 */
#include "commandbars/core/FileDialogGeometry.h"

#include <algorithm>
#include <cmath>

#include "foundation/Rounding.h"

namespace tavelmir {

namespace {

// The floor keeps a very thin picture visible: 0.3 rounds to 0 and comes back as 1.
int32_t RoundAtLeastOne(double value) { return std::max<int32_t>(1, RoundHalfAwayToInt32(value)); }

// Strips spaces only, so a tab stays. A text of nothing but spaces becomes empty, which the filter
// parser then drops.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

int32_t DefaultDialogSize(int32_t screenWidth, int32_t screenHeight) {
  // Multiplying before dividing keeps the remainder: a height of 1001 gives 667, where 2 * (1001 /
  // 3) would give 666.
  return PackDialogSize(screenWidth / 2, 2 * screenHeight / 3);
}

int32_t MaxDialogSize(int32_t screenWidth, int32_t screenHeight) { return PackDialogSize(screenWidth, screenHeight); }

TPoint PlaceFileDialog(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
  // On 1920 x 1080 a 960 x 720 dialog lands at (480, 120). A dialog larger than the screen gets
  // negative coordinates.
  return {(screenWidth - width) / 2, (screenHeight - height) / 3};
}

TPreviewWidth ChoosePreviewWidth(bool showPreview, int32_t screenWidth) {
  if (!showPreview) return TPreviewWidth::None;
  return screenWidth >= 1024 ? TPreviewWidth::Wide : TPreviewWidth::Narrow;
}

int32_t PreviewPanelWidth(TPreviewWidth width) {
  // The panel's share of the dialog: 106 and 186 dialog units at 1.5 pixels each.
  switch (width) {
    case TPreviewWidth::Narrow: return 159;
    case TPreviewWidth::Wide: return 279;
    case TPreviewWidth::None: break;
  }
  return 0;
}

// Splits at the bars first, then takes the parts in pairs of description and masks. "Text|*.txt;
// *.log" gives one entry with two patterns. A last part without a partner is dropped, so an empty
// filter gives an empty list.
std::vector<TDialogFilter> ParseDialogFilter(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= lets a filter that ends in a bar yield a final empty part: "A|" becomes "A" and "", and
  // so an entry without patterns.
  while (start <= filter.size()) {
    const size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<TDialogFilter> result;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    // Trailing bars as in "A|*.a||" make a pair of empty parts, which is no entry; a pair with
    // only one side empty is kept.
    if (parts[i].empty() && parts[i + 1].empty()) continue;
    TDialogFilter entry;
    entry.Description = parts[i];
    size_t from = 0;
    const std::string& masks = parts[i + 1];
    while (from <= masks.size()) {
      const size_t semicolon = masks.find(';', from);
      std::string mask = Trimmed(masks.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from));
      // Doubled or trailing semicolons leave no empty pattern behind.
      if (!mask.empty()) entry.Patterns.push_back(mask);
      if (semicolon == std::string::npos) break;
      from = semicolon + 1;
    }
    result.push_back(std::move(entry));
  }
  return result;
}

bool FitsInto(int32_t width, int32_t height, int32_t spaceWidth, int32_t spaceHeight) {
  return width <= spaceWidth && height <= spaceHeight;
}

// The larger of the two ratios wins, so both sides fit: 2000 x 500 into 1000 x 400 gives 1.25 by
// height and 2 by width, hence 2 and a picture of 1000 x 250. It never goes below 1, so a small
// picture is not enlarged.
double FitFactor(int32_t width, int32_t height, int32_t spaceWidth, int32_t spaceHeight) {
  spaceWidth = std::max(spaceWidth, 1);
  spaceHeight = std::max(spaceHeight, 1);
  double factor = 1;
  if (height > spaceHeight) factor = static_cast<double>(height) / spaceHeight;
  if (width > spaceWidth) factor = std::max(factor, static_cast<double>(width) / spaceWidth);
  return factor;
}

TSize FittedBitmapSize(int32_t width, int32_t height, double factor) {
  if (factor <= 0) factor = 1;
  // A bitmap of one pixel across cannot be resampled into: two at least.
  return {std::max<int32_t>(2, RoundHalfAwayToInt32(width / factor)),
          std::max<int32_t>(2, RoundHalfAwayToInt32(height / factor))};
}

// Works on the picture's room, which is the window less the extras, finds one scale for both
// sides, and adds the extras back at the end. When a corner is dragged the larger ratio leads: a
// 400 x 200 picture without extras, dragged to 600 x 400, gets max(1.5, 2) = 2 and a window of 800
// x 400. With a single edge the other side follows it.
TRect KeepPictureProportions(const TRect& dragged, uint8_t edges, const TZoomWindowMetrics& m) {
  const double pw = std::max(m.PictureWidth, 1);
  const double ph = std::max(m.PictureHeight, 1);
  const int32_t minRoomWidth = std::max(1, m.MinClientWidth - m.ClientExtraWidth);
  const int32_t roomWidth = std::max(dragged.Width() - m.ExtraWidth, minRoomWidth);
  const int32_t roomHeight = std::max(dragged.Height() - m.ExtraHeight, 1);
  const bool horizontal = (edges & (seLeft | seRight)) != 0;
  const bool vertical = (edges & (seTop | seBottom)) != 0;
  double scale;
  if (horizontal && vertical)
    scale = std::max(roomWidth / pw, roomHeight / ph);
  else if (vertical)
    scale = roomHeight / ph;
  else
    scale = roomWidth / pw;
  auto width = [&](double s) { return RoundAtLeastOne(pw * s) + m.ExtraWidth; };
  auto height = [&](double s) { return RoundAtLeastOne(ph * s) + m.ExtraHeight; };
  // If either side passes its maximum, the smaller of the two limiting ratios replaces the scale,
  // which holds both sides in at once.
  if (width(scale) > m.MaxWidth || height(scale) > m.MaxHeight)
    scale = std::min((m.MaxWidth - m.ExtraWidth) / pw, (m.MaxHeight - m.ExtraHeight) / ph);
  // Comes after the maximum on purpose: where the two limits collide, the minimum width wins.
  if (RoundAtLeastOne(pw * scale) < minRoomWidth) scale = minRoomWidth / pw;
  const int32_t w = width(scale), h = height(scale);
  TRect result = dragged;
  // The edge opposite the dragged one is the anchor. Without the left bit the left edge stays, so
  // dragging only the top or bottom makes the window grow or shrink at its right.
  if (edges & seLeft)
    result.Left = dragged.Right - w;
  else
    result.Right = dragged.Left + w;
  if (edges & seTop)
    result.Top = dragged.Bottom - h;
  else
    result.Bottom = dragged.Top + h;
  return result;
}

TSize MaximizedPictureSize(int32_t roomWidth, int32_t roomHeight, int32_t pictureWidth, int32_t pictureHeight) {
  const double pw = std::max(pictureWidth, 1), ph = std::max(pictureHeight, 1);
  // The smaller ratio fits both sides and may exceed 1: a 400 x 300 picture in a room of 800 x 700
  // gets 2 and fills 800 x 600.
  const double factor = std::min(std::max(roomHeight, 1) / ph, std::max(roomWidth, 1) / pw);
  return {std::max<int32_t>(1, static_cast<int32_t>(pw * factor)), std::max<int32_t>(1, static_cast<int32_t>(ph * factor))};
}

int32_t ZoomPercent(int32_t displayedWidth, int32_t pictureWidth) {
  if (pictureWidth <= 0) return 100;
  return RoundHalfAwayToInt32(displayedWidth * 100.0 / pictureWidth);
}

std::string ZoomCaption(int32_t displayedWidth, int32_t pictureWidth) {
  return "Preview (zoom: " + std::to_string(ZoomPercent(displayedWidth, pictureWidth)) + "%)";
}

TZoomWindowStart StartZoomWindow(int32_t pictureWidth, int32_t pictureHeight, int32_t roomWidth, int32_t roomHeight,
                                 int32_t borders, int32_t minClientWidth) {
  TZoomWindowStart start;
  const int32_t pw = std::max(pictureWidth, 1), ph = std::max(pictureHeight, 1);
  start.Factor = FitFactor(pw, ph, roomWidth, roomHeight);
  int32_t clientWidth = RoundHalfAwayToInt32(pw / start.Factor) + borders;
  // A picture too narrow for the window's minimum is fitted to that width instead, so the divisor
  // can drop below 1 and enlarge it: 60 x 30 with no borders and a minimum of 120 gets 0.5 and is
  // shown as 120 x 60.
  if (clientWidth < minClientWidth) {
    clientWidth = minClientWidth;
    start.Factor = static_cast<double>(pw) / std::max(1, minClientWidth - borders);
  }
  // The height needs the final factor, so it is worked out after the minimum width has been
  // applied.
  start.Client = {clientWidth, RoundHalfAwayToInt32(ph / start.Factor) + borders};
  // Compared in whole percent, so a trifling reduction does not maximise: 1.004 rounds to 100 and
  // stays normal, 1.006 rounds to 101.
  start.Maximized = RoundHalfAwayToInt64(start.Factor * 100) > 100;
  return start;
}

int32_t ReadablePreviewRange(int32_t pageHeightPx, int32_t pageCount) { return pageHeightPx * pageCount; }

int32_t PageLayoutPreviewRange(int32_t pageHeightPx, int32_t pageCount) {
  // Three pages of 100 pixels give 110 * 3 + 15 = 345; the 15 is added once, whatever the page
  // count.
  return (pageHeightPx + 10) * pageCount + 15;
}

}  // namespace tavelmir
