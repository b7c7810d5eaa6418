/*
 * Works on a picture's scales as fractional percentages: they are read from the record, changed by
 * an edit of a size or a scale, and rounded back into the record at the end. Shown sizes are
 * computed from the record's Width and Height each time, so the scales are the only state being
 * edited.
 */
#include "dialogs/core/PictureFormatRules.h"

#include <cmath>

#include "foundation/Rounding.h"

namespace tavelmir {

TPictureScales PictureScalesOf(const TPictureFormatRecord& record) {
  return {static_cast<double>(record.ScaleX), static_cast<double>(record.ScaleY), record.LockAspectRatio != 0};
}

int32_t ScaledWidth(const TPictureFormatRecord& record, const TPictureScales& scales) {
  return RoundHalfAwayToInt32(record.Width * scales.X / 100.0);
}

int32_t ScaledHeight(const TPictureFormatRecord& record, const TPictureScales& scales) {
  return RoundHalfAwayToInt32(record.Height * scales.Y / 100.0);
}

void SetPictureScale(TPictureScales& scales, bool horizontal, double percent) {
  (horizontal ? scales.X : scales.Y) = percent;
  if (scales.Locked) (horizontal ? scales.Y : scales.X) = percent;
}

void SetPictureWidth(const TPictureFormatRecord& record, TPictureScales& scales, int32_t twips) {
  // A picture without width has no percentage to compute, so the edit is ignored. For Width 3000,
  // typing 1000 gives 33.33 percent and ScaledWidth returns 1000 again; a whole 33 would show 990.
  if (record.Width > 0) SetPictureScale(scales, true, twips * 100.0 / record.Width);
}

void SetPictureHeight(const TPictureFormatRecord& record, TPictureScales& scales, int32_t twips) {
  if (record.Height > 0) SetPictureScale(scales, false, twips * 100.0 / record.Height);
}

// The setters store what they are given, so the range has to be asked for separately.
bool IsPictureScaleInRange(double percent) { return percent >= kMinPictureScale && percent <= kMaxPictureScale; }

void StorePictureScales(TPictureFormatRecord& record, const TPictureScales& scales) {
  record.ScaleX = RoundHalfEvenToInt32(scales.X);
  record.ScaleY = RoundHalfEvenToInt32(scales.Y);
  record.LockAspectRatio = scales.Locked ? 1 : 0;
}

}  // namespace tavelmir
