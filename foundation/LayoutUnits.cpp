#include "foundation/LayoutUnits.h"

#include <algorithm>
#include <limits>

namespace tavelmir {

namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A zoom below 1 % cannot come from the view (it clamps to 10..500); it is
// taken as 1 % rather than divided by.
int64_t Factor(int32_t percent) { return std::max<int32_t>(percent, 1); }

// Negative values mirror around 1/2 so that T and 1 - T round alike:
// v >= 0: R(v x num / den); v < 0: 1 - R((1 - v) x num / den).
int32_t Scale(int32_t v, int64_t num, int64_t den) {
  int64_t x = v;
  if (x >= 0) return Clamp32(RoundedQuotient(x * num, den));
  return Clamp32(1 - RoundedQuotient((1 - x) * num, den));
}

int32_t ToDevice(int32_t twips, const TLayoutView* view, int32_t percent) {
  if (!view || !view->FineLayout) {
    int64_t t = twips;
    return Clamp32(t >= 0 ? t * 8 : t * 8 - 7);
  }
  return Scale(twips, Factor(percent), 100);
}

int32_t ToTwips(int32_t device, const TLayoutView* view, int32_t percent) {
  if (!view || !view->FineLayout) return Scale(device, 1, 8);
  return Scale(device, 100, Factor(percent));
}

}  // namespace

int64_t RoundedQuotient(int64_t x, int64_t d) {
  int64_t q = x / d;
  return x % d * 2 >= d ? q + 1 : q;
}

int32_t TwipsToDeviceX(int32_t twips, const TLayoutView* view) {
  return ToDevice(twips, view, view ? view->ZoomPercent : 100);
}
int32_t DeviceToTwipsX(int32_t device, const TLayoutView* view) {
  return ToTwips(device, view, view ? view->ZoomPercent : 100);
}
int32_t TwipsToDeviceY(int32_t twips, const TLayoutView* view) {
  return ToDevice(twips, view, view ? view->LayoutZoomPercent : 100);
}
int32_t DeviceToTwipsY(int32_t device, const TLayoutView* view) {
  return ToTwips(device, view, view ? view->LayoutZoomPercent : 100);
}

}  // namespace tavelmir
