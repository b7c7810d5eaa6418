#pragma once

#include <cstdint>

namespace tavelmir {

// What the layout-unit conversions need of a document: fine layout (its
// layout switch) and the zoom percents. Without a view, or with fine layout
// off, a twip is 8 layout units.
struct TLayoutView {
  bool FineLayout = false;
  int32_t ZoomPercent = 100;        // for the X conversions
  int32_t LayoutZoomPercent = 100;  // for the Y conversions
};

// x / d rounded half up (remainder at least half of d); x >= 0, d > 0.
int64_t RoundedQuotient(int64_t x, int64_t d);

int32_t TwipsToDeviceX(int32_t twips, const TLayoutView* view);
int32_t DeviceToTwipsX(int32_t device, const TLayoutView* view);
int32_t TwipsToDeviceY(int32_t twips, const TLayoutView* view);
int32_t DeviceToTwipsY(int32_t device, const TLayoutView* view);

}  // namespace tavelmir
