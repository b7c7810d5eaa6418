/*
 * Derives all three limits from one memory figure, settled before any division.
 */
#include "document/model/MemoryBudgets.h"

#include <algorithm>

namespace tavelmir {

TMemoryBudgets ComputeMemoryBudgets(uint64_t physicalBytes) {
  constexpr uint64_t kUnknown = uint64_t{1} << 30;
  const uint64_t physical = std::min<uint64_t>(physicalBytes == 0 ? kUnknown : physicalBytes, INT64_MAX);
  TMemoryBudgets b;
  // 8 GiB gives limits of 1, 4 and 2 GiB; the floor of 1 covers tiny inputs.
  b.UndoLimit = static_cast<int64_t>(std::max<uint64_t>(physical / 2 / 4, 1));
  b.PictureCacheLimit = static_cast<int64_t>(std::max<uint64_t>(physical / 2, 1));
  b.PackedMetafileThreshold = static_cast<int64_t>(std::max<uint64_t>(physical / 4, 1));
  return b;
}

}  // namespace tavelmir
