// The record rules of the picture dialog: sizes and scales kept in step,
// fractional while the dialog runs.
#pragma once

#include <cstdint>

#include "editing/formatting/FormatDialogs.h"

namespace tavelmir {

struct TPictureScales {
  double X = 100;
  double Y = 100;
  bool Locked = false;
};

inline constexpr int32_t kMinPictureScale = 5;
inline constexpr int32_t kMaxPictureScale = 1000;

TPictureScales PictureScalesOf(const TPictureFormatRecord& record);
// Shown sizes, twips.
int32_t ScaledWidth(const TPictureFormatRecord& record, const TPictureScales& scales);
int32_t ScaledHeight(const TPictureFormatRecord& record, const TPictureScales& scales);
// An edit changed; a locked ratio moves the other scale along.
void SetPictureWidth(const TPictureFormatRecord& record, TPictureScales& scales, int32_t twips);
void SetPictureHeight(const TPictureFormatRecord& record, TPictureScales& scales, int32_t twips);
void SetPictureScale(TPictureScales& scales, bool horizontal, double percent);
bool IsPictureScaleInRange(double percent);
// The record handed back: scales rounded, halves to even.
void StorePictureScales(TPictureFormatRecord& record, const TPictureScales& scales);

}  // namespace tavelmir
