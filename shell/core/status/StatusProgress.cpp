/*
 * Scales finished work to the bar's steps; a position no higher than the last gives -1.
 */
#include "shell/core/status/StatusProgress.h"

#include "foundation/Rounding.h"

namespace tavelmir {

int32_t TStatusProgress::Step(int32_t done) {
  if (Total <= 0) return -1;
  const int32_t position = MulDiv(done, kSteps, Total);
  if (position <= Highest) return -1;
  Highest = position;
  return position;
}

}  // namespace tavelmir
